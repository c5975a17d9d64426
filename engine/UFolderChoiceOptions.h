#pragma once
// The folder of an N-to-1 import: which folder, which files (filter, recursion), whether rows
// get a column with their file's name, and whether converted files are moved away afterwards.
// The source set choice options of the kind "Rdf".
//
// Session keys: "DataFolder", "Recursive", "Filter", "MoveFiles", "MoveToFolder"; a missing
// "Filter" comes from the older key "Ext". The file-name-column settings are not stored.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/UFolderScanner.h"
#include "engine/USourceSetChoiceOptions.h"

namespace quill {

class TFolderChoiceOptions : public TSourceSetChoiceOptions {
public:
    TFolderChoiceOptions() = default;

    std::string FDataFolder;
    std::string FFilter;
    bool FRecursive = false;
    bool FFileNameAsColumn = false;
    bool FWithoutExt = false;
    bool FMoveFiles = false;
    std::string FMoveToFolder;

    void SaveToFile(const std::string& FileName, const std::string& Section) override;
    // Reads the keys (the file-name-column flags become false), then Refresh.
    void LoadFromIni(const TIniFile& Ini, const std::string& Section) override;
    // The same folder and filter (exact text) and the same recursion.
    bool IsSame(const TDataConvertModel& Other) const override;
    // Scans the folder again and rebuilds the relative names.
    void Refresh() override;
    void GetDescription(std::string& Text) override;
    std::string ClassName() const override { return "TFolderChoiceOptions"; }

    // The part of FullName after the first occurrence of the data folder, without leading
    // separators; FullName itself when the folder does not occur in it.
    void GetRelativeName(const std::string& FullName, std::string& Text) override;
    // Name unchanged when the data folder occurs in it; otherwise the data folder + a separator
    // (unless it ends with one) + Name without leading separators.
    void GetFullName(const std::string& RelativeName, std::string& Text) override;
    void GetFirstFile(std::string& FileName) override;
    int32_t GetItemCount() override;
    // Gives the item options the file-name-column flags and file number Index. Raises
    // EQuillError for an index outside the scan.
    void ConfigItemOptions(TSourceOptions& ItemOptions, int32_t Index) override;
    int32_t IndexOfFile(const std::string& Name) override;
    const std::vector<std::string>& GetRelativeNames() override { return FRelativeNames; }
    void GetDataFolder(std::string& Text) override { Text = FDataFolder; }
    // The relative name without leading separators and without its extension.
    void GetItemTableName(const std::string& Name, std::string& Text) override;
    // With FMoveFiles, moves each file into FMoveToFolder (a failed move is skipped).
    void AfterConvert(const std::vector<std::string>& Files) override;

    const TFolderScanner& Scanner() const { return FScanner; }

    std::string RelativeName(const std::string& FullName)
    {
        std::string S;
        GetRelativeName(FullName, S);
        return S;
    }
    std::string FullName(const std::string& RelativeName)
    {
        std::string S;
        GetFullName(RelativeName, S);
        return S;
    }

private:
    std::vector<std::string> FRelativeNames;
    TFolderScanner FScanner;
};

} // namespace quill
