#pragma once
// How many record errors a run tolerates and which file receives the conversion log.
#include <cstdint>
#include <string>

#include "engine/UDataConvertModel.h"

namespace quill {

class TConvertMiscOptions : public TDataConvertModel {
public:
    static constexpr int32_t DefaultErrorsToAllow = 50;

    int32_t FErrorsToAllow = DefaultErrorsToAllow; // key "ErrorsToAllow"
    std::string FLogFile;                          // key "LogFile"; empty for none

    TConvertMiscOptions() = default;

    void SaveToFile(const std::string& FileName, const std::string& Section) override;
    void LoadFromIni(const TIniFile& Ini, const std::string& Section) override;
    bool IsSame(const TDataConvertModel& Other) const override;
    void GetDescription(std::string& Text) override;
    std::string ClassName() const override { return "TConvertMiscOptions"; }
};

} // namespace quill
