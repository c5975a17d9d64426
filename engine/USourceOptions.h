#pragma once
// The source side of one convert item: which columns of the source are selected (in
// destination order), the source's column names and first rows, its table structure, and the
// reader of a run. Concrete sources (the file and RDF source options) create and prepare the
// reader.
//
// Session keys: "Columns" (selected columns as 1-based indexes joined by "|"),
// "SelectedColumnNames" (names joined by "|"), "MapColumns" (1/0).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/UDataConvertModel.h"
#include "engine/UDataReader.h"
#include "engine/UDataWriter.h" // TSampleRows
#include "engine/UPartColumnDataReader.h"
#include "platform/UQuillError.h"

namespace quill {

// An item's source could not be read (a missing, empty or unreadable file, a failed download):
// that item fails, which is not the same as a session or a run that cannot start.
class ESourceError : public EQuillError {
public:
    using EQuillError::EQuillError;
};

class TTableStruct;

inline constexpr const char* SetType1To1 = "SetType1To1";
inline constexpr const char* SetTypeNTo1 = "SetTypeNTo1";

class TSourceOptions : public TDataConvertModel {
public:
    ~TSourceOptions() override;

    std::string FSetType = SetType1To1;      // an N-item source set makes it SetTypeNTo1
    std::string FName;                       // short names of the source, set by the concrete options
    std::string FObjectName;                 // (the item name: proposed destination table name)
    bool FMapColumns = false;                // the user chose the columns explicitly
    std::vector<int32_t> FSelectedIndexes;   // 0-based indexes, destination order
    std::vector<std::string> FSelectedNames; // names of the selected columns, same order
    std::vector<std::string> FColumnNames;   // all column names of the source, source order
    TSampleRows FSampleRows;                 // up to SampleRowCount first rows

    static constexpr int32_t SampleRowCount = 10;

    // The three column keys. IsSame compares FMapColumns and both selection lists.
    void SaveToFile(const std::string& FileName, const std::string& Section) override;
    void LoadFromIni(const TIniFile& Ini, const std::string& Section) override;
    bool IsSame(const TDataConvertModel& Other) const override;

    // --- virtual operations this class adds ---
    // Runs ReadStructure.
    void Refresh() override;
    // Base text + "\n" + "Source:" + GetDesc.
    void GetDescription(std::string& Text) override;
    // A new, empty table structure.
    virtual void CreateTableStruct();
    // The reader of a run: the source's reader itself when all columns are selected,
    // otherwise a column reader over it (after SelectByNames). Both stay owned by this object;
    // the column reader lives until the next call or the object's end.
    virtual TDataReader& GetDataReader();
    // Makes the source's reader and hands it to SetDataReader. Called on first need.
    virtual void CreateReader() = 0;
    // Gives the reader its file, mode and the like.
    virtual void PrepareReader() = 0;
    // Runs PrepareReader.
    virtual void PrepareSampleReader();
    // The table structure's columns become FSelectedNames.
    virtual void ApplySelectedColumns();
    // The FColumnNames entry of each FSelectedIndexes entry (empty for an index outside the
    // column names, such as -1). Raises EQuillError for an entry that is not an integer.
    virtual std::vector<std::string> GetSelectedColumnNames();
    // Clears both selection lists when an entry of FSelectedIndexes lies beyond the last
    // column. Raises EQuillError for an entry that is not an integer.
    virtual void ValidateSelection();
    virtual bool CanSelectColumns() { return true; }
    // Does nothing here.
    virtual void BeforePrepare() {}
    // Index of Name in FColumnNames without regard to case, or -1.
    virtual int32_t IndexOfColumn(const std::string& Name);
    // Runs ApplySelectedColumns; called at the end of ReadStructure, after the sample is read.
    virtual void RefreshTableStruct();
    // One-line source description.
    virtual void GetDesc(std::string& Text) = 0;
    // Short name of the source.
    virtual void GetShortName(std::string& Text) = 0;
    virtual void SetSource(const std::string& FileName) = 0;
    // Named settings set by a wizard.
    virtual void SetParam(const std::string& Name, const std::string& Value) = 0;
    virtual void GetParam(const std::string& Name, std::string& Value) = 0;
    // Whether rows get an extra column with their file's name (without its extension when
    // NoExt). Set by the folder choice of an N-to-1 session; sources without files ignore it.
    virtual void SetFileNameColumn(bool /*AddFileNameColumn*/, bool /*NoExt*/) {}

    // --- operations of the base ---
    // Reads the column names and the first rows (through PrepareSampleReader and OpenSample),
    // then RefreshTableStruct. Raises what the reader raises.
    void ReadStructure();
    // Before a run: BeforePrepare; Refresh; ValidateSelection; SelectAllColumns when nothing is
    // selected; ApplySelectedColumns; PrepareReader.
    void PrepareConvert();
    void SelectAllColumns();
    // Rebuilds FSelectedIndexes from FSelectedNames (-1 for a name the source lacks) when
    // FSelectedNames is not empty.
    void SelectByNames();
    bool AllColumnsSelected();
    void ClearSelection();

    // The source's reader, created by CreateReader on first use.
    TDataReader& DataReader();
    bool HasDataReader() const { return FDataReader != nullptr; }
    TTableStruct& TableStruct() { return *FTableStruct; }
    TPartColumnDataReaderAdapter& ReaderAdapter() { return FReaderAdapter; }

    // Column settings as stored: "Columns" holds 1-based indexes. Entries that are not integers
    // are kept as they are, so that they fail when the selection is used.
    static std::string IndexesToColumnsText(const std::vector<int32_t>& Indexes);
    // Raises ESourceError "'<entry>' is not a valid integer value" for an entry that is not one.
    static std::vector<int32_t> ColumnsTextToIndexes(const std::string& Text);

protected:
    TSourceOptions();
    // Takes ownership of the reader made by CreateReader.
    void SetDataReader(std::unique_ptr<TDataReader> Reader);

    std::unique_ptr<TDataReader> FDataReader;
    std::unique_ptr<TTableStruct> FTableStruct;
    TPartColumnDataReaderAdapter FReaderAdapter;
};

} // namespace quill
