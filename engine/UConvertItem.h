#pragma once
// One item of a convert session as the record loop runs it: the session points it at the
// item's source and destination options before each item (ConfigOne), and the loop asks it to
// prepare the reader and the writer of the run.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/UBadFileCreator.h"

namespace quill {

class TConvertTypeOptions;
class TSourceOptions;
class TDestOptions;
class TConvertRowsSelectOptions;
class TConvertMiscOptions;
class TDataReader;
class TDataWriter;
class TPartRowDataReader;

class TConvertItem {
public:
    TConvertItem();
    virtual ~TConvertItem();
    TConvertItem(const TConvertItem&) = delete;
    TConvertItem& operator=(const TConvertItem&) = delete;

    // References set by the session's ConfigOne; the session owns them.
    TConvertTypeOptions* FConvertType = nullptr;
    TSourceOptions* FSourceOptions = nullptr;
    TDestOptions* FDestOptions = nullptr;
    TConvertRowsSelectOptions* FRowsSelect = nullptr;
    TConvertMiscOptions* FMisc = nullptr;
    bool FIsMultiItem = false;

    // Prepares both sides and takes the reader and the writer of the run. The writer is
    // prepared for a 1-to-1 item and for the first item of an N-to-1 run; later N-to-1 items
    // keep writing through it. Raises "Error: Skip rows (n) >= Total rows (m)" when the rows
    // window starts after the last record; every failure of the options propagates.
    virtual void Prepare();
    // After the reader is open: the bad-record file takes the reader, and a source with more
    // columns than the destination is refused.
    virtual void DoAfterDataReaderOpen();
    virtual bool CanConvert();
    virtual int32_t GetErrorsToAllow();

    // The destination's place in an N-to-1 run (all false for 1-to-1).
    bool IsNTo1Item() const;
    bool IsFirstItem() const;
    bool IsLastItem() const;

    // The writer's BeforeWork and AfterWork. A writer started and not yet finished is still
    // open: an N-to-1 run writes every file through it, and whoever ends the run early must
    // finish it (FinishWriter).
    void StartWriter();
    void FinishWriter();
    bool IsWriterStarted() const { return FWriterStarted; }
    // Before a session run: no writer taken, none started.
    void ResetRun();

    // The reader and the writer of the current run (lent: they belong to the options, or to
    // this item for a rows window); null before Prepare.
    TDataReader* DataReader() const { return FDataReader; }
    TDataWriter* DataWriter() const { return FDataWriter; }
    TBadFileCreator& BadFileCreator() { return *FBadFileCreator; }
    // The writer's column of each reader column (Prepare asks the destination for it on an
    // N-to-1 item); empty when column i is written as column i.
    const std::vector<int32_t>& ColumnMap() const { return FColumnMap; }

protected:
    TDataReader* FDataReader = nullptr;
    TDataWriter* FDataWriter = nullptr;
    std::unique_ptr<TBadFileCreator> FBadFileCreator;
    bool FWriterStarted = false;

private:
    void ConfigDataReaderWithRowsSelect();

    std::unique_ptr<TPartRowDataReader> FRowWindow;
    std::vector<int32_t> FColumnMap;
};

} // namespace quill
