// The generic column map, the preview grid, the rows selection and the misc controls of the
// wizard pages, each on a small page carrying the controls by name.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/UConvertMiscOptions.h"
#include "engine/UConvertRowsSelectOptions.h"
#include "tests/ui/UFakeConvertOptions.h"
#include "tests/ui/UUiTestSupport.h"
#include "ui/UConvertRowsSelectController.h"
#include "ui/UConvertUIPackages.h"
#include "ui/UFieldMapController.h"
#include "ui/UPreviewController.h"

using namespace quill;
using namespace quill::ui;
using quill::test::TFakeDestOptions;
using quill::test::TFakeSourceOptions;

namespace {

// Builds a bare page whose children carry the object names the field map package looks up. The
// page owns its children through Qt parenting, so returning the unique_ptr hands over the whole
// control tree.
std::unique_ptr<QWidget> MakeFieldMapPage(bool WithMapCheck)
{
    // The test application has to exist before the first widget is constructed.
    test::TestApp();
    auto Page = std::make_unique<QWidget>();
    Page->setObjectName("FieldMapPage");
    // Only tests that exercise the map on/off switch ask for the checkbox; every other page has
    // just the grid and the two select buttons.
    if (WithMapCheck)
        (new QCheckBox("Map Columns", Page.get()))->setObjectName("cbMapColumns");
    (new QTableWidget(Page.get()))->setObjectName("grdFields");
    (new QPushButton("Select All", Page.get()))->setObjectName("btnSelectAll");
    (new QPushButton("Select None", Page.get()))->setObjectName("btnSelectNone");
    return Page;
}

// The destination offers no field list of its own: the names are typed into the grid.
class TPlainFieldMapController : public TFieldMapController {
public:
    // Doing nothing here means the grid's destination names come only from the destination options
    // and from what a test types into the grid.
    void FillDestFields() override {}
    // A source change reloads the grid from the options, so the rows always follow the current
    // source columns.
    void SourceChanged() override { OptionsToView(); }
    void DestChanged() override {}
};

// Gives each test a fresh page, package, options and controller, wired in a fixed order. The
// package is bound to the page first, then the controller gets both option objects before it is
// bound to the package, and the grid is filled last.
struct TFieldMapFixture {
    // Builds the page without the map checkbox by default.
    explicit TFieldMapFixture(bool WithMapCheck = false)
        : Page(MakeFieldMapPage(WithMapCheck)), Source({"id", "name", "born", "city", "mail"}, {})
    {
        Package.Bind(*Page);
        Controller.SetSourceOptions(&Source);
        Controller.SetDestOptions(&Dest);
        Controller.BindUIPackage(&Package);
        // Fills the grid from the session, so View() already holds the five rows when a test
        // starts.
        Controller.LoadSessionOptions();
    }
    TFieldMapView& View() { return *Controller.FieldMapView(); }

    // Members are destroyed in reverse order, so the controller goes before the options and the
    // page it points at.
    std::unique_ptr<QWidget> Page;
    TFieldMapUIPackage Package;
    TFakeSourceOptions Source;
    TFakeDestOptions Dest;
    TPlainFieldMapController Controller;
};

} // namespace

