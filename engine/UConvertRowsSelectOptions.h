#pragma once
// Which records of the source a run loads: all, or a window of FLoadRows records after
// FSkipRows skipped ones.
#include <cstdint>
#include <string>

#include "engine/UDataConvertModel.h"

namespace quill {

class TConvertRowsSelectOptions : public TDataConvertModel {
public:
    std::string FLoadRowsType; // "All" or "Part" as the wizard writes it; empty in a new session
    int32_t FLoadRows = 0;
    int32_t FSkipRows = 0;

    TConvertRowsSelectOptions() = default;

    // Keys "LoadRowsType", "LoadRows", "SkipRows".
    void SaveToFile(const std::string& FileName, const std::string& Section) override;
    void LoadFromIni(const TIniFile& Ini, const std::string& Section) override;
    bool IsSame(const TDataConvertModel& Other) const override;
    void GetDescription(std::string& Text) override;
    std::string ClassName() const override { return "TConvertRowsSelectOptions"; }

    // Only the type "part", compared without regard to case, restricts the rows.
    bool IsPart() const;
};

} // namespace quill
