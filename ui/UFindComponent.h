#pragma once
// Finds a control of a window by its component name (objectName). A window that lacks one of
// the controls its code relies on is a programming fault, reported with the names of both.
#include <QObject>
#include <QString>

#include "platform/UQuillError.h"

namespace quill::ui {

// "Can not find '<Name>' in '<owner's objectName>'".
[[noreturn]] void RaiseComponentNotFound(const QObject& Owner, const QString& Name);

// The child of Owner (at any depth) named Name that is a T; raises the message above when there
// is none, also when the child of that name has another class.
template <typename T>
T* FindComponentOrRaise(const QObject& Owner, const QString& Name)
{
    T* Found = Owner.findChild<T*>(Name);
    if (Found == nullptr)
        RaiseComponentNotFound(Owner, Name);
    return Found;
}

} // namespace quill::ui
