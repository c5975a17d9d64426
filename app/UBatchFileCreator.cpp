/*
 * Opens the batch file dialog through a process-wide maker function that the window registers. The
 * maker is handed fresh batch options carrying the creator's two lent logon options.
 */
#include "app/UBatchFileCreator.h"

#include "app/ULogonBatchOptions.h"
#include "platform/UQuillError.h"

namespace quill {

namespace {
TLogonBatchFileCreator::TDialogMaker& DialogMaker()
{
    static TLogonBatchFileCreator::TDialogMaker Maker;
    return Maker;
}
} // namespace

void TBatchFileCreator::Execute()
{
    auto Dialog = CreateDialog();
    Dialog->ShowDialog();
}

void TBatchFileCreator::ExecuteForSession(const std::string& SessionFile)
{
    auto Dialog = CreateDialog();
    Dialog->SetSessionFile(SessionFile);
    Dialog->ShowDialog();
}

void TLogonBatchFileCreator::SetDialogMaker(TDialogMaker Maker)
{
    DialogMaker() = std::move(Maker);
}

std::unique_ptr<TLogonBatchOptions> TLogonBatchFileCreator::NewBatchOptions() const
{
    auto Options = std::make_unique<TLogonBatchOptions>();
    // Only the pointers are copied; the logon options stay owned elsewhere and either may be null.
    Options->FSourceLogonOption = FSourceLogonOption;
    Options->FDestLogonOption = FDestLogonOption;
    return Options;
}

std::unique_ptr<TBatchFileCreateDialog> TLogonBatchFileCreator::CreateDialog()
{
    // An empty maker means no window registered one, so creation fails with EQuillError before any
    // options are built.
    if (!DialogMaker())
        throw EQuillError("The batch file dialog is not part of this build.");
    return DialogMaker()(NewBatchOptions());
}

} // namespace quill