// Each case starts from a fresh fixture, clears every row, then includes and names only the rows
// listed. The error message counts fields from 1, so row 1 is reported as field #2.
TEST(FieldMapView, ValidationNamesTheFirstFaultyRow)
{
    struct TCase {
        const char* Name;
        std::vector<int> Included;                      // rows, 0-based
        std::vector<std::pair<int, QString>> DestNames; // row = name
        QString Message;                                // empty: valid
        // -1 means the case does not check which grid row is current.
        int SelectedRow;
    };
    // Third case traced: rows 1 and 4 are both NAME. The later row, 4, is reported as field #5
    // clashing with field #2, and row 4 becomes the current row.
    const std::vector<TCase> Cases = {
        {"nothing included", {}, {}, "please select table fields.", -1},
        {"included without name", {0, 1}, {{0, "ID"}}, "please config field #2", 1},
        {"same name, later row named first",
         {1, 4},
         {{1, "NAME"}, {4, "NAME"}},
         "field #5 should not same as field #2 please change it.",
         4},
        {"distinct names", {0, 2}, {{0, "ID"}, {2, "BORN"}}, "", -1},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TFieldMapFixture F;
        // Clears every row first, so only the rows listed in the case count as included.
        for (int Row = 0; Row < F.View().RowCount(); ++Row)
            F.View().SetIncluded(Row, false);
        for (int Row : C.Included)
            F.View().SetIncluded(Row, true);
        for (const auto& [Row, Name] : C.DestNames)
            F.View().SetDestName(Row, Name);
        // Shown stays empty when no message is expected, so comparing it with the empty Message
        // also proves no text was captured.
        QString Shown;
        if (!C.Message.isEmpty())
            test::AnswerMessageBox(Shown);
        EXPECT_EQ(F.Controller.IsValid(), C.Message.isEmpty());
        EXPECT_EQ(Shown, C.Message);
        // Only failing cases move the grid's current row to the faulty field.
        if (C.SelectedRow >= 0) {
            EXPECT_EQ(F.View().Grid()->currentRow(), C.SelectedRow);
        }
    }
}

TEST(FieldMapView, UncheckedMapBoxHidesTheGridAndRecordsOnlyThatTheMapIsOff)
{
    TFieldMapFixture F(true);
    // The page is never shown, so isVisibleTo reports whether the control would be visible once
    // the page is shown.
    EXPECT_FALSE(F.Package.Fields->isVisibleTo(F.Page.get()));
    EXPECT_FALSE(F.Package.SelectAll->isVisibleTo(F.Page.get()));
    F.Source.FSelectedIndexes = {1};
    F.Source.FSelectedNames = {"name"};
    // With the map off, an empty selection still passes validation.
    EXPECT_TRUE(F.Controller.IsValid()) << "nothing is included, but the map is not in use";
    // Saving with the map off writes only the off flag and leaves the earlier selection lists
    // untouched.
    F.Controller.SaveSessionOptions();
    EXPECT_FALSE(F.Source.FMapColumns);
    EXPECT_EQ(F.Source.FSelectedNames, std::vector<std::string>{"name"}) << "the earlier selection stays";

    // Clicking the unchecked box turns the map on and reveals the grid and both select buttons.
    F.Package.MapColumns->click();
    EXPECT_TRUE(F.Package.Fields->isVisibleTo(F.Page.get()));
    EXPECT_TRUE(F.Package.SelectNone->isVisibleTo(F.Page.get()));
}

TEST(FieldMapView, NoDateFormatChoicesHideTheColumnAndWidenItsNeighbours)
{
    TFieldMapFixture F;
    // The plain destination's matcher is disabled: no choices.
    EXPECT_FALSE(F.View().DateFormatColumnShown());
    // An empty choice list keeps the date format column hidden from the first load on.
    EXPECT_TRUE(F.View().Grid()->isColumnHidden(TFieldMapView::colDateFormat));

    QTableWidget& Grid = *F.View().Grid();
    // One choice shows the column, so the widths read next are those with all three columns
    // visible.
    F.View().SetDateFormats({"auto detect"});
    const int Source = Grid.columnWidth(1), Dest = Grid.columnWidth(2), Date = Grid.columnWidth(3);
    F.View().SetDateFormats({});
    // Worked example: if the date column was 75 wide, each neighbour gains (75 + 1) / 2 = 38. An
    // odd width is rounded up.
    EXPECT_EQ(Grid.columnWidth(1), Source + (Date + 1) / 2);
    EXPECT_EQ(Grid.columnWidth(2), Dest + (Date + 1) / 2);
    // Hiding an already hidden column must not hand its width out again.
    F.View().SetDateFormats({});
    EXPECT_EQ(Grid.columnWidth(1), Source + (Date + 1) / 2) << "hiding twice widens once";
}

