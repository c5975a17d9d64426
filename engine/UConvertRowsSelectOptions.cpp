/*
 * Stores which rows a run loads, as a type and two counts in the session's ini section. IsPart
 * tells whether the rows are restricted.
 */
#include "engine/UConvertRowsSelectOptions.h"

#include "platform/UIniFile.h"
#include "platform/UStrings.h"

namespace quill {

namespace {

int32_t ReadInt32(const TIniFile& Ini, const std::string& Section, const std::string& Key)
{
    // A missing key, or a value outside the 32-bit range, reads as 0; for example, 5000000000
    // gives 0.
    long long Value = Ini.ReadInteger(Section, Key, 0);
    return (Value < INT32_MIN || Value > INT32_MAX) ? 0 : static_cast<int32_t>(Value);
}

} // namespace

void TConvertRowsSelectOptions::SaveToFile(const std::string& FileName, const std::string& Section)
{
    TIniFile Ini(FileName);
    Ini.WriteString(Section, "LoadRowsType", FLoadRowsType);
    Ini.WriteString(Section, "LoadRows", IntToStr(FLoadRows));
    Ini.WriteString(Section, "SkipRows", IntToStr(FSkipRows));
    UpdateSessionIniFile(Ini);
}

void TConvertRowsSelectOptions::LoadFromIni(const TIniFile& Ini, const std::string& Section)
{
    // A missing type reads as empty, and IsPart treats an empty type as loading all rows.
    FLoadRowsType = Ini.ReadString(Section, "LoadRowsType", "");
    FLoadRows = ReadInt32(Ini, Section, "LoadRows");
    FSkipRows = ReadInt32(Ini, Section, "SkipRows");
}

bool TConvertRowsSelectOptions::IsSame(const TDataConvertModel& Other) const
{
    auto* O = dynamic_cast<const TConvertRowsSelectOptions*>(&Other);
    // Another model type is never the same. The type text is compared with regard to case here,
    // unlike in IsPart.
    return O != nullptr && FLoadRowsType == O->FLoadRowsType && FLoadRows == O->FLoadRows && FSkipRows == O->FSkipRows;
}

void TConvertRowsSelectOptions::GetDescription(std::string& Text)
{
    TDataConvertModel::GetDescription(Text);
    Text += "\nLoadRowsType: " + FLoadRowsType + ", LoadRows: " + IntToStr(FLoadRows) +
            ", SkipRows: " + IntToStr(FSkipRows);
}

bool TConvertRowsSelectOptions::IsPart() const
{
    // "Part", "PART" and "part" all restrict the rows.
    return SameText(FLoadRowsType, "part");
}

} // namespace quill
