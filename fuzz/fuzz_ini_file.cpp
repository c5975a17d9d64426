// Bytes -> an INI file -> every section and value read; then the file written back must read
// back the same, and a value taken from the input must survive a write and a read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/UFuzzSupport.h"
#include "platform/UIniFile.h"
#include "platform/UQuillError.h"
#include "text/UEncoding.h"

namespace {

using TContent = std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>;

TContent ReadContent(const quill::TIniFile& Ini)
{
    TContent Content;
    for (const auto& Section : Ini.ReadSections())
        Content.emplace_back(Section, Ini.ReadSectionValues(Section));
    return Content;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    using namespace quill;
    const std::string FileName = fuzz::WriteInput("input.ini", Data, Size);
    TContent Before;
    {
        TIniFile Ini(FileName);
        Before = ReadContent(Ini);
        for (const auto& [Section, Values] : Before)
            for (const auto& [Key, Value] : Values) {
                (void)Ini.ReadInteger(Section, Key, 0);
                (void)Ini.ReadBool(Section, Key, false);
            }
        Ini.UpdateFile();
    }
    {
        TIniFile Ini(FileName);
        if (ReadContent(Ini) != Before)
            std::abort(); // writing back changed what the file says
    }
    // The input as a value, and its first half as a key, of a fresh file. Only UTF-8 is
    // promised to read back as written: other bytes are read as Windows-1252.
    const std::string Text = fuzz::AsString(Data, Size);
    if (!IsValidUtf8(Text))
        return 0;
    const std::string Key = Text.empty() ? std::string("k") : Text.substr(0, Text.size() / 2 + 1);
    const std::string Fresh = fuzz::WriteInput("fresh.ini", nullptr, 0);
    {
        TIniFile Ini(Fresh);
        Ini.Clear();
        try {
            Ini.WriteString("S", "Value", Text);
        } catch (const EQuillError&) {
            return 0; // a line break cannot be stored
        }
        bool KeyStored = true;
        try {
            Ini.WriteString("K", Key, "v");
        } catch (const EQuillError&) {
            KeyStored = false;
        }
        Ini.UpdateFile();
        TIniFile Again(Fresh);
        if (Again.ReadString("S", "Value", "<missing>") != Text)
            std::abort();
        if (KeyStored && IsValidUtf8(Key) && Again.ReadString("K", Key, "<missing>") != "v")
            std::abort();
    }
    return 0;
}
