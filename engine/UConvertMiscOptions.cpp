/*
 * Reads and writes the error allowance and the log-file name in the session's ini section,
 * compares two such option sets, and appends both values to a description.
 */
#include "engine/UConvertMiscOptions.h"

#include "platform/UIniFile.h"
#include "platform/UStrings.h"

namespace quill {

void TConvertMiscOptions::SaveToFile(const std::string& FileName, const std::string& Section)
{
    TIniFile Ini(FileName);
    Ini.WriteString(Section, "ErrorsToAllow", IntToStr(FErrorsToAllow));
    Ini.WriteString(Section, "LogFile", FLogFile);
    UpdateSessionIniFile(Ini);
}

void TConvertMiscOptions::LoadFromIni(const TIniFile& Ini, const std::string& Section)
{
    // A missing key gives DefaultErrorsToAllow, which is 50.
    long long Value = Ini.ReadInteger(Section, "ErrorsToAllow", DefaultErrorsToAllow);
    // A value beyond 32 bits is not an allowance the loop can count to; take the default.
    FErrorsToAllow = (Value < INT32_MIN || Value > INT32_MAX) ? DefaultErrorsToAllow : static_cast<int32_t>(Value);
    FLogFile = Ini.ReadString(Section, "LogFile", "");
}

bool TConvertMiscOptions::IsSame(const TDataConvertModel& Other) const
{
    auto* O = dynamic_cast<const TConvertMiscOptions*>(&Other);
    // An object of another model type is never the same.
    return O != nullptr && FErrorsToAllow == O->FErrorsToAllow && FLogFile == O->FLogFile;
}

void TConvertMiscOptions::GetDescription(std::string& Text)
{
    TDataConvertModel::GetDescription(Text);
    // Both values follow the base description on a line of their own.
    Text += "\nErrorsToAllow: " + IntToStr(FErrorsToAllow) + ", LogFile: " + FLogFile;
}

} // namespace quill
