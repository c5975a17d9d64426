/*
 * Holds a folder source: the folder, a file filter, whether to recurse, and whether and where to
 * move the files after a run. Loading and Refresh rescan the folder into FScanner and keep each
 * file's name relative to the folder. ConfigItemOptions then points one item's source options at
 * the file with that index, and AfterConvert moves the converted files. Names change between
 * relative and full form by searching for the folder text, and IndexOfFile compares the full form.
 */
#include "engine/UFolderChoiceOptions.h"

#include <filesystem>

#include "engine/USourceOptions.h"
#include "logging/ULog.h"
#include "platform/UIniFile.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace fs = std::filesystem;

namespace quill {

namespace {

// The platform's preferred separator; it is the only character stripped or appended below.
constexpr char Separator = static_cast<char>(fs::path::preferred_separator);

// Strips every leading separator, e.g. "//a/b" gives "a/b", so the result can be appended after a
// folder that ends in one.
std::string WithoutLeadingSeparators(const std::string& S)
{
    std::size_t i = 0;
    while (i < S.size() && S[i] == Separator)
        ++i;
    return S.substr(i);
}

} // namespace

void TFolderChoiceOptions::SaveToFile(const std::string& FileName, const std::string& Section)
{
    TIniFile Ini(FileName);
    Ini.WriteString(Section, "DataFolder", FDataFolder);
    Ini.WriteBool(Section, "Recursive", FRecursive);
    Ini.WriteString(Section, "Filter", FFilter);
    Ini.WriteBool(Section, "MoveFiles", FMoveFiles);
    Ini.WriteString(Section, "MoveToFolder", FMoveToFolder);
    // FFileNameAsColumn and FWithoutExt are not written, which is why loading resets them.
    UpdateSessionIniFile(Ini);
}

void TFolderChoiceOptions::LoadFromIni(const TIniFile& Ini, const std::string& Section)
{
    {
        FDataFolder = Ini.ReadString(Section, "DataFolder", "");
        FRecursive = Ini.ReadBool(Section, "Recursive", false);
        FFilter = Ini.ReadString(Section, "Filter", "");
        // Without a Filter key the Ext key decides: an empty Ext or "all" gives "*.*", and Ext
        // "csv" gives "*.csv".
        if (FFilter.empty()) {
            std::string Ext = Ini.ReadString(Section, "Ext", "");
            FFilter = (Ext.empty() || Ext == "all") ? "*.*" : "*." + Ext;
        }
        FMoveFiles = Ini.ReadBool(Section, "MoveFiles", false);
        FMoveToFolder = Ini.ReadString(Section, "MoveToFolder", "");
        // These two are not stored, so loading always sets them to false.
        FFileNameAsColumn = false;
        FWithoutExt = false;
    }
    // Loading ends with a rescan, so the file list matches the folder and filter just read.
    Refresh();
}

bool TFolderChoiceOptions::IsSame(const TDataConvertModel& Other) const
{
    auto* O = dynamic_cast<const TFolderChoiceOptions*>(&Other);
    // MoveFiles, MoveToFolder and the two column flags take no part in the comparison.
    return O != nullptr && FDataFolder == O->FDataFolder && FFilter == O->FFilter && FRecursive == O->FRecursive;
}

void TFolderChoiceOptions::Refresh()
{
    // Clearing first means a skipped scan leaves no file list from the previous folder.
    FScanner.Clear();
    FRelativeNames.clear();
    // Without a folder there is nothing to scan (and the file system's root is not meant).
    if (FDataFolder.empty())
        return;
    FScanner.SetFolder(FDataFolder);
    FScanner.SetFilter(FFilter);
    FScanner.SetRecursive(FRecursive);
    FScanner.Scan();
    for (const std::string& File : FScanner.Files())
        FRelativeNames.push_back(RelativeName(File));
}

void TFolderChoiceOptions::GetDescription(std::string& Text)
{
    TDataConvertModel::GetDescription(Text);
    Text += "\nDataFolder: " + FDataFolder + ", Filter: " + FFilter + ", Recursive: " + (FRecursive ? "1" : "0") +
            ", FileNameAsColumn: " + (FFileNameAsColumn ? "1" : "0") + ", WithoutExt: " + (FWithoutExt ? "1" : "0") +
            ", MoveFiles: " + (FMoveFiles ? "1" : "0") + ", MoveToFolder: " + FMoveToFolder +
            ", Files: " + IntToStr(FScanner.Count());
}

void TFolderChoiceOptions::GetRelativeName(const std::string& FullName, std::string& Text)
{
    // With folder "/data", "/data/in/a.csv" gives "in/a.csv"; a name that does not contain the
    // folder text comes back whole.
    std::size_t At = FDataFolder.empty() ? std::string::npos : FullName.find(FDataFolder);
    Text = At == std::string::npos ? FullName : WithoutLeadingSeparators(FullName.substr(At + FDataFolder.size()));
}

void TFolderChoiceOptions::GetFullName(const std::string& RelativeName, std::string& Text)
{
    // A name that already contains the folder text is taken as full; otherwise one separator joins
    // folder and name, e.g. "/data" and "a.csv" give "/data/a.csv".
    if (!FDataFolder.empty() && RelativeName.find(FDataFolder) != std::string::npos) {
        Text = RelativeName;
        return;
    }
    Text = FDataFolder;
    if (Text.empty() || Text.back() != Separator)
        Text += Separator;
    Text += WithoutLeadingSeparators(RelativeName);
}

void TFolderChoiceOptions::GetFirstFile(std::string& FileName)
{
    FileName = FScanner.FirstFile();
}

int32_t TFolderChoiceOptions::GetItemCount()
{
    return FScanner.Count();
}

void TFolderChoiceOptions::ConfigItemOptions(TSourceOptions& ItemOptions, int32_t Index)
{
    const std::vector<std::string>& Files = FScanner.Files();
    // An index outside the scanned list raises EQuillError instead of reading past the vector.
    if (Index < 0 || Index >= static_cast<int32_t>(Files.size()))
        throw EQuillError("List index out of bounds (" + IntToStr(Index) + ")");
    // The column flags are set first, then the full name of the file at that index.
    ItemOptions.SetFileNameColumn(FFileNameAsColumn, FWithoutExt);
    ItemOptions.SetSource(FullName(Files[static_cast<std::size_t>(Index)]));
}

int32_t TFolderChoiceOptions::IndexOfFile(const std::string& Name)
{
    std::string Full = FullName(Name);
    const std::vector<std::string>& Files = FScanner.Files();
    for (std::size_t i = 0; i < Files.size(); ++i)
        if (Files[i] == Full)
            return static_cast<int32_t>(i);
    // -1 when the full name matches no scanned file exactly.
    return -1;
}

void TFolderChoiceOptions::GetItemTableName(const std::string& Name, std::string& Text)
{
    Text = WithoutLeadingSeparators(RelativeName(Name));
    std::size_t Dot = Text.rfind('.');
    std::size_t Slash = Text.rfind(Separator);
    // Only a dot after the last separator starts an extension: "in/a.csv" gives "in/a", while
    // "v1.0/a" stays whole.
    if (Dot != std::string::npos && (Slash == std::string::npos || Dot > Slash))
        Text.erase(Dot);
}

void TFolderChoiceOptions::AfterConvert(const std::vector<std::string>& Files)
{
    // With MoveFiles off, the converted files stay where they are.
    if (!FMoveFiles)
        return;
    std::string Folder = FMoveToFolder;
    // An empty MoveToFolder leaves a bare file name, so the target is resolved against the working
    // directory.
    if (!Folder.empty() && Folder.back() != Separator)
        Folder += Separator;
    for (const std::string& Source : Files) {
        std::string Target = Folder + fs::path(Source).filename().string();
        TLog::Logger().Debug("Move file " + Source + " to " + Target);
        std::error_code Ec;
        // A file of that name already in the target folder is kept rather than overwritten.
        if (fs::exists(Target, Ec))
            continue;
        fs::rename(Source, Target, Ec);
        // rename cannot cross file systems, so the file is copied instead, and the source is
        // removed only when the copy succeeded.
        if (Ec == std::errc::cross_device_link) {
            Ec.clear();
            if (fs::copy_file(Source, Target, Ec) && !Ec)
                fs::remove(Source, Ec);
        }
        // A file that cannot be moved stays where it is; the run's result does not change.
    }
}

} // namespace quill
