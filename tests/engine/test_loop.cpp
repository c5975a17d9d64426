// The record loop: error allowance, Stop, empty sources, the bad-record file, writer failures.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/UBadFileCreator.h"
#include "engine/UConvertItem.h"
#include "engine/UGridDataConverter.h"
#include "logging/ULog.h"
#include "platform/UFolders.h"
#include "platform/UIniFile.h"
#include "tests/engine/test_loop_fixtures.h"
#include "tests/support/UTestSupport.h"

namespace quill {
namespace {

using looptest::TMemRowsReader;
using looptest::TRowsWriter;
using looptest::TStatusEvents;

// An item over a ready reader and writer, without options objects.
class TFixedItem : public TConvertItem {
public:
    // Keeps references to the reader and writer, so both must outlive the item; the allowance is
    // returned by GetErrorsToAllow exactly as given, including zero or negative values.
    TFixedItem(TDataReader& Reader, TDataWriter& Writer, int32_t ErrorsToAllow)
        : FReader(Reader), FWriter(Writer), FAllow(ErrorsToAllow)
    {
    }
    // Points the item's reader and writer at the objects held here instead of building them from
    // options, so a run reads and writes these test doubles.
    void Prepare() override
    {
        FDataReader = &FReader;
        FDataWriter = &FWriter;
    }
    int32_t GetErrorsToAllow() override { return FAllow; }

private:
    TDataReader& FReader;
    TDataWriter& FWriter;
    int32_t FAllow;
};

// Builds Count two-value rows numbered from 1, and the first BadFirst of them get a first value
// starting with "bad", which TRowsWriter rejects at Write. Example: NumberedRows(3, 1) gives
// {"bad1","v1"}, {"r2","v2"}, {"r3","v3"}. A BadFirst at or above Count makes every row bad.
std::vector<std::vector<std::string>> NumberedRows(int Count, int BadFirst = 0)
{
    std::vector<std::vector<std::string>> Rows;
    for (int I = 1; I <= Count; ++I)
        Rows.push_back({(I <= BadFirst ? "bad" : "r") + std::to_string(I), "v" + std::to_string(I)});
    return Rows;
}

// Members are built in declaration order, and that order is needed: Reader takes its bad-file path
// from Dir, and Item takes references to Reader and Writer, so none of them may move above what it
// uses.
struct TLoopRun {
    test::TTempDir Dir;
    TMemRowsReader Reader;
    TRowsWriter Writer{{"A", "B"}};
    TFixedItem Item;
    TGridDataConverter Converter;
    TStatusEvents Events;

