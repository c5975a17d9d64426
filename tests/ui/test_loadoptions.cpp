// The options dialogs over config.ini: what they show of the stored settings, what OK writes and
// Cancel leaves, the input they refuse, and the main window's Settings command.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "db/UDBImportSettings.h"
#include "db/UDBObjectFactory.h"
#include "db/UTableCreator.h"
#include "db/oracle/UOracleSettings.h"
#include "engine/UGridDataConverter.h"
#include "platform/UFolders.h"
#include "platform/UIniFile.h"
#include "tables/UDelphiFieldTypeMap.h"
#include "tests/support/UTestSupport.h"
#include "tests/ui/UUiTestSupport.h"
#include "ui/UFindComponent.h"
#include "ui/ULoadOptionDlg.h"
#include "ui/UMainForm.h"

using namespace quill;
using namespace quill::ui;
using quill::test::AnswerMessageBox;
using quill::test::SaveScreenshot;
using quill::test::TestApp;
using quill::test::WhenModal;

namespace {

// Short form of FindComponentOrRaise for the dialog lookups below.
template <typename T>
T* Find(QWidget& Owner, const char* Name)
{
    return FindComponentOrRaise<T>(Owner, Name);
}

// On an editable combo box setCurrentText sets the edit text; on a non-editable one it only
// selects a matching item. Texts missing from the lists, such as "VARCHAR(80)", rely on the first
// behaviour.
void Choose(QComboBox& Box, const QString& Text)
{
    Box.setCurrentText(Text);
}

class LoadOptionsTest : public ::testing::Test {
protected:
    // Writes a known config.ini and loads it the way start-up does, so every test starts from the
    // same stored settings.
    void SetUp() override
    {
        TestApp();
        // The language sits under [Load] and not [Oracle], which the dialog test relies on for its
        // fallback read.
        test::WriteFileBytes(GetConfigIniPath(), "[Load]\nNLS_DATE_LANGUAGE=GERMAN\n"
                                                 "[DBImport]\nDefaultFieldType=nvarchar2(400)\n"
                                                 "[DBExport]\nNotCreateEmptyExportFile=1\n");
        // As at start-up.
        TOracleSettings::Load();
        TDBImportSettings::Load();
    }
    void TearDown() override
    {
        // The settings are process-wide: leave them as a fresh start has them.
        TDelphiFieldTypeMap::SetDefaultFieldType("");
        TOracleSettings::SetNlsDateLanguage("");
    }

    std::string Stored(const std::string& Section, const std::string& Key)
    {
        return TIniFile(GetConfigIniPath()).ReadString(Section, Key, "<none>");
    }

