// The run display: the progress monitor's texts, steps and bar for known and unknown totals, its
// refreshes when a worker reports every record, the outputer's summary and message lines, and the
// per-file results of an N-to-1 run in a grid or a batch bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTableWidget>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "engine/UConvertStatus.h"
#include "tests/support/UTestSupport.h"
#include "tests/ui/UUiTestSupport.h"
#include "ui/UGUIProgressMonitor.h"
#include "ui/UGridBatchOutputer.h"
#include "ui/UProgressBatchOutputer.h"
#include "ui/UProgressConvertOutputer.h"

using namespace quill;
using namespace quill::ui;

namespace {

// The times of a status line vary from run to run: "Elapsed: T", "Remaining: T".
std::string WithoutTimes(const std::string& Text)
{
    // The pattern matches hh:mm:ss with optional milliseconds after either word, and \1 keeps the
    // word, so "Elapsed: 00:00:01.250" becomes "Elapsed: T"; the rest of the text is left
    // unchanged.
    QString Q = QString::fromStdString(Text);
    Q.replace(QRegularExpression(R"((Elapsed|Remaining): \d\d:\d\d:\d\d(\.\d\d\d)?)"), "\\1: T");
    return Q.toStdString();
}

// Labels and a bar as a page has them.
struct TDisplay {
    // Page is declared first, so it exists before the controls that take it as parent; when it is
    // destroyed it deletes them, and the raw pointers are never freed separately.
    QWidget Page;
    QProgressBar* Bar = new QProgressBar(&Page);
    QLabel* Status = new QLabel(&Page);
    QLabel* Percent = new QLabel(&Page);
    QLabel* Message = new QLabel(&Page);
    QPlainTextEdit* Memo = new QPlainTextEdit(&Page);
};

TEST(GUIProgressMonitor, TextsAndBarFollowTotalsStepsAndCounts)
{
    test::TestApp();
    struct TCase {
        const char* Name;
        int64_t Total;
        int32_t Step;
        std::vector<int64_t> Progress; // in order
        const char* Status;            // without its times
        const char* Percent;
        int BarMaximum; // 0 with 0 as minimum: busy
        int BarValue;
    };
    // Worked cases: 1 of 3 is 33.3 %, shown as "33 %"; with a step of 1000, the 1500 is not shown,
    // so the status stays at 1000 and 1000/250000 shows "0 %"; 12 of 10 reads "120 %" while the
    // bar is held at its maximum of 10; a total of -1 turns the bar busy (maximum 0), shows "> 7"
    // and leaves the percent empty; with no progress both texts stay empty while the bar already
    // takes the total as its maximum.
    const TCase Cases[] = {
        {"every record of 50", 50, 1, {1, 25}, "25 records / 50 records    Elapsed: T    Remaining: T", "50 %", 50, 25},
        {"a third rounds", 3, 1, {1}, "1 records / 3 records    Elapsed: T    Remaining: T", "33 %", 3, 1},
        {"steps between refreshes are not shown",
         250000,
         1000,
         {1000, 1500}, //
         "1000 records / 250000 records    Elapsed: T    Remaining: T",
         "0 %",
         250000,
         1000},
        {"beyond the total the bar stays full",
         10,
         1,
         {12},
         "12 records / 10 records    Elapsed: T    Remaining: T",
         "120 %",
         10,
         10},
        {"unknown total: busy bar, no percent",
         -1,
         1,
         {7},
         "7 records / > 7 records    Elapsed: T    Remaining: T",
         "",
         0,
         0},
        {"no progress yet", 100, 10, {}, "", "", 100, 0},
    };
    // Each case gets a fresh display and monitor, and Refresh is called directly so the labels
    // show the state reached at once.
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TDisplay D;
        TGUIProgressMonitor Monitor;
        Monitor.Init(D.Bar, D.Status, D.Percent, D.Message);
        Monitor.StartClock();
        Monitor.SetTotal(C.Total);
        Monitor.SetStep(C.Step);
        for (int64_t Done : C.Progress)
            Monitor.Progress(Done);
        Monitor.Refresh();
        EXPECT_EQ(WithoutTimes(D.Status->text().toStdString()), C.Status);
        // In every case the status label's tooltip repeats its text.
        EXPECT_EQ(D.Status->toolTip(), D.Status->text());
        EXPECT_EQ(D.Percent->text().toStdString(), C.Percent);
        EXPECT_EQ(D.Bar->minimum(), 0);
        EXPECT_EQ(D.Bar->maximum(), C.BarMaximum);
        // A busy bar has no meaningful value, so its value is checked only when the maximum is
        // positive.
        if (C.BarMaximum > 0) {
            EXPECT_EQ(D.Bar->value(), C.BarValue);
        }
    }
}

