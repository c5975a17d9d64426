#pragma once
// The destination options of the kind "Table": schema, table, load type with its key, where the
// rows go (the table or an SQL script file) and the field map. Before every run (Refresh) the
// destination structure is rebuilt from the live table and the map applied to it; then
// SelectDataWriter hands it to the database writer or to the SQL script writer.
//
// The two factories are lent (the application's, living for the whole process). The options own
// their writers and reuse them across runs.
#include <memory>
#include <string>
#include <vector>

#include "db/UDBTableStruct.h"
#include "db/UDestSchemaOptions.h"
#include "db/UDestTableOptions.h"
#include "engine/UDestOptions.h"

namespace quill {

class TConvertSessionObjectFactory;
class TDBConvertObjectFactory;
class TDBObjectFactory;
class TSqlWriter;
class TUniDBWriter;

class TTableDestOptions : public TDestOptions {
public:
    TTableDestOptions(TDBObjectFactory* DestFactory, TDBConvertObjectFactory* ConvertFactory);
    ~TTableDestOptions() override;

    // The schema and table keys, then "DestFields": per map entry FieldName;DBType;DateFormat;
    // NullText, the entries joined by "|".
    void SaveToFile(const std::string& FileName, const std::string& Section) override;
    // Adds the entries of "DestFields" (or the older "Fields") to the map. An entry of fewer than
    // three parts raises "TTableDestOptions.LoadFromFile, Parse Fields Error." (the entries
    // before it stay added).
    void LoadFromIni(const TIniFile& Ini, const std::string& Section) override;
    bool IsSame(const TDataConvertModel& Other) const override;
    // Rebuilds the destination structure from the live table; database errors pass through.
    void Refresh() override;
    void GetDescription(std::string& Text) override;
    std::string ClassName() const override { return "TTableDestOptions"; }

    void CreateDataWriters() override;
    void FreeDataWriters() override;
    void SelectDataWriter() override;
    void GetItemDesc(std::string& Text) override;
    void GetItemName(std::string& Text) override;
    // Every column of the live table, with "auto detect" for its date columns.
    void AddDefaultItems() override;
    // Without a column list of its own (DestFields), each source column goes to the table
    // column of the same name, or of the name the table creator makes of it (numbered as the
    // creator numbers names that clean alike); with one, the columns go in order. Raises
    // EQuillError for a source column the table lacks, or whose column cannot be told apart
    // from another's.
    std::vector<int32_t> GetNTo1ColumnMap(const std::vector<std::string>& SourceColumns) override;

    std::string GetDestSchema() const { return FSchemaOptions->FDestSchema; }
    std::string GetDestTable() const { return FTableOptions->FDestTable; }
    TLoadType GetLoadType() const { return FTableOptions->FLoadType; }
    std::string GetUpdateKey() const { return FTableOptions->FUpdateKey; }
    std::string GetSaveTo() const { return FTableOptions->FSaveTo; }
    std::string GetSaveToSqlFile() const { return FTableOptions->FSaveToSqlFile; }
    std::string GetSqlToSqlEncoding() const { return FTableOptions->FSqlToSqlEncoding; }
    const TNameValueList& GetDestFieldDBTypes() const { return FTableStruct->FieldDBTypes(); }
    // The live table's columns in table order, as the last Refresh found them.
    const std::vector<std::string>& GetDestFieldNames() const { return FTableStruct->FieldNames(); }
    bool IsSaveToSqlFile() const { return GetSaveTo() == SaveToSqlFile; }

    // The destination's factory (lent), which the destination page asks for its dictionary.
    TDBObjectFactory* DestFactory() const { return FDestFactory; }
    TDestSchemaOptions& SchemaOptions() { return *FSchemaOptions; }
    TDestTableOptions& TableOptions() { return *FTableOptions; }
    TDBTableStruct& TableStruct() { return *FTableStruct; }
    TUniDBWriter* DBWriter() const { return FDBWriter.get(); }
    TSqlWriter* SqlWriter() const { return FSqlWriter.get(); }

    // The "DestFields" text of the map (for saving).
    std::string GetDestFieldsText() const;
    // Adds the entries of a "DestFields" text to the map; errors as LoadFromFile.
    void ParseDestFields(const std::string& Value);

private:
    TDBObjectFactory* FDestFactory;
    TDBConvertObjectFactory* FConvertFactory;
    std::unique_ptr<TDestSchemaOptions> FSchemaOptions;
    std::unique_ptr<TDestTableOptions> FTableOptions;
    std::unique_ptr<TDBTableStruct> FTableStruct;
    std::unique_ptr<TUniDBWriter> FDBWriter;
    std::unique_ptr<TSqlWriter> FSqlWriter;
};

// Registers "UTableDestOptions.TTableDestOptions" with a session object factory, made over the
// two (lent) factories of the destination.
void RegisterTableDestOptions(TConvertSessionObjectFactory& SessionFactory, TDBObjectFactory* DestFactory,
                              TDBConvertObjectFactory* ConvertFactory);

} // namespace quill
