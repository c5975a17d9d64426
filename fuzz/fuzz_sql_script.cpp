// Bytes -> the SQL script splitter; every macro it reports must lie inside its statement.
#include <cstddef>
#include <cstdint>
#include <string>

#include "db/USqlScript.h"
#include "fuzz/UFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    using namespace quill;
    const std::string Script = fuzz::AsString(Data, Size);
    for (const auto& Statement : SplitSqlScript(Script)) {
        if (Statement.Line < 1)
            __builtin_trap();
        for (const auto& Macro : Statement.Macros)
            if (Macro.Offset >= Statement.Text.size() || Statement.Text[Macro.Offset] != '&')
                __builtin_trap();
        (void)FindSqlMacros(Statement.Text);
    }
    return 0;
}
