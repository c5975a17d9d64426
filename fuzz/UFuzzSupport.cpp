/*
 * Writes fuzzer input bytes into files inside one temporary folder per process. The folder is made
 * with mkdtemp on the first WriteInput call and held by a function-local static. It is removed,
 * with everything in it, when statics are destroyed at exit.
 */
#include "fuzz/UFuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace quill::fuzz {
namespace {

namespace fs = std::filesystem;

// One folder per process, so that fuzzers run side by side (-jobs) never share a file.
class TFuzzDir {
public:
    TFuzzDir()
    {
        std::string Template = (fs::temp_directory_path() / "quill-fuzz-XXXXXX").string();
        if (!mkdtemp(Template.data()))
            std::abort();
        FPath = Template;
    }
    ~TFuzzDir()
    {
        std::error_code Ignored;
        fs::remove_all(FPath, Ignored);
    }
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

} // namespace

std::string WriteInput(const std::string& Name, const uint8_t* Data, std::size_t Size)
{
    static TFuzzDir Dir;
    const std::string FileName = Dir.Path() + "/" + Name;
    std::ofstream Out(FileName, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
    Out.close();
    // Checking after close() also catches a failed open or a short write; aborting makes the
    // fuzzer report it instead of running on a partial file.
    if (!Out)
        std::abort();
    return FileName;
}

} // namespace quill::fuzz
