#pragma once
// A batch script together with the logon its unattended run needs: the logon options are
// written into the session file's "SourceDB"/"TargetDB" sections, never into the script.
#include <string>

#include "sessions/UBatchOptions.h"

namespace quill {

class TDBLogonOption;

class TLogonBatchOptions : public TBatchOptions {
public:
    // Both lent (the application's logon options); either may be absent.
    TDBLogonOption* FSourceLogonOption = nullptr;
    TDBLogonOption* FDestLogonOption = nullptr;

    // The logon options' own checks first, then the file names.
    bool Validate() override;
    // The logon sections into the session file (mode 0600 once it holds a password), then the
    // script.
    void CreateBatchFile() override;

    std::string GetSourceTypeName() const;
    std::string GetDestTypeName() const;
    // The logon's command-line text with the password masked; empty without that logon.
    std::string GetSourceOptionText() const;
    std::string GetDestOptionText() const;
};

} // namespace quill