TEST(GUIProgressMonitor, FinishResetUnitWordAndTheStatusAndMessageLines)
{
    test::TestApp();
    TDisplay D;
    TGUIProgressMonitor Monitor;
    Monitor.Init(D.Bar, D.Status, D.Percent, D.Message);
    // Init gives the message label blue text before anything is shown.
    EXPECT_EQ(D.Message->palette().color(QPalette::WindowText), QColor(Qt::blue));

    // An unknown total ends with a full bar at the count reached.
    Monitor.SetUnitWord("bytes");
    Monitor.SetTotal(-1);
    Monitor.Progress(4096);
    // On an unknown total, Finish sets both the bar's maximum and its value to 5000, while the
    // status line still reports 4096, the last count passed to Progress.
    Monitor.Finish(5000);
    // AppendStatus adds its text after four spaces at the end of the computed status line.
    Monitor.AppendStatus("Total Records: 3");
    Monitor.SetMessage("saved");
    Monitor.Refresh();
    EXPECT_EQ(D.Bar->maximum(), 5000);
    EXPECT_EQ(D.Bar->value(), 5000);
    EXPECT_EQ(WithoutTimes(D.Status->text().toStdString()),
              "4096 bytes / > 4096 bytes    Elapsed: T    Remaining: T    Total Records: 3");
    EXPECT_EQ(D.Message->text(), "saved");
    EXPECT_EQ(D.Message->toolTip(), "saved");

    // A known total ends with its percentage.
    Monitor.SetTotal(8);
    // Now that the total is 8, finishing at 6 gives 6/8 = "75 %".
    Monitor.Finish(6);
    // SetStatus replaces the whole status line, unlike AppendStatus.
    Monitor.SetStatus("done");
    Monitor.Refresh();
    EXPECT_EQ(D.Percent->text(), "75 %");
    EXPECT_EQ(D.Bar->value(), 6);
    EXPECT_EQ(D.Status->text(), "done");

    // Reset clears the bar's value and all three labels.
    Monitor.Reset();
    Monitor.Refresh();
    EXPECT_EQ(D.Bar->value(), 0);
    EXPECT_EQ(D.Status->text(), "");
    EXPECT_EQ(D.Percent->text(), "");
    EXPECT_EQ(D.Message->text(), "");
}

