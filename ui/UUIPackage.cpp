#include "ui/UUIPackage.h"

namespace quill::ui {

void RaiseInvalidComponentClass(const QObject& Owner, const QObject& Found, const char* Expected)
{
    throw EInvalidCast("Invalid class typecast: '" + Found.objectName().toStdString() + "' in '" +
                       Owner.objectName().toStdString() + "' is a " + Found.metaObject()->className() + ", not a " +
                       Expected);
}

void RaiseCastError(const std::string& Declared, const std::string& Target, const std::string& Actual)
{
    throw EQuillError("Cast Error: " + Declared + " to " + Target + ", Real type: " + Actual);
}

QObject* TUIPackage::FindNamed(const QObject& Owner, const QString& Name)
{
    // Any class: the class is checked separately, so a wrong class is not reported as missing.
    return Owner.findChild<QObject*>(Name);
}

} // namespace quill::ui
