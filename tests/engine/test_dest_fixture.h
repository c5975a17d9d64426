#pragma once
// Pieces shared by the engine test fixtures: comma splitting of test rows, source options that
// keep one file under "SourceFile", and destination options that keep one table name under
// "DestTable".
#include <string>
#include <vector>

#include "engine/UDestOptions.h"
#include "engine/USourceOptions.h"
#include "platform/UIniFile.h"

namespace quill::test {

// "a,b,,c" -> {"a", "b", "", "c"}; "" -> {""}.
inline std::vector<std::string> SplitCommas(const std::string& Line)
{
    std::vector<std::string> Parts;
    std::size_t Start = 0;
    for (std::size_t At; (At = Line.find(',', Start)) != std::string::npos; Start = At + 1)
        Parts.push_back(Line.substr(Start, At - Start));
    Parts.push_back(Line.substr(Start));
    return Parts;
}

// Saves and loads FSourceFile beside the base's column keys; loading goes through SetSource.
class TFileTestSourceOptions : public TSourceOptions {
public:
    std::string FSourceFile;

    void SaveToFile(const std::string& FileName, const std::string& Section) override
    {
        TSourceOptions::SaveToFile(FileName, Section);
        TIniFile Ini(FileName);
        Ini.WriteString(Section, "SourceFile", FSourceFile);
        UpdateSessionIniFile(Ini);
    }
    void LoadFromIni(const TIniFile& Ini, const std::string& Section) override
    {
        TSourceOptions::LoadFromIni(Ini, Section);
        SetSource(Ini.ReadString(Section, "SourceFile", ""));
    }
};

// Saves, loads and compares FTable; TSelf is the derived class (sessions compare options of one
// class only).
template <class TSelf>
class TTableNameDestOptions : public TDestOptions {
public:
    std::string FTable;

    void SaveToFile(const std::string& FileName, const std::string& Section) override
    {
        TIniFile Ini(FileName);
        Ini.WriteString(Section, "DestTable", FTable);
        UpdateSessionIniFile(Ini);
    }
    void LoadFromIni(const TIniFile& Ini, const std::string& Section) override
    {
        FTable = Ini.ReadString(Section, "DestTable", "");
    }
    bool IsSame(const TDataConvertModel& Other) const override
    {
        auto* O = dynamic_cast<const TSelf*>(&Other);
        return O != nullptr && FTable == O->FTable && TDestOptions::IsSame(Other);
    }
    void GetItemDesc(std::string& Text) override { Text = FTable.empty() ? "" : "To Table: " + FTable; }
    void GetItemName(std::string& Text) override { Text = FTable; }
};

} // namespace quill::test