TEST(GUIProgressMonitor, AWorkerThatReportsEveryRecordGetsFewRefreshesAndTheLastStateShows)
{
    test::TestApp();
    TDisplay D;
    TGUIProgressMonitor Monitor;
    Monitor.Init(D.Bar, D.Status, D.Percent, D.Message);
    Monitor.SetTotal(1000000);
    int Repaints = 0;
    // Each change of the bar's value counts as one repaint, which measures how many refreshes
    // reached the widgets.
    QObject::connect(D.Bar, &QProgressBar::valueChanged, [&](int) { ++Repaints; });

    std::atomic<bool> Done{false};
    // The worker calls Progress a million times from another thread, so the widgets are updated
    // only through refreshes that the GUI thread runs.
    std::thread Worker([&] {
        for (int64_t i = 1; i <= 1000000; ++i)
            Monitor.Progress(i);
        Monitor.Finish(1000000);
        Done = true;
    });
    // Events are processed in slices of at most 5 ms so that queued refreshes are delivered while
    // the worker runs.
    while (!Done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    Worker.join();
    // The percent text reads "100 %" from 99.5 % on, so the last refresh is awaited by the bar.
    EXPECT_TRUE(test::WaitFor([&] { return D.Bar->value() == 1000000; }));
    EXPECT_EQ(D.Percent->text(), "100 %");
    EXPECT_EQ(D.Bar->value(), 1000000);
    // One refresh per interval at most, not one per record.
    EXPECT_LT(Repaints, 1000);
}

TEST(ProgressConvertOutputer, SummaryAndMessageLines)
{
    struct TCase {
        const char* Name;
        int32_t Converted;
        int32_t Errors;
        const char* Source;
        const char* Dest;
        const char* ErrorText;
        const char* Message;
        const char* Summary;
        const char* MessageLine;
    };
    // The descriptions appear only when both source and destination are set. Any error count adds
    // "N rows can not convert." to the summary and makes the message line "Error, please see log."
    // followed by FMessage.
    const TCase Cases[] = {
        {"clean run", 1200, 0, "", "", "", "", "1200 records,    Elapsed: T.    ", ""},
        {"with descriptions", 3, 0, "data.nt (S-P-O)", "main.triples", "", "",
         "3 records,    Elapsed: T.    data.nt (S-P-O),    main.triples.    ", ""},
        {"one description is not enough", 3, 0, "data.nt", "", "", "", "3 records,    Elapsed: T.    ", ""},
        {"rejected rows", 10, 2, "", "", "bad date", "", "10 records,    Elapsed: T.    2 rows can not convert.",
         "Error, please see log.    "},
        {"allowance exceeded", 10, 51, "", "", "bad date", "Maxinum error count (50) exceeded. ",
         "10 records,    Elapsed: T.    51 rows can not convert.",
         "Error, please see log.    Maxinum error count (50) exceeded. "},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TConvertStatus Status;
        // Start sets the clock that the "Elapsed" part of the summary is measured from.
        Status.Start();
        Status.FConverted = C.Converted;
        Status.FErrors = C.Errors;
        Status.FSourceDesc = C.Source;
        Status.FDestDesc = C.Dest;
        Status.FErrorText = C.ErrorText;
        Status.FMessage = C.Message;
        // The unit word passed here is the one used in the summary's count.
        EXPECT_EQ(WithoutTimes(TProgressConvertOutputer::SummaryLine(Status, "records")), C.Summary);
        EXPECT_EQ(TProgressConvertOutputer::MessageLine(Status), C.MessageLine);
    }
}

TEST(ProgressConvertOutputer, EventsOfARunReachTheMemoTheLabelsAndTheLogFile)
{
    test::TestApp();
    test::TTempDir Dir;
    TDisplay D;
    TProgressConvertOutputer Outputer;
    Outputer.SetControls(D.Bar, D.Status, D.Memo, D.Percent, D.Message);
    Outputer.SetLogFile(Dir.File("run.log"));
    TConvertStatus Status;
    Outputer.SetStatus(&Status);
    // Attach hooks the outputer to the events of the status set just before, which is how
    // FireProgress, FireError and Finish below reach the controls.
    Outputer.Attach();

    Outputer.WriteLine("left from before");
    // Clear empties only the memo; the earlier line has already gone to the log file, as checked
    // at the end.
    Outputer.Clear();
    Outputer.WriteLine("Converting...");
    Status.FTotal = 4;
    Status.Start();
    Status.FConverted = 2;
    // Progress 2 of 4 is shown once Refresh runs: "2 records / 4 records" and "50 %".
    Status.FireProgress();
    Outputer.Refresh();
    EXPECT_EQ(WithoutTimes(D.Status->text().toStdString()), "2 records / 4 records    Elapsed: T    Remaining: T");
    EXPECT_EQ(D.Percent->text(), "50 %");

    Status.FErrors = 1;
    Status.FErrorText = "Record 3: bad value";
    // FireError appends the error text to the memo and the log file. Finish then appends the
    // summary to the memo, puts it in the status label and fills the message line; the bar stays
    // at 3, which is 3/4 = 75 %.
    Status.FireError();
    Status.FConverted = 3;
    Status.Finish();
    Outputer.Refresh();
    const std::string Summary = "3 records,    Elapsed: T.    1 rows can not convert.";
    EXPECT_EQ(WithoutTimes(D.Memo->toPlainText().toStdString()), "Converting...\nRecord 3: bad value\n" + Summary);
    EXPECT_EQ(WithoutTimes(D.Status->text().toStdString()), Summary);
    EXPECT_EQ(D.Message->text(), "Error, please see log.    ");
    EXPECT_EQ(D.Bar->value(), 3);
    EXPECT_EQ(D.Percent->text(), "75 %");
    // Each log line carries a bracketed prefix before its text, so only the part from "] " on is
    // searched for.
    const std::string Log = test::ReadFileBytes(Dir.File("run.log"));
    EXPECT_NE(Log.find("] left from before\n"), std::string::npos);
    EXPECT_NE(Log.find("] Record 3: bad value\n"), std::string::npos);
    // Removes the handlers that Attach put on the status before both objects leave scope.
    Status.ClearEvents();
}

TEST(BatchOutputers, GridRowsGetResultsCountsDestinationsAndColoursFromAWorker)
{
    test::TestApp();
    QTableWidget Grid(4, 4);
    const char* Files[] = {"a.nt", "B.nt", "c.nt", "d.nt"};
    for (int Row = 0; Row < 4; ++Row)
        Grid.setItem(Row, 0, new QTableWidgetItem(Files[Row]));
    auto* DestList = new QComboBox;
    DestList->addItem("other");
    Grid.setCellWidget(3, 3, DestList);
    // The column indexes given here are checked below: column 0 holds the file name and its
    // colour, 1 the result text, 2 the converted count and 3 the destination name.
    TGridBatchOutputer Outputer(&Grid, 0, 1, 2, 3);

    struct TItem {
        const char* Name; // as the executor reports it
        TItemResult Result;
        int32_t Converted;
    };
    const TItem Items[] = {{"a.nt", TItemResult::Success, 5},
                           {"b.nt", TItemResult::Partly, 2}, // found without regard to case
                           {"c.nt", TItemResult::Failed, 0},
                           {"d.nt", TItemResult::Success, 1},
                           {"e.nt", TItemResult::Success, 9}}; // not listed: gets a row
    // A worker thread drives the outputer, so the grid changes arrive through the GUI thread; the
    // wait below holds until the unlisted file's row and its destination cell exist.
    std::thread Worker([&] {
        Outputer.Reset();
        for (const TItem& I : Items) {
            Outputer.BeginItem(I.Name);
            Outputer.SetResult(I.Result);
            if (I.Result != TItemResult::Failed)
                Outputer.SetConverted(I.Converted);
            Outputer.SetDestName("triples");
        }
    });
    Worker.join();
    ASSERT_TRUE(test::WaitFor([&] { return Grid.rowCount() == 5 && Grid.item(4, 3) != nullptr; }));

    struct TRow {
        const char* Result;
        const char* Count;
        QColor Color;
    };
    // The expected colours are green for Success, purple for Partly and red for Failed; the failed
    // file never gets SetConverted, so its count cell stays empty.
    const TRow Rows[] = {{"Success", "5", QColor(0, 128, 0)},
                         {"Partly", "2", QColor(128, 0, 128)},
                         {"Failed", "", QColor(Qt::red)},
                         {"Success", "1", QColor(0, 128, 0)},
                         {"Success", "9", QColor(0, 128, 0)}};
    for (int Row = 0; Row < 5; ++Row) {
        SCOPED_TRACE(Row);
        EXPECT_EQ(Grid.item(Row, 1)->text(), Rows[Row].Result);
        EXPECT_EQ(Grid.item(Row, 2) != nullptr ? Grid.item(Row, 2)->text() : QString(), Rows[Row].Count);
        EXPECT_EQ(Grid.item(Row, 0)->foreground().color(), Rows[Row].Color);
    }
    EXPECT_EQ(Grid.item(4, 0)->text(), "e.nt");
    EXPECT_EQ(Grid.item(0, 3)->text(), "triples");
    EXPECT_EQ(DestList->currentText(), "triples"); // a list cell gets the name added
    EXPECT_EQ(DestList->count(), 2);
    // An empty result text gets its own colour, (128, 128, 0).
    EXPECT_EQ(TGridBatchOutputer::ResultColor(""), QColor(128, 128, 0));

    // Reset on the GUI thread blanks the result and count cells but keeps the items.
    Outputer.Reset();
    EXPECT_EQ(Grid.item(0, 1)->text(), "");
    EXPECT_EQ(Grid.item(0, 2)->text(), "");
}

TEST(BatchOutputers, ProgressCountsFilesThatDidNotFailAndAddsTheTotalRecords)
{
    test::TestApp();
    TDisplay D;
    TProgressBatchOutputer Outputer(D.Bar, D.Status, D.Percent, D.Message);
    Outputer.Reset();
    Outputer.SetItemCount(4);
    // Only results other than Failed count as done, so three files with one failure give 2 of 4,
    // which is "50 %".
    for (TItemResult R : {TItemResult::Success, TItemResult::Failed, TItemResult::Partly}) {
        Outputer.BeginItem("f.nt");
        Outputer.SetResult(R);
        Outputer.SetDestName("triples");
    }
    Outputer.SetTotalRecords(17);
    Outputer.ShowMessage("1 statement skipped");
    Outputer.Monitor().Refresh();
    EXPECT_EQ(WithoutTimes(D.Status->text().toStdString()),
              "2 files / 4 files    Elapsed: T    Remaining: T    Total Records: 17");
    EXPECT_EQ(D.Percent->text(), "50 %");
    EXPECT_EQ(D.Message->text(), "1 statement skipped");
    EXPECT_EQ(D.Bar->value(), 2);

    Outputer.SetItemCount(2500); // refreshed every 25th file
    EXPECT_EQ(Outputer.Monitor().Step(), 25);
}

} // namespace
