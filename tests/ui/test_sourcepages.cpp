// The RDF source page and the folder page on real files: the file's lines and the preview rows
// as the import's reader gives them, the relational mode with a class, a file that cannot be
// read, the first-file page of a folder, loading a session's choices; the folder page's counts,
// filter, recursion, hint and settings.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/UFolderChoiceOptions.h"
#include "rdf/URdfFileStructCache.h"
#include "rdf/URdfReader.h"
#include "rdf/URdfSourceOptions.h"
#include "tests/support/UTestSupport.h"
#include "tests/ui/UUiTestSupport.h"
#include "ui/UFindComponent.h"
#include "ui/UFolderChoiceController.h"
#include "ui/UOpenFolderDlg.h"
#include "ui/UOpenRdfDlg.h"
#include "ui/URdfSourceController.h"

using namespace quill;
using namespace quill::ui;
using quill::test::AnswerMessageBox;
using quill::test::TestApp;
using quill::test::WaitFor;

namespace {

using TRows = std::vector<std::vector<std::string>>;

// The file holds three subjects: alice with three triples, bob with two and acme with two. That
// gives 7 S-P-O rows, 2 Person rows and 1 Company row.
const char* const PeopleTtl = "@prefix ex: <http://example.org/> .\n"
                              "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                              "ex:alice a foaf:Person ; foaf:name \"Alice\" ; foaf:age 30 .\n"
                              "ex:bob a foaf:Person ; foaf:name \"Bob\" .\n"
                              "ex:acme a ex:Company ; ex:label \"Acme\" .\n";
const char* const Person = "foaf:Person"; // as the file names them
const char* const Company = "ex:Company";

template <typename T>
T* Find(QWidget& Owner, const char* Name)
{
    return FindComponentOrRaise<T>(Owner, Name);
}

// The first rows of the file as the import's reader hands them out, header first.
TRows ReaderRows(const std::string& File, TRdfDataMode Mode, const std::string& Class, int Limit)
{
    TRdfReader Reader;
    Reader.SetFileName(File);
    Reader.SetDataMode(Mode);
    Reader.SetClassType(Class);
    Reader.Open();
    // Rows starts with one empty row, which receives the field names. A Limit of 0 therefore
    // returns the header alone.
    TRows Rows(1);
    for (int c = 0; c < Reader.GetFieldCount(); ++c)
        Rows[0].push_back(Reader.FieldName(c));
    // HasNext is checked before each row, so a file with fewer than Limit records stops early.
    // Each row's values are taken before Next moves on.
    for (int i = 0; i < Limit && Reader.HasNext(); ++i) {
        std::vector<std::string> Row;
        for (int c = 0; c < Reader.GetFieldCount(); ++c)
            Row.push_back(Reader.FieldValue(c));
        Rows.push_back(Row);
        Reader.Next();
    }
    Reader.Close();
    return Rows;
}

TRows GridRows(QTableWidget& Grid)
{
    TRows Rows(1);
    for (int c = 0; c < Grid.columnCount(); ++c)
        Rows[0].push_back(Grid.horizontalHeaderItem(c)->text().toStdString());
    for (int r = 0; r < Grid.rowCount(); ++r) {
        std::vector<std::string> Row;
        for (int c = 0; c < Grid.columnCount(); ++c)
            Row.push_back(Grid.item(r, c) != nullptr ? Grid.item(r, c)->text().toStdString() : std::string());
        Rows.push_back(Row);
    }
    return Rows;
}

// An RDF page with its package, controller and options, bound as a wizard binds them.
struct TRdfPage {
    // SetType is set before Bind. "SetTypeNTo1" gives the first-file page of a folder, whose file
    // name cannot be edited.
    explicit TRdfPage(const char* SetType = "SetType1To1")
    {
        Package.SetSetType(SetType);
        Package.Bind(Page);
        Controller.SetOptions(&Options);
        Controller.BindUIPackage(&Package);
        Controller.SetOnChange([this](TSender) { ++Changes; });
        Page.show();
    }
    TRdfSourceView& View() { return *Controller.RdfView(); }
    // The file is read in the background. This waits until the view stops loading, and the tests
    // ASSERT the result, so a load that never ends stops the test.
    bool WaitLoaded()
    {
        return WaitFor([this] { return !View().Loading(); });
    }

