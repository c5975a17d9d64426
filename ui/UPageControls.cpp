/*
 * Provides helpers the wizard pages use to build controls: a name edit with a browse button, a
 * conversion of pipe-separated filters into the file dialog's form, labels that name their inputs,
 * and a guard that turns exceptions into message boxes. NewNameEdit uses QtFileFilter for its
 * dialog filter and TEnabledFollower to tie the button's enabled state to the edit's.
 */
#include "ui/UPageControls.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <QToolButton>
#include <exception>

namespace quill::ui {

namespace {

// Keeps a companion widget enabled exactly when the watched widget is.
class TEnabledFollower : public QObject {
public:
    // Parented to the follower, so the filter is deleted with the button it drives.
    explicit TEnabledFollower(QWidget* Follower) : QObject(Follower), FFollower(Follower) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::EnabledChange)
            FFollower->setEnabled(static_cast<QWidget*>(Watched)->isEnabled());
        // Returning false lets the event go on to the watched widget unchanged.
        return false;
    }

private:
    QWidget* FFollower;
};

} // namespace

QString QtFileFilter(const QString& Filter)
{
    const QStringList Parts = Filter.split('|');
    QStringList Result;
    // Parts are taken in pairs of description and masks, and a trailing part without masks is
    // dropped: "Text|*.txt|Orphan" yields only "Text (*.txt)", and an empty Filter yields an empty
    // string.
    for (qsizetype i = 0; i + 1 < Parts.size(); i += 2) {
        QString Desc = Parts[i];
        const qsizetype Paren = Desc.indexOf('(');
        if (Paren >= 0)
            Desc = Desc.left(Paren);
        // Empty masks from doubled separators are skipped and each mask is trimmed, so "*.a;;*.b"
        // becomes "*.a *.b".
        QStringList Masks = Parts[i + 1].split(';', Qt::SkipEmptyParts);
        for (QString& M : Masks)
            M = M.trimmed();
        Result << Desc.trimmed() + " (" + Masks.join(' ') + ")";
    }
    return Result.join(";;");
}

QLineEdit* NewNameEdit(QWidget* Parent, const QString& Name, TNameEditKind Kind, QWidget*& Row, const QString& Filter,
                       const QString& DefaultExt)
{
    Row = new QWidget(Parent);
    Row->setObjectName(Name + "Row");
    auto* Layout = new QHBoxLayout(Row);
    Layout->setContentsMargins(0, 0, 0, 0);
    auto* Edit = new QLineEdit(Row);
    Edit->setObjectName(Name);
    auto* Browse = new QToolButton(Row);
    Browse->setObjectName(Name + "Browse");
    Browse->setText("...");
    Browse->setAccessibleName("Browse");
    Browse->setToolTip(Kind == TNameEditKind::Folder ? "Choose a folder" : "Choose a file");
    Layout->addWidget(Edit, 1);
    Layout->addWidget(Browse);
    const QString QtFilter = QtFileFilter(Filter);
    // The lambda copies the filter and the extension, and its context object is Edit, so the
    // connection ends when the edit is destroyed.
    QObject::connect(Browse, &QToolButton::clicked, Edit, [Edit, Kind, QtFilter, DefaultExt] {
        const QString Start = Edit->text().trimmed();
        QString Chosen;
        switch (Kind) {
        case TNameEditKind::OpenFile: Chosen = QFileDialog::getOpenFileName(Edit, {}, Start, QtFilter); break;
        case TNameEditKind::SaveFile:
            Chosen = QFileDialog::getSaveFileName(Edit, {}, Start, QtFilter);
            // The extension is added only when the name has none: "out" with DefaultExt "csv"
            // becomes "out.csv", while "out.txt" stays as it is.
            if (!Chosen.isEmpty() && !DefaultExt.isEmpty() && QFileInfo(Chosen).suffix().isEmpty())
                Chosen += "." + DefaultExt;
            break;
        case TNameEditKind::Folder: Chosen = QFileDialog::getExistingDirectory(Edit, {}, Start); break;
        }
        // A cancelled dialog gives an empty name; a choice is also dropped when the edit is
        // disabled or read-only, so browsing cannot change a name the user cannot type.
        if (!Chosen.isEmpty() && Edit->isEnabled() && !Edit->isReadOnly())
            Edit->setText(Chosen);
    });
    // The button follows the edit: a disabled name edit cannot be changed by browsing either.
    Edit->installEventFilter(new TEnabledFollower(Browse));
    return Edit;
}

QLabel* NewLabel(QWidget* Parent, const QString& Name, const QString& Caption, QWidget* Input)
{
    auto* Label = new QLabel(Caption, Parent);
    Label->setObjectName(Name);
    if (Input != nullptr) {
        Label->setBuddy(Input);
        // An accessible name that is already set is kept; otherwise the trimmed caption is used,
        // so "Save To: " gives "Save To:".
        if (Input->accessibleName().isEmpty())
            Input->setAccessibleName(Caption.trimmed());
    }
    return Label;
}

bool RunGuarded(QWidget* Near, const std::function<void()>& Work)
{
    try {
        Work();
        return true;
    } catch (const std::exception& E) {
        QWidget* Window = Near != nullptr ? Near->window() : nullptr;
        QMessageBox::critical(Window, Window != nullptr ? Window->windowTitle() : QString(),
                              QString::fromUtf8(E.what()));
        return false;
    }
}

} // namespace quill::ui
