#pragma once
// "Sql Message": the outcome of a statement run (a table creation) and the statements that ran.
#include <QDialog>

class QLabel;
class QPushButton;
class QsciScintilla;

namespace quill::ui {

class TSqlMessageForm : public QDialog {
    Q_OBJECT
public:
    explicit TSqlMessageForm(QWidget* Parent = nullptr);

    // The statements, shown read-only with SQL highlighting.
    void SetSql(const QString& Sql);
    // The outcome, in red when it is an error.
    void SetMessage(const QString& Text, bool IsError);

    QString Sql() const;
    QString Message() const;
    bool IsError() const { return FIsError; }

private:
    QLabel* FMessage;
    QsciScintilla* FSql;
    QPushButton* FClose;
    bool FIsError = false;
};

// A read-only-capable SQL editor with the SQL lexer, in the window's fixed-width font.
QsciScintilla* CreateSqlEditor(const QString& Name, QWidget* Parent);

} // namespace quill::ui
