#pragma once
// The record loop over the reader and writer contracts: one convert item per Execute. Every
// value is read, handed to the writer and the record written; a record that fails is counted,
// reported through the status (the first five also at error level), and written to the item's
// bad-record file. The executor owns one converter for all items of a session.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/UIterativeConverter.h"

namespace quill {

class TConvertItem;
class TDataReader;
class TDataWriter;
class TBadFileCreator;

class TGridDataConverter : public TIterativeConverter {
public:
    // The item of the next Execute (lent; the session owns it).
    void SetItem(TConvertItem* Item) { FItem = Item; }
    TConvertItem* Item() const { return FItem; }

    // Takes "NotCreateEmptyExportFile" from config.ini once, so that every item of a session
    // follows the setting as it stood when the session started.
    TGridDataConverter();

    // "NotCreateEmptyExportFile" of config.ini [DBExport], read now (false when the file or
    // key is missing): an empty source starts no writer and produces no output.
    static bool ReadNotCreateEmptyExportFile();
    bool NotCreateEmptyExportFile() const { return FNotCreateEmptyExportFile; }
    // Hands in the setting (the window, after its options dialog changed it).
    void SetNotCreateEmptyExportFile(bool Value) { FNotCreateEmptyExportFile = Value; }

protected:
    void Init() override;
    void StartConvert() override;
    void AfterLoop() override;
    void EndConvert() override;
    void Finish() override;
    bool SkipRun() override;
    bool HasNext() override;
    void Next() override;
    void ConvertOneRecord() override;
    bool IsTotalUnknown() override;
    void CalcTotalRows() override;
    int32_t GetRecNo() override;

    void ReadError(const std::string& Message);
    void SetValueError(int32_t Index, const std::string& Value, const std::string& Message);
    // A failed Write or Flush: counts and reports what the writer refused. True when the writer
    // cannot go on: the caller then fails the item.
    bool WriteError(const std::string& Message);
    // The record just written was refused: described from the source, written to the bad file.
    void WriteRecordError(const std::string& Message);
    void RecordError(const std::string& Text, const std::string& Message);
    // A failure outside a record: the status's error text names the record index.
    void ReportFailure(const std::string& Message);
    std::string PositionText();

    TConvertItem* FItem = nullptr;
    int32_t FFieldCount = 0;
    std::vector<int32_t> FColumnMap; // the item's: writer column of each reader column
    TDataReader* FDataReader = nullptr;
    TDataWriter* FDataWriter = nullptr;
    TBadFileCreator* FBadFileCreator = nullptr;
    bool FNotCreateEmptyExportFile = false;
    // The value being handed from the reader to the writer; kept between records so that its
    // buffer is not allocated and freed for every record.
    std::string FValue;
};

} // namespace quill