    // Page is declared first. It is built before the constructor binds to it, and it is destroyed
    // after the package and controller that refer to it.
    TOpenRdfDlg Page;
    TRdfSourceUIPackage Package;
    TRdfSourceOptions Options;
    TRdfSourceController Controller;
    int Changes = 0;
};

class SourcePagesTest : public ::testing::Test {
protected:
    // The structure cache is cleared before and after each test, so no test sees a file structure
    // read by another.
    void SetUp() override
    {
        TestApp();
        TRdfFileStructCache::Clear();
    }
    void TearDown() override { TRdfFileStructCache::Clear(); }
    quill::test::TTempHome Home;
    quill::test::TTempDir Dir;
};

} // namespace

TEST_F(SourcePagesTest, TurtleFileShowsItsLinesAndTheReadersFirstRows)
{
    const std::string File = Dir.Write("people.ttl", PeopleTtl);
    TRdfPage P;
    auto* Edit = Find<QLineEdit>(P.Page, "edtDataFile");
    // keyClicks types the path one character at a time, as a user would, so the page sees every
    // partial name before the full one.
    QTest::keyClicks(Edit, QString::fromStdString(File));
    ASSERT_TRUE(P.WaitLoaded());
    EXPECT_TRUE(P.View().LoadError().empty()) << P.View().LoadError();

    const QString Text = Find<QPlainTextEdit>(P.Page, "edtFileData")->toPlainText();
    EXPECT_TRUE(Text.contains("ex:alice a foaf:Person")) << Text.toStdString();
    EXPECT_TRUE(Text.contains("ex:acme a ex:Company")) << Text.toStdString();

    auto* Grid = Find<QTableWidget>(P.Page, "grdData");
    EXPECT_EQ(GridRows(*Grid), ReaderRows(File, TRdfDataMode::SPO, "", 20));
    // 7 is the triple count: 3 for alice, 2 for bob and 2 for acme.
    EXPECT_EQ(Grid->rowCount(), 7);
    EXPECT_FALSE(Find<QComboBox>(P.Page, "cbbRdfClassType")->isVisible());
    // The change reached the options: the file and its mode, ready for the rest of the wizard.
    EXPECT_GE(P.Changes, 1);
    // Typing can report more than one change, hence only at least one is required above.
    // FColumnNames is compared with the reader's header row, fetched with a Limit of 0.
    EXPECT_EQ(P.Options.FSourceFile, File);
    EXPECT_EQ(P.Options.FDataMode, "S-P-O");
    EXPECT_EQ(P.Options.FColumnNames, ReaderRows(File, TRdfDataMode::SPO, "", 0)[0]);
    EXPECT_TRUE(P.View().Validate());
    quill::test::SaveScreenshot(P.Page, "rdf_source_page");
}

TEST_F(SourcePagesTest, RelationalModeListsTheClassesAndPreviewsTheChosenOne)
{
    const std::string File = Dir.Write("people.ttl", PeopleTtl);
    TRdfPage P;
    P.View().SetFileName(File);
    ASSERT_TRUE(P.WaitLoaded());
    auto* Classes = Find<QComboBox>(P.Page, "cbbRdfClassType");
    // The classes are listed in the order the file first names them, so Person comes before
    // Company.
    ASSERT_EQ(Classes->count(), 2);
    EXPECT_EQ(Classes->itemText(0).toStdString(), Person);
    EXPECT_EQ(Classes->itemText(1).toStdString(), Company);

    // rgDataViewAsItem1 is the relational view. The first class is chosen by default, giving alice
    // and bob as 2 rows; Company then gives acme alone.
    Find<QRadioButton>(P.Page, "rgDataViewAsItem1")->click();
    EXPECT_TRUE(Classes->isVisible());
    EXPECT_TRUE(Find<QLabel>(P.Page, "lblRdfClassType")->isVisible());
    EXPECT_EQ(Classes->currentText().toStdString(), Person);
    auto* Grid = Find<QTableWidget>(P.Page, "grdData");
    EXPECT_EQ(GridRows(*Grid), ReaderRows(File, TRdfDataMode::Relational, Person, 20));
    EXPECT_EQ(Grid->rowCount(), 2);

    Classes->setCurrentIndex(1);
    EXPECT_EQ(GridRows(*Grid), ReaderRows(File, TRdfDataMode::Relational, Company, 20));
    EXPECT_EQ(Grid->rowCount(), 1);
    EXPECT_EQ(P.Options.FDataMode, "Relational");
    EXPECT_EQ(P.Options.FClassType, Company);
    quill::test::SaveScreenshot(P.Page, "rdf_source_page_relational");

    // Back to S-P-O: the class box goes, the triples come back.
    Find<QRadioButton>(P.Page, "rgDataViewAsItem0")->click();
    // rgDataViewAsItem0 returns to S-P-O, where the class box is hidden.
    EXPECT_FALSE(Classes->isVisible());
    EXPECT_EQ(GridRows(*Grid), ReaderRows(File, TRdfDataMode::SPO, "", 20));
}

