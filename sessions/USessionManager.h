#pragma once
// Saving sessions from the window: whether a changed session should be saved before its window
// closes, and saving under a name the user picks (optionally going on to a batch file). The
// questions and dialogs are the window's; they reach this class through TSessionDialogs.
#include <string>

namespace quill {

class TConvertSession;
class TSessionObjectFactory;

class TSessionDialogs {
public:
    virtual ~TSessionDialogs() = default;
    // A Yes/No question; true for Yes.
    virtual bool AskYesNo(const std::string& Question) = 0;
    // The save dialog (caption "Save Session", label SaveDialogLabel, buttons "OK",
    // "Save && Make Batch File" and Cancel; names checked with CheckSessionFileName). True when
    // confirmed, with the file name; MakeBatchFile tells which button confirmed it.
    virtual bool ExecuteSaveDialog(TConvertSession& Session, std::string& FileName, bool& MakeBatchFile) = 0;
    // The batch file dialog for a saved session file.
    virtual void ShowBatchFileDialog(const std::string& SessionFile) = 0;
};

class TSessionManager {
public:
    // Both are lent and must outlive the manager.
    TSessionManager(TSessionObjectFactory& Factory, TSessionDialogs& Dialogs) : FFactory(Factory), FDialogs(Dialogs) {}

    // True when the session is not blank, has changed, and the user answers Yes to
    // "Save changed session now?" + "\n" + its file name (or its description when never saved).
    bool AskSave(TConvertSession& Session);
    // Never saved, or not the same as a fresh session of its type loaded from its file (a file
    // that cannot be loaded any more counts as changed).
    bool IsChanged(TConvertSession& Session);
    // Shows the save dialog and saves under the chosen name; "Save && Make Batch File" then
    // opens the batch file dialog. The result is whether the chosen file exists (false when
    // cancelled).
    bool SaveAs(TConvertSession& Session);

    // "Save Session (" + the session's description with each line break replaced by two blanks + ")".
    static std::string SaveDialogLabel(TConvertSession& Session);
    // The save dialog's check of the name typed: true with the file name to save under, or
    // false with the message to show. A bare name goes into the "Quillmore" folder of the
    // user's documents folder (created when missing) with its blanks replaced by "_"; a name
    // without extension gets "." + DefaultExt; a file that does not exist must be creatable (the
    // probe leaves nothing behind).
    static bool CheckSessionFileName(const std::string& Name, const std::string& DefaultExt, std::string& FileName,
                                     std::string& Message);

private:
    TSessionObjectFactory& FFactory;
    TSessionDialogs& FDialogs;
};

} // namespace quill
