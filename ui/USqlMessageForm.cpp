/*
 * Builds the "Sql Message" dialog: a word-wrapped, mouse-selectable label for the outcome above a
 * read-only SQL editor, with a default Close button that accepts the dialog. The editor comes from
 * CreateSqlEditor, the shared helper for SQL editors, and gets stretch factor 1 so it takes the
 * dialog's extra height. SetMessage and SetSql fill the two parts, and Sql and Message read them
 * back.
 */
#include "ui/USqlMessageForm.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quill::ui {

// The lexer is parented to the editor, so it lives as long as the editor. Both margins get width
// zero so no line numbers or symbols show, and wrapping is off so long statements scroll sideways.
QsciScintilla* CreateSqlEditor(const QString& Name, QWidget* Parent)
{
    auto* Editor = new QsciScintilla(Parent);
    Editor->setObjectName(Name);
    auto* Lexer = new QsciLexerSQL(Editor);
    const QFont Fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    Lexer->setDefaultFont(Fixed);
    Lexer->setFont(Fixed);
    Editor->setLexer(Lexer);
    Editor->setUtf8(true);
    Editor->setMarginWidth(0, 0);
    Editor->setMarginWidth(1, 0);
    Editor->setWrapMode(QsciScintilla::WrapNone);
    return Editor;
}

TSqlMessageForm::TSqlMessageForm(QWidget* Parent) : QDialog(Parent)
{
    setObjectName("TSqlMessageForm");
    setWindowTitle("Sql Message");
    FMessage = new QLabel(this);
    FMessage->setObjectName("txtMessage");
    FMessage->setWordWrap(true);
    FMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FSql = CreateSqlEditor("edtSql", this);
    FSql->setReadOnly(true);
    FSql->setAccessibleName("SQL");
    FClose = new QPushButton("Close", this);
    FClose->setObjectName("btnClose");
    FClose->setDefault(true);
    connect(FClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(FClose);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FMessage);
    Layout->addWidget(FSql, 1);
    Layout->addLayout(Buttons);
    resize(640, 360);
}

void TSqlMessageForm::SetSql(const QString& Sql)
{
    FSql->setText(Sql);
}

void TSqlMessageForm::SetMessage(const QString& Text, bool IsError)
{
    FIsError = IsError;
    FMessage->setText(Text);
    QPalette Palette = FMessage->palette();
    // The non-error colour comes from the dialog's palette, not the label's, so a red left by an
    // earlier error call is undone.
    Palette.setColor(QPalette::WindowText, IsError ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    FMessage->setPalette(Palette);
    FMessage->setAccessibleDescription(Text);
}

QString TSqlMessageForm::Sql() const
{
    return FSql->text();
}

QString TSqlMessageForm::Message() const
{
    return FMessage->text();
}

} // namespace quill::ui
