#pragma once
// A source read from one local file, which may have been downloaded from a URL. A session that
// names a URL fetches it again whenever it is loaded (so an unattended run always reads the
// current content); the window hands in TUrlRefresh::WhenFileMissing, so that going back and
// forth in it does not download again while the local file is there.
//
// Session keys: "SourceFile" (older files: "DataFile"), "SourceUrl".
#include <cstdint>
#include <string>

#include "engine/USourceOptions.h"

namespace quill {

class TLogger;

// When LoadFromFile fetches the URL of a source.
enum class TUrlRefresh : uint8_t { EveryLoad, WhenFileMissing };

class TFileSourceOptions : public TSourceOptions {
public:
    // Takes the run's log ("cmdline") once, for the download steps.
    TFileSourceOptions();

    std::string FSourceFile;         // the local file that is read
    std::string FSourceUrl;          // where it is downloaded from; empty for a plain file
    bool FAddFileNameColumn = false; // rows get a last column "FileName"
    bool FFileNameNoExt = false;     // ... holding the name without its extension

    void SaveToFile(const std::string& FileName, const std::string& Section) override;
    // Downloads the URL as FUrlRefresh says; raises "Download exception: " + the client's
    // message when that fails.
    void LoadFromIni(const TIniFile& Ini, const std::string& Section) override;
    // A 1-to-1 source is the same only with the same URL (or, without one, the same file).
    bool IsSame(const TDataConvertModel& Other) const override;
    // The file-name-column flags go to the reader.
    void PrepareReader() override;
    // The selection, then the table structure takes every column of the source and infers
    // their field types from the sample rows.
    void RefreshTableStruct() override;
    // The URL when there is one, else the file.
    void GetDesc(std::string& Text) override;
    void GetShortName(std::string& Text) override; // the file's name without folder
    void SetSource(const std::string& FileName) override { SetSourceFile(FileName); }
    // "url" (any case) sets the URL; other names are ignored.
    void SetParam(const std::string& Name, const std::string& Value) override;
    // "url" gives the URL, "datafile" the file; other names leave Value unchanged.
    void GetParam(const std::string& Name, std::string& Value) override;
    void SetFileNameColumn(bool AddFileNameColumn, bool NoExt) override;
    std::string ClassName() const override { return "TFileSourceOptions"; }

    virtual void GetFileName(std::string& Text) { Text = FSourceFile; }
    // The file; the source's name and item name become its name without folder and extension.
    virtual void SetSourceFile(const std::string& FileName);
    // Fetches FSourceUrl into FSourceFile, logging the steps on the run's log. Raises
    // "Download exception: " + the client's message.
    void Download();
    // Hands in the run's log (not owned; must outlive the options' use of it).
    void SetRunLogger(TLogger& Log) { FRunLog = &Log; }
    void SetUrlRefresh(TUrlRefresh Value) { FUrlRefresh = Value; }
    TUrlRefresh UrlRefresh() const { return FUrlRefresh; }

    std::string FileName()
    {
        std::string S;
        GetFileName(S);
        return S;
    }

private:
    TLogger* FRunLog;
    TUrlRefresh FUrlRefresh = TUrlRefresh::EveryLoad;
};

} // namespace quill
