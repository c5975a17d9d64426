/*
 * Builds and throws the EQuillError that FindComponentOrRaise raises for a missing child.
 */
#include "ui/UFindComponent.h"

namespace quill::ui {

void RaiseComponentNotFound(const QObject& Owner, const QString& Name)
{
    throw EQuillError("Can not find '" + Name.toStdString() + "' in '" + Owner.objectName().toStdString() + "'");
}

} // namespace quill::ui
