/*
 * Batch options that also carry a source and a target database logon option, either of which may
 * be null. Validation checks each present logon before the base options, and the batch file gets
 * the "SourceDB" and "TargetDB" logon sections before the base writes its own. The type names and
 * option texts are empty for a missing logon, and the option texts pass through MaskPassword.
 */
#include "app/ULogonBatchOptions.h"

#include "db/UDBLogonOption.h"

namespace quill {

bool TLogonBatchOptions::Validate()
{
    for (TDBLogonOption* Option : {FSourceLogonOption, FDestLogonOption}) {
        if (Option != nullptr && !Option->Validate()) {
            // The first logon that fails supplies the error message, and the base validation is
            // then skipped.
            FErrorMessage = Option->ErrorMessage;
            return false;
        }
    }
    return TBatchOptions::Validate();
}

void TLogonBatchOptions::CreateBatchFile()
{
    if (FSourceLogonOption != nullptr)
        FSourceLogonOption->SaveToIni(FSessionFile, "SourceDB");
    if (FDestLogonOption != nullptr)
        FDestLogonOption->SaveToIni(FSessionFile, "TargetDB");
    TBatchOptions::CreateBatchFile();
}

std::string TLogonBatchOptions::GetSourceTypeName() const
{
    return FSourceLogonOption != nullptr ? FSourceLogonOption->GetTypeName() : std::string();
}

std::string TLogonBatchOptions::GetDestTypeName() const
{
    return FDestLogonOption != nullptr ? FDestLogonOption->GetTypeName() : std::string();
}

std::string TLogonBatchOptions::GetSourceOptionText() const
{
    return FSourceLogonOption != nullptr ? MaskPassword(FSourceLogonOption->GetCmdParamsText()) : std::string();
}

std::string TLogonBatchOptions::GetDestOptionText() const
{
    return FDestLogonOption != nullptr ? MaskPassword(FDestLogonOption->GetCmdParamsText()) : std::string();
}

} // namespace quill
