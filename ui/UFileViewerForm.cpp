/*
 * Shows a text file read-only in a modal dialog, with a notice label above the editor and a Close
 * button below. LoadFile picks a syntax lexer from the file's extension through LanguageOf and
 * NewLexer. It then fills the editor, cutting files longer than MaxShownBytes. Read errors are
 * caught and shown in the notice. ShowFile builds a form on the stack, loads the file and runs it
 * modally.
 */
#include "ui/UFileViewerForm.h"

#include <Qsci/qscilexerbatch.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerproperties.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintilla.h>

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "text/UFileUtils.h"

namespace quill::ui {

namespace {

// Maps a language name from LanguageOf to a new lexer owned by Parent; an empty or unknown name
// gives null, which leaves the editor as plain text.
QsciLexer* NewLexer(const QString& Language, QObject* Parent)
{
    if (Language == "XML")
        return new QsciLexerXML(Parent);
    if (Language == "JavaScript")
        return new QsciLexerJavaScript(Parent);
    if (Language == "SQL")
        return new QsciLexerSQL(Parent);
    if (Language == "Properties")
        return new QsciLexerProperties(Parent);
    if (Language == "Batch")
        return new QsciLexerBatch(Parent);
    return nullptr;
}

} // namespace

// The margin is sized to the text "000000", so line numbers up to six digits fit. The notice
// starts hidden and only appears for a cut file or a read error.
TFileViewerForm::TFileViewerForm(QWidget* Parent)
    : QDialog(Parent), FEditor(new QsciScintilla(this)), FNotice(new QLabel(this))
{
    setObjectName("FileViewerForm");
    setWindowTitle("File Viewer");
    FEditor->setObjectName("edtFileContent");
    FEditor->setAccessibleName("File Content");
    FEditor->setReadOnly(true);
    FEditor->setUtf8(true);
    FEditor->setMarginLineNumbers(0, true);
    FEditor->setMarginWidth(0, "000000");
    FEditor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    FNotice->setObjectName("lblNotice");
    FNotice->hide();
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    Buttons->button(QDialogButtonBox::Close)->setObjectName("btnClose");
    // The Close button emits rejected, so closing ends exec() the same way as Escape does.
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FNotice);
    // The stretch factor 1 gives the editor all spare height; the notice and buttons keep their
    // natural size.
    Layout->addWidget(FEditor, 1);
    Layout->addWidget(Buttons);
    resize(800, 600);
}

TFileViewerForm::~TFileViewerForm() = default;

// Only the part after the last dot counts, lower-cased, so "dump.SQL" gives "SQL" and "a.tar.xml"
// gives "XML". ".json" files get the JavaScript lexer.
QString TFileViewerForm::LanguageOf(const QString& FileName)
{
    const QString Ext = QFileInfo(FileName).suffix().toLower();
    if (Ext == "xml")
        return "XML";
    if (Ext == "json")
        return "JavaScript";
    if (Ext == "sql")
        return "SQL";
    if (Ext == "ini")
        return "Properties";
    if (Ext == "bat")
        return "Batch";
    return {};
}

// A hidden notice reports an empty string, so text left over from an earlier load is never
// returned.
QString TFileViewerForm::Notice() const
{
    return FNotice->isHidden() ? QString() : FNotice->text();
}

bool TFileViewerForm::LoadFile(const QString& FileName)
{
    setWindowTitle(FileName);
    // The old lexer is detached from the editor before it is deleted, so the editor never refers
    // to a freed lexer. The new lexer takes the editor's fixed-width font both as default and for
    // its styles.
    FEditor->setLexer(nullptr);
    delete FLexer;
    FLexer = NewLexer(LanguageOf(FileName), this);
    if (FLexer != nullptr) {
        FLexer->setDefaultFont(FEditor->font());
        FLexer->setFont(FEditor->font());
        FEditor->setLexer(FLexer);
    }
    // The notice is hidden before reading, so a file that loads whole shows none even after an
    // earlier failure.
    FNotice->hide();
    const std::string Name = FileName.toStdString();
    try {
        // QFileInfo reports size 0 for a file that does not exist, so a missing file takes the
        // LoadTextFile path.
        const qint64 Size = QFileInfo(FileName).size();
        std::string Text;
        if (Size > MaxShownBytes) {
            Text = ReadFirstChars(Name, static_cast<int>(MaxShownBytes));
            // With the 8 MiB limit a 20,000,000-byte file shows "Only the first 8 MiB of 20000000
            // bytes are shown."
            FNotice->setText(
                QString("Only the first %1 MiB of %2 bytes are shown.").arg(MaxShownBytes / (1024 * 1024)).arg(Size));
            FNotice->show();
        } else {
            Text = LoadTextFile(Name);
        }
        FEditor->setText(QString::fromStdString(Text));
        return true;
    } catch (const std::exception& E) {
        FEditor->setText(QString());
        FNotice->setText(QString::fromStdString(E.what()));
        FNotice->show();
        return false;
    }
}

// The result of LoadFile is not checked: a failed load still opens the dialog, with the error in
// its notice.
void TFileViewerForm::ShowFile(const QString& FileName, QWidget* Parent)
{
    TFileViewerForm Form(Parent);
    Form.LoadFile(FileName);
    Form.exec();
}

} // namespace quill::ui
