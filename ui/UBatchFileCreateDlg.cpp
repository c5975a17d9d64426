/*
 * Builds the batch dialog: two hidden panels for the source and target logon, three file rows with
 * browse buttons, and OK, schedule and cancel buttons. Both actions first copy the trimmed names
 * into the owned options and run their check, then write the script. OK opens the script in an
 * editor; schedule registers it as a task and shows the task list. Each action closes the dialog
 * only on success. The editor launcher is a replaceable function-local static, and
 * InstallBatchFiles wires the main window's commands and lets the application's creator build this
 * dialog.
 */
#include "ui/UBatchFileCreateDlg.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <exception>

#include "app/UConvertApp.h"
#include "logging/ULog.h"
#include "ui/UMainForm.h"
#include "ui/USaveSessionDlg.h"
#include "ui/UTaskListForm.h"
#include "ui/UQtText.h"

namespace quill::ui {

namespace {

const char* const Caption = "Create Batch File";

// A function-local static, so it exists on first use from any caller; while it holds no function,
// OpenInEditor falls back to external programs.
TBatchFileCreateDlg::TEditorOpener& EditorOpener()
{
    static TBatchFileCreateDlg::TEditorOpener Opener;
    return Opener;
}

// The application's creator, which carries the logon options of the window's logon.
TLogonBatchFileCreator* AppCreator()
{
    // Null when there is no application instance or it is not a TConvertApp, so callers fall back
    // to default options.
    if (!TApp::HasInstance())
        return nullptr;
    auto* App = dynamic_cast<TConvertApp*>(&TApp::GetInstance());
    return App != nullptr ? App->BatchFileCreator() : nullptr;
}

// Options from the application's creator when there is one, else default-constructed options
// without its logon.
std::unique_ptr<TLogonBatchOptions> NewBatchOptions()
{
    if (TLogonBatchFileCreator* Creator = AppCreator())
        return Creator->NewBatchOptions();
    return std::make_unique<TLogonBatchOptions>();
}

// Lets the creator build its dialog as this Qt dialog, parented to whichever window is active when
// it asks.
void RegisterDialogMaker()
{
    TLogonBatchFileCreator::SetDialogMaker([](std::unique_ptr<TLogonBatchOptions> Options) {
        return std::unique_ptr<TBatchFileCreateDialog>(
            new TLogonBatchFileCreateDlg(std::move(Options), QApplication::activeWindow()));
    });
}

} // namespace

TBatchFileCreateDlg::TBatchFileCreateDlg(std::unique_ptr<TLogonBatchOptions> Options, QWidget* Parent)
    : QDialog(Parent), FBatchOptions(std::move(Options))
{
    // A null Options is replaced with default options, so every later dereference of FBatchOptions
    // has an object.
    if (!FBatchOptions)
        FBatchOptions = std::make_unique<TLogonBatchOptions>();
    setObjectName("BatchFileCreateDlg");
    setWindowTitle(Caption);
    FTaskListForm = new TTaskListForm(this);

    // Builds one bordered frame with a bold type label above a wrapping, mouse-selectable option
    // label, and hands both labels back through the reference parameters.
    auto Panel = [this](const char* Name, const char* TypeName, const char* OptionName, QLabel*& Type,
                        QLabel*& OptionText) {
        auto* Frame = new QFrame(this);
        Frame->setObjectName(Name);
        Frame->setFrameShape(QFrame::StyledPanel);
        Type = new QLabel(Frame);
        Type->setObjectName(TypeName);
        QFont Bold = Type->font();
        Bold.setBold(true);
        Type->setFont(Bold);
        OptionText = new QLabel(Frame);
        OptionText->setObjectName(OptionName);
        OptionText->setWordWrap(true);
        OptionText->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* Layout = new QVBoxLayout(Frame);
        Layout->addWidget(Type);
        Layout->addWidget(OptionText);
        return Frame;
    };
    FPnlSourceDB = Panel("pnlSourceDB", "lblSourceDBType", "lblSourceDBOptionString", FLblSourceDBType,
                         FLblSourceDBOptionString);
    FPnlDestDB = Panel("pnlDestDB", "lblDestDBType", "lblDestDBOptionString", FLblDestDBType, FLblDestDBOptionString);

    auto* Grid = new QGridLayout;
    int Row = 0;
    // Each call adds one grid row of label, edit and browse button at Row; Row is captured by
    // reference, so the next call lands one row lower.
    auto FileRow = [this, Grid, &Row](const char* Name, const QString& Label, const QString& Filter, bool Save) {
        auto* Edit = new QLineEdit(this);
        Edit->setObjectName(Name);
        Edit->setMinimumWidth(380);
        auto* Buddy = new QLabel(Label, this);
        Buddy->setBuddy(Edit);
        Edit->setAccessibleName(QString(Label).remove('&'));
        auto* Browse = new QToolButton(this);
        // Name + 3 skips the three-letter prefix, so "edtLogFile" gives "btnBrowseLogFile".
        Browse->setObjectName(QString("btnBrowse") + (Name + 3));
        Browse->setText("...");
        Browse->setAccessibleName("Browse " + QString(Label).remove('&'));
        Browse->setToolTip("Choose the file");
        connect(Browse, &QToolButton::clicked, this, [this, Edit, Label, Filter, Save] {
            QFileDialog Dialog(this, QString(Label).remove('&'), Edit->text(), Filter);
            Dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
            // Only the script row's filter starts with "Shell", so only that save dialog appends
            // .sh to a name typed without a suffix.
            if (Save && Filter.startsWith("Shell"))
                Dialog.setDefaultSuffix("sh");
            if (!Save)
                Dialog.setFileMode(QFileDialog::ExistingFile);
            // Only the first selected file is used; a cancelled dialog leaves the edit unchanged.
            if (Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty())
                Edit->setText(Dialog.selectedFiles().first());
        });
        Grid->addWidget(Buddy, Row, 0);
        Grid->addWidget(Edit, Row, 1);
        Grid->addWidget(Browse, Row, 2);
        ++Row;
        return Edit;
    };
    FEdtSessionFile = FileRow("edtSessionFile", "&Session File", "Session files (*.rif *.rin);;All files (*)", false);
    FEdtLogFile = FileRow("edtLogFile", "&Log File", "Log files (*.log);;All files (*)", true);
    FEdtBatchFile = FileRow("edtBatchFile", "&Batch File", "Shell scripts (*.sh)", true);
    connect(FEdtSessionFile, &QLineEdit::editingFinished, this, [this] {
        // A session chosen by hand proposes its names too, unless the user gave their own.
        if (!FEdtSessionFile->text().isEmpty() && FEdtLogFile->text().isEmpty() && FEdtBatchFile->text().isEmpty())
            SetSessionFile(FEdtSessionFile->text().toStdString());
    });

    auto* Ok = new QPushButton("OK", this);
    Ok->setObjectName("btnOK");
    Ok->setDefault(true);
    // "&&" shows one literal ampersand instead of marking a mnemonic.
    auto* Schedule = new QPushButton("Create && Schedule Task", this);
    Schedule->setObjectName("btnScheduleTask");
    auto* Cancel = new QPushButton("Cancel", this);
    Cancel->setObjectName("btnCancel");
    // Off for both, so focusing Cancel or Schedule does not make them take Enter away from the
    // default OK button.
    Cancel->setAutoDefault(false);
    Schedule->setAutoDefault(false);
    connect(Ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(Schedule, &QPushButton::clicked, this, [this] { btnScheduleTaskClick(); });
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    Buttons->addWidget(Ok);
    Buttons->addWidget(Schedule);
    Buttons->addWidget(Cancel);

    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FPnlSourceDB);
    Layout->addWidget(FPnlDestDB);
    Layout->addLayout(Grid);
    Layout->addStretch(1);
    Layout->addLayout(Buttons);
    // The logon panels stay hidden until FillLogonLabels finds a type name to show.
    FPnlSourceDB->hide();
    FPnlDestDB->hide();
}

TBatchFileCreateDlg::~TBatchFileCreateDlg() = default;

void TBatchFileCreateDlg::SetSessionFile(const std::string& FileName)
{
    FEdtSessionFile->setText(Q(FileName));
    // The log and script names are always re-derived, overwriting whatever the edits held.
    FEdtLogFile->setText(Q(TBatchOptions::DeriveLogFile(FileName)));
    FEdtBatchFile->setText(Q(TBatchOptions::DeriveBatchFile(FileName)));
}

void TBatchFileCreateDlg::ShowError(const QString& Text)
{
    QMessageBox::warning(this, Caption, Text);
}

bool TBatchFileCreateDlg::ValidateInput()
{
    // The trimmed names go into the options before Validate, so the check and the later
    // CreateBatchFile see the same values.
    FBatchOptions->FSessionFile = FEdtSessionFile->text().trimmed().toStdString();
    FBatchOptions->FLogFile = FEdtLogFile->text().trimmed().toStdString();
    FBatchOptions->FBatchFile = FEdtBatchFile->text().trimmed().toStdString();
    if (FBatchOptions->Validate())
        return true;
    ShowError(Q(FBatchOptions->FErrorMessage));
    // Focus goes to the first empty name in form order; when all are filled the failure lies
    // elsewhere and focus is not moved.
    QLineEdit* Focus = FBatchOptions->FSessionFile.empty() ? FEdtSessionFile
                       : FBatchOptions->FLogFile.empty()   ? FEdtLogFile
                       : FBatchOptions->FBatchFile.empty() ? FEdtBatchFile
                                                           : nullptr;
    if (Focus != nullptr)
        Focus->setFocus();
    return false;
}

bool TBatchFileCreateDlg::btnOKClick()
{
    if (!ValidateInput())
        return false;
    // Any std::exception from writing is shown and the dialog stays open; only a written file
    // reaches accept.
    try {
        FBatchOptions->CreateBatchFile();
    } catch (const std::exception& E) {
        QMessageBox::critical(this, Caption, Q(E.what()));
        return false;
    }
    const QString File = Q(FBatchOptions->FBatchFile);
    QMessageBox::information(this, Caption, "File " + File + " Created.");
    // OpenInEditor only logs when no editor starts, so the dialog still closes after a successful
    // write.
    OpenInEditor(File);
    accept();
    return true;
}

bool TBatchFileCreateDlg::btnScheduleTaskClick()
{
    if (!ValidateInput())
        return false;
    // Without cron a script made for a task would only be litter: say so before writing.
    try {
        FTaskListForm->Crontab().CheckAvailable();
    } catch (const std::exception& E) {
        QMessageBox::critical(this, Caption, Q(E.what()));
        return false;
    }
    try {
        FBatchOptions->CreateBatchFile();
    } catch (const std::exception& E) {
        QMessageBox::critical(this, Caption, Q(E.what()));
        return false;
    }
    // The task gets the script's absolute path, and the task list runs modally before this dialog
    // closes.
    FTaskListForm->NewTask(Q(TCrontab::AbsoluteScript(FBatchOptions->FBatchFile)));
    FTaskListForm->exec();
    accept();
    return true;
}

void TBatchFileCreateDlg::SetEditorOpener(TEditorOpener Opener)
{
    EditorOpener() = std::move(Opener);
}

void TBatchFileCreateDlg::OpenInEditor(const QString& FileName)
{
    // A set opener replaces the whole search below.
    if (EditorOpener()) {
        EditorOpener()(FileName);
        return;
    }
    // xdg-open is tried only when it is found on PATH; a failed start falls through to the
    // environment editors.
    if (!QStandardPaths::findExecutable("xdg-open").isEmpty() && QProcess::startDetached("xdg-open", {FileName}))
        return;
    // $VISUAL is tried before $EDITOR; an unset or empty variable is skipped, and the value is
    // started as a single program name with the file as its only argument.
    for (const char* Variable : {"VISUAL", "EDITOR"}) {
        const char* Editor = std::getenv(Variable);
        if (Editor != nullptr && *Editor != '\0' && QProcess::startDetached(Editor, {FileName}))
            return;
    }
    // Reached only when every way failed; the failure is logged, not shown.
    TLog::Logger().Info("No editor to open " + FileName.toStdString() + " (neither xdg-open nor $VISUAL).");
}

void TLogonBatchFileCreateDlg::FillLogonLabels()
{
    const std::string SourceType = FBatchOptions->GetSourceTypeName();
    const std::string DestType = FBatchOptions->GetDestTypeName();
    // An empty type name leaves the label empty, and below the whole panel is hidden.
    FLblSourceDBType->setText(SourceType.empty() ? QString() : Q(SourceType) + " (Source DB)");
    FLblDestDBType->setText(DestType.empty() ? QString() : Q(DestType) + " (Target DB)");
    FLblSourceDBOptionString->setText(Q(FBatchOptions->GetSourceOptionText()));
    FLblDestDBOptionString->setText(Q(FBatchOptions->GetDestOptionText()));
    FPnlSourceDB->setVisible(!SourceType.empty());
    FPnlDestDB->setVisible(!DestType.empty());
}

void TLogonBatchFileCreateDlg::ShowDialog()
{
    FillLogonLabels();
    // Sized to the filled labels before centring, so the centre is computed from the final size.
    adjustSize();
    // screen() can return null, in which case the dialog keeps its position.
    if (QScreen* Screen = screen())
        move(Screen->availableGeometry().center() - rect().center());
    exec();
}

void ShowBatchFileDialogFor(QWidget* Parent, const QString& SessionFile)
{
    // On the stack and modal: ShowDialog returns only after the dialog has closed, before Dialog
    // goes out of scope.
    TLogonBatchFileCreateDlg Dialog(NewBatchOptions(), Parent);
    // Setting the session first fills the derived log and script names before the labels are
    // shown.
    Dialog.SetSessionFile(SessionFile.toStdString());
    Dialog.ShowDialog();
}

void InstallBatchFiles(TMainForm& Form)
{
    // Two routes open the dialog: the creator builds it through the registered maker, and the save
    // dialog's hook opens it for a given session.
    RegisterDialogMaker();
    SetBatchFileDialogHook([](const std::string& SessionFile) {
        ShowBatchFileDialogFor(QApplication::activeWindow(), QString::fromStdString(SessionFile));
    });
    // Form is captured by reference, so these handlers rely on the main form outliving them.
    Form.SetCommandHandler("actCreateBatchFile", [&Form] {
        // With an application creator its Execute takes over; only without one is a dialog with
        // default options shown here.
        if (TLogonBatchFileCreator* Creator = AppCreator()) {
            Creator->Execute();
            return;
        }
        TLogonBatchFileCreateDlg Dialog(NewBatchOptions(), &Form);
        Dialog.ShowDialog();
    });
    Form.SetCommandHandler("actScheduledTasks", [&Form] {
        TTaskListForm List(&Form);
        List.exec();
    });
}

} // namespace quill::ui
