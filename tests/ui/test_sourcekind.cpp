// The source kind dialog of the 1-to-1 import.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "tests/ui/UUiTestSupport.h"
#include "ui/UFindComponent.h"
#include "ui/USelectSourceFileTypeDlg.h"

using namespace quill;
using namespace quill::ui;
using quill::test::TestApp;
using quill::test::WhenModal;

TEST(SelectSourceFileTypeDlg, ReportsTheChosenOriginOnlyWhenConfirmedWithOK)
{
    TestApp();
    TSelectSourceFileTypeDlg Dialog;
    EXPECT_EQ(Dialog.windowTitle(), "Select Convert Type");
    // Before any run the dialog reports "File".
    EXPECT_EQ(Dialog.FromText(), "File");
    // The action is set before Execute, which returns only when the modal dialog closes. The
    // callback picks Url and presses OK inside that modal run.
    WhenModal([](QWidget* Modal) {
        FindComponentOrRaise<QRadioButton>(*Modal, "rgFromUrl")->click();
        QTest::mouseClick(FindComponentOrRaise<QPushButton>(*Modal, "btnOK"), Qt::LeftButton);
    });
    EXPECT_TRUE(Dialog.Execute());
    EXPECT_EQ(Dialog.FromText(), "Url");
    test::SaveScreenshot(Dialog, "wizard-source-kind");

    // closed by its close box: not confirmed, whatever was chosen before
    WhenModal([](QWidget* Modal) { Modal->close(); });
    // Closing through the close box makes Execute return false, though Url is still the choice
    // from the earlier run.
    EXPECT_FALSE(Dialog.Execute());
}
