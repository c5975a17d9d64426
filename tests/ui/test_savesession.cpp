// The "Save Session" dialog's name rules and the read-only file viewer.
#include <gtest/gtest.h>

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/UConvertSession.h"
#include "engine/UConvertTypeOptions.h"
#include "sessions/UQuillbaseSessionObjectFactory.h"
#include "tests/engine/test_options_fixture.h"
#include "tests/support/UTestSupport.h"
#include "tests/ui/UUiTestSupport.h"
#include "ui/UFileViewerForm.h"
#include "ui/USaveSessionDlg.h"

using namespace quill;
using namespace quill::ui;
namespace fs = std::filesystem;

namespace {

// Registers test option classes under the class names the session factory looks up, so a new
// "RdfToTable" session is built from test doubles.
class TTestFactory : public TQuillbaseSessionObjectFactory {
public:
    TTestFactory()
    {
        RegisterModelClass("UTableDestOptions.TTableDestOptions",
                           [] { return std::make_unique<test::TTestDestOptions>(); });
        RegisterModelClass("URdfSourceOptions.TRdfSourceOptions",
                           [] { return std::make_unique<test::TTextTestSourceOptions>(); });
    }
};

// Points the documents folder at a temporary one for the test's life.
class TDocumentsFolder {
public:
    // Any earlier value is kept so the destructor can restore it, or unset the variable when there
    // was none; copying is deleted so only one object restores it.
    explicit TDocumentsFolder(const std::string& Path)
    {
        if (const char* Old = std::getenv("XDG_DOCUMENTS_DIR")) {
            FOld = Old;
            FHadOld = true;
        }
        setenv("XDG_DOCUMENTS_DIR", Path.c_str(), 1);
    }
    ~TDocumentsFolder()
    {
        if (FHadOld)
            setenv("XDG_DOCUMENTS_DIR", FOld.c_str(), 1);
        else
            unsetenv("XDG_DOCUMENTS_DIR");
    }
    TDocumentsFolder(const TDocumentsFolder&) = delete;
    TDocumentsFolder& operator=(const TDocumentsFolder&) = delete;

private:
    std::string FOld;
    bool FHadOld = false;
};

} // namespace

