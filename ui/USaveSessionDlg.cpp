/*
 * Implements the "Save Session" dialog and the window-side dialogs that the session manager calls.
 * The dialog edits a file name. Browse can fill that name from a save file dialog whose Qt filter
 * is built from the session's "Description|*.ext" filter. Confirm checks the name with
 * TSessionManager::CheckSessionFileName, then stores it and accepts. A single batch file hook,
 * kept in a function-local static, decides whether the second button is shown, and
 * ShowBatchFileDialog calls it. InstallSessionDialogs gives one static TWindowSessionDialogs to
 * the application and withdraws it when the main form is destroyed.
 */
#include "ui/USaveSessionDlg.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/UConvertApp.h"
#include "engine/UConvertSession.h"
#include "ui/UMainForm.h"
#include "ui/UQtText.h"

namespace quill::ui {

namespace {

// The hook is a function-local static, so it is constructed on first use, whichever of the setter,
// the query or the caller runs first.
TBatchFileDialogHook& BatchHook()
{
    static TBatchFileDialogHook Hook;
    return Hook;
}

} // namespace

void SetBatchFileDialogHook(TBatchFileDialogHook Hook)
{
    BatchHook() = std::move(Hook);
}

bool HasBatchFileDialogHook()
{
    // An empty std::function converts to false, so setting an empty hook counts as having none.
    return static_cast<bool>(BatchHook());
}

QString TSaveSessionDlg::QtFilter(const std::string& Filter)
{
    // Parts are taken in pairs of description and patterns; for example "Sessions|*.a;*.b" gives
    // "Sessions (*.a *.b);;All files (*)". A lone trailing part fails I + 1 < size and is dropped,
    // and an empty filter yields only "All files (*)".
    const QStringList Parts = Q(Filter).split('|');
    QStringList Result;
    for (int I = 0; I + 1 < Parts.size(); I += 2) {
        const QString Patterns = QString(Parts[I + 1]).replace(';', ' ');
        // A description that already contains '(' is kept as it is, so its patterns are not shown
        // twice.
        Result << (Parts[I].contains('(') ? Parts[I] : Parts[I] + " (" + Patterns + ")");
    }
    Result << "All files (*)";
    return Result.join(";;");
}

TSaveSessionDlg::TSaveSessionDlg(TConvertSession& Session, bool CanMakeBatchFile, QWidget* Parent)
    : QDialog(Parent), FSession(Session), FName(new QLineEdit(this)),
      FBatch(new QPushButton("Save && Make Batch File", this))
{
    setObjectName("SaveSessionDlg");
    setWindowTitle("Save Session");
    auto* Label = new QLabel(Q(TSessionManager::SaveDialogLabel(Session)), this);
    Label->setObjectName("lblSession");
    Label->setWordWrap(true);
    Label->setBuddy(FName);
    FName->setObjectName("edtFileName");
    FName->setAccessibleName("Session File");
    FName->setText(Q(Session.FileName()));
    FName->setMinimumWidth(420);
    auto* BrowseButton = new QToolButton(this);
    BrowseButton->setObjectName("btnBrowse");
    BrowseButton->setText("...");
    BrowseButton->setAccessibleName("Choose Session File");
    auto* Ok = new QPushButton("OK", this);
    Ok->setObjectName("btnOK");
    Ok->setDefault(true);
    FBatch->setObjectName("btnSaveAndMakeBatch");
    // The caller passes whether a batch hook is set, so without one only "OK" and "Cancel" are
    // visible.
    FBatch->setVisible(CanMakeBatchFile);
    auto* Cancel = new QPushButton("Cancel", this);
    Cancel->setObjectName("btnCancel");

    auto* NameRow = new QHBoxLayout;
    NameRow->addWidget(FName, 1);
    NameRow->addWidget(BrowseButton);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    Buttons->addWidget(Ok);
    Buttons->addWidget(FBatch);
    Buttons->addWidget(Cancel);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(Label);
    Layout->addLayout(NameRow);
    Layout->addStretch(1);
    Layout->addLayout(Buttons);

    // Both accepting buttons go through Confirm, so the dialog never closes as Accepted without a
    // checked name.
    connect(BrowseButton, &QToolButton::clicked, this, [this] { Browse(); });
    connect(Ok, &QPushButton::clicked, this, [this] { Confirm(false); });
    connect(FBatch, &QPushButton::clicked, this, [this] { Confirm(true); });
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TSaveSessionDlg::Browse()
{
    QFileDialog Dialog(this, "Save Session", FName->text(), QtFilter(FSession.FileFilter()));
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    Dialog.setDefaultSuffix(Q(FSession.DefaultExt()));
    // The file dialog does not ask about overwriting; the chosen name only goes into the edit and
    // is checked when a button is pressed.
    Dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Only the first selected file is used; a cancelled file dialog leaves the edit unchanged.
    if (Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty())
        FName->setText(Dialog.selectedFiles().first());
}

void TSaveSessionDlg::Confirm(bool MakeBatch)
{
    std::string FileName;
    std::string Message;
    // On refusal, Message explains why, the dialog stays open and focus returns to the edit.
    if (!TSessionManager::CheckSessionFileName(FName->text().toStdString(), FSession.DefaultExt(), FileName, Message)) {
        QMessageBox::information(this, QApplication::applicationDisplayName(), Q(Message));
        FName->setFocus();
        return;
    }
    // The results are stored only after a successful check and before accept() ends exec().
    FFileName = FileName;
    FMakeBatchFile = MakeBatch;
    accept();
}

bool TWindowSessionDialogs::AskYesNo(const std::string& Question)
{
    return QMessageBox::question(QApplication::activeWindow(), QApplication::applicationDisplayName(), Q(Question),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

bool TWindowSessionDialogs::ExecuteSaveDialog(TConvertSession& Session, std::string& FileName, bool& MakeBatchFile)
{
    TSaveSessionDlg Dialog(Session, HasBatchFileDialogHook(), QApplication::activeWindow());
    // A non-empty FileName from the caller replaces the session's name that the constructor put in
    // the edit; the edit is found by its object name.
    if (!FileName.empty())
        Dialog.findChild<QLineEdit*>("edtFileName")->setText(Q(FileName));
    // When the dialog is cancelled, FileName and MakeBatchFile are left as the caller passed them.
    if (Dialog.exec() != QDialog::Accepted)
        return false;
    FileName = Dialog.FileName();
    MakeBatchFile = Dialog.MakeBatchFile();
    return true;
}

void TWindowSessionDialogs::ShowBatchFileDialog(const std::string& SessionFile)
{
    // Without a hook this does nothing.
    if (HasBatchFileDialogHook())
        BatchHook()(SessionFile);
}

void InstallSessionDialogs(TMainForm& Form)
{
    // Nothing is installed unless an application instance exists and it is a TConvertApp.
    auto* App = TApp::HasInstance() ? dynamic_cast<TConvertApp*>(&TApp::GetInstance()) : nullptr;
    if (App == nullptr)
        return;
    // A single static instance serves every call; the application holds only a pointer to it.
    static TWindowSessionDialogs Dialogs;
    App->SetSessionDialogs(&Dialogs);
    // When the form is destroyed, the pointer is cleared if the application still exists, so the
    // session manager stops using the window's dialogs.
    QObject::connect(&Form, &QObject::destroyed, [App] {
        if (TApp::HasInstance())
            App->SetSessionDialogs(nullptr);
    });
}

} // namespace quill::ui
