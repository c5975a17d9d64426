// The session executor: the exact lines of 1-to-1 and N-to-1 runs, per-item results, Stop,
// item failures, the recent-session copy and the progress step.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "engine/UBatchOutputer.h"
#include "engine/UConvertMiscOptions.h"
#include "engine/UConvertSessionExecutor.h"
#include "engine/UGridDataConverter.h"
#include "engine/ULogConvertOutputer.h"
#include "engine/UProgressMonitor.h"
#include "platform/UFolders.h"
#include "tests/engine/test_session_fixtures.h"
#include "tests/support/UTestSupport.h"

namespace quill {
namespace {

using namespace looptest;

// Keeps every line, with the elapsed time replaced by "T" so that runs compare exactly.
class TLinesOutputer : public TLogConvertOutputer {
public:
    // The normalized copy is stored before the base class gets the original text, so the real log
    // still shows the actual elapsed time while the tests compare only the stable form.
    void WriteLine(const std::string& Text) override
    {
        // The pattern is compiled once and shared by all calls. It matches only the fixed
        // HH:MM:SS.mmm form, so "Elapsed: 00:00:01.234" becomes "Elapsed: T" and the rest of the
        // line is untouched.
        static const std::regex Elapsed("Elapsed: \\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d");
        Lines.push_back(std::regex_replace(Text, Elapsed, "Elapsed: T"));
        TLogConvertOutputer::WriteLine(Text);
    }
    // Lines are kept in the order they were written, and the tests compare the whole vector, so
    // any extra, missing or reordered line makes them fail.
    std::vector<std::string> Lines;
};

// Turns each batch call into one text entry, for example SetConverted(2) becomes "converted 2", so
// a whole run's call order can be checked as a single list.
class TRecordingBatchOutputer : public TBatchOutputer {
public:
    void BeginItem(const std::string& SourceName) override { Calls.push_back("begin " + SourceName); }
    void SetResult(TItemResult Result) override { Calls.push_back(std::string("result ") + ItemResultText(Result)); }
    void SetConverted(int32_t Count) override { Calls.push_back("converted " + std::to_string(Count)); }
    void SetDestName(const std::string& Name) override { Calls.push_back("dest " + Name); }
    void Reset() override { Calls.push_back("reset"); }
    void SetItemCount(int32_t Count) override { Calls.push_back("items " + std::to_string(Count)); }
    void SetTotalRecords(int32_t Count) override { Calls.push_back("total " + std::to_string(Count)); }
    void ShowMessage(const std::string& Text) override { Calls.push_back("message " + Text); }
    std::vector<std::string> Calls;
};

// The members are destroyed in reverse order, so the executor goes first while the outputer and
// session it points to still exist.
struct TExecutorRun {
    TTestModelFactory Factory;
    std::unique_ptr<TConvertSession> Session;
    TLinesOutputer Outputer;
    TConvertSessionExecutor Executor;