TEST(FieldMapController, SelectionAndDestinationRoundTripInSelectionOrder)
{
    TFieldMapFixture F;
    // A session whose selection is not in source order: mail first, then id.
    F.Source.FMapColumns = true;
    // Indexes and names are kept in selection order, and the destination items below pair up with
    // them in that same order.
    F.Source.FSelectedIndexes = {4, 0};
    F.Source.FSelectedNames = {"mail", "id"};
    F.Dest.AddItem({"EMAIL", "", "", false});
    // The third field of this item is the null value, which the view later shows as "-".
    F.Dest.AddItem({"ID", "", "-", false});

    int Changes = 0;
    // Counts change notifications, to tell user edits apart from programmatic filling.
    F.Controller.SetOnChange([&](TSender) { ++Changes; });
    // Reloading with the map on lays the selection onto the grid's source-order rows.
    F.Controller.LoadSessionOptions();
    EXPECT_EQ(Changes, 0) << "filling the grid is not a user change";
    TFieldMapView& V = F.View();
    ASSERT_EQ(V.RowCount(), 5);
    EXPECT_TRUE(V.Included(0));
    EXPECT_FALSE(V.Included(1));
    EXPECT_TRUE(V.Included(4));
    // id was selected second, so row 0 takes the second destination item together with its null
    // value.
    EXPECT_EQ(V.GetDestName(0), "ID") << "row 0 is the second selected column";
    EXPECT_EQ(V.NullValue(0), "-");
    EXPECT_EQ(V.GetDestName(4), "EMAIL");

    // The user includes "born" as BORN.
    V.SetDestName(2, "BORN");
    V.SetIncluded(2, true);
    EXPECT_GE(Changes, 1);
    // Saving writes the selection in grid row order, not the loaded order, and the null value
    // moves with ID to position 0.
    F.Controller.SaveSessionOptions();
    EXPECT_EQ(F.Source.FSelectedIndexes, (std::vector<int32_t>{0, 2, 4}));
    EXPECT_EQ(F.Source.FSelectedNames, (std::vector<std::string>{"id", "born", "mail"}));
    EXPECT_EQ(F.Dest.FFieldNames, (std::vector<std::string>{"ID", "BORN", "EMAIL"}));
    EXPECT_EQ(F.Dest.GetNullValue(0), "-");
}

// Each button changes all five rows yet raises exactly one change notification.
TEST(FieldMapController, SelectAllAndNoneChangeEveryRowAndNotifyOnce)
{
    TFieldMapFixture F;
    int Changes = 0;
    F.Controller.SetOnChange([&](TSender) { ++Changes; });
    F.Package.SelectNone->click();
    for (int Row = 0; Row < F.View().RowCount(); ++Row)
        EXPECT_FALSE(F.View().Included(Row));
    EXPECT_EQ(Changes, 1);
    F.Package.SelectAll->click();
    for (int Row = 0; Row < F.View().RowCount(); ++Row)
        EXPECT_TRUE(F.View().Included(Row));
    EXPECT_EQ(Changes, 2);
}

namespace {

struct TPreviewFixture {
    // Two source columns with two data rows give the preview something to show.
    TPreviewFixture() : Source({"id", "name"}, {{"1", "Ann"}, {"2", "Bob"}})
    {
        test::TestApp();
        Page.setObjectName("PreviewPage");
        auto* Grid = new QTableWidget(&Page);
        Grid->setObjectName("grdPreview");
        Grid->resize(300, 200);
        Package.Bind(Page);
        Controller.SetSourceOptions(&Source);
        Controller.SetDestOptions(&Dest);
        Controller.BindUIPackage(&Package);
    }
    // Assumes the column already has a header item; the preview sets one when it is filled.
    QString Header(int Column) { return Controller.Grid()->horizontalHeaderItem(Column)->text(); }

    // Declared first, so it is initialized before Page and the other members.
    QApplication& App = test::TestApp(); // before any widget
    QWidget Page;
    TGridPreviewUIPackage Package;
    TFakeSourceOptions Source;
    TFakeDestOptions Dest;
    TGridPreviewController Controller;
};

} // namespace

