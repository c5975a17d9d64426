// The wizard page base: step panel, Back/Next/Cancel, and the convert page's run buttons.
#include <gtest/gtest.h>

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <vector>

#include "tests/ui/UUiTestSupport.h"
#include "ui/UWizardDlg.h"

using namespace quill;
using namespace quill::ui;

namespace {

// Caption and comment of each of the four steps; the index passed to ApplySteps selects the
// current step and the page title.
const std::vector<std::pair<QString, QString>> Steps = {
    {"Source", "Open Source"}, {"Target", "Set Target"}, {"Summary", "Summary"}, {"Convert", "Convert Data"}};

// A page with one field, as a source page might have.
class TDummyPage : public TWizardDlg {
public:
    // The content goes into WorkArea(), the space the base class leaves beside its step panel and
    // buttons. The buddy links the label to the edit.
    TDummyPage()
    {
        setObjectName("DummyPage");
        auto* Layout = new QFormLayout(WorkArea());
        auto* Edit = new QLineEdit(WorkArea());
        Edit->setObjectName("edtFileName");
        auto* Label = new QLabel("File Name", WorkArea());
        Label->setBuddy(Edit);
        Layout->addRow(Label, Edit);
    }
};

// Overrides AddOutputLine to keep the lines the page writes, so the test can read "Stopped" after
// Stop.
class TMemoConvertDlg : public TConvertDlg {
public:
    QStringList Lines;

protected:
    void AddOutputLine(const QString& Line) override { Lines << Line; }
};

} // namespace

TEST(WizardDlg, StepsListAllStepsAndMarkTheCurrentOne)
{
    test::TestApp();
    TDummyPage Page;
    // Step 1 of four is current, so the title becomes "Target", that step's caption.
    Page.ApplySteps(Steps, 1);
    EXPECT_EQ(Page.StepPanel()->StepCount(), 4);
    EXPECT_EQ(Page.StepPanel()->CurrentStep(), 1);
    EXPECT_EQ(Page.StepPanel()->StepCaption(2), "Summary");
    EXPECT_EQ(Page.StepPanel()->StepComment(3), "Convert Data");
    EXPECT_EQ(Page.windowTitle(), "Target") << "the page's caption is its step's";

    // Applying again replaces, never appends.
    Page.ApplySteps(Steps, 0);
    // Still four steps after a second apply, and the title follows the new current step 0.
    EXPECT_EQ(Page.StepPanel()->StepCount(), 4);
    EXPECT_EQ(Page.windowTitle(), "Source");

    Page.ApplySteps(Steps, 1);
    Page.show();
    test::SaveScreenshot(Page, "wizard-page");
}

TEST(WizardDlg, ButtonsRaiseTheirEventsAndCancelClosesThroughPageClose)
{
    test::TestApp();
    TDummyPage Page;
    Page.ApplySteps(Steps, 0);
    std::vector<std::string> Events;
    Page.SetOnBack([&](TWizardDlg& P) { Events.push_back("back:" + P.objectName().toStdString()); });
    Page.SetOnNext([&](TWizardDlg&) { Events.push_back("next"); });
    // The close handler reads Answer on each Cancel; caNone makes the page stay visible.
    TCloseAction Answer = TCloseAction::caNone;
    Page.SetOnPageClose([&](TWizardDlg&, TCloseAction& Action) {
        Events.push_back("close");
        Action = Answer;
    });
    Page.show();
    Page.BackButton()->click();
    Page.NextButton()->click();
    Page.CancelButton()->click();
    EXPECT_TRUE(Page.isVisible()) << "a close the handler refuses keeps the page open";
    Answer = TCloseAction::caHide;
    Page.CancelButton()->click();
    EXPECT_FALSE(Page.isVisible());
    // The back handler gets the page itself, hence "back:DummyPage". Only the two Cancel clicks
    // reach the close handler.
    EXPECT_EQ(Events, (std::vector<std::string>{"back:DummyPage", "next", "close", "close"}));

    // Shown modally, Cancel ends the modal run.
    QTimer::singleShot(0, &Page, [&Page] { Page.CancelButton()->click(); });
    // The zero-delay timer fires inside exec's own event loop, so Cancel is clicked during the
    // modal run and exec returns Rejected.
    EXPECT_EQ(Page.exec(), QDialog::Rejected);
    EXPECT_FALSE(Page.isVisible());
}

TEST(ConvertDlg, RunDisablesLeavingUntilItEndsAndStopIsRecorded)
{
    test::TestApp();
    TMemoConvertDlg Page;
    int Stops = 0;
    bool AllowClose = false;
    Page.SetOnStop([&](TConvertDlg&) { ++Stops; });
    Page.SetOnCloseQuery([&](TConvertDlg&, bool& Allowed) { Allowed = AllowClose; });
    Page.show();
    // Before any run, Stop and View are disabled, and the convert page hides Next.
    EXPECT_FALSE(Page.StopButton()->isEnabled());
    EXPECT_FALSE(Page.ViewButton()->isEnabled());
    EXPECT_FALSE(Page.NextButton()->isVisible());

    // BeginRun disables the four buttons that leave or use the result and enables Stop.
    Page.BeginRun();
    for (QPushButton* B : {Page.BackButton(), Page.CloseButton(), Page.SaveSessionButton(), Page.ViewButton()})
        EXPECT_FALSE(B->isEnabled()) << B->objectName().toStdString();
    EXPECT_TRUE(Page.StopButton()->isEnabled());
    // AllowClose is still false here, so the close is refused and the page stays visible.
    Page.close();
    EXPECT_TRUE(Page.isVisible()) << "a page whose session runs does not close";

    // Stop calls OnStop exactly once and writes "Stopped" through AddOutputLine. It also
    // re-enables Close before EndRun.
    Page.StopButton()->click();
    EXPECT_EQ(Stops, 1);
    EXPECT_EQ(Page.Lines, QStringList{"Stopped"});
    EXPECT_TRUE(Page.CloseButton()->isEnabled());

    // EndRun re-enables the four buttons and disables Stop.
    Page.EndRun();
    for (QPushButton* B : {Page.BackButton(), Page.CloseButton(), Page.SaveSessionButton(), Page.ViewButton()})
        EXPECT_TRUE(B->isEnabled()) << B->objectName().toStdString();
    EXPECT_FALSE(Page.StopButton()->isEnabled());

    // Close goes through OnCloseQuery; while Allowed stays false, the page stays shown.
    Page.CloseButton()->click();
    EXPECT_TRUE(Page.isVisible()) << "the close query refused";
    AllowClose = true;
    Page.CloseButton()->click();
    EXPECT_FALSE(Page.isVisible());
}
