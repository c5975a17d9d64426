#pragma once
// Small building blocks of the wizard pages: a file or folder name edit with its browse button,
// file dialog filters written as "Description|masks|Description|masks", labels tied to their
// inputs for assistive technology.
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QWidget;

namespace quill::ui {

enum class TNameEditKind : unsigned char { OpenFile, SaveFile, Folder };

// "RDF files (*.ttl;*n3)|*.ttl;*.n3|All files (*.*)|*.*" becomes the dialog's own form,
// "RDF files (*.ttl *.n3);;All files (*.*)": each description keeps its text before the
// parenthesis and gets the masks that really apply.
QString QtFileFilter(const QString& Filter);

// A line edit named Name with a "..." button (named Name + "Browse", accessible name "Browse")
// beside it in a row widget, which the caller lays out. The button opens the file or folder
// dialog and puts the choice into the edit (a user edit like any other). DefaultExt is added to
// a saved file name without extension.
QLineEdit* NewNameEdit(QWidget* Parent, const QString& Name, TNameEditKind Kind, QWidget*& Row,
                       const QString& Filter = {}, const QString& DefaultExt = {});

// A label named Name with Caption, the buddy of Input (so a screen reader names the input).
QLabel* NewLabel(QWidget* Parent, const QString& Name, const QString& Caption, QWidget* Input = nullptr);

// Runs Work for a user action; an error it raises is shown in a message box over Near's window
// instead of unwinding into the event loop. False when it failed.
bool RunGuarded(QWidget* Near, const std::function<void()>& Work);

} // namespace quill::ui
