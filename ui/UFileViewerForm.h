#pragma once
// A read-only view of a text file (an SQL script the import wrote, a session or log file), with
// highlighting chosen by the file's extension.
#include <QDialog>
#include <QString>

class QLabel;
class QsciScintilla;
class QsciLexer;

namespace quill::ui {

class TFileViewerForm : public QDialog {
    Q_OBJECT
public:
    // Files above this many bytes show only their start (the view would freeze on them).
    static constexpr qint64 MaxShownBytes = 8 * 1024 * 1024;

    explicit TFileViewerForm(QWidget* Parent = nullptr);
    ~TFileViewerForm() override;

    // Loads FileName into the view (caption: its name). False with a message in the view's
    // notice when it cannot be read.
    bool LoadFile(const QString& FileName);
    // Loads the file and shows the form modally.
    static void ShowFile(const QString& FileName, QWidget* Parent = nullptr);

    // The lexer's language for a file name ("XML", "JavaScript", "SQL", "Properties", "Batch"),
    // empty for plain text.
    static QString LanguageOf(const QString& FileName);

    QsciScintilla* Editor() const { return FEditor; }
    QString Notice() const;

private:
    QsciScintilla* FEditor;
    QLabel* FNotice;
    QsciLexer* FLexer = nullptr;
};

} // namespace quill::ui
