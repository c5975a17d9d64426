#pragma once
// How an N-item source set chooses its items (for RDF: the files of a folder, the folder choice
// options). The N-item source set drives it through these operations only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/UDataConvertModel.h"

namespace quill {

class TSourceOptions;

class TSourceSetChoiceOptions : public TDataConvertModel {
public:
    // 3 Refresh: find the items again (scan the folder).
    // --- virtual operations this class adds ---
    // An item's name relative to the set, and back.
    virtual void GetRelativeName(const std::string& FullName, std::string& Text) = 0;
    virtual void GetFullName(const std::string& RelativeName, std::string& Text) = 0;
    // The first item worth reading (for files: the first non-empty file); "" for none.
    virtual void GetFirstFile(std::string& FileName) = 0;
    virtual int32_t GetItemCount() = 0;
    // Points ItemOptions at item Index.
    virtual void ConfigItemOptions(TSourceOptions& ItemOptions, int32_t Index) = 0;
    // Index of the item, -1 when absent.
    virtual int32_t IndexOfFile(const std::string& Name) = 0;
    virtual const std::vector<std::string>& GetRelativeNames() = 0;
    virtual void GetDataFolder(std::string& Text) = 0;
    // A table name proposed for an item.
    virtual void GetItemTableName(const std::string& Name, std::string& Text) = 0;
    // After a run, with the items converted successfully.
    virtual void AfterConvert(const std::vector<std::string>& Files) = 0;

    std::string FirstFile()
    {
        std::string S;
        GetFirstFile(S);
        return S;
    }

protected:
    TSourceSetChoiceOptions() = default;
};

} // namespace quill
