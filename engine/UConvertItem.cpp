/*
 * Prepares one convert item's reader and writer, and tracks the writer's start and finish across
 * an N-to-1 run. Prepare takes the reader from the source options, takes or keeps the
 * destination's writer, builds the column map and may wrap the reader in a rows window. It then
 * gives the writer the source options, the table structure and the sample rows.
 * DoAfterDataReaderOpen hands the reader to the bad-file creator and checks column counts.
 * StartWriter and FinishWriter pair BeforeWork with AfterWork, and ResetRun drops the reader,
 * writer and window before a new run.
 */
#include "engine/UConvertItem.h"

#include "engine/UConvertMiscOptions.h"
#include "engine/UConvertRowsSelectOptions.h"
#include "engine/UConvertTypeOptions.h"
#include "engine/UDataReader.h"
#include "engine/UDataWriter.h"
#include "engine/UDestOptions.h"
#include "engine/UPartRowDataReader.h"
#include "engine/USourceOptions.h"
#include "tables/UTableStruct.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill {

TConvertItem::TConvertItem() : FBadFileCreator(std::make_unique<TBadFileCreator>()) {}

TConvertItem::~TConvertItem() = default;

bool TConvertItem::IsNTo1Item() const
{
    // Each of these reads a flag of the destination options and answers false while no destination
    // is set.
    return FDestOptions != nullptr && FDestOptions->FIsNTo1Item;
}
bool TConvertItem::IsFirstItem() const
{
    return FDestOptions != nullptr && FDestOptions->FIsFirstItem;
}
bool TConvertItem::IsLastItem() const
{
    return FDestOptions != nullptr && FDestOptions->FIsLastItem;
}

void TConvertItem::Prepare()
{
    if (FSourceOptions == nullptr || FDestOptions == nullptr)
        throw EQuillError("ConvertItem.Prepare: the item is not configured.");
    TLogger& Log = TLog::Logger();

    // Each step is announced in the debug log before it runs, so the log of a failed
    // preparation ends with the step that failed.
    Log.Debug("SourceOptions.PrepareConvert");
    TLog::GetLogger("cmdline").Debug("SourceOptions.PrepareConvert");
    FSourceOptions->PrepareConvert();
    Log.Debug("SourceOptions.DataReader");
    FDataReader = &FSourceOptions->GetDataReader();

    // A later N-to-1 item keeps the first item's writer; when no item of this run got as far as
    // taking one (the first file failed early), this item prepares it instead.
    if (!IsNTo1Item() || IsFirstItem() || FDataWriter == nullptr) {
        Log.Debug("DestOptions.PrepareConvert");
        FDestOptions->PrepareConvert();
        Log.Debug("DestOptions.DataWriter");
        FDataWriter = FDestOptions->FDataWriter;
    } else if (FDestOptions->NeedRefreshAfterNTo1First()) {
        Log.Debug("SourceOptions.SelectAllColumns");
        FSourceOptions->SelectAllColumns();
        Log.Debug("DestOptions.RefreshAfterNTo1First");
        FDestOptions->RefreshAfterNTo1First(FSourceOptions->FColumnNames);
        Log.Debug("DestOptions.DataWriter");
        FDataWriter = FDestOptions->FDataWriter;
    }
    if (FDataWriter == nullptr)
        throw EQuillError("ConvertItem.Prepare: the destination has no data writer.");

    // The files of an N-to-1 session need not share their columns or their order: the
    // destination places each source column by its name.
    FColumnMap.clear();
    if (IsNTo1Item())
        FColumnMap = FDestOptions->GetNTo1ColumnMap(FSourceOptions->TableStruct().Columns());
    Log.Debug("ConfigDataReaderWithConvertRowsSelectOptions");
    ConfigDataReaderWithRowsSelect();

    FDataWriter->InitBySourceOptions(*FSourceOptions);
    if (FDataWriter->NeedInitBySourceTableStruct()) {
        Log.Debug("FDataWriter.InitBySourceTableStruct");
        FDataWriter->InitBySourceTableStruct(FSourceOptions->TableStruct());
    }
    // The destination type is matched against "Table" without regard to case.
    const bool ToTable = FConvertType != nullptr && SameText(FConvertType->DestType, "Table");
    if ((FIsMultiItem || ToTable) && FDataWriter->NeedReadSourceSample()) {
        Log.Debug("FDataWriter.ReadSourceSample");
        if (FColumnMap.empty()) {
            FDataWriter->ReadSourceSample(FSourceOptions->FSampleRows);
        } else {
            // Each sample row is spread into a row as wide as the writer's field list. With map
            // {2, 0}, row {"a", "b"} and three writer fields, the placed row is {"b", "", "a"}.
            // Source columns beyond the map are dropped.
            TSampleRows Placed;
            for (const auto& Row : FSourceOptions->FSampleRows) {
                std::vector<std::string> To(FDataWriter->GetFieldNames().size());
                for (std::size_t i = 0; i < Row.size() && i < FColumnMap.size(); ++i)
                    To[static_cast<std::size_t>(FColumnMap[i])] = Row[i];
                Placed.push_back(std::move(To));
            }
            FDataWriter->ReadSourceSample(Placed);
        }
    }

    // The descriptions of both options, the reader and the writer are logged once preparation is
    // done; Text is reused by both GetDescription calls.
    Log.Debug(FSourceOptions->Description());
    Log.Debug(FDestOptions->Description());
    std::string Text;
    FDataReader->GetDescription(Text);
    Log.Debug(Text);
    FDataWriter->GetDescription(Text);
    Log.Debug(Text);
}