    // Takes ownership of the session, and the executor is given only raw pointers to it and to the
    // outputer, so this object must outlive any Execute call.
    explicit TExecutorRun(std::unique_ptr<TConvertSession> S) : Session(std::move(S))
    {
        Executor.SetSession(Session.get());
        Executor.SetOutputer(&Outputer);
    }
};

// Builds a two-column row whose first value starts with "bad", for example BadRow(2) gives
// "bad2,x". The expected lines show the destination rejecting such rows with "record rejected:
// bad2".
std::string BadRow(int N)
{
    return "bad" + std::to_string(N) + ",x";
}

// Three data rows with row 2 bad: two rows are written and one is reported. A 1-to-1 run ends at
// "End Convert", without the per-file totals block that the N-to-1 test expects.
TEST(SessionExecutor, OneToOneRunWritesItsLinesAndNoItemTotals)
{
    test::TTempDir Dir;
    const std::string Src = Dir.Write("one.csv", "A,B\nr1,a\n" + BadRow(2) + "\nr3,c\n");
    TTestModelFactory Factory;
    TExecutorRun Run(Factory.OneToOne(Src));

    EXPECT_TRUE(Run.Executor.Execute());
    const std::vector<std::string> Expected = {
        "Start Convert",
        "Write Data Error, at:  Row 2\nCol: 0  Value: bad2  Length: 4\nCol: 1  Value: x  Length: 1\n\n"
        "record rejected: bad2",
        "On record index 4, Please see the Bad File: " + Dir.File("one_bad.txt") + ".",
        "From File: " + Src,
        "To Memory",
        "2 records    Elapsed: T.  1 rows can not convert.",
        "Total Convert Records: 2",
        "End Convert",
    };
    // The whole line list must match exactly, including the multi-line error entry and the
    // bad-file path derived from the source name ("one.csv" gives "one_bad.txt").
    EXPECT_EQ(Run.Outputer.Lines, Expected);
    EXPECT_EQ(DestOf(*Run.Session).FWriter->FRows.size(), 2u);
    // Total() counts written records, not rows read: 3 rows minus 1 rejected gives 2.
    EXPECT_EQ(Run.Executor.Total(), 2);
}

// a.csv writes 2 rows, b.csv writes 1 of 3, and c.csv writes 2, so the total is 5. b.csv counts as
// partly failed and is listed with its "(lines)" suffix.
TEST(SessionExecutor, NToOneRunReportsEachFileAndTheFailedOnes)
{
    test::TTempDir Dir;
    const std::string A = Dir.Write("a.csv", "A,B\nr1,a\nr2,b\n");
    const std::string B = Dir.Write("b.csv", "A,B\n" + BadRow(1) + "\nr2,b\n" + BadRow(3) + "\n");
    const std::string C = Dir.Write("c.csv", "A,B\nr1,a\nr2,b\n");
    TTestModelFactory Factory;
    TExecutorRun Run(Factory.NToOne(Dir.Path()));
    TRecordingBatchOutputer Batch;
    Run.Executor.SetBatchOutputer(&Batch);

    // The files are processed in name order (a, b, c), as the expected lines show.
    EXPECT_TRUE(Run.Executor.Execute());
    const std::vector<std::string> Expected = {
        "Start Convert",
        "From File: " + A,
        "To Memory",
        "2 records    Elapsed: T",
        "Write Data Error, at:  Row 1\nCol: 0  Value: bad1  Length: 4\nCol: 1  Value: x  Length: 1\n\n"
        "record rejected: bad1",
        "Write Data Error, at:  Row 3\nCol: 0  Value: bad3  Length: 4\nCol: 1  Value: x  Length: 1\n\n"
        "record rejected: bad3",
        "On record index 4, Please see the Bad File: " + Dir.File("b_bad.txt") + ".",
        "From File: " + B,
        "To Memory",
        "1 records    Elapsed: T.  2 rows can not convert.",
        "From File: " + C,
        "To Memory",
        "2 records    Elapsed: T",
        "Total Convert Records: 5",
        "End Convert",
        "Total 3 files",
        "Converted 3 files",
        "Succeeded 2 files",
        "Failed (partly) 1 files",
        "Failed (partly) files:",
        B + " (lines)",
    };
    EXPECT_EQ(Run.Outputer.Lines, Expected);

    // "reset" and the item count come first, and "total" comes last. Each item then reports begin,
    // result, converted and dest in that order, and every item goes to the same "T1" destination.
    const std::vector<std::string> Calls = {
        "reset",       "items 3",        "begin a.csv",   "result Success", "converted 2",
        "dest T1",     "begin b.csv",    "result Partly", "converted 1",    "dest T1",
        "begin c.csv", "result Success", "converted 2",   "dest T1",        "total 5",
    };
    EXPECT_EQ(Batch.Calls, Calls);
    // One writer for the whole run: prepared, started and finished once.
    TRowsDestOptions& Dest = DestOf(*Run.Session);
    // N-to-1 shares one writer across all items, so preparing, BeforeWork and AfterWork each
    // happen once even though three files are read.
    EXPECT_EQ(Dest.FPrepareCount, 1);
    EXPECT_EQ(Dest.FWriter->FBeforeWork, 1);
    EXPECT_EQ(Dest.FWriter->FAfterWork, 1);
    EXPECT_EQ(Dest.FWriter->FRows.size(), 5u);
}

// Only items whose result is Success are moved. b.csv has one rejected row, so it stays in "in".
TEST(SessionExecutor, OnlyFullySucceededFilesAreMovedAway)
{
    test::TTempDir Dir;
    Dir.Write("in/a.csv", "A,B\nr1,a\n");
    Dir.Write("in/b.csv", "A,B\n" + BadRow(1) + "\n");
    std::filesystem::create_directories(Dir.File("done"));
    TTestModelFactory Factory;
    TExecutorRun Run(Factory.NToOne(Dir.File("in")));
    // The casts rely on the N-to-1 session that the factory builds having an N-item source set
    // whose choice is a folder choice.
    auto& Choice = static_cast<TFolderChoiceOptions&>(
        static_cast<TNItemSourceSetOptions&>(Run.Session->SourceSet()).Choice());
    Choice.FMoveFiles = true;
    Choice.FMoveToFolder = Dir.File("done");

    EXPECT_TRUE(Run.Executor.Execute());
    EXPECT_TRUE(std::filesystem::exists(Dir.File("done/a.csv")));
    EXPECT_FALSE(std::filesystem::exists(Dir.File("in/a.csv")));
    EXPECT_TRUE(std::filesystem::exists(Dir.File("in/b.csv"))); // partly failed: stays
}

// Five files of three rows each. The run is stopped from the converter's idle callback partway
// through the second file.
TEST(SessionExecutor, StopDuringSecondFileEndsTheRunAndFinishesTheWriter)
{
    test::TTempDir Dir;
    for (const char* Name : {"f1.csv", "f2.csv", "f3.csv", "f4.csv", "f5.csv"})
        Dir.Write(Name, "A,B\nr1,a\nr2,b\nr3,c\n");
    TTestModelFactory Factory;
    TExecutorRun Run(Factory.NToOne(Dir.Path()));
    TRecordingBatchOutputer Batch;
    Run.Executor.SetBatchOutputer(&Batch);
    TRowsWriter& Writer = *DestOf(*Run.Session).FWriter;
    Run.Executor.Converter().SetIdleCallback(
        [&] {
            // A count of 4 means the three rows of f1 plus the first row of f2, so the stop falls
            // inside f2.
            if (Writer.FRows.size() == 4)
                Run.Executor.Stop();
        },
        0);

    EXPECT_TRUE(Run.Executor.Execute());
    const auto& Lines = Run.Outputer.Lines;
    EXPECT_NE(std::find(Lines.begin(), Lines.end(), "Stopped"), Lines.end());
    // f1 succeeds and f2 stops part-way, so two files count as converted and one as partly failed.
    // f3 to f5 never start.
    EXPECT_NE(std::find(Lines.begin(), Lines.end(), "Converted 2 files"), Lines.end());
    EXPECT_NE(std::find(Lines.begin(), Lines.end(), "Failed (partly) 1 files"), Lines.end());
    EXPECT_NE(std::find(Lines.begin(), Lines.end(), "Total Convert Records: 4"), Lines.end());
    EXPECT_NE(std::find(Batch.Calls.begin(), Batch.Calls.end(), "result Partly"), Batch.Calls.end());
    // No row is written after the stop, yet the shared writer still gets its single AfterWork
    // call.
    EXPECT_EQ(Writer.FRows.size(), 4u);
    // The stopped run is not the last file's, yet its writer is finished (flushed and closed).
    EXPECT_EQ(Writer.FAfterWork, 1);

    // A new run after a stop starts from the first file again.
    Run.Executor.Converter().SetIdleCallback(nullptr);
    // Clearing the lines means the following search sees only the second run's output.
    Run.Outputer.Lines.clear();
    // All five files succeed this time, so the stop does not carry over into the next Execute.
    EXPECT_TRUE(Run.Executor.Execute());
    EXPECT_NE(std::find(Run.Outputer.Lines.begin(), Run.Outputer.Lines.end(), "Succeeded 5 files"),
              Run.Outputer.Lines.end());
}

// A line starting with "?" is skipped by the test source. b.csv skips one of three lines, giving
// Partly with 2 converted. c.csv has only skipped lines, giving Failed with no "converted" call.
// Each skip message comes before that item's "begin" call.
TEST(SessionExecutor, SkippedStatementsMakeAFilePartlyAndNothingReadableMakesItFail)
{
    test::TTempDir Dir;
    Dir.Write("a.csv", "A,B\nr1,a\n");
    const std::string B = Dir.Write("b.csv", "A,B\nr1,a\n?broken\nr3,c\n");
    const std::string C = Dir.Write("c.csv", "A,B\n?x\n?y\n"); // nothing could be read
    TTestModelFactory Factory;
    TExecutorRun Run(Factory.NToOne(Dir.Path()));
    TRecordingBatchOutputer Batch;
    Run.Executor.SetBatchOutputer(&Batch);

    EXPECT_TRUE(Run.Executor.Execute());
    const std::vector<std::string> Calls = {
        "reset",
        "items 3",
        "begin a.csv",
        "result Success",
        "converted 1",
        "dest T1",
        "message Skipped 1 line(s) of " + B,
        "begin b.csv",
        "result Partly",
        "converted 2",
        "dest T1",
        "message Skipped 2 line(s) of " + C,
        "begin c.csv",
        "result Failed",
        "dest T1",
        "total 3",
    };
    EXPECT_EQ(Batch.Calls, Calls);
    const auto& Lines = Run.Outputer.Lines;
    EXPECT_NE(std::find(Lines.begin(), Lines.end(), "Skipped 1 line(s) of " + B), Lines.end());
    const std::vector<std::string> Block = {
        "Convert Failed",
        "ConvertSessionExecutor.Convert GridDataConverter.Execute Exception",
        "Nothing could be read from " + C + " (lines). Skipped 2 line(s) of " + C,
    };
    // std::search requires the three lines to appear consecutively, in this order.
    EXPECT_NE(std::search(Lines.begin(), Lines.end(), Block.begin(), Block.end()), Lines.end());
    const std::vector<std::string> Tail = {"Succeeded 1 files", "Failed (partly) 2 files",
                                           "Failed (partly) files:", B + " (lines)", C + " (lines)"};
    // Walking both sequences backwards checks that the output ends with exactly these five lines.
    EXPECT_TRUE(std::equal(Tail.rbegin(), Tail.rend(), Lines.rbegin())) << Lines.back();
    // 1 row from a.csv, 2 from b.csv and none from c.csv make 3.
    EXPECT_EQ(DestOf(*Run.Session).FWriter->FRows.size(), 3u);
}

// b.csv has three columns against the destination's two, so its item throws. The failure is logged
// as a block, and c.csv still runs afterwards.
TEST(SessionExecutor, ItemFailuresAreReportedAndTheNextItemRuns)
{
    test::TTempDir Dir;
    Dir.Write("a.csv", "A,B\nr1,a\n");
    Dir.Write("b.csv", "A,B,C\nr1,a,z\n"); // more columns than the destination
    Dir.Write("c.csv", "A,B\nr1,a\n");
    TTestModelFactory Factory;
    TExecutorRun Run(Factory.NToOne(Dir.Path()));

    EXPECT_TRUE(Run.Executor.Execute());
    const auto& Lines = Run.Outputer.Lines;
    const std::vector<std::string> Block = {
        "Convert Failed",
        "ConvertSessionExecutor.Convert GridDataConverter.Execute Exception",
        "ReadColumnCount: 3 > WriteColumnCount: 2, SourceOptions.SelectedColumnCount: 3, "
        "SourceOptions.OriginColumnCount: 3. ",
    };
    auto At = std::search(Lines.begin(), Lines.end(), Block.begin(), Block.end());
    EXPECT_NE(At, Lines.end());
    EXPECT_NE(std::find(Lines.begin(), Lines.end(), "Succeeded 2 files"), Lines.end());
    // The last line is the failed-files list entry for b.csv.
    EXPECT_EQ(Lines.back(), Dir.File("b.csv") + " (lines)");
    EXPECT_EQ(DestOf(*Run.Session).FWriter->FRows.size(), 2u);

    // A log file that would write into the source fails the item before it runs.
    auto One = Factory.OneToOne(Dir.File("a.csv"));
    // Pointing the log file at the source makes ConfigOne throw before anything is read, so the
    // run reports 0 records but still ends normally.
    One->Misc().FLogFile = Dir.File("a.csv");
    TExecutorRun Guarded(std::move(One));
    EXPECT_TRUE(Guarded.Executor.Execute());
    const std::vector<std::string> Expected = {
        "Start Convert",
        "Convert Failed",
        "ConvertSessionExecutor.Convert ConvertSession.ConfigOne(0) Exception",
        "Log File can not set to Source Data File.",
        "Total Convert Records: 0",
        "End Convert",
    };
    EXPECT_EQ(Guarded.Outputer.Lines, Expected);
}

// The recent-session copy is written only after SetKeepRecentSession(true). Each write replaces
// the file rather than merging into it.
TEST(SessionExecutor, WindowRunKeepsTheSessionAsRun)
{
    test::TTempHome Home;
    test::TTempDir Dir;
    const std::string Src = Dir.Write("one.csv", "A,B\nr1,a\n");
    TTestModelFactory Factory;
    TExecutorRun Run(Factory.OneToOne(Src));
    // Without the window's request (the command line) no copy is kept.
    Run.Executor.Execute();
    EXPECT_FALSE(std::filesystem::exists(GetAppDataFolder(ProductName) + "recent.rif"));
    // A stale key of an earlier dump must not survive.
    test::WriteFileBytes(GetAppDataFolder(ProductName) + "recent.rif", "[Load]\nStaleKey=1\n");
    bool Checked = false;
    // The after-run check must be called during the kept run.
    Run.Executor.SetAfterRunCheck([&] { Checked = true; });
    Run.Executor.SetKeepRecentSession(true);

    Run.Executor.Execute();

    const std::string Text = test::ReadFileBytes(GetAppDataFolder(ProductName) + "recent.rif");
    EXPECT_NE(Text.find("SourceFile=" + Src), std::string::npos);
    EXPECT_NE(Text.find("ConvertType=RdfToTable"), std::string::npos);
    EXPECT_EQ(Text.find("StaleKey"), std::string::npos);
    EXPECT_TRUE(Checked);
    // Writing the recent copy does not give the session a file name.
    EXPECT_TRUE(Run.Session->FileName().empty()); // the session keeps its own (lack of a) name
}

// The table fixes the band edges. Totals below 100, including -1, give a step of 1. Up to 999
// gives 10, and up to 9999 gives 100. Above that, 10001 gives 101, and very large totals stop at
// 1000.
TEST(ProgressStep, FollowsTheSizeOfTheRun)
{
    struct TCase {
        int32_t Total, Step;
    };
    const TCase Cases[] = {{-1, 1},     {50, 1},     {99, 1},      {100, 10},      {999, 10},
                           {1000, 100}, {9999, 100}, {10001, 101}, {250000, 1000}, {5000000, 1000}};
    for (const auto& C : Cases)
        EXPECT_EQ(TConvertOutputer::ProgressStep(C.Total), C.Step) << C.Total;
}

// 3723456.7 ms is 1 h 2 min 3.4567 s. With milliseconds this gives "01:02:03.456" (cut, not
// rounded); without them the value is rounded to whole seconds, with ties to even: 2500 gives 2
// and 3500 gives 4. Hours are not limited to two digits: 360000000 ms gives "100".
TEST(FormatDuration, WithAndWithoutMilliseconds)
{
    struct TCase {
        bool WithMs;
        double Ms;
        const char* Text;
    };
    const TCase Cases[] = {
        {true, 0, "00:00:00.000"},      {true, 3723456.7, "01:02:03.456"},
        {false, 3723456.7, "01:02:03"}, {false, 2500, "00:00:02"},  // ties go to the even second
        {false, 3500, "00:00:04"},      {false, 59700, "00:01:00"}, // rounding carries into the minute
        {false, 3599600, "01:00:00"},   {true, 360000000, "100:00:00.000"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(FormatDuration(C.WithMs, C.Ms), C.Text) << C.Ms;
}

} // namespace
} // namespace quill
