// The source kind dialog of the 1-to-1 import and the local name a downloaded URL gets.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "tests/ui/UUiTestSupport.h"
#include "ui/UFindComponent.h"
#include "ui/USelectSourceFileTypeDlg.h"
#include "ui/UUrlSaveName.h"

using namespace quill;
using namespace quill::ui;
using quill::test::TestApp;
using quill::test::WhenModal;

TEST(SelectSourceFileTypeDlg, ReportsTheChosenOriginOnlyWhenConfirmedWithOK)
{
    TestApp();
    TSelectSourceFileTypeDlg Dialog;
    EXPECT_EQ(Dialog.windowTitle(), "Select Convert Type");
    EXPECT_EQ(Dialog.FromText(), "File");
    WhenModal([](QWidget* Modal) {
        FindComponentOrRaise<QRadioButton>(*Modal, "rgFromUrl")->click();
        QTest::mouseClick(FindComponentOrRaise<QPushButton>(*Modal, "btnOK"), Qt::LeftButton);
    });
    EXPECT_TRUE(Dialog.Execute());
    EXPECT_EQ(Dialog.FromText(), "Url");
    test::SaveScreenshot(Dialog, "wizard-source-kind");

    // closed by its close box: not confirmed, whatever was chosen before
    WhenModal([](QWidget* Modal) { Modal->close(); });
    EXPECT_FALSE(Dialog.Execute());
}

TEST(UrlSaveName, KeepsTheUrlsRdfExtensionElseTheSourceKinds)
{
    struct TCase {
        const char* Url;
        const char* Kind;
        const char* Expected;
    } Cases[] = {
        {"http://host/data.ttl?x=1", "Rdf", "/d/data.ttl"},       {"https://host/a/b/people.nt", "Rdf", "/d/people.nt"},
        {"http://host/dump.JSONLD#top", "Rdf", "/d/dump.JSONLD"}, {"http://host/page.html", "Rdf", "/d/page.rdf"},
        {"http://host/export", "Rdf", "/d/export.rdf"},           {"http://host/", "Rdf", "/d/a.rdf"},
        {"http://host/?file=/x.ttl", "Rdf", "/d/a.rdf"},          {"http://host/sheet", "Excel", "/d/sheet.xls"},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(SuggestUrlSaveName("/d/", C.Url, C.Kind), C.Expected) << C.Url;
}
