/*
 * Implements the converter hooks for one convert item. Init takes the reader, writer and bad-file
 * creator from the item, opens the reader and checks the column map. StartConvert starts the
 * writer, EndConvert finishes it, and in an N-to-1 run only the first and last items do so. Each
 * ConvertOneRecord copies the reader's filtered values into writer columns and writes. AfterLoop
 * flushes, and Finish closes the reader. Read, set-value and write failures all pass through
 * RecordError, which sets the status text, lowers the writer's refusal allowance and logs the
 * first few.
 */
#include "engine/UGridDataConverter.h"

#include <algorithm>

#include "engine/UBadFileCreator.h"
#include "engine/UConvertItem.h"
#include "engine/UDataReader.h"
#include "engine/UDataWriter.h"
#include "logging/ULog.h"
#include "platform/UFolders.h"
#include "platform/UIniFile.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill {

namespace {

// Characters as the user counts them (UTF-8 code points), not bytes.
std::size_t TextLength(const std::string& Text)
{
    // Counts bytes that are not UTF-8 continuation bytes (10xxxxxx): "é" is two bytes but counts
    // 1.
    std::size_t N = 0;
    for (char C : Text)
        if ((static_cast<unsigned char>(C) & 0xC0) != 0x80)
            ++N;
    return N;
}

constexpr int32_t MaxLoggedRecordErrors = 5;
constexpr int32_t MaxDebugWriteErrors = 20;

} // namespace

TGridDataConverter::TGridDataConverter() : FNotCreateEmptyExportFile(ReadNotCreateEmptyExportFile()) {}

bool TGridDataConverter::ReadNotCreateEmptyExportFile()
{
    // Any exception while reading config.ini is logged at debug level and gives false.
    try {
        TIniFile Ini(GetConfigIniPath());
        return Ini.ReadBool("DBExport", "NotCreateEmptyExportFile", false);
    } catch (const std::exception& E) {
        TLog::Logger().Debug(std::string("Cannot read config.ini: ") + E.what());
        return false;
    }
}

void TGridDataConverter::Init()
{
    if (FItem == nullptr)
        throw EQuillError("TGridDataConverter.Init: no convert item.");
    // Cleared first, so Finish after a failed Init sees no pointers left from the previous item.
    FDataReader = nullptr;
    FDataWriter = nullptr;
    FBadFileCreator = nullptr;
    TLogger& Log = TLog::Logger();

    Log.Debug("TGridDataConverter.Init ConvertItem.Prepare");
    FItem->Prepare();
    Log.Debug("TGridDataConverter.Init DataReader");
    FDataReader = FItem->DataReader();
    Log.Debug("TGridDataConverter.Init DataWriter");
    FDataWriter = FItem->DataWriter();
    Log.Debug("TGridDataConverter.Init BadFileCreator");
    FBadFileCreator = &FItem->BadFileCreator();
    if (FDataReader == nullptr || FDataWriter == nullptr)
        throw EQuillError("TGridDataConverter.Init: the item has no reader or no writer.");
    FErrorsToAllow = FItem->GetErrorsToAllow();
    // The writer's refusal allowance starts at what ErrorsLeft gives; RecordError updates it after
    // every counted error.
    FDataWriter->SetRefusalsToAllow(ErrorsLeft());

    FDataReader->GetDesc(FStatus.FSourceDesc);
    FDataWriter->GetDesc(FStatus.FDestDesc);
    // Record-level debugging is always on here (-1 is true); the line stays as part of the debug
    // log's fixed sequence of Init lines.
    Log.Debug("TGridDataConverter.SetupNeedDebugOnRecordLevel: -1");

    Log.Debug("TGridDataConverter.Init DataReader.Open");
    FDataReader->Open();
    Log.Debug("TGridDataConverter.Init ConvertItem.DoAfterDataReaderOpen");
    FItem->DoAfterDataReaderOpen();
    Log.Debug("TGridDataConverter.Init BadFileCreator.StartCreate");
    FBadFileCreator->StartCreate();
    // Read after Open, since the reader knows its columns only once it is open.
    FFieldCount = FDataReader->GetFieldCount();
    FColumnMap = FItem->ColumnMap();
    FDataWriter->SetSourceColumnMap(FColumnMap);
    // ConvertOneRecord indexes the map by reader column, so a non-empty map needs one entry per
    // column; an empty map means the same index on both sides.
    if (!FColumnMap.empty() && static_cast<int32_t>(FColumnMap.size()) < FFieldCount)
        throw EQuillError("TGridDataConverter.Init: the column map covers " + std::to_string(FColumnMap.size()) +
                          " of " + std::to_string(FFieldCount) + " columns");
}

