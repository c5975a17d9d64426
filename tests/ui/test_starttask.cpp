// The start dialog: what it offers, the recent session lists, "Do not show on start", and the
// once-only showing after the first logon.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "engine/UTaskSession.h"
#include "platform/USettingsStore.h"
#include "tests/support/UTestSupport.h"
#include "tests/ui/UUiTestSupport.h"
#include "ui/UAppSettings.h"
#include "ui/UFindComponent.h"
#include "ui/UMainForm.h"
#include "ui/UStartTaskDlg.h"

using namespace quill;
using namespace quill::ui;
using quill::test::TestApp;
using quill::test::WhenModal;

namespace {

// Each test gets its own TTempHome and a command set in which the 1-to-1 wizard and session
// actions are enabled. Both N-to-1 entries point at the one disabled action, so every dialog
// control can be checked against an action whose state is known.
class StartTaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        // Reloaded after TestApp so that ShowLaunch starts from what the settings store holds for
        // this test's home.
        TAppSettings::Load();
        Wizard.setEnabled(true);
        Session.setEnabled(true);
        Commands.Wizard1To1 = &Wizard;
        Commands.WizardNTo1 = &Disabled;
        Commands.Session1To1 = &Session;
        Commands.SessionNTo1 = &Disabled;
        Disabled.setEnabled(false);
    }
    // Members are built in declaration order, so the temporary home exists before TestApp is first
    // called by App's initializer.
    quill::test::TTempHome Home;
    QApplication& App = TestApp();
    QAction Wizard{"Import 1 File to 1 Table"};
    QAction Session{"Open 1 To 1 Session"};
    QAction Disabled{"Import N Files to 1 Table"};
    TStartTaskCommands Commands;
};

TEST_F(StartTaskTest, OffersTheAvailableCommandsAndTheRecentSessions)
{
    // Both paths go into the 1-to-1 recent list; b.rif is added last, so it is the most recent.
    TRecentFileList(std::string(ProductSettingsKey) + "\\1To1SessionList").Add("/data/a.rif");
    TRecentFileList(std::string(ProductSettingsKey) + "\\1To1SessionList").Add("/data/b.rif");
    QString Opened;
    // Records the file with " N" or " 1" for the NTo1 flag, so "/data/a.rif 1" means the 1-to-1
    // list opened it.
    Commands.OpenRecent = [&Opened](const QString& File, bool NTo1) { Opened = File + (NTo1 ? " N" : " 1"); };
    int WizardRuns = 0;
    QObject::connect(&Wizard, &QAction::triggered, [&WizardRuns] { ++WizardRuns; });

    TStartTaskDlg Dialog(Commands);
    EXPECT_EQ(Dialog.windowTitle(), "Start a task - Quillmore");
    // lblWizardNTo1 follows the disabled action, and btnFolderSessions has no enabled command or
    // entries behind it.
    EXPECT_TRUE(FindComponentOrRaise<QWidget>(Dialog, "lblWizard1To1")->isEnabled());
    EXPECT_FALSE(FindComponentOrRaise<QWidget>(Dialog, "lblWizardNTo1")->isEnabled());
    EXPECT_FALSE(FindComponentOrRaise<QWidget>(Dialog, "btnFolderSessions")->isEnabled());
    QMenu* Recent = FindComponentOrRaise<QToolButton>(Dialog, "btnFileSessions")->menu();
    ASSERT_EQ(Recent->actions().size(), 2);
    EXPECT_EQ(Recent->actions()[0]->text(), "/data/b.rif") << "most recent first";
    Dialog.show();
    quill::test::SaveScreenshot(Dialog, "start-dialog");
    // Index 1 is a.rif, the older entry, because the menu lists the most recent first.
    Recent->actions()[1]->trigger();
    EXPECT_EQ(Opened, "/data/a.rif 1");
    EXPECT_FALSE(Dialog.isVisible()) << "a recent file closes the dialog";

    // A second dialog is built because the first one hid itself after the recent file was opened.
    TStartTaskDlg Again(Commands);
    Again.show();
    QTest::mouseClick(FindComponentOrRaise<QToolButton>(Again, "lblWizard1To1"), Qt::LeftButton);
    EXPECT_EQ(WizardRuns, 1);
    EXPECT_FALSE(Again.isVisible());
}

TEST_F(StartTaskTest, DoNotShowOnStartIsSavedAndStopsTheAutomaticShowing)
{
    EXPECT_TRUE(TAppSettings::ShowLaunch());
    TDialogFactory Factory;
    bool Shown = false;
    // Runs when the dialog goes modal: it ticks "Do not show on start" from its unticked state,
    // then closes through btnClose.
    WhenModal([&Shown](QWidget* Dialog) {
        Shown = Dialog->objectName() == "StartTaskDlg";
        auto* Check = FindComponentOrRaise<QCheckBox>(*Dialog, "chkNotShowOnStart");
        EXPECT_FALSE(Check->isChecked());
        QTest::mouseClick(Check, Qt::LeftButton);
        QTest::mouseClick(FindComponentOrRaise<QPushButton>(*Dialog, "btnClose"), Qt::LeftButton);
    });
    EXPECT_TRUE(Factory.ShowStartTaskOnce(Commands, nullptr));
    EXPECT_TRUE(Shown);
    // The ticked box is stored as "-1" under NotShowLaunch.
    EXPECT_EQ(TSettingsStore().ReadString(AppSettingsKey, "NotShowLaunch"), "-1");
    TAppSettings::Load();
    EXPECT_FALSE(TAppSettings::ShowLaunch());
    TDialogFactory Fresh;
    // A factory that never showed the dialog still refuses, because the stored setting now forbids
    // it.
    EXPECT_FALSE(Fresh.ShowStartTaskOnce(Commands, nullptr)) << "checked: only through Select Task";
    TAppSettings::SetShowLaunch(true);
    // Even with ShowLaunch back on, the factory that already showed the dialog returns false: each
    // factory shows it at most once.
    EXPECT_FALSE(Factory.ShowStartTaskOnce(Commands, nullptr)) << "shown automatically once";
}

TEST_F(StartTaskTest, SelectTaskWaitsForTheImportCommands)
{
    TMainForm Form;
    // A fresh main form keeps btnTaskList disabled, while it still carries its "Select Task"
    // tooltip.
    EXPECT_FALSE(FindComponentOrRaise<QToolButton>(Form, "btnTaskList")->isEnabled());
    EXPECT_EQ(FindComponentOrRaise<QToolButton>(Form, "btnTaskList")->toolTip(), "Select Task");
}

} // namespace
