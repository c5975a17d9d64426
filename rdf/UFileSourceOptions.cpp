/*
 * Keeps a file source's file, URL and file-name-column flags, saves them to a session file and
 * loads them from one, and downloads the URL into the file when loading calls for it. Loading
 * reads the base options first, then the file and the URL, and only then may download, so the
 * download uses the values just read. Download logs its steps on the run's log and turns any
 * failure into a single "Download exception" error.
 */
#include "rdf/UFileSourceOptions.h"

#include "engine/UMockProgressMonitor.h"
#include "logging/ULog.h"
#include "platform/UIniFile.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "platform/UUrlText.h"
#include "rdf/UFileDownloader.h"
#include "rdf/UFileReader.h"
#include "tables/UTableStruct.h"
#include "text/UFileUtils.h"

namespace quill {

TFileSourceOptions::TFileSourceOptions() : FRunLog(&TLog::GetLogger("cmdline")) {}

void TFileSourceOptions::SaveToFile(const std::string& FileName, const std::string& Section)
{
    TSourceOptions::SaveToFile(FileName, Section);
    TIniFile Ini(FileName);
    Ini.WriteString(Section, "SourceFile", FSourceFile);
    Ini.WriteString(Section, "SourceUrl", FSourceUrl);
    UpdateSessionIniFile(Ini);
}

void TFileSourceOptions::LoadFromIni(const TIniFile& Ini, const std::string& Section)
{
    TSourceOptions::LoadFromIni(Ini, Section);
    // The older key "DataFile" is read only when "SourceFile" is missing or empty.
    SetSourceFile(Ini.ReadString(Section, "SourceFile", ""));
    if (FSourceFile.empty())
        SetSourceFile(Ini.ReadString(Section, "DataFile", ""));
    // Assigned directly, so an empty key clears any URL set before.
    FSourceUrl = Ini.ReadString(Section, "SourceUrl", "");
    // With WhenFileMissing, an existing local file is read as it is and nothing is downloaded.
    if (!FSourceUrl.empty() && (FUrlRefresh == TUrlRefresh::EveryLoad || !FileExists(FSourceFile)))
        Download();
}

bool TFileSourceOptions::IsSame(const TDataConvertModel& Other) const
{
    const auto* O = dynamic_cast<const TFileSourceOptions*>(&Other);
    if (O == nullptr)
        return false;
    if (FSetType == SetType1To1) {
        // Without a URL the files are compared; with one, only the URLs are, so two sessions
        // saving the same URL to different files pass this check.
        const bool SameSource = FSourceUrl.empty() ? FSourceFile == O->FSourceFile : FSourceUrl == O->FSourceUrl;
        if (!SameSource)
            return false;
    }
    return TSourceOptions::IsSame(Other);
}

void TFileSourceOptions::PrepareReader()
{
    if (auto* Reader = dynamic_cast<TFileReader*>(&DataReader())) {
        Reader->SetAddFileNameColumn(FAddFileNameColumn);
        Reader->SetFileNameNoExt(FFileNameNoExt);
    }
}

void TFileSourceOptions::RefreshTableStruct()
{
    TSourceOptions::RefreshTableStruct();
    TableStruct().SetColumns(FColumnNames);
    TableStruct().ReadSourceSampleForFieldTypes(FSampleRows);
}

void TFileSourceOptions::GetDesc(std::string& Text)
{
    Text = FSourceUrl.empty() ? FSourceFile : StripUrlUserInfo(FSourceUrl);
}

void TFileSourceOptions::GetShortName(std::string& Text)
{
    Text = ExtractFileName(FileName());
}

// The names come from the file alone: "/d/people.ttl" gives "people" for both FName and
// FObjectName.
void TFileSourceOptions::SetSourceFile(const std::string& FileName)
{
    FSourceFile = FileName;
    FName = ExtractFileNameNoExt(FileName);
    FObjectName = FName;
}

void TFileSourceOptions::SetParam(const std::string& Name, const std::string& Value)
{
    // Compared without regard to case, like GetParam, so "URL" and "Url" also set it.
    if (LowerCase(Name) == "url")
        FSourceUrl = Value;
}

void TFileSourceOptions::GetParam(const std::string& Name, std::string& Value)
{
    if (SameText(Name, "url"))
        Value = FSourceUrl;
    else if (SameText(Name, "datafile"))
        Value = FSourceFile;
}

void TFileSourceOptions::SetFileNameColumn(bool AddFileNameColumn, bool NoExt)
{
    FAddFileNameColumn = AddFileNameColumn;
    FFileNameNoExt = NoExt;
}

void TFileSourceOptions::Download()
{
    TLogger& Log = *FRunLog;
    Log.Info("Start download");
    Log.Info("From " + StripUrlUserInfo(FSourceUrl));
    Log.Info("To " + FSourceFile);
    std::string Failure;
    try {
        // Raised inside the try so that it is logged and reported like any download failure.
        if (FSourceFile.empty())
            throw EQuillError("No local file is set for " + FSourceUrl);
        TMockProgressMonitor Monitor;
        TFileDownloader Downloader;
        Downloader.SetMonitor(&Monitor);
        Downloader.Download(FSourceUrl, FSourceFile);
    } catch (const std::exception& E) {
        Failure = E.what();
        if (Failure.empty())
            Failure = "unknown error";
    }
    // Logged on success and failure alike, before the error is raised.
    Log.Info("End download");
    if (!Failure.empty())
        throw EQuillError("Download exception: " + Failure);
}

} // namespace quill
