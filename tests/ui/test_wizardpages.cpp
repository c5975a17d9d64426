// The pages of the import wizards that stand on their own: the source kind dialog, the URL page
// downloading from a server on 127.0.0.1, the summary and convert pages as the framework's
// packages find them.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "platform/UFolders.h"
#include "tests/support/UTestSupport.h"
#include "tests/support/UTestHttpServer.h"
#include "tests/ui/UUiTestSupport.h"
#include "ui/UFindComponent.h"
#include "ui/UOpenUrlDlg.h"
#include "ui/UOutputDlg.h"
#include "ui/UPreviewSummaryDlg.h"
#include "ui/USelectSourceFileTypeDlg.h"

using namespace quill;
using namespace quill::ui;
using quill::test::AnswerMessageBox;
using quill::test::TestApp;
using quill::test::WaitFor;
using quill::test::WhenModal;

namespace {

// Short alias for FindComponentOrRaise, which raises instead of returning null when the child is
// missing.
template <typename T>
T* Child(QWidget& Owner, const char* Name)
{
    return FindComponentOrRaise<T>(Owner, Name);
}

// Answers the next Count message boxes in turn, keeping their texts.
void AnswerMessageBoxes(QStringList& Texts, int Count)
{
    // A count of 0 ends the chain without installing a handler.
    if (Count == 0)
        return;
    // Each handler records one modal and closes it, then installs the handler for the next, so
    // Count boxes are answered in order. A modal that is not a QMessageBox is recorded as its
    // object name in angle brackets.
    WhenModal([&Texts, Count](QWidget* Modal) {
        auto* Box = qobject_cast<QMessageBox*>(Modal);
        Texts << (Box != nullptr ? Box->text() : "<" + Modal->objectName() + ">");
        Modal->close();
        AnswerMessageBoxes(Texts, Count - 1);
    });
}

} // namespace

TEST(OpenUrlDlg, RefusesEmptyInputAndAFileThatIsMissing)
{
    TestApp();
    test::TTempHome Home;
    TOpenUrlDlg Page;
    Page.show();
    QString Text;
    // Answers the next message box shown over Page and stores its text in Text.
    AnswerMessageBox(Text, &Page);
    // The URL is still empty, so the check refuses with the URL prompt.
    EXPECT_FALSE(Page.CheckDownloaded());
    EXPECT_EQ(Text, "Please enter URL.");

    Page.SetUrl("http://127.0.0.1:9/people.ttl");
    EXPECT_EQ(Page.GetSaveToFile().toStdString(), GetAppDataFolder(ProductName) + "people.ttl");
    // Clearing the save-to name makes CheckInput refuse with the "Save To" prompt.
    Page.SetSaveToFile("");
    AnswerMessageBox(Text, &Page);
    EXPECT_FALSE(Page.CheckInput());
    EXPECT_EQ(Text, "Please enter \"Save To\" filename.");

    // The file named does not exist in the temporary home, so CheckDownloaded refuses and quotes
    // the full path in its message.
    Page.SetSaveToFile(QString::fromStdString(Home.Path() + "/none.ttl"));
    AnswerMessageBox(Text, &Page);
    EXPECT_FALSE(Page.CheckDownloaded());
    EXPECT_EQ(Text, "File " + Page.GetSaveToFile() + " not exists.");
}

TEST(OpenUrlDlg, DownloadsWithProgressAndNextDownloadsAFileFoundBeforehand)
{
    TestApp();
    test::TTempDir Dir;
    const std::string Body = "<http://e/a> <http://e/p> \"x\" .\n";
    test::TLoopbackHttpServer Server({{"/data.nt", Body}});
    TOpenUrlDlg Page;
    Page.show();
    // The query "?v=2" is dropped from the suggested name, which ends in "/data.nt".
    Page.SetUrl(QString::fromStdString(Server.Url("/data.nt?v=2")));
    EXPECT_TRUE(Page.GetSaveToFile().endsWith("/data.nt"));
    const std::string Target = Dir.File("data.nt");
    Page.SetSaveToFile(QString::fromStdString(Target));

    // The checks that follow expect the download to be finished when the click returns: the file
    // holds Body and the bar is full.
    QTest::mouseClick(Child<QPushButton>(Page, "btnSaveFile"), Qt::LeftButton);
    EXPECT_EQ(test::ReadFileBytes(Target), Body);
    auto* Bar = Child<QProgressBar>(Page, "pgSaveFile");
    EXPECT_EQ(Bar->value(), Bar->maximum());
    EXPECT_EQ(Child<QLabel>(Page, "lblPercent")->text(), "100 %");
    // After the download, Save is enabled again and Stop is disabled.
    EXPECT_TRUE(Child<QPushButton>(Page, "btnSaveFile")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(Page, "btnStopSave")->isEnabled());
    EXPECT_TRUE(Page.CheckDownloaded());
    // One request so far; the count shows that CheckDownloaded did not fetch the file again.
    EXPECT_EQ(Server.RequestCount(), 1);
    test::SaveScreenshot(Page, "wizard-url");

    // a file of that name from before (a saved session's): "Next" fetches it first
    test::WriteFileBytes(Target, "old");
    // A new page finds "old" at the target. CheckDownloaded still downloads, making request 2, and
    // replaces the content with Body.
    TOpenUrlDlg Reopened;
    Reopened.show();
    Reopened.SetUrl(QString::fromStdString(Server.Url("/data.nt?v=2")));
    Reopened.SetSaveToFile(QString::fromStdString(Target));
    EXPECT_TRUE(Reopened.CheckDownloaded());
    EXPECT_EQ(Server.RequestCount(), 2);
    EXPECT_EQ(test::ReadFileBytes(Target), Body);
}

