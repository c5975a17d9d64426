// The error report: the message kinds, the picture and the log, and the saved report, which never
// holds a stored password.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "db/UDBLogon.h"
#include "db/UDBLogonOption.h"
#include "db/UDBObjectFactory.h"
#include "logging/UDebugHelper.h"
#include "logging/ULog.h"
#include "platform/UFolders.h"
#include "platform/USettingsStore.h"
#include "tests/support/UTestSupport.h"
#include "tests/ui/UUiTestSupport.h"
#include "ui/UErrorReportDlg.h"
#include "ui/UFindComponent.h"
#include "ui/ULogonForms.h"
#include "ui/UPasswordMask.h"

using namespace quill;
using namespace quill::ui;
using quill::test::TestApp;

namespace {

// A message ending in "Assertion failure" is shortened to those words; one ending in ACCESS
// VIOLATION becomes Memory Error; a driver-prefixed ORA- message becomes Database Error; any other
// text is shown as it is.
TEST(ErrorReportTest, MapsTheMessageKindsAndKeepsTheFullTextAsHint)
{
    TestApp();
    struct TCase {
        const char* Message;
        const char* Shown;
    };
    const TCase Cases[] = {
        {"Check failed in UDBWriter.cpp line 12. Assertion failure", "Assertion failure"},
        {"at 0x0040A1: ACCESS VIOLATION", "Memory Error"},
        {"UniDAC: ORA-12154 could not resolve the connect identifier", "Database Error"},
        {"Can not find 'edtUser' in 'OracleLogonForm'", "Can not find 'edtUser' in 'OracleLogonForm'"},
        {"Access violation is not at the end here", "Access violation is not at the end here"},
    };
    quill::test::TTempHome Home;
    for (const TCase& Case : Cases) {
        EXPECT_EQ(MapErrorMessage(Case.Message).toStdString(), Case.Shown) << Case.Message;
        // The label shows the mapped text, while its tooltip keeps the full message for the user.
        TErrorReportDlg Dialog(Case.Message, QString());
        auto* Label = FindComponentOrRaise<QLabel>(Dialog, "lblMessage");
        EXPECT_EQ(Label->text().toStdString(), Case.Shown);
        EXPECT_EQ(Label->toolTip().toStdString(), Case.Message);
    }
}

// The saved password must be masked wherever it appears, even with no key before it; the unsaved
// one from the command line is masked only by its key=value pair.
TEST(ErrorReportTest, SavesOneReportWithoutThePasswords)
{
    TestApp();
    quill::test::TTempHome Home;
    // a saved logon with its password, and log lines that carry it
    auto Factory = CreateDBObjectFactory("Oracle");
    TDBLogonOption& Option = Factory->GetDBLogon().LogonOption();
    TOptionValues Values = ReadOptionValues(Option);
    Values["Username"] = "scott";
    Values["Password"] = "Tiger#42";
    Values["SavePassword"] = "1";
    Values["Database"] = "ORCL";
    WriteOptionValues(Option, Values);
    TSettingsStore Store;
    // Saving the logon with SavePassword set stores Tiger#42, which the assertions below then
    // expect to be masked by value in the log, the tooltip and the report.
    Option.SaveToRegistry(Store, "scott@ORCL");
    // The log is cleared so only the two lines written below are in it.
    TDebugHelper::Clear();
    TLog::Logger().Debug("Logon scott/Tiger#42@ORCL");
    // The quoted value with a space is masked whole, quotes included, giving
    // oracle_password=******.
    TLog::Logger().Debug("cmd: oracle_username=\"hr\" oracle_password=\"unsaved pw\" oracle_database=\"X\"");

    QWidget Window;
    Window.setObjectName("SomeWindow");
    Window.resize(200, 120);
    Window.show();
    QApplication::setActiveWindow(&Window);
    // Window activation is asynchronous, so the wait comes before CaptureActiveWindow, which
    // captures the window that is active.
    ASSERT_TRUE(quill::test::WaitFor([&] { return QApplication::activeWindow() == &Window; }));
    const QString Picture = CaptureActiveWindow();
    ASSERT_FALSE(Picture.isEmpty());
    // The picture is saved under a fixed name in the application data folder.
    EXPECT_EQ(Picture.toStdString(), GetAppDataFolder("Quillmore") + "screenshot.jpg");

    TErrorReportDlg Dialog("Cannot connect as scott with Tiger#42", Picture);
    Dialog.show();
    auto* Log = FindComponentOrRaise<QPlainTextEdit>(Dialog, "memLog");
    EXPECT_TRUE(Log->toPlainText().contains("Logon scott/******@ORCL")) << Log->toPlainText().toStdString();
    EXPECT_TRUE(Log->toPlainText().contains("oracle_password=******")) << Log->toPlainText().toStdString();
    EXPECT_FALSE(Log->toPlainText().contains("Tiger#42"));
    EXPECT_FALSE(FindComponentOrRaise<QLabel>(Dialog, "lblMessage")->toolTip().contains("Tiger#42"));
    auto* IncludePicture = FindComponentOrRaise<QCheckBox>(Dialog, "chkIncludeScreenshot");
    EXPECT_TRUE(IncludePicture->isChecked());
    EXPECT_TRUE(FindComponentOrRaise<QToolButton>(Dialog, "imgScreenshot")->isVisible());
    quill::test::SaveScreenshot(Dialog, "error-report");
    // The first click hides the log box and the second shows it again, following the include-log
    // check box.
    QTest::mouseClick(FindComponentOrRaise<QCheckBox>(Dialog, "chkIncludeLog"), Qt::LeftButton);
    EXPECT_FALSE(Log->isVisible());
    QTest::mouseClick(FindComponentOrRaise<QCheckBox>(Dialog, "chkIncludeLog"), Qt::LeftButton);
    EXPECT_TRUE(Log->isVisible());

    QString Shown;
    // Set up before the click, since the saved-report message box is modal.
    quill::test::AnswerMessageBox(Shown);
    QTest::mouseClick(FindComponentOrRaise<QPushButton>(Dialog, "btnSendReport"), Qt::LeftButton);
    ASSERT_TRUE(Shown.startsWith("The report was saved as\n")) << Shown.toStdString();
    // Exactly one report matching error-report-*.txt must exist, and its full path must be named
    // in the message.
    const QStringList Reports =
        QDir(QString::fromStdString(GetAppDataFolder("Quillmore"))).entryList({"error-report-*.txt"});
    ASSERT_EQ(Reports.size(), 1);
    const std::string File = GetAppDataFolder("Quillmore") + Reports[0].toStdString();
    EXPECT_TRUE(Shown.contains(QString::fromStdString(File)));
    const std::string Report = quill::test::ReadFileBytes(File);
    EXPECT_EQ(Report.find("Tiger#42"), std::string::npos);
    EXPECT_EQ(Report.find("unsaved pw"), std::string::npos);
    EXPECT_NE(Report.find("Message: Cannot connect as scott with ******\n"), std::string::npos);
    EXPECT_NE(Report.find("[Log]\n"), std::string::npos);
    EXPECT_NE(Report.find("[Screenshot]\nFile: screenshot.jpg\nEncoding: base64\n/9j/"), std::string::npos)
        << "the JPEG travels inside the report";
    // After the report is sent, the debug log is empty.
    EXPECT_EQ(TDebugHelper::GetLog(), "") << "a sent log is cleared";
}

// With no picture, the screenshot box starts unchecked and disabled, and SaveReport returns the
// path of the report it writes.
TEST(ErrorReportTest, ReportWithoutPictureAndLogKeepsTheLog)
{
    TestApp();
    quill::test::TTempHome Home;
    TDebugHelper::Clear();
    TLog::Logger().Debug("a line that stays");
    TErrorReportDlg Dialog("Convert Has Exception.", QString());
    auto* IncludePicture = FindComponentOrRaise<QCheckBox>(Dialog, "chkIncludeScreenshot");
    EXPECT_FALSE(IncludePicture->isChecked());
    EXPECT_FALSE(IncludePicture->isEnabled());
    FindComponentOrRaise<QCheckBox>(Dialog, "chkIncludeLog")->setChecked(false);
    const std::string Report = quill::test::ReadFileBytes(Dialog.SaveReport().toStdString());
    EXPECT_EQ(Report.find("[Log]"), std::string::npos);
    EXPECT_EQ(Report.find("[Screenshot]"), std::string::npos);
    // The log was not included in the report, so it is not cleared.
    EXPECT_NE(TDebugHelper::GetLog().find("a line that stays"), std::string::npos);
}

// Key=value pairs with a password key are masked, and so is each known password wherever it
// appears.
TEST(PasswordMaskTest, MasksKnownPasswordsAndPasswordPairs)
{
    struct TCase {
        const char* Text;
        const char* Masked;
    };
    const TCase Cases[] = {
        {"user=scott password=tiger db=x", "user=scott password=****** db=x"},
        {"SSHPassword: \"a b\"", "SSHPassword: ******"},
        {"Password=secret1; next", "Password=******; next"},
        {"the word secret12 and secret1", "the word ****** and ******"},
        {"Please input Password", "Please input Password"},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(MaskPasswords(Case.Text, {"secret1", "secret12", ""}), Case.Masked) << Case.Text;
}

} // namespace