TEST(GridPreviewController, RowsFollowTheSourceAndHeadersTheFieldMap)
{
    TPreviewFixture F;
    // Fills the grid from the source rows.
    F.Controller.SourceChanged();
    QTableWidget& Grid = *F.Controller.Grid();
    // Three grid columns for two source columns; the name column (source index 1) sits in grid
    // column 2.
    ASSERT_EQ(Grid.columnCount(), 3);
    ASSERT_EQ(Grid.rowCount(), 2);
    EXPECT_EQ(Grid.item(1, 0)->text(), "2");
    EXPECT_EQ(Grid.item(1, 2)->text(), "Bob");

    // Only "name" is selected, mapped to FULL_NAME.
    F.Source.FSelectedIndexes = {1};
    F.Source.FSelectedNames = {"name"};
    F.Dest.AddItem({"FULL_NAME", "", "", false});
    // Re-reads the selection and destination names: selected columns take their destination name
    // as header, and unselected ones are hidden with an empty header.
    F.Controller.FieldMapChanged();
    EXPECT_EQ(F.Header(2), "FULL_NAME");
    EXPECT_EQ(F.Header(1), "");
    EXPECT_TRUE(Grid.isColumnHidden(1)) << "an unselected column is hidden";
    EXPECT_FALSE(Grid.isColumnHidden(2));
}

TEST(GridPreviewController, ColumnsWidenForTheirTextButNeverBeyond200)
{
    TPreviewFixture F;
    F.Controller.SourceChanged();
    QTableWidget& Grid = *F.Controller.Grid();
    // Starts narrow, so fitting "abcd" has to grow the column.
    Grid.setColumnWidth(1, 10);
    F.Controller.FitColumn(1, "abcd");
    const int Grown = Grid.columnWidth(1);
    EXPECT_GT(Grown, 10);
    // A shorter text leaves the grown width as it is.
    F.Controller.FitColumn(1, "a");
    EXPECT_EQ(Grid.columnWidth(1), Grown) << "a shorter text never narrows a column";
    // Even a column that is already wider is brought down to the 200 cap by the next fit.
    Grid.setColumnWidth(1, 201);
    F.Controller.FitColumn(1, "x");
    EXPECT_EQ(Grid.columnWidth(1), 200);
}

namespace {

struct TSummaryFixture {
    // One page carries the controls of both the rows selection package and the misc package, so
    // both controllers bind to the same page.
    TSummaryFixture()
    {
        test::TestApp();
        Page.setObjectName("SummaryPage");
        auto* Rows = new QComboBox(&Page);
        Rows->setObjectName("cbbConvertRows");
        // Item 0 is "All" and item 1 is "Part", which is what the index changes in the tests rely
        // on.
        Rows->addItems({"All", "Part"});
        (new QSpinBox(&Page))->setObjectName("edtConvertRows");
        (new QSpinBox(&Page))->setObjectName("edtSkipRows");
        (new QLabel("Skip Rows", &Page))->setObjectName("lblSkipRows");
        auto* Errors = new QSpinBox(&Page);
        Errors->setObjectName("edtErrorsToAllow");
        Errors->setRange(0, 100000);
        (new QLineEdit(&Page))->setObjectName("edtLogFile");
        // QSpinBox defaults to a maximum of 99. Raising it keeps values like 30 or 7 from being
        // clamped in any spin box.
        for (QSpinBox* S : Page.findChildren<QSpinBox*>())
            S->setMaximum(100000);
        RowsPackage.Bind(Page);
        MiscPackage.Bind(Page);
        RowsController.SetOptions(&RowsOptions);
        RowsController.BindUIPackage(&RowsPackage);
        MiscController.SetOptions(&MiscOptions);
        MiscController.BindUIPackage(&MiscPackage);
        // Messages are collected in a list instead of a box, so tests can read them without a
        // modal dialog.
        MiscController.SetMessageHandler([this](const QString& Text) { Messages << Text; });
    }