void TGridDataConverter::StartConvert()
{
    TIterativeConverter::StartConvert();
    try {
        TLogger& Log = TLog::Logger();
        // A later N-to-1 item writes through the writer the run started; it starts it itself when
        // no earlier item did (the first file was skipped or failed before its start).
        if (!FItem->IsNTo1Item() || FItem->IsFirstItem() || !FItem->IsWriterStarted()) {
            Log.Debug("TGridDataConverter.StartConvert DataWriter.BeforeWork");
            FItem->StartWriter();
        }
        Log.Debug("TGridDataConverter.StartConvert DataReader.GotoIndex");
        // With an unknown or zero count, the reader is left where Open placed it.
        if (!FDataReader->IsRecordCountUnknown() && FDataReader->GetRecordCount() > 0)
            FDataReader->GotoIndex(1);
        Log.Debug("TGridDataConverter.StartConvert Done");
    } catch (const std::exception& E) {
        const std::string Message = E.what();
        ReportFailure(Message);
        throw EQuillError(Message);
    }
}

void TGridDataConverter::AfterLoop()
{
    // Also after Stop: the rows the writer holds back were read and belong to the run.
    const int32_t LostBefore = FStatus.FErrors + FUnwritten;
    std::string Fatal;
    try {
        FDataWriter->Flush();
    } catch (const std::exception& E) {
        if (WriteError(E.what()))
            Fatal = E.what();
    }
    // Also after a failed flush, so that the rejected rows leave the converted count.
    FStatus.FConverted = std::max(0, FStatus.FConverted - (FStatus.FErrors + FUnwritten - LostBefore));
    FStatus.FireProgress();
    // Thrown only after progress fired, so listeners see the corrected count.
    if (!Fatal.empty())
        throw EQuillError(Fatal);
    ErrorAllowanceExceeded();
}

void TGridDataConverter::EndConvert()
{
    try {
        TLogger& Log = TLog::Logger();
        // A shared N-to-1 writer stays open between files and is finished only by the last item.
        if (!FItem->IsNTo1Item() || FItem->IsLastItem()) {
            Log.Debug("TGridDataConverter.EndConvert DataWriter.AfterWork");
            FItem->FinishWriter();
        }
        Log.Debug("TGridDataConverter.EndConvert Done");
    } catch (const std::exception& E) {
        // The records may not be stored (a final flush or commit failed): the item failed.
        const std::string Message = E.what();
        ReportFailure(Message);
        throw EQuillError(Message);
    }
    // Reached only when finishing the writer succeeded; a failure above throws and skips this and
    // the base EndConvert.
    if (FBadFileCreator->HasWritten())
        ReportFailure("Please see the Bad File: " + FBadFileCreator->FileName() + ".");
    TIterativeConverter::EndConvert();
}

void TGridDataConverter::Finish()
{
    // Null checks cover a failed Init; close errors are only logged, so Finish does not throw.
    if (FBadFileCreator != nullptr)
        FBadFileCreator->Finish();
    if (FDataReader != nullptr) {
        try {
            FDataReader->Close();
        } catch (const std::exception& E) {
            TLog::Logger().Debug(std::string("TGridDataConverter.Finish DataReader.Close: ") + E.what());
        }
    }
}

bool TGridDataConverter::SkipRun()
{
    // An unknown count always runs; only a known zero with the setting on skips.
    return !FDataReader->IsRecordCountUnknown() && FDataReader->GetRecordCount() == 0 && NotCreateEmptyExportFile();
}

bool TGridDataConverter::HasNext()
{
    return FDataReader->HasNext();
}

void TGridDataConverter::Next()
{
    try {
        // A failed advance counts as a read error and the loop goes on.
        FDataReader->Next();
    } catch (const std::exception& E) {
        ReadError(E.what());
    }
}

bool TGridDataConverter::IsTotalUnknown()
{
    return FDataReader->IsRecordCountUnknown();
}

void TGridDataConverter::CalcTotalRows()
{
    FStatus.FTotal = FDataReader->GetRecordCount();
    TLog::Logger().Debug("CalcTotalRows: " + std::to_string(FStatus.FTotal));
}

int32_t TGridDataConverter::GetRecNo()
{
    return FDataReader->GetRecNo();
}

std::string TGridDataConverter::PositionText()
{
    std::string Text;
    FDataReader->GetPositionText(Text);
    return Text;
}

