#pragma once
// What the fuzz targets share: a private temporary folder for the files they load, removed when
// the process ends.
#include <cstddef>
#include <cstdint>
#include <string>

namespace quill::fuzz {

// Writes Size bytes of Data to the file Name in the process's temporary folder and returns its
// full path. The same Name is overwritten by the next input.
std::string WriteInput(const std::string& Name, const uint8_t* Data, std::size_t Size);

// Data as a string.
inline std::string AsString(const uint8_t* Data, std::size_t Size)
{
    return std::string(reinterpret_cast<const char*>(Data), Size);
}

} // namespace quill::fuzz