TEST_F(SourcePagesTest, FileThatCannotBeReadShowsTheReadersMessageAndIsRefused)
{
    struct TCase {
        const char* Name;
        const char* Content;
        const char* Message; // part of the message shown
    };
    // An empty Turtle file and a TriG file holding no valid data both fail. Only part of each
    // message is checked, since the empty-file message goes on past the colon.
    const TCase Cases[] = {
        {"empty.ttl", "", "The file is empty: "},
        {"broken.trig", "x", "Not supported RDF format"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const std::string File = Dir.Write(Case.Name, Case.Content);
        TRdfPage P;
        QString Shown;
        // The answer is set before the name is entered, because the message appears during the
        // background load. WaitFor then waits for it to arrive.
        AnswerMessageBox(Shown);
        Find<QLineEdit>(P.Page, "edtDataFile")->setText(QString::fromStdString(File));
        ASSERT_TRUE(P.WaitLoaded());
        ASSERT_TRUE(WaitFor([&] { return !Shown.isEmpty(); }));
        EXPECT_TRUE(Shown.contains(Case.Message)) << Shown.toStdString();
        EXPECT_TRUE(Find<QPlainTextEdit>(P.Page, "edtFileData")->toPlainText().contains(Case.Message));
        // A failed read leaves the grid empty, shows the message in the text box and reports no
        // change.
        EXPECT_EQ(Find<QTableWidget>(P.Page, "grdData")->rowCount(), 0);
        EXPECT_EQ(P.Changes, 0);

        QString Refused;
        AnswerMessageBox(Refused);
        // Validation repeats the reader's message.
        EXPECT_FALSE(P.Controller.IsValid());
        EXPECT_TRUE(Refused.contains(Case.Message)) << Refused.toStdString();
    }

    // Nothing chosen, or a name of no file: the page's own messages.
    TRdfPage P;
    // With no name, the page refuses with its own message. With a name of no file, the message
    // quotes that full path.
    QString Refused;
    AnswerMessageBox(Refused);
    EXPECT_FALSE(P.View().Validate());
    EXPECT_EQ(Refused, "Please select data file.");
    const std::string Missing = Dir.File("missing.ttl");
    Find<QLineEdit>(P.Page, "edtDataFile")->setText(QString::fromStdString(Missing));
    AnswerMessageBox(Refused);
    EXPECT_FALSE(P.View().Validate());
    EXPECT_EQ(Refused.toStdString(), "Rdf File: \"" + Missing + "\" not exists.");
}

TEST_F(SourcePagesTest, SessionChoicesAreShownOnceTheFileIsReadWithoutReportingAChange)
{
    const std::string File = Dir.Write("people.ttl", PeopleTtl);
    TRdfPage P;
    P.Options.SetSourceFile(File);
    P.Options.FDataMode = "Relational";
    P.Options.SetClassType(Company);
    // The session's mode and class are answered by the view even before the file is read, so a
    // wizard asking early gets them.
    P.Controller.LoadSessionOptions();
    // While the file is read, the page answers with the session's choices.
    EXPECT_EQ(P.View().GetDataMode(), "Relational");
    EXPECT_EQ(P.View().GetClassType(), Company);
    ASSERT_TRUE(P.WaitLoaded());
    EXPECT_EQ(P.View().GetDataMode(), "Relational");
    EXPECT_EQ(Find<QComboBox>(P.Page, "cbbRdfClassType")->currentText().toStdString(), Company);
    EXPECT_EQ(GridRows(*Find<QTableWidget>(P.Page, "grdData")),
              ReaderRows(File, TRdfDataMode::Relational, Company, 20));
    // Neither the load nor the file read reports a change.
    EXPECT_EQ(P.Changes, 0);

    // Saving gives back what was loaded.
    P.Options.FDataMode.clear();
    P.Controller.SaveSessionOptions();
    EXPECT_EQ(P.Options.FDataMode, "Relational");
    EXPECT_EQ(P.Options.FClassType, Company);
}

TEST_F(SourcePagesTest, FirstFilePageOfAFolderShowsTheFileWithoutLettingItBeEdited)
{
    const std::string File = Dir.Write("a.nt",
                                       "<http://e/s> <http://e/p> \"1\" .\n<http://e/s> <http://e/q> \"2\" .\n");
    TRdfPage P("SetTypeNTo1");
    auto* Edit = Find<QLineEdit>(P.Page, "edtDataFile");
    // On the N-to-1 page both the name and its browse button are disabled; the file arrives
    // through the controller instead.
    EXPECT_FALSE(Edit->isEnabled());
    EXPECT_FALSE(Find<QWidget>(P.Page, "edtDataFileBrowse")->isEnabled());
    P.Controller.SetSourceFile(File);
    ASSERT_TRUE(P.WaitLoaded());
    EXPECT_EQ(Edit->text().toStdString(), File);
    EXPECT_EQ(GridRows(*Find<QTableWidget>(P.Page, "grdData")), ReaderRows(File, TRdfDataMode::SPO, "", 20));
    EXPECT_EQ(P.Options.FSourceFile, File);
    EXPECT_TRUE(P.Controller.IsValid());
}

TEST_F(SourcePagesTest, PackageRefusesAPageWithoutItsControls)
{
    QWidget Empty;
    // The object name is set because the error names the page as well as the first control it
    // lacks.
    Empty.setObjectName("Empty");
    TRdfSourceUIPackage Package;
    try {
        Package.Bind(Empty);
        FAIL() << "bound a page without controls";
    } catch (const EQuillError& E) {
        EXPECT_STREQ(E.what(), "Can not find 'edtDataFile' in 'Empty'");
    }
    TRdfSourceController Controller;
    TFolderChoiceUIPackage Wrong;
    try {
        // A folder package is refused with the real type in the message.
        Controller.BindUIPackage(&Wrong);
        FAIL() << "took a folder package";
    } catch (const EQuillError& E) {
        EXPECT_STREQ(E.what(), "Cast Error: TPartUIPackage to TRdfSourceUIPackage, Real type: TFolderChoiceUIPackage");
    }
}

// ---------------------------------------------------------------- folder page

namespace {

struct TFolderPage {
    TFolderPage()
    {
        Package.Bind(Page);
        Controller.SetOptions(&Options);
        Controller.BindUIPackage(&Package);
        Controller.SetOnChange([this](TSender) { ++Changes; });
        Page.show();
    }
    TFolderChoiceView& View() { return *Controller.FolderView(); }
    QString Label(const char* Name) { return Find<QLabel>(Page, Name)->text(); }

    TOpenFolderDlg Page;
    TFolderChoiceUIPackage Package;
    TFolderChoiceOptions Options;
    TFolderChoiceController Controller;
    int Changes = 0;
};

} // namespace

// Five files are made, two of them with upper-case or nested names, so the filter's case handling
// and the recursion both change the counts.
TEST_F(SourcePagesTest, FolderPreviewCountsWhatTheFilterAndRecursionFind)
{
    const std::string Root = Dir.Path();
    std::filesystem::create_directories(Root + "/sub");
    Dir.Write("a.ttl", "<http://e/s> <http://e/p> 1 .\n");
    Dir.Write("b.ttl", "<http://e/s> <http://e/p> 2 .\n");
    Dir.Write("c.nt", "<http://e/s> <http://e/p> \"3\" .\n");
    Dir.Write("D.TTL", "<http://e/s> <http://e/p> 4 .\n");
    Dir.Write("sub/e.ttl", "<http://e/s> <http://e/p> 5 .\n");

    struct TCase {
        const char* Filter;
        bool Recursive;
        int Count;
        const char* First;
    };
    // "*.ttl" finds a and b but not D.TTL, so matching is case-sensitive; recursion adds
    // sub/e.ttl, giving 3. "*.*" finds 4 files, or 5 with recursion. D.TTL comes first because
    // upper case sorts before lower case.
    const TCase Cases[] = {
        {"*.ttl", false, 2, "a.ttl"}, {"*.ttl", true, 3, "a.ttl"}, {"*.nt", false, 1, "c.nt"},
        {"*.*", false, 4, "D.TTL"},   {"*.*", true, 5, "D.TTL"},
    };
    TFolderPage P;
    Find<QLineEdit>(P.Page, "edtDataFolder")->setText(QString::fromStdString(Root));
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Filter) + (Case.Recursive ? " recursive" : ""));
        auto* Filter = Find<QComboBox>(P.Page, "cbbFilter");
        Filter->setEditText(Case.Filter);
        auto* Recursive = Find<QCheckBox>(P.Page, "chkRecursive");
        // click toggles the box, so it is clicked only when its state differs from the case.
        if (Recursive->isChecked() != Case.Recursive)
            Recursive->click();
        // A changed setting clears the counts and points at "Preview".
        EXPECT_EQ(P.Label("lblFileCount"), "Files :");
        EXPECT_TRUE(P.View().HintShown());
        // A preview that finds files reports exactly one change, which is when the options take
        // the filter and recursion and count the items.
        const int Before = P.Changes;
        Find<QPushButton>(P.Page, "btnPreview")->click();
        EXPECT_FALSE(P.View().HintShown());
        EXPECT_EQ(P.Label("lblFileCount").toStdString(), "Files : " + std::to_string(Case.Count));
        // The first file is shown as the folder and the name joined by "/".
        EXPECT_EQ(P.Label("lblFirstFile").toStdString(), "First File : " + Root + "/" + Case.First);
        // Found files are reported: the options take the settings and scan.
        EXPECT_EQ(P.Changes, Before + 1);
        EXPECT_EQ(P.Options.FFilter, Case.Filter);
        EXPECT_EQ(P.Options.FRecursive, Case.Recursive);
        EXPECT_EQ(P.Options.GetItemCount(), Case.Count);
    }
    quill::test::SaveScreenshot(P.Page, "folder_page");

    // A filter that finds nothing says so and reports nothing.
    Find<QComboBox>(P.Page, "cbbFilter")->setEditText("*.nq");
    QString Shown;
    AnswerMessageBox(Shown);
    const int Before = P.Changes;
    Find<QPushButton>(P.Page, "btnPreview")->click();
    EXPECT_EQ(Shown, "No *.nq file in this folder.");
    EXPECT_EQ(P.Label("lblFileCount"), "Files : 0");
    EXPECT_EQ(P.Changes, Before);
    AnswerMessageBox(Shown);
    EXPECT_FALSE(P.View().Validate());
    EXPECT_EQ(Shown, "No *.nq file in this folder.");
}