void TGridDataConverter::ConvertOneRecord()
{
    FDataWriter->BeginRecord();
    for (int32_t I = 0; I < FFieldCount; ++I) {
        // The reader's own string where it has one: one copy less per value.
        const std::string* Ref = FDataReader->FilteredValueRef(I);
        try {
            if (Ref == nullptr) {
                FDataReader->FilteredValue(I, FValue);
                Ref = &FValue;
            }
        } catch (const std::exception& E) {
            TLog::Logger().Debug("TGridDataConverter.ConvertOneRecord DataReader.FilteredValue(" + std::to_string(I) +
                                 ")");
            ReadError(E.what());
            // The record ends after BeginRecord without Write; later columns are not read.
            return;
        }
        try {
            FDataWriter->SetValue(FColumnMap.empty() ? I : FColumnMap[static_cast<std::size_t>(I)], *Ref);
        } catch (const std::exception& E) {
            TLog::Logger().Debug("TGridDataConverter.ConvertOneRecord DataWriter.SetValue(" + std::to_string(I) + ")");
            // Unlike a read error, a set-value error also writes the record to the bad file.
            SetValueError(I, *Ref, E.what());
            return;
        }
    }
    try {
        FDataWriter->Write();
    } catch (const std::exception& E) {
        // FErrors counts every kind of error: below 20 each write failure is logged in full, at
        // exactly 20 one note is logged, and after that nothing.
        if (FStatus.FErrors < MaxDebugWriteErrors)
            TLog::Logger().Debug("TGridDataConverter.ConvertOneRecord DataWriter.Write " + PositionText() + ": " +
                                 E.what());
        else if (FStatus.FErrors == MaxDebugWriteErrors)
            TLog::Logger().Debug("TGridDataConverter.ConvertOneRecord DataWriter.Write Error Count>20");
        // A refusal the writer can survive lets the loop continue; a fatal one fails the item.
        if (WriteError(E.what())) {
            // The counts stand as the run leaves them: what is in the destination is converted.
            DoAfterConvertSome(false);
            throw EQuillError(E.what());
        }
    }
}

void TGridDataConverter::ReadError(const std::string& Message)
{
    ++FStatus.FErrors;
    RecordError("Read Data Error, at: " + PositionText(), Message);
}

void TGridDataConverter::SetValueError(int32_t Index, const std::string& Value, const std::string& Message)
{
    ++FStatus.FErrors;
    FBadFileCreator->WriteRecord();
    std::string Name;
    try {
        FDataReader->GetFieldName(Index, Name);
    } catch (const std::exception&) {
        // The name only decorates the message.
    }
    RecordError("Set Value Error, at " + PositionText() + ", Col: " + std::to_string(Index) + " [" + Name + "]" +
                    ", Value: " + Value,
                Message);
}

bool TGridDataConverter::WriteError(const std::string& Message)
{
    // Unwritten rows always add to FUnwritten, which AfterLoop uses. A refusal of the current
    // record is described from the source; otherwise a batch of Count rows is added to the errors
    // and its bad records appended as text.
    const TRefusedRows Refused = FDataWriter->Refused();
    FUnwritten += Refused.Unwritten;
    if (!Refused.CurrentRecord) {
        FStatus.FErrors += Refused.Count;
        FBadFileCreator->AppendText(Refused.BadRecords);
        RecordError(Refused.ErrorText, Message);
    } else {
        WriteRecordError(Message);
    }
    if (Refused.Unwritten > 0)
        TLog::Logger().Info("Rows not written: " + std::to_string(Refused.Unwritten));
    return Refused.Fatal;
}

void TGridDataConverter::WriteRecordError(const std::string& Message)
{
    ++FStatus.FErrors;
    // Lists every reader column with its trimmed value and its length in code points; a value that
    // cannot be read shows empty.
    std::string Text = "Write Data Error, at: " + PositionText() + "\n";
    std::string Value;
    for (int32_t I = 0; I < FFieldCount; ++I) {
        try {
            FDataReader->GetFieldValue(I, Value);
        } catch (const std::exception&) {
            Value.clear();
        }
        Value = Trim(Value);
        Text += "Col: " + std::to_string(I) + "  Value: " + Value + "  Length: " + std::to_string(TextLength(Value)) +
                "\n";
    }
    FBadFileCreator->WriteRecord();
    RecordError(Text, Message);
}

void TGridDataConverter::RecordError(const std::string& Text, const std::string& Message)
{
    // Each error replaces the previous text; FireError passes it on.
    FStatus.FErrorText = Text + "\n" + Message;
    FStatus.FireError();
    FDataWriter->SetRefusalsToAllow(ErrorsLeft());
    // Error-level logging stops after MaxLoggedRecordErrors through this counter; later errors
    // reach only the status.
    if (FLoggedErrors < MaxLoggedRecordErrors) {
        TLog::Logger().Error(Message);
        ++FLoggedErrors;
    }
}

void TGridDataConverter::ReportFailure(const std::string& Message)
{
    // 0 when there is no reader or GetRecNo throws.
    int32_t RecNo = 0;
    try {
        if (FDataReader != nullptr)
            RecNo = FDataReader->GetRecNo();
    } catch (const std::exception&) {
    }
    FStatus.FErrorText = "On record index " + std::to_string(RecNo) + ", " + Message;
    FStatus.FireError();
    TLog::Logger().Error(Message);
}

} // namespace quill