    QApplication& App = test::TestApp(); // before any widget
    QWidget Page;
    TConvertRowsSelectUIPackage RowsPackage;
    TConvertMiscUIPackage MiscPackage;
    TConvertRowsSelectOptions RowsOptions;
    TConvertMiscOptions MiscOptions;
    TConvertRowsSelectController RowsController;
    TConvertMiscController MiscController;
    QStringList Messages;
};

} // namespace

TEST(ConvertRowsSelect, AllStoresNoRowCountAndPartShowsItsControls)
{
    TSummaryFixture F;
    // isVisible, unlike isVisibleTo, needs the page actually shown.
    F.Page.show();
    EXPECT_FALSE(F.RowsPackage.ConvertRowCount->isVisible());
    // Choosing Part shows the row count, the skip rows box and its label.
    F.RowsPackage.ConvertRows->setCurrentIndex(1);
    EXPECT_TRUE(F.RowsPackage.ConvertRowCount->isVisible());
    EXPECT_TRUE(F.RowsPackage.SkipRowsLabel->isVisible());
    F.RowsPackage.ConvertRowCount->setValue(30);
    F.RowsPackage.SkipRows->setValue(5);
    // Back to All hides the part controls again before saving.
    F.RowsPackage.ConvertRows->setCurrentIndex(0);
    EXPECT_FALSE(F.RowsPackage.SkipRows->isVisible());
    F.RowsController.SaveSessionOptions();
    EXPECT_EQ(F.RowsOptions.FLoadRowsType, "All");
    // The count typed under Part is dropped, while the skip rows value of 5 is still stored.
    EXPECT_EQ(F.RowsOptions.FLoadRows, 0) << "the hidden count is not stored for All";
    EXPECT_EQ(F.RowsOptions.FSkipRows, 5);

    // A session written with "PART" selects Part and shows the counts.
    F.RowsOptions.FLoadRowsType = "PART";
    F.RowsOptions.FLoadRows = 7;
    F.RowsOptions.FSkipRows = 2;
    F.RowsController.LoadSessionOptions();
    EXPECT_EQ(F.RowsPackage.ConvertRows->currentText(), "Part");
    EXPECT_TRUE(F.RowsPackage.ConvertRowCount->isVisible());
    EXPECT_EQ(F.RowsPackage.ConvertRowCount->value(), 7);
    EXPECT_EQ(F.RowsPackage.SkipRows->value(), 2);
}

TEST(ConvertMisc, LogFileCheckKeepsAnExistingLogAndRefusesAnUnwritableOne)
{
    TSummaryFixture F;
    // The log path can only be set through code, and it starts with a default that ends in ".log".
    EXPECT_TRUE(F.MiscPackage.LogFile->isReadOnly());
    EXPECT_TRUE(F.MiscPackage.LogFile->text().endsWith(".log"));
    QTemporaryDir Dir;
    const std::string Existing = QDir(Dir.path()).filePath("run.log").toStdString();
    {
        std::ofstream Out(Existing);
        Out << "[2026-01-01] earlier run\n";
    }
    // Chosen through the page's file dialog, which sets the text.
    F.MiscPackage.LogFile->setText(QString::fromStdString(Existing));
    EXPECT_TRUE(F.Messages.isEmpty());
    std::ifstream In(Existing);
    std::stringstream Content;
    Content << In.rdbuf();
    EXPECT_EQ(Content.str(), "[2026-01-01] earlier run\n") << "checking a log must not change it";

    // The folder does not exist, so the log cannot be created.
    const QString Missing = QDir(Dir.path()).filePath("no/such/folder/run.log");
    F.MiscPackage.LogFile->setText(Missing);
    ASSERT_EQ(F.Messages.size(), 1);
    EXPECT_TRUE(F.Messages[0].startsWith("Can not create log file \"" + Missing + "\": "));
    EXPECT_TRUE(F.Messages[0].endsWith(", please select another file."));
    // A refused path is cleared from the box.
    EXPECT_EQ(F.MiscPackage.LogFile->text(), "");

    F.MiscPackage.ErrorsToAllow->setValue(7);
    F.MiscPackage.LogFile->setText(QString::fromStdString(Existing));
    // Saving takes the error limit and the accepted log path from the controls.
    F.MiscController.SaveSessionOptions();
    EXPECT_EQ(F.MiscOptions.FErrorsToAllow, 7);
    EXPECT_EQ(F.MiscOptions.FLogFile, Existing);
}

