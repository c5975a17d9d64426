#pragma once
// One import as the user defines it: a convert type and the six options objects, stored in one
// session file. Before each item runs, the session points its convert item at that item
// (ConfigOne); the record loop then asks the item to prepare its reader and writer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/UTaskSession.h"

namespace quill {

class TDataConvertModel;
class TIniFile;
class TConvertModelFactory;
class TConvertTypeOptions;
class TSourceSetOptions;
class TDestSetOptions;
class TItemMapOptions;
class TConvertRowsSelectOptions;
class TConvertMiscOptions;
class TConvertItem;

class TConvertSession : public TTaskSession {
public:
    // Makes the source set, destination set and item map through Factory for ConvertType (a
    // one-item source set for 1-to-1, an N-item one for N-to-1), tells the map both sets, and
    // makes the rows selection and misc options. Factory is lent and must outlive the session.
    // Raises what the factory raises for a convert type it does not know.
    TConvertSession(std::unique_ptr<TConvertTypeOptions> ConvertType, TConvertModelFactory& Factory);
    ~TConvertSession() override;

    // Every model in order reads its keys from the session section and refreshes (the sources
    // read their files). A missing "ConvertType" comes from the factory's registration of the
    // file's extension. The first failing model's error propagates; the models before it keep
    // their new values.
    void LoadFromFile(const std::string& FileName) override;
    // The same from a session file the caller has read.
    void LoadFromIni(const TIniFile& Ini);
    // Same number of models, each the same as its counterpart.
    bool IsSame(const TTaskSession& Other) const override;
    // Each model, in order, into the session section ("Convert" when the kind names none).
    void SaveModels(const std::string& FileName) override;
    // Not blank once it has a file; otherwise blank without a destination or without items.
    bool IsBlank() override;
    // A new session of a copy of this convert type, made by the factory.
    std::unique_ptr<TTaskSession> CreateNew() override;
    // "From : " + source set description + "\n" + "To : " + destination set description.
    void GetDescription(std::string& Text) override;

    int32_t GetItemCount();
    // Points the convert item at item Index. Raises "Log File can not set to Source Data
    // File." when the conversion log would overwrite the source.
    void ConfigOne(int32_t Index);
    bool CanConvertCurrent();
    void GetItemSourceName(std::string& Text);
    void GetItemDestName(std::string& Text);

    TConvertTypeOptions& ConvertType() { return *FConvertType; }
    TSourceSetOptions& SourceSet() { return *FSourceSet; }
    TDestSetOptions& DestSet() { return *FDestSet; }
    TItemMapOptions& ItemMap() { return *FItemMap; }
    TConvertRowsSelectOptions& RowsSelect() { return *FRowsSelect; }
    TConvertMiscOptions& Misc() { return *FMisc; }
    TConvertItem& Item() { return *FItem; }
    TConvertModelFactory& Factory() { return FFactory; }
    const std::vector<std::unique_ptr<TDataConvertModel>>& Models() const { return FModels; }

private:
    const std::string& SessionSection();

    TConvertModelFactory& FFactory;
    // Owns the six models in the order they are saved and loaded.
    std::vector<std::unique_ptr<TDataConvertModel>> FModels;
    TConvertTypeOptions* FConvertType = nullptr;
    TSourceSetOptions* FSourceSet = nullptr;
    TDestSetOptions* FDestSet = nullptr;
    TItemMapOptions* FItemMap = nullptr;
    TConvertRowsSelectOptions* FRowsSelect = nullptr;
    TConvertMiscOptions* FMisc = nullptr;
    std::unique_ptr<TConvertItem> FItem;
};

} // namespace quill