    quill::test::TTempHome Home;
};

TEST_F(LoadOptionsTest, OracleDialogShowsAndSavesTheSettings)
{
    auto Dialog = CreateOptionsDialog("Oracle");
    ASSERT_EQ(Dialog->objectName(), "TOracleLoadOptionDlg");
    EXPECT_EQ(Dialog->windowTitle(), "Options");
    auto* Language = Find<QComboBox>(*Dialog, "cbbNLS_DATE_LANGUAGE");
    auto* FieldType = Find<QComboBox>(*Dialog, "cbbDefaultFieldType");
    auto* NotCreate = Find<QCheckBox>(*Dialog, "chkNotCreateEmptyFile");
    // [Oracle] holds no language, so the value comes from [Load].
    EXPECT_EQ(Language->currentText(), "GERMAN") << "read from [Load] when [Oracle] has none";
    EXPECT_EQ(Language->count(), 10);
    EXPECT_EQ(FieldType->count(), 16) << "the Oracle column types";
    EXPECT_EQ(FieldType->currentText(), "nvarchar2(400)") << "a stored type the list lacks is kept";
    EXPECT_TRUE(NotCreate->isChecked());
    Dialog->show();
    SaveScreenshot(*Dialog, "options-oracle");

    // Cancel keeps everything.
    Choose(*Language, "FRENCH");
    QTest::mouseClick(Find<QPushButton>(*Dialog, "btnCancel"), Qt::LeftButton);
    EXPECT_EQ(TOracleSettings::NlsDateLanguage(), "GERMAN");

    Dialog = CreateOptionsDialog("Oracle");
    Choose(*Find<QComboBox>(*Dialog, "cbbNLS_DATE_LANGUAGE"), "FRENCH");
    Choose(*Find<QComboBox>(*Dialog, "cbbDefaultFieldType"), "varchar2(100)");
    Find<QCheckBox>(*Dialog, "chkNotCreateEmptyFile")->setChecked(false);
    Dialog->show();
    // OK writes the settings to config.ini, taking the language into [Oracle], and applies them to
    // the process-wide settings.
    QTest::mouseClick(Find<QPushButton>(*Dialog, "btnOK"), Qt::LeftButton);
    EXPECT_EQ(Dialog->result(), QDialog::Accepted);
    EXPECT_EQ(TOracleSettings::NlsDateLanguage(), "FRENCH");
    EXPECT_EQ(Stored("Oracle", "NLS_DATE_LANGUAGE"), "FRENCH");
    EXPECT_EQ(TDBImportSettings::DefaultFieldType(), "varchar2(100)");
    EXPECT_EQ(Stored("DBImport", "DefaultFieldType"), "varchar2(100)");
    // The unchecked box turns off the empty export file setting.
    EXPECT_FALSE(TGridDataConverter::ReadNotCreateEmptyExportFile());
    EXPECT_EQ(TDBObjectFactory::CreateTableCreator("Oracle")->DefaultColumnType(), "varchar2(100)")
        << "new tables take the new type";
}

// Each case puts text into one box and presses OK. The dialog must report the fault, stay open,
// and leave both stored settings as loaded.
TEST_F(LoadOptionsTest, InputThatWouldReachAStatementIsRefused)
{
    struct TCase {
        const char* Box;
        QString Text;
        QString Message;
    } Cases[] = {
        {"cbbDefaultFieldType", "text; drop table t", "Data Type can not contain char \" ; \": text; drop table t"},
        {"cbbNLS_DATE_LANGUAGE", "GERMAN'",
         "NLS_DATE_LANGUAGE can only hold letters, blanks, \"-\" and \"_\": GERMAN'"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Box);
        auto Dialog = CreateOptionsDialog("Oracle");
        Choose(*Find<QComboBox>(*Dialog, C.Box), C.Text);
        Dialog->show();
        QString Shown;
        // Captures the text of the message box raised over this dialog.
        AnswerMessageBox(Shown, Dialog.get());
        QTest::mouseClick(Find<QPushButton>(*Dialog, "btnOK"), Qt::LeftButton);
        EXPECT_EQ(Shown, C.Message);
        EXPECT_TRUE(Dialog->isVisible());
        EXPECT_EQ(TDBImportSettings::DefaultFieldType(), "nvarchar2(400)");
        EXPECT_EQ(TOracleSettings::NlsDateLanguage(), "GERMAN");
    }
}

TEST_F(LoadOptionsTest, OtherKindsHaveTheGeneralDialog)
{
    // With the type map's default cleared, the general dialog shows TEXT even though [DBImport]
    // holds nvarchar2(400).
    TDelphiFieldTypeMap::SetDefaultFieldType("");
    auto Dialog = CreateOptionsDialog("Sqlite");
    ASSERT_EQ(Dialog->objectName(), "TLoadOptionDlg");
    // Only the Oracle dialog has the date language box.
    EXPECT_EQ(Dialog->findChild<QComboBox*>("cbbNLS_DATE_LANGUAGE"), nullptr);
    auto* FieldType = Find<QComboBox>(*Dialog, "cbbDefaultFieldType");
    EXPECT_EQ(FieldType->currentText(), "TEXT");
    EXPECT_GE(FieldType->findText("INTEGER"), 0);
    Dialog->show();
    SaveScreenshot(*Dialog, "options-sqlite");
    Choose(*FieldType, "VARCHAR(80)");
    QTest::mouseClick(Find<QPushButton>(*Dialog, "btnOK"), Qt::LeftButton);
    EXPECT_EQ(Stored("DBImport", "DefaultFieldType"), "VARCHAR(80)");
    // No checkbox was changed here, so OK leaves the stored empty export file setting on.
    EXPECT_TRUE(TGridDataConverter::ReadNotCreateEmptyExportFile());
}

TEST_F(LoadOptionsTest, SettingsCommandOpensTheDestinationKindsDialog)
{
    auto Factory = CreateDBObjectFactory("Oracle");
    TMainForm Form(Factory.get());
    // Keeps the form from asking for a logon, so no extra dialog appears.
    Form.SetLogonOnShow(false);
    InstallOptionsDialog(Form);
    EXPECT_TRUE(Form.Action("actSettings")->isEnabled());
    QString Seen;
    // Runs when the modal dialog opens: it records the dialog's name and cancels it, so trigger()
    // can return.
    WhenModal([&Seen](QWidget* Dialog) {
        Seen = Dialog->objectName();
        QTest::mouseClick(Find<QPushButton>(*Dialog, "btnCancel"), Qt::LeftButton);
    });
    Form.Action("actSettings")->trigger();
    EXPECT_EQ(Seen, "TOracleLoadOptionDlg");
}

} // namespace