TEST(ConvertMisc, APageThatOutlivesItsControllerNoLongerReachesIt)
{
    test::TestApp();
    QWidget Page;
    Page.setObjectName("SummaryPage");
    (new QSpinBox(&Page))->setObjectName("edtErrorsToAllow");
    auto* LogFile = new QLineEdit(&Page);
    LogFile->setObjectName("edtLogFile");
    TConvertMiscUIPackage Package;
    Package.Bind(Page);
    TConvertMiscOptions Options;
    QStringList Messages;
    {
        TConvertMiscController Controller;
        Controller.SetOptions(&Options);
        Controller.BindUIPackage(&Package);
        Controller.SetMessageHandler([&Messages](const QString& Text) { Messages << Text; });
    }
    // Without a controller, nothing checks the path: no message is sent and the text is kept.
    LogFile->setText("/no/such/folder/run.log");
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_EQ(LogFile->text(), "/no/such/folder/run.log");
}

TEST(ExecuteUIPackage, AnNToOnePageBindsTheResultGridOrElseTheBatchBar)
{
    test::TestApp();
    // Every run page has the progress bar, labels, output and view button. Grid adds the result
    // table and Bar adds the batch progress controls.
    auto MakeRunPage = [](bool Grid, bool Bar) {
        auto Page = std::make_unique<QWidget>();
        Page->setObjectName("RunPage");
        (new QProgressBar(Page.get()))->setObjectName("pbConvert");
        for (const char* Name : {"lblMessage", "lblNotify", "lblPercent"})
            (new QLabel(Page.get()))->setObjectName(Name);
        (new QPlainTextEdit(Page.get()))->setObjectName("memOutput");
        (new QPushButton(Page.get()))->setObjectName("btnView");
        if (Grid)
            (new QTableWidget(Page.get()))->setObjectName("grdTables");
        if (Bar) {
            (new QProgressBar(Page.get()))->setObjectName("pbBatch");
            for (const char* Name : {"lblBatchMessage", "lblBatchNotify", "lblBatchPercent"})
                (new QLabel(Page.get()))->setObjectName(Name);
        }
        return Page;
    };
    struct TCase {
        bool Grid, Bar;
        bool BindsGrid, BindsBar;
        std::string Error;
    };
    // Cases are grid only, bar only, both, and neither. Only the last fails, and its error names
    // the missing batch bar.
    for (const TCase& C :
         {TCase{true, false, true, false, ""}, TCase{false, true, false, true, ""}, TCase{true, true, true, true, ""},
          TCase{false, false, false, false, "Can not find 'pbBatch' in 'RunPage'"}}) {
        // std::to_string on a bool yields "1" or "0", so the trace reads e.g. "10" for grid only.
        SCOPED_TRACE(std::to_string(C.Grid) + std::to_string(C.Bar));
        auto Page = MakeRunPage(C.Grid, C.Bar);
        TNItemConvertExecuteUIPackage Package;
        std::string Error;
        try {
            Package.Bind(*Page);
        } catch (const std::exception& E) {
            Error = E.what();
        }
        EXPECT_EQ(Error, C.Error);
        // A failed bind leaves nothing to check.
        if (!Error.empty())
            continue;
        EXPECT_EQ(Package.GridPart() != nullptr, C.BindsGrid);
        EXPECT_EQ(Package.ProgressPart() != nullptr, C.BindsBar);
        // The output part is bound whichever optional parts are present.
        EXPECT_NE(Package.OutputPart().Output, nullptr);
    }
}