void TConvertItem::ConfigDataReaderWithRowsSelect()
{
    // Only the "part" selection wraps the reader; any other type reads every record.
    if (FRowsSelect == nullptr || !FRowsSelect->IsPart())
        return;
    const int32_t Total = FDataReader->GetRecordCount();
    const int32_t Skip = FRowsSelect->FSkipRows;
    // A total of zero or less skips this check. With 10 records and Skip 10, the check sees 10 <
    // 11 and raises; with Skip 9 it passes.
    if (Total > 0 && Total < Skip + 1)
        throw EQuillError("Error: Skip rows (" + std::to_string(Skip) + ") >= Total rows (" + std::to_string(Total) +
                          ")");
    FRowWindow = std::make_unique<TPartRowDataReader>(*FDataReader, FRowsSelect->FLoadRows, Skip + 1);
    // From here on the item reads through the window, which wraps the options' reader; FRowWindow
    // owns the window.
    FDataReader = FRowWindow.get();
}

void TConvertItem::DoAfterDataReaderOpen()
{
    if (FDataReader == nullptr || FDataWriter == nullptr)
        throw EQuillError("ConvertItem.DoAfterDataReaderOpen: the item is not prepared.");
    // The bad-file creator takes the reader after any rows window is applied, so its field names
    // and values are the ones this run reads.
    FBadFileCreator->Init(*FDataReader);
    const int32_t ReadCount = FDataReader->GetFieldCount();
    const auto WriteCount = static_cast<int32_t>(FDataWriter->GetFieldNames().size());
    // Fewer writer fields than reader fields are refused, while more writer fields are allowed.
    // Without source options, the message reports the reader count in place of the selected and
    // original column counts.
    if (WriteCount < ReadCount) {
        const auto Selected = FSourceOptions ? static_cast<int32_t>(FSourceOptions->FSelectedIndexes.size())
                                             : ReadCount;
        const auto Origin = FSourceOptions ? static_cast<int32_t>(FSourceOptions->FColumnNames.size()) : ReadCount;
        throw EQuillError("ReadColumnCount: " + std::to_string(ReadCount) +
                          " > WriteColumnCount: " + std::to_string(WriteCount) +
                          ", SourceOptions.SelectedColumnCount: " + std::to_string(Selected) +
                          ", SourceOptions.OriginColumnCount: " + std::to_string(Origin) + ". ");
    }
}

bool TConvertItem::CanConvert()
{
    // Without destination options the item counts as convertible.
    return FDestOptions == nullptr || FDestOptions->CanConvert();
}

int32_t TConvertItem::GetErrorsToAllow()
{
    // Without misc options no record errors are allowed.
    return FMisc != nullptr ? FMisc->FErrorsToAllow : 0;
}

void TConvertItem::StartWriter()
{
    FDataWriter->BeforeWork();
    FWriterStarted = true;
}

void TConvertItem::FinishWriter()
{
    if (!FWriterStarted || FDataWriter == nullptr)
        return;
    // Cleared before AfterWork, so a second FinishWriter call after AfterWork has thrown does not
    // call it again.
    FWriterStarted = false;
    FDataWriter->AfterWork();
}

void TConvertItem::ResetRun()
{
    // The reader pointer is cleared before the window is destroyed, so it never points at a
    // destroyed window; the bad-file creator is left untouched.
    FDataWriter = nullptr;
    FDataReader = nullptr;
    FWriterStarted = false;
    FRowWindow.reset();
}

} // namespace quill
