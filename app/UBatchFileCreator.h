#pragma once
// Opens the batch file dialog. The dialog itself belongs to the window, which registers how to
// make it (SetDialogMaker); the application owns one TLogonBatchFileCreator for the process.
#include <functional>
#include <memory>
#include <string>

namespace quill {

class TDBLogonOption;
class TLogonBatchOptions;

// What the creator needs of the dialog.
class TBatchFileCreateDialog {
public:
    virtual ~TBatchFileCreateDialog() = default;
    // Fills the session file and derives the log and script names.
    virtual void SetSessionFile(const std::string& FileName) = 0;
    // Shows the dialog modally.
    virtual void ShowDialog() = 0;
};

class TBatchFileCreator {
public:
    virtual ~TBatchFileCreator() = default;
    // --- virtual operations ---
    virtual std::unique_ptr<TBatchFileCreateDialog> CreateDialog() = 0;

    // The main window's "Create Batch File".
    void Execute();
    // After "Save && Make Batch File".
    void ExecuteForSession(const std::string& SessionFile);
};

class TLogonBatchFileCreator : public TBatchFileCreator {
public:
    // Makes the window's dialog over batch options that already carry both logon options.
    using TDialogMaker = std::function<std::unique_ptr<TBatchFileCreateDialog>(std::unique_ptr<TLogonBatchOptions>)>;
    static void SetDialogMaker(TDialogMaker Maker);

    // Both lent; either may be absent.
    void SetSourceLogonOption(TDBLogonOption* Option) { FSourceLogonOption = Option; }
    void SetDestLogonOption(TDBLogonOption* Option) { FDestLogonOption = Option; }
    TDBLogonOption* SourceLogonOption() const { return FSourceLogonOption; }
    TDBLogonOption* DestLogonOption() const { return FDestLogonOption; }

    // Fresh batch options with both logon options. Raises EQuillError when the window has not
    // registered its dialog.
    std::unique_ptr<TBatchFileCreateDialog> CreateDialog() override;
    std::unique_ptr<TLogonBatchOptions> NewBatchOptions() const;

private:
    TDBLogonOption* FSourceLogonOption = nullptr;
    TDBLogonOption* FDestLogonOption = nullptr;
};

} // namespace quill