    // The status recorder is attached before any Execute, so it sees the start event of the first
    // run.
    TLoopRun(std::vector<std::vector<std::string>> Rows, int32_t Allow)
        : Reader({"A", "B"}, std::move(Rows), Dir.File("src_bad.txt")), Item(Reader, Writer, Allow)
    {
        Converter.SetItem(&Item);
        Events.Attach(Converter.Status());
    }
    // Gives the same path that was handed to the reader, so a test checks exactly the file the
    // converter writes beside the source.
    std::string BadFile() const { return Dir.File("src_bad.txt"); }
};

TEST(RecordLoop, ErrorAllowanceStopsAfterTheRecordThatExceedsIt)
{
    struct TCase {
        int32_t Allow;
        int BadRecords;
        int32_t Looped;
        bool Exceeded;
    };
    // The last case traced: rows 1 to 3 are bad. The first failure is within the allowance of 1,
    // the second exceeds it, so the loop ends after record 2 with 2 errors, 0 converted and the
    // message.
    const TCase Cases[] = {
        {50, 51, 51, true},   // the 51st failure ends the loop at once
        {50, 50, 100, false}, // exactly the allowance: runs to the end
        {0, 80, 100, false},  // no limit
        {1, 3, 2, true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE("allow " + std::to_string(C.Allow) + ", bad " + std::to_string(C.BadRecords));
        TLoopRun Run(NumberedRows(100, C.BadRecords), C.Allow);
        EXPECT_TRUE(Run.Converter.Execute());
        EXPECT_EQ(Run.Converter.LoopCount(), C.Looped);
        const TConvertStatus& S = Run.Converter.Status();
        // The bad rows come first, so the errors are the bad rows read, capped by the records
        // looped: min(51, 51) = 51, and min(80, 100) = 80.
        EXPECT_EQ(S.FErrors, std::min(C.BadRecords, C.Looped));
        EXPECT_EQ(S.FConverted, C.Looped - S.FErrors);
        EXPECT_EQ(Run.Events.Has("message: Maxinum error count (" + std::to_string(C.Allow) + ") exceeded. "),
                  C.Exceeded);
        // The writer keeps only the rows it accepted, which are the looped records minus the
        // rejected ones.
        EXPECT_EQ(Run.Writer.FRows.size(), static_cast<std::size_t>(C.Looped - S.FErrors));
        // A loop ended by the allowance still reports end and still calls AfterWork exactly once.
        EXPECT_EQ(Run.Events.Lines.back(), "end");
        EXPECT_EQ(Run.Writer.FAfterWork, 1);
    }
}

// Twelve bad rows with no limit: the error log gets only the first five rejections (bad1 to bad5),
// while the status still counts all 12 errors.
TEST(RecordLoop, ErrorsReachTheErrorLogAtMostFiveTimesPerRun)
{
    TMemoryLogAppender Log;
    Log.SetErrorLevel();
    TLog::Logger().AddAppender(&Log);
    TLoopRun Run(NumberedRows(12, 12), 0);
    Run.Converter.Execute();
    // The appender is removed before Log goes out of scope, so the global logger is left holding
    // no pointer to this local object.
    TLog::Logger().RemoveAppender(&Log);
    const std::string Text = Log.GetText();
    int Rejected = 0;
    // Restarting each search one character past the last hit counts every occurrence of the phrase
    // in the log text.
    for (auto At = Text.find("record rejected"); At != std::string::npos; At = Text.find("record rejected", At + 1))
        ++Rejected;
    EXPECT_EQ(Rejected, 5);
    EXPECT_NE(Text.find("record rejected: bad5"), std::string::npos);
    EXPECT_EQ(Text.find("record rejected: bad6"), std::string::npos);
    EXPECT_EQ(Run.Converter.Status().FErrors, 12);
}

TEST(RecordLoop, StopEndsBeforeTheNextRecordAndKeepsTheTotal)
{
    TLoopRun Run(NumberedRows(10), 0);
    // Stops from the progress callback once three records are converted, so the check happens
    // after a record is finished and before the next one is read.
    Run.Converter.Status().OnProgress = [&](TConvertStatus& S) {
        if (S.FConverted == 3)
            Run.Converter.Stop();
    };
    Run.Converter.Execute();
    EXPECT_TRUE(Run.Converter.IsStopped());
    EXPECT_EQ(Run.Writer.FRows.size(), 3u);
    // FTotal stays at the source's 10 records rather than being cut down to the 3 converted.
    EXPECT_EQ(Run.Converter.Status().FTotal, 10); // not fixed to the converted count
    EXPECT_EQ(Run.Events.Lines.back(), "end");
    EXPECT_EQ(Run.Writer.FAfterWork, 1);

    // The next run starts afresh.
    Run.Converter.Status().OnProgress = nullptr;
    Run.Converter.Execute();
    EXPECT_FALSE(Run.Converter.IsStopped());
    // The count is 10 and not 3 + 10 = 13: each Execute resets its counters and its stop flag.
    EXPECT_EQ(Run.Converter.Status().FConverted, 10);
}

TEST(RecordLoop, AStopItsOwnerRequestedWhileTheItemWasPreparedIsNotLost)
{
    // The session executor's flag, set from the window while the item's reader was made: the
    // run's own reset of its flag must not undo it.
    TLoopRun Run(NumberedRows(10), 0);
    // The external flag is already set when Execute starts, so no record is written, and the run's
    // reset of its own flag leaves this one untouched.
    std::atomic<bool> Request{true};
    Run.Converter.SetStopRequest(&Request);
    Run.Converter.Execute();
    EXPECT_TRUE(Run.Converter.IsStopped());
    EXPECT_TRUE(Run.Writer.FRows.empty());
    EXPECT_EQ(Run.Converter.Status().FTotal, 10); // not fixed to the converted count

    // Only the owner clears the external flag, and after that a run converts all 10 rows.
    Request = false;
    Run.Converter.Execute();
    EXPECT_FALSE(Run.Converter.IsStopped());
    EXPECT_EQ(Run.Writer.FRows.size(), 10u);
}

TEST(RecordLoop, IdleCallbackIsOfferedBetweenRecords)
{
    TLoopRun Run(NumberedRows(5), 0);
    int Calls = 0;
    // The callback stops the run on its second call. Exactly two rows are written, so each call
    // comes after a record and Stop takes effect before the next record is read.
    Run.Converter.SetIdleCallback(
        [&] {
            if (++Calls == 2)
                Run.Converter.Stop();
        },
        0);
    Run.Converter.Execute();
    EXPECT_EQ(Calls, 2);
    EXPECT_EQ(Run.Writer.FRows.size(), 2u);
}

TEST(RecordLoop, EmptySourceFollowsNotCreateEmptyExportFile)
{
    test::TTempHome Home;
    // Both settings are checked in one temporary home; the config file is written before TLoopRun
    // is built, because the converter reads the setting when it is constructed.
    for (bool Skip : {true, false}) {
        SCOPED_TRACE(Skip ? "skip" : "run");
        TIniFile Ini(GetConfigIniPath());
        Ini.WriteBool("DBExport", "NotCreateEmptyExportFile", Skip);
        Ini.UpdateFile();

        // The converter takes the setting when it is made.
        TLoopRun Run({}, 0);
        Run.Converter.Execute();
        // With the setting on, an empty source gets no BeforeWork, no AfterWork and no status
        // events at all; with it off, the writer's full cycle and start/end still run.
        EXPECT_EQ(Run.Writer.FBeforeWork, Skip ? 0 : 1);
        EXPECT_EQ(Run.Writer.FAfterWork, Skip ? 0 : 1);
        const std::vector<std::string> Expected = Skip ? std::vector<std::string>{}
                                                       : std::vector<std::string>{"start", "end"};
        EXPECT_EQ(Run.Events.Lines, Expected);
        // In both cases the reader is closed once, and no bad file is created when nothing was
        // rejected.
        EXPECT_EQ(Run.Reader.FCloseCount, 1);
        EXPECT_FALSE(std::filesystem::exists(Run.BadFile()));
    }
    // With the config file gone, both the static read and a freshly built converter fall back to
    // false.
    std::filesystem::remove(GetConfigIniPath());
    EXPECT_FALSE(TGridDataConverter::ReadNotCreateEmptyExportFile());
    EXPECT_FALSE(TGridDataConverter().NotCreateEmptyExportFile());
}

TEST(RecordLoop, RejectedRecordsGoToTheBadFileOneLineEach)
{
    TLoopRun Run({{"ok", "plain"}, {"x \"q\" y", "l1\r\nl2"}, {"bad3", "z"}}, 0);
    // The second record is refused at SetValue on its column B value, and the third at Write
    // because its first value starts with "bad".
    Run.Writer.FRejectValue = "l1\r\nl2";
    Run.Converter.Execute();

    // The bad file starts with the UTF-8 byte order mark and a quoted header. Every value is
    // quoted, inner quotes are doubled, and the CR LF inside a value becomes a space, so each
    // record stays on one line.
    EXPECT_EQ(test::ReadFileBytes(Run.BadFile()), "\xEF\xBB\xBF\"A\",\"B\"\r\n"
                                                  "\"x \"\"q\"\" y\",\"l1 l2\"\r\n"
                                                  "\"bad3\",\"z\"\r\n");
    EXPECT_EQ(Run.Converter.Status().FErrors, 2);
    EXPECT_EQ(Run.Converter.Status().FConverted, 1);
    EXPECT_TRUE(
        Run.Events.Has("error: Set Value Error, at  Row 2, Col: 1 [B], Value: l1\r\nl2\nvalue refused: l1\r\nl2"));
    EXPECT_TRUE(Run.Events.Has("error: Write Data Error, at:  Row 3\nCol: 0  Value: bad3  Length: 4\n"
                               "Col: 1  Value: z  Length: 1\n\nrecord rejected: bad3"));
    // The closing error reports record index 4, one past the three records read, and names the bad
    // file.
    EXPECT_TRUE(Run.Events.Has("error: On record index 4, Please see the Bad File: " + Run.BadFile() + "."));

    // A clean run removes the file of the earlier run.
    Run.Reader.FRows = NumberedRows(2);
    Run.Converter.Execute();
    EXPECT_FALSE(std::filesystem::exists(Run.BadFile()));
}

TEST(RecordLoop, BadFileGoesToTheDocumentsFolderWhenItCannotBeBesideTheSource)
{
    test::TTempHome Home;
    test::TTempDir Dir;
    // A file where the source's folder should be: nothing can be created "inside" it.
    const std::string NotAFolder = Dir.Write("plain", "x");
    TMemRowsReader Reader({"A", "B"}, {{"bad1", "v"}}, NotAFolder + "/src_bad.txt");
    TRowsWriter Writer({"A", "B"});
    TFixedItem Item(Reader, Writer, 0);
    TGridDataConverter Converter;
    Converter.SetItem(&Item);
    Converter.Execute();

    // After that failure the bad file keeps its file name but moves to the Quillmore folder under
    // the documents folder.
    const std::string Moved = GetDocumentsFolder() + "/Quillmore/src_bad.txt";
    EXPECT_EQ(Item.BadFileCreator().FileName(), Moved);
    EXPECT_EQ(test::ReadFileBytes(Moved), "\xEF\xBB\xBF\"A\",\"B\"\r\n\"bad1\",\"v\"\r\n");
}

TEST(RecordLoop, AfterWorkFailureFailsTheItemWithoutEnd)
{
    TLoopRun Run(NumberedRows(3), 0);
    // AfterWork throws once the three records are written. Execute passes an EQuillError on, the
    // error event carries index 4, and no end event is sent.
    Run.Writer.FFailAfterWork = true;
    EXPECT_THROW(Run.Converter.Execute(), EQuillError);
    EXPECT_TRUE(Run.Events.Has("error: On record index 4, commit failed"));
    EXPECT_FALSE(Run.Events.Has("end"));
    // The reader is still closed once even though the run fails after the loop.
    EXPECT_EQ(Run.Reader.FCloseCount, 1); // Finish still ran
}

// Records are collected and sent in batches of two; a batch holding a "bad" record is refused
// whole, as an array insert with batch errors reports it.
class TBatchWriter : public TRowsWriter {
public:
    // Names the same two columns as the rows the tests feed it.
    TBatchWriter() : TRowsWriter({"A", "B"}) {}
    void Write() override
    {
        // Rows are only queued here; the second queued row triggers a flush, so an odd last row
        // waits for the converter's final Flush.
        FPending.push_back(FCurrent);
        if (FPending.size() == 2)
            Flush();
    }
    void Flush() override
    {
        // The queue is moved out and then cleared, because a moved-from vector is left in a valid
        // but unspecified state.
        auto Batch = std::move(FPending);
        FPending.clear();
        FBadLines.clear();
        // A batch is refused whole if any row in it starts with "bad". The refused lines are kept
        // in the bad-file format for Refused.
        for (const auto& Row : Batch)
            if (Row[0].rfind("bad", 0) == 0)
                FBadLines.push_back("\"" + Row[0] + "\",\"" + Row[1] + "\"");
        if (!FBadLines.empty())
            throw EQuillError("batch refused");
        FRows.insert(FRows.end(), Batch.begin(), Batch.end());
    }
    TRefusedRows Refused() override
    {
        TRefusedRows R;
        // CurrentRecord is false because the refusal covers earlier queued rows rather than only
        // the record just written. The lines are joined with CR LF.
        R.CurrentRecord = false;
        R.Count = static_cast<int32_t>(FBadLines.size());
        for (const auto& L : FBadLines)
            R.BadRecords += (R.BadRecords.empty() ? "" : "\r\n") + L;
        R.ErrorText = "Batch Error";
        return R;
    }

    std::vector<std::vector<std::string>> FPending;
    std::vector<std::string> FBadLines;
};

TEST(RecordLoop, FailedFinalBatchLeavesTheConvertedCountAndGoesToTheBadFile)
{
    test::TTempDir Dir;
    // Traced: r1 and r2 are flushed as a pair at the second Write. bad3 waits alone until the
    // final Flush, which throws, leaving 2 converted, 1 error and bad3 in the bad file.
    TMemRowsReader Reader({"A", "B"}, {{"r1", "a"}, {"r2", "b"}, {"bad3", "c"}}, Dir.File("src_bad.txt"));
    TBatchWriter Writer;
    TFixedItem Item(Reader, Writer, 0);
    TGridDataConverter Converter;
    Converter.SetItem(&Item);
    TStatusEvents Events;
    Events.Attach(Converter.Status());
    Converter.Execute();

    EXPECT_EQ(Writer.FRows.size(), 2u);
    EXPECT_EQ(Converter.Status().FErrors, 1);
    EXPECT_EQ(Converter.Status().FConverted, 2);
    EXPECT_TRUE(Events.Has("error: Batch Error\nbatch refused"));
    EXPECT_EQ(test::ReadFileBytes(Dir.File("src_bad.txt")), "\xEF\xBB\xBF\"A\",\"B\"\r\n\"bad3\",\"c\"\r\n");
}

// Holds every record until the final flush, which stores the rows before the second "bad" one
// and refuses that one: the refusal that passes an allowance of one.
class THoldingWriter : public TRowsWriter {
public:
    THoldingWriter() : TRowsWriter({"A", "B"}) {}
    void Write() override { FPending.push_back(FCurrent); }
    // Every allowance handed over is kept, and Flush compares against the latest one.
    void SetRefusalsToAllow(int32_t Count) override { FAllowed.push_back(Count); }
    // Traced for r1, bad2, r3, bad4, r5, r6 with an allowance of 1: r1 is stored; bad2 makes the
    // count 1, not above 1; r3 is stored; bad4 makes it 2, above 1, so Unwritten = 6 - 3 - 1 = 2
    // (r5, r6) and the loop breaks.
    void Flush() override
    {
        // Refusals are reset on each Flush so that Refused reports only the last flush.
        FRefused = {};
        FRefused.CurrentRecord = false;
        FRefused.Count = 0;
        for (std::size_t i = 0; i < FPending.size(); ++i) {
            if (FPending[i][0].rfind("bad", 0) != 0) {
                FRows.push_back(FPending[i]);
                continue;
            }
            ++FRefused.Count;
            FRefused.BadRecords += (FRefused.BadRecords.empty() ? "" : "\r\n") + ("\"" + FPending[i][0] + "\"");
            if (FRefused.Count > FAllowed.back()) {
                FRefused.Unwritten = static_cast<int32_t>(FPending.size() - i - 1);
                break;
            }
        }
        FPending.clear();
        // Throws only when something was refused, so a clean flush lets the run finish normally.
        if (FRefused.Count > 0)
            throw EQuillError("rows refused");
    }
    TRefusedRows Refused() override { return FRefused; }

    std::vector<std::vector<std::string>> FPending;
    std::vector<int32_t> FAllowed;
    TRefusedRows FRefused;
};

TEST(RecordLoop, RefusalPassingTheAllowanceInTheFinalFlushStopsWithTheMessage)
{
    test::TTempDir Dir;
    TMemRowsReader Reader({"A", "B"},
                          {{"r1", "a"}, {"bad2", "b"}, {"r3", "c"}, {"bad4", "d"}, {"r5", "e"}, {"r6", "f"}},
                          Dir.File("src_bad.txt"));
    THoldingWriter Writer;
    TFixedItem Item(Reader, Writer, 1);
    TGridDataConverter Converter;
    Converter.SetItem(&Item);
    TStatusEvents Events;
    Events.Attach(Converter.Status());
    Converter.Execute();

    ASSERT_FALSE(Writer.FAllowed.empty());
    // The first allowance recorded is the item's 1, so the writer has it before the first record
    // arrives.
    EXPECT_EQ(Writer.FAllowed.front(), 1); // the allowance is handed on before the first record
    EXPECT_EQ(Writer.FRows.size(), 2u);    // r1 and r3: nothing after bad4
    EXPECT_EQ(Converter.Status().FErrors, 2);
    EXPECT_EQ(Converter.Status().FConverted, 2); // r5 and r6 were read but not written
    EXPECT_TRUE(Events.Has("message: Maxinum error count (1) exceeded. "));
    EXPECT_EQ(test::ReadFileBytes(Dir.File("src_bad.txt")), "\xEF\xBB\xBF\"A\",\"B\"\r\n\"bad2\"\r\n\"bad4\"\r\n");
}

TEST(RecordLoop, ZeroOrNegativeAllowanceSetsNoLimit)
{
    // Both zero and a negative allowance mean no limit: both bad rows are counted, the good row is
    // written, and no exceeded message appears.
    for (const int32_t Allowance : {0, -5}) {
        TLoopRun Run({{"bad1", "a"}, {"bad2", "b"}, {"r3", "c"}}, Allowance);
        Run.Converter.Execute();
        EXPECT_EQ(Run.Writer.FRows.size(), 1u) << Allowance;
        EXPECT_EQ(Run.Converter.Status().FErrors, 2) << Allowance;
        EXPECT_FALSE(Run.Events.Has("message: Maxinum error count (" + std::to_string(Allowance) + ") exceeded. "));
    }
}

// A destination that cannot take more rows (its file cannot be written) refuses the record and
// fails the item; the records after it are not read.
class TFullDiskWriter : public TRowsWriter {
public:
    TFullDiskWriter() : TRowsWriter({"A", "B"}) {}
    // The third Write throws as if the disk were full, once two rows are already stored.
    void Write() override
    {
        if (FRows.size() == 2)
            throw EQuillError("Can not write file: out.sql (No space left on device)");
        FRows.push_back(FCurrent);
    }
    // A fatal refusal ends the run. Execute throws, and the loop count stays at 2 with no fourth
    // record read.
    TRefusedRows Refused() override
    {
        TRefusedRows R;
        R.Fatal = true;
        return R;
    }
};

TEST(RecordLoop, FatalWriteErrorStopsTheRunAndFailsTheItem)
{
    test::TTempDir Dir;
    TMemRowsReader Reader({"A", "B"}, NumberedRows(5), Dir.File("src.txt"));
    TFullDiskWriter Writer;
    TFixedItem Item(Reader, Writer, 0);
    TGridDataConverter Converter;
    Converter.SetItem(&Item);
    TStatusEvents Events;
    Events.Attach(Converter.Status());
    EXPECT_THROW(Converter.Execute(), EQuillError);
    EXPECT_EQ(Writer.FRows.size(), 2u);
    EXPECT_EQ(Converter.Status().FErrors, 1);
    EXPECT_EQ(Converter.LoopCount(), 2); // the third record failed; no fourth was read
    // The reader is still closed once after the fatal error.
    EXPECT_EQ(Reader.FCloseCount, 1);
}

} // namespace
} // namespace quill