TEST_F(SourcePagesTest, FolderSettingsTravelBetweenPageAndOptions)
{
    Dir.Write("a.ttl", "<http://e/s> <http://e/p> 1 .\n");
    TFolderPage P;
    P.Options.FDataFolder = Dir.Path();
    P.Options.FFilter = "*.ttl";
    P.Options.FRecursive = true;
    P.Options.FMoveFiles = true;
    P.Options.FMoveToFolder = Dir.File("done");
    // Refresh scans the folder before the page loads, so the counts appear without Preview and the
    // hint stays hidden. No change is reported.
    P.Options.Refresh();
    P.Controller.LoadSessionOptions();
    EXPECT_EQ(P.Changes, 0);
    EXPECT_FALSE(P.View().HintShown());
    EXPECT_EQ(Find<QLineEdit>(P.Page, "edtDataFolder")->text().toStdString(), Dir.Path());
    EXPECT_TRUE(Find<QCheckBox>(P.Page, "chkRecursive")->isChecked());
    EXPECT_TRUE(Find<QLineEdit>(P.Page, "edtMoveToFolder")->isEnabled());
    EXPECT_EQ(P.Label("lblFileCount"), "Files : 1");
    EXPECT_EQ(P.Label("lblFirstFile").toStdString(), "First File : " + Dir.Path() + "/a.ttl");

    // Unticking "move" disables its folder; the file name column enables "without extension".
    Find<QCheckBox>(P.Page, "chkMoveFiles")->click();
    // Unticking "move" disables its folder. "Without extension" stays disabled until "file name as
    // column" is ticked.
    EXPECT_FALSE(Find<QLineEdit>(P.Page, "edtMoveToFolder")->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>(P.Page, "chkWithoutExt")->isEnabled());
    Find<QCheckBox>(P.Page, "chkFileNameAsColumn")->click();
    ASSERT_TRUE(Find<QCheckBox>(P.Page, "chkWithoutExt")->isEnabled());
    Find<QCheckBox>(P.Page, "chkWithoutExt")->click();
    EXPECT_FALSE(P.Options.FMoveFiles);
    EXPECT_TRUE(P.Options.FFileNameAsColumn);
    EXPECT_TRUE(P.Options.FWithoutExt);
    EXPECT_TRUE(P.Controller.IsValid());

    // Moving files needs the folder to move them to.
    Find<QCheckBox>(P.Page, "chkMoveFiles")->click();
    // The move folder is checked only when moving is on. Once the data folder is cleared too, its
    // message replaces the move-folder one, so the data folder is checked first.
    Find<QLineEdit>(P.Page, "edtMoveToFolder")->clear();
    QString Shown;
    AnswerMessageBox(Shown);
    EXPECT_FALSE(P.Controller.IsValid());
    EXPECT_EQ(Shown, "Please select the folder to move files to.");
    Find<QLineEdit>(P.Page, "edtDataFolder")->clear();
    AnswerMessageBox(Shown);
    EXPECT_FALSE(P.Controller.IsValid());
    EXPECT_EQ(Shown, "Please select a data folder.");
}
