#pragma once
// A UI package finds, by component name (objectName), the controls that one kind of options
// needs on a page, and keeps references to them (the page owns them).
//
// A page that lacks a required control, or has it with another control class, is a
// programming fault: binding raises "Can not find '<name>' in '<page>'" or the invalid cast
// error, and the wizard is not built.
#include <QObject>
#include <QString>
#include <string>

#include "platform/UQuillError.h"
#include "ui/UFindComponent.h"

class QWidget;

namespace quill::ui {

// A component of the expected name but of another control class.
class EInvalidCast : public EQuillError {
public:
    using EQuillError::EQuillError;
};

[[noreturn]] void RaiseInvalidComponentClass(const QObject& Owner, const QObject& Found, const char* Expected);
// "Cast Error: " + Declared + " to " + Target + ", Real type: " + Actual.
[[noreturn]] void RaiseCastError(const std::string& Declared, const std::string& Target, const std::string& Actual);

class TUIPackage {
public:
    virtual ~TUIPackage() = default;
    TUIPackage() = default;
    TUIPackage(const TUIPackage&) = delete;
    TUIPackage& operator=(const TUIPackage&) = delete;

    // Finds the package's controls among the children of Owner (a page).
    virtual void Bind(QWidget& Owner) = 0;
    virtual std::string ClassName() const { return "TUIPackage"; }

protected:
    // The child of Owner named Name; raises "Can not find ..." when there is none and the
    // invalid cast error when it is not a T.
    template <typename T>
    static T* FindRequired(const QObject& Owner, const QString& Name)
    {
        QObject* Found = FindNamed(Owner, Name);
        if (Found == nullptr)
            RaiseComponentNotFound(Owner, Name);
        return Checked<T>(Owner, *Found);
    }
    // As FindRequired, but a missing child gives nullptr (a child of another class still raises).
    template <typename T>
    static T* FindOptional(const QObject& Owner, const QString& Name)
    {
        QObject* Found = FindNamed(Owner, Name);
        return Found == nullptr ? nullptr : Checked<T>(Owner, *Found);
    }

private:
    static QObject* FindNamed(const QObject& Owner, const QString& Name);
    template <typename T>
    static T* Checked(const QObject& Owner, QObject& Found)
    {
        T* Typed = qobject_cast<T*>(&Found);
        if (Typed == nullptr)
            RaiseInvalidComponentClass(Owner, Found, T::staticMetaObject.className());
        return Typed;
    }
};

// The package of one part of a session (source, destination, field map, ...). Binds nothing
// itself.
class TPartUIPackage : public TUIPackage {
public:
    void Bind(QWidget&) override {}
    std::string ClassName() const override { return "TPartUIPackage"; }
};

// Downcasts a package; a package of another class raises "Cast Error: <Declared> to
// <T's class name>, Real type: <its class name>". Null stays null.
template <typename T, typename TFrom>
T* UIPackageCast(TFrom* Package, const std::string& Declared, const std::string& Target)
{
    if (Package == nullptr)
        return nullptr;
    T* Typed = dynamic_cast<T*>(Package);
    if (Typed == nullptr)
        RaiseCastError(Declared, Target, Package->ClassName());
    return Typed;
}

} // namespace quill::ui