TEST(SaveSessionDlg, NamesAreCheckedPlacedAndCompletedBeforeTheDialogCloses)
{
    test::TestApp();
    test::TTempDir Dir;
    TDocumentsFolder Documents(Dir.Path());
    TTestFactory Factory;
    auto Session = Factory.NewSession(TConvertTypeOptions::CreateByConvertType("RdfToTable"));

    // With no batch file dialog hook, the dialog hides its second button.
    SetBatchFileDialogHook(nullptr);
    TSaveSessionDlg Dialog(*Session, HasBatchFileDialogHook());
    EXPECT_EQ(Dialog.windowTitle(), "Save Session");
    auto* Name = Dialog.findChild<QLineEdit*>("edtFileName");
    auto* Batch = Dialog.findChild<QPushButton*>("btnSaveAndMakeBatch");
    ASSERT_NE(Name, nullptr);
    ASSERT_NE(Batch, nullptr);
    EXPECT_EQ(Batch->text(), "Save && Make Batch File");
    EXPECT_TRUE(Batch->isHidden()) << "no batch file dialog to go on to";
    Dialog.show();
    test::SaveScreenshot(Dialog, "save-session");

    struct TCase {
        QString Typed;
        QString Message; // empty: accepted
        std::string FileName;
    };
    // Names without a folder are placed in this subfolder of the documents folder, which here is
    // the temporary directory.
    const std::string Folder = (fs::path(Dir.Path()) / "Quillmore").string();
    // A blank name is refused with a message. "my session" becomes "my_session.rif" in the folder.
    // A full path that already ends in .rif is kept as it is, and a path without an extension gets
    // ".rif".
    const std::vector<TCase> Cases = {
        {"   ", "Please choose/enter Sessoin file.", ""},
        {"my session", "", (fs::path(Folder) / "my_session.rif").string()},
        {QString::fromStdString(Dir.File("own.rif")), "", Dir.File("own.rif")},
        {QString::fromStdString(Dir.File("noext")), "", Dir.File("noext.rif")},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Typed.toStdString());
        Name->setText(C.Typed);
        QString Shown;
        // The message box is answered only in cases that expect one, and its text is recorded in
        // Shown so it can be compared.
        if (!C.Message.isEmpty())
            test::AnswerMessageBox(Shown, &Dialog);
        Dialog.Confirm(false);
        EXPECT_EQ(Shown, C.Message);
        if (C.Message.isEmpty()) {
            EXPECT_EQ(Dialog.result(), QDialog::Accepted);
            EXPECT_EQ(Dialog.FileName(), C.FileName);
            EXPECT_FALSE(Dialog.MakeBatchFile());
            // The result is reset and the dialog shown again, so the next case starts from an open
            // dialog that has not yet been decided.
            Dialog.setResult(QDialog::Rejected);
            Dialog.show();
        } else {
            EXPECT_TRUE(Dialog.isVisible()) << "a refused name keeps the dialog open";
        }
    }

    // The second button goes on to the batch file dialog once one is there.
    std::string BatchFor;
    // The hook receives the session file name that ShowBatchFileDialog is given.
    SetBatchFileDialogHook([&](const std::string& File) { BatchFor = File; });
    TSaveSessionDlg WithBatch(*Session, HasBatchFileDialogHook());
    EXPECT_FALSE(WithBatch.findChild<QPushButton*>("btnSaveAndMakeBatch")->isHidden());
    WithBatch.findChild<QLineEdit*>("edtFileName")->setText(QString::fromStdString(Dir.File("b.rif")));
    // Confirming with true stands for the second button and sets MakeBatchFile.
    WithBatch.Confirm(true);
    EXPECT_TRUE(WithBatch.MakeBatchFile());
    TWindowSessionDialogs Dialogs;
    Dialogs.ShowBatchFileDialog(WithBatch.FileName());
    EXPECT_EQ(BatchFor, Dir.File("b.rif"));
    SetBatchFileDialogHook(nullptr);
}

TEST(FileViewerForm, ShowsFilesReadOnlyWithTheirExtensionsHighlighting)
{
    test::TestApp();
    struct TCase {
        const char* Name;
        const char* Language;
    };
    // The extension's case does not matter, as "a.JSON" shows, and an extension with no known
    // language gives an empty name.
    for (const TCase& C : {TCase{"a.xml", "XML"}, TCase{"a.JSON", "JavaScript"}, TCase{"a.sql", "SQL"},
                           TCase{"a.ini", "Properties"}, TCase{"a.bat", "Batch"}, TCase{"a.txt", ""}})
        EXPECT_EQ(TFileViewerForm::LanguageOf(C.Name), C.Language) << C.Name;

    test::TTempDir Dir;
    const std::string Sql = Dir.Write("people.sql", "INSERT INTO PEOPLE (ID, NAME) VALUES (1, 'Ann');\n"
                                                    "INSERT INTO PEOPLE (ID, NAME) VALUES (2, 'Bob');\n");
    TFileViewerForm Form;
    ASSERT_TRUE(Form.LoadFile(QString::fromStdString(Sql)));
    EXPECT_EQ(Form.Editor()->objectName(), "edtFileContent");
    EXPECT_TRUE(Form.Editor()->isReadOnly());
    EXPECT_TRUE(Form.Editor()->text().contains("VALUES (2, 'Bob')"));
    ASSERT_NE(Form.Editor()->lexer(), nullptr);
    EXPECT_STREQ(Form.Editor()->lexer()->language(), "SQL");
    EXPECT_TRUE(Form.Notice().isEmpty());
    Form.show();
    test::SaveScreenshot(Form, "file-viewer");

    // A file that cannot be loaded returns false, sets a notice and empties the editor that held
    // the SQL before.
    EXPECT_FALSE(Form.LoadFile(QString::fromStdString(Dir.File("missing.sql"))));
    EXPECT_FALSE(Form.Notice().isEmpty());
    EXPECT_TRUE(Form.Editor()->text().isEmpty());
}
