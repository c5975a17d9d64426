/*
 * Decides whether a session needs saving and runs the save flow, reaching the user only through
 * TSessionDialogs. The change check loads the session's file into a fresh session, which the
 * factory builds for a clone of the same convert type, and compares the two. SaveAs takes the name
 * and the batch-file choice from the dialog, saves, then checks that the file exists before
 * offering the batch file dialog. CheckSessionFileName is the name check the save dialog uses; it
 * may create the target folder and probe whether the file can be created.
 */
#include "sessions/USessionManager.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "engine/UConvertSession.h"
#include "engine/UConvertTypeOptions.h"
#include "logging/ULog.h"
#include "platform/UFolders.h"
#include "platform/UStrings.h"
#include "sessions/USessionObjectFactory.h"
#include "text/UFileUtils.h"

namespace fs = std::filesystem;

namespace quill {

bool TSessionManager::IsChanged(TConvertSession& Session)
{
    const std::string& FileName = Session.FileName();
    if (FileName.empty())
        return true;
    try {
        // The clone gives the fresh session its own type object, and the live session is only
        // read. Any load failure counts as changed and is logged at debug level.
        std::unique_ptr<TConvertSession> Fresh = FFactory.NewSession(Session.ConvertType().Clone());
        Fresh->LoadFromFile(FileName);
        return !Fresh->IsSame(Session);
    } catch (const std::exception& E) {
        TLog::Logger().Debug("TSessionManager.IsChanged, " + FileName + ": " + E.what());
        return true;
    }
}

bool TSessionManager::AskSave(TConvertSession& Session)
{
    // Blank sessions are never asked about, and IsChanged runs only for sessions that are not
    // blank.
    if (Session.IsBlank() || !IsChanged(Session))
        return false;
    std::string Name = Session.FileName();
    // A session never saved is named by its description.
    if (Name.empty())
        Session.GetDescription(Name);
    return FDialogs.AskYesNo("Save changed session now?\n" + Name);
}

bool TSessionManager::SaveAs(TConvertSession& Session)
{
    std::string FileName = Session.FileName();
    bool MakeBatchFile = false;
    if (!FDialogs.ExecuteSaveDialog(Session, FileName, MakeBatchFile))
        return false;
    Session.SaveToFile(FileName);
    // The result comes from the file existing, not from SaveToFile. The batch file dialog opens
    // only when the file is there.
    bool Exists = FileExists(FileName);
    if (Exists && MakeBatchFile)
        FDialogs.ShowBatchFileDialog(FileName);
    return Exists;
}

std::string TSessionManager::SaveDialogLabel(TConvertSession& Session)
{
    std::string Desc;
    Session.GetDescription(Desc);
    // "\r\n" is replaced first; otherwise each "\n" would be replaced alone and a stray "\r" would
    // remain. Example: "A\r\nB" gives "A  B".
    Desc = StringReplaceAll(StringReplaceAll(Desc, "\r\n", "  "), "\n", "  ");
    return "Save Session (" + Desc + ")";
}

bool TSessionManager::CheckSessionFileName(const std::string& Name, const std::string& DefaultExt,
                                           std::string& FileName, std::string& Message)
{
    FileName = Trim(Name);
    Message.clear();
    if (FileName.empty()) {
        Message = "Please choose/enter Sessoin file.";
        return false;
    }
    auto CannotCreate = [&](const std::string& Error) {
        Message = "Can not create Session file \"" + FileName + "\": " + Error + ", please select another file.";
        return false;
    };
    // A bare name goes into the ProductName folder under the documents folder, with blanks made
    // "_". Example: "my session" with DefaultExt "rif" becomes
    // <documents>/<ProductName>/my_session.rif.
    if (!fs::path(FileName).has_parent_path()) {
        fs::path Folder = fs::path(GetDocumentsFolder()) / ProductName;
        FileName = (Folder / StringReplaceAll(FileName, " ", "_")).string();
        std::error_code Ec;
        fs::create_directories(Folder, Ec);
        if (Ec)
            return CannotCreate(Ec.message());
    }
    if (ExtractFileExt(FileName).empty())
        FileName += "." + DefaultExt;
    // An existing file is accepted without probing whether it can be written.
    if (fs::exists(FileName))
        return true;
    // The probe leaves nothing behind: the session is written there only when the dialog is
    // confirmed, and an empty file would otherwise be backed up as an earlier session.
    int Fd = open(FileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (Fd < 0)
        return CannotCreate(std::strerror(errno));
    close(Fd);
    unlink(FileName.c_str());
    return true;
}

} // namespace quill