TEST(OpenUrlDlg, AFailedDownloadIsReportedAndNextStaysRefused)
{
    TestApp();
    test::TTempDir Dir;
    // No paths are served, so any request gets a 404.
    test::TLoopbackHttpServer Server;
    TOpenUrlDlg Page;
    Page.show();
    Page.SetUrl(QString::fromStdString(Server.Url("/gone.ttl")));
    // A file from before, with the content "kept", to show that a failed download leaves it
    // untouched.
    const std::string Target = Dir.Write("gone.ttl", "kept");
    Page.SetSaveToFile(QString::fromStdString(Target));
    QString Text;
    AnswerMessageBox(Text, &Page);
    // The failed download returns false and reports the status in its message box.
    EXPECT_FALSE(Page.DownloadFile());
    EXPECT_TRUE(Text.contains("404")) << Text.toStdString();
    // the earlier file is left as it was
    EXPECT_EQ(test::ReadFileBytes(Target), "kept");
    // "Next" tries again, fails again, and refuses
    QStringList Texts;
    // Two boxes are expected from CheckDownloaded: the 404 from its retry, then the refusal text.
    AnswerMessageBoxes(Texts, 2);
    EXPECT_FALSE(Page.CheckDownloaded());
    ASSERT_EQ(Texts.size(), 2);
    EXPECT_TRUE(Texts[0].contains("404"));
    EXPECT_EQ(Texts[1], "Download not complete, please try again.");
}

TEST(WizardPages, CarryTheControlsTheirPackagesLookFor)
{
    TestApp();
    TPreviewSummaryDlg Preview;
    // The summary controls that the framework's packages look up by name on the preview summary
    // page.
    for (const char* Name : {"memSummary", "cbbConvertRows", "edtConvertRows", "edtSkipRows", "lblSkipRows",
                             "edtErrorsToAllow", "edtLogFile", "grdPreview"})
        EXPECT_NE(Preview.findChild<QWidget*>(Name), nullptr) << Name;
    // The simple summary has neither the preview grid nor Label2.
    TSimpleSummaryDlg Simple;
    EXPECT_EQ(Simple.findChild<QWidget*>("grdPreview"), nullptr);
    EXPECT_EQ(Simple.findChild<QWidget*>("Label2"), nullptr);
    auto* Rows = Child<QComboBox>(Preview, "cbbConvertRows");
    // Convert rows defaults to "All", which keeps the row count spin box hidden.
    EXPECT_EQ(Rows->currentText(), "All");
    EXPECT_FALSE(Child<QSpinBox>(Preview, "edtConvertRows")->isVisibleTo(&Preview));
    EXPECT_EQ(Child<QSpinBox>(Preview, "edtSkipRows")->minimum(), 0);

    TOutputAllDlg All;
    for (const char* Name : {"pbConvert", "lblMessage", "lblNotify", "lblPercent", "memOutput", "pbBatch",
                             "lblBatchPercent", "lblBatchMessage", "lblBatchNotify", "grdTables"})
        EXPECT_NE(All.findChild<QWidget*>(Name), nullptr) << Name;
    TOutputDlg One;
    // The single-file output page has no batch progress bar.
    EXPECT_EQ(One.findChild<QWidget*>("pbBatch"), nullptr);
    // "Stop" leaves the line "Stopped" in the output
    One.BeginRun();
    One.DoStop();
    EXPECT_TRUE(Child<QPlainTextEdit>(One, "memOutput")->toPlainText().contains("Stopped"));
}
