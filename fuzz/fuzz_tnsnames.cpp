// Bytes -> the tnsnames.ora alias reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "db/oracle/UOracleUtils.h"
#include "fuzz/UFuzzSupport.h"

// Only checks that parsing arbitrary text returns; the result is discarded and nothing about it is
// asserted.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    (void)quill::ParseTnsNames(quill::fuzz::AsString(Data, Size));
    return 0;
}
