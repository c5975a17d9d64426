/*
 * Lets the user pick an RDF file and preview it as "S-P-O" rows or as "Relational" rows of one
 * class. TRdfSourceUIPackage finds the page's controls. TRdfFileReading parses a file on a worker
 * thread and hands a ticketed result back on the window's thread. TRdfSourceView drives loading,
 * the data mode, the class box and the preview grid, and TRdfSourceController copies between the
 * view and TRdfSourceOptions. Choices made while a file is still loading are held in FWantedMode
 * and FWantedClass and applied once Loaded receives the matching result.
 */
#include "ui/URdfSourceController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableWidget>
#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>

#include "rdf/URdfFileStruct.h"
#include "rdf/URdfFileStructCache.h"
#include "rdf/URdfReader.h"
#include "rdf/URdfSourceOptions.h"
#include "text/UFileLineCountCache.h"
#include "text/UFileUtils.h"
#include "ui/UQtText.h"

namespace quill::ui {

namespace {

const char* const DataModes[] = {"S-P-O", "Relational"};

} // namespace

// ---------------------------------------------------------------- TRdfSourceUIPackage

void TRdfSourceUIPackage::Bind(QWidget& Owner)
{
    // In a 1-to-1 set the file edit must exist; other set types take the name through
    // SetSourceFile and keep the edit, if any, disabled.
    if (FSetType == SetType1To1) {
        FFileLabel = FindOptional<QLabel>(Owner, "lblDataFile");
        FFileEdit = FindRequired<QLineEdit>(Owner, "edtDataFile");
    } else {
        FFileLabel = FindOptional<QLabel>(Owner, "lblDataFile");
        FFileEdit = FindOptional<QLineEdit>(Owner, "edtDataFile");
        if (FFileEdit != nullptr)
            FFileEdit->setEnabled(false);
    }
    FDataModeGroup = FindRequired<QGroupBox>(Owner, "rgDataViewAs");
    FDataModeButtons = FDataModeGroup->findChild<QButtonGroup*>();
    // The mode buttons are the group box's QButtonGroup child; without one the binding fails as if
    // the box were missing.
    if (FDataModeButtons == nullptr)
        RaiseComponentNotFound(Owner, "rgDataViewAs");
    FClassLabel = FindOptional<QLabel>(Owner, "lblRdfClassType");
    FClassBox = FindRequired<QComboBox>(Owner, "cbbRdfClassType");
    FFileText = FindRequired<QPlainTextEdit>(Owner, "edtFileData");
    FGrid = FindRequired<QTableWidget>(Owner, "grdData");
}

// ---------------------------------------------------------------- TRdfFileReading

struct TRdfFileReading::TShared {
    std::mutex Lock;
    // Cleared by the destructor; a worker that finds it false drops its result.
    bool Alive = true;
    bool Running = false; // touched on the window thread only
    // Counts every Start, so tickets begin at 1 and a PendingTicket of 0 means no request waits.
    uint64_t LastTicket = 0;
    uint64_t PendingTicket = 0;
    std::string PendingFile;
};

// FShared is held by shared pointer so each worker thread keeps it alive after this object is
// gone.
TRdfFileReading::TRdfFileReading() : FShared(std::make_shared<TShared>()) {}

TRdfFileReading::~TRdfFileReading()
{
    // A parse under way is not waited for: it finishes on its own and its result is dropped.
    const std::lock_guard<std::mutex> Guard(FShared->Lock);
    FShared->Alive = false;
}

uint64_t TRdfFileReading::Start(const std::string& FileName)
{
    // A newer Start replaces a request still waiting: with A running, Start(B) then Start(C)
    // leaves only C, ticket 3, to run after A.
    FShared->PendingTicket = ++FShared->LastTicket;
    FShared->PendingFile = FileName;
    RunNext();
    return FShared->LastTicket;
}

bool TRdfFileReading::Busy() const
{
    return FShared->Running || FShared->PendingTicket != 0;
}

void TRdfFileReading::RunNext()
{
    // One parse at a time; the waiting request starts when the running one's result arrives.
    if (FShared->Running || FShared->PendingTicket == 0)
        return;
    const uint64_t Ticket = FShared->PendingTicket;
    const std::string FileName = FShared->PendingFile;
    FShared->PendingTicket = 0;
    FShared->Running = true;
    // The thread copies Shared rather than relying on this, so it may outlive the reading object;
    // it is detached and never joined.
    std::thread([Shared = FShared, Receiver = this, Ticket, FileName] {
        TRdfFileReadResult Result = Read(FileName);
        Result.Ticket = Ticket;
        // The lock is held from the Alive check through posting, so the destructor, which takes
        // the same lock, either comes before the check and the result is dropped, or waits until
        // the post is done.
        const std::lock_guard<std::mutex> Guard(Shared->Lock);
        if (!Shared->Alive)
            return;
        // Queued to Receiver, so OnDone and RunNext run on Receiver's thread, the only thread that
        // touches Running.
        QMetaObject::invokeMethod(
            Receiver,
            [Receiver, Result = std::move(Result)] {
                Receiver->FShared->Running = false;
                if (Receiver->OnDone)
                    Receiver->OnDone(Result);
                Receiver->RunNext();
            },
            Qt::QueuedConnection);
    }).detach();
}

TRdfFileReadResult TRdfFileReading::Read(const std::string& FileName)
{
    TRdfFileReadResult Result;
    Result.FileName = FileName;
    try {
        // The reader's own checks first, so that the page says what a run would say.
        TRdfReader Probe;
        Probe.SetFileName(FileName);
        Result.FileStruct = TRdfFileStructCache::GetFileStruct(FileName);
        Result.FileText = GetFilePreviewText(FileName, TFileLineCountCache::GetLineCount(FileName));
    } catch (const std::exception& E) {
        // On failure the result carries only the file name and the error text; callers test
        // FileStruct to tell the cases apart.
        Result.FileStruct.reset();
        Result.Error = E.what();
    }
    return Result;
}

// ---------------------------------------------------------------- TRdfSourceView

TRdfSourceView::TRdfSourceView(TRdfSourceUIPackage& Package) : FPackage(&Package)
{
    FReading.OnDone = [this](const TRdfFileReadResult& Result) { Loaded(Result); };
    RegisterEvent(FPackage->FDataModeButtons, "OnClick", &QButtonGroup::idClicked,
                  [this](TSender) { DataModeClicked(); });
    RegisterEvent(FPackage->FClassBox, "OnChange", &QComboBox::currentIndexChanged,
                  [this](TSender) { ApplyClassType(); });
    if (FPackage->FFileEdit != nullptr)
        RegisterEvent(FPackage->FFileEdit, "OnChange", &QLineEdit::textChanged, [this](TSender) { FileChanged(); });
}

TRdfSourceView::~TRdfSourceView()
{
    // Gives back the override cursor if the view is destroyed while busy.
    SetBusy(false);
}

void TRdfSourceView::ShowMessage(const QString& Text) const
{
    QWidget* Window = FPackage->FGrid->window();
    QMessageBox::information(Window, Window->windowTitle(), Text);
}

void TRdfSourceView::SetBusy(bool Busy)
{
    // Qt override cursors stack, so FBusyCursor makes repeated SetBusy(true) calls set the cursor
    // once and one SetBusy(false) restore it.
    if (Busy == FBusyCursor)
        return;
    FBusyCursor = Busy;
    if (Busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TRdfSourceView::SetLoadingControls(bool Loading)
{
    FPackage->FDataModeGroup->setEnabled(!Loading);
    FPackage->FClassBox->setEnabled(!Loading);
}

bool TRdfSourceView::Validate()
{
    QLineEdit* Edit = FPackage->FFileEdit;
    // A disabled or absent edit means the name comes from elsewhere, so the name checks are
    // skipped and focus is not moved.
    const bool EditInUse = Edit != nullptr && Edit->isEnabled();
    auto Refuse = [&](const QString& Message) {
        ShowMessage(Message);
        if (EditInUse)
            Edit->setFocus();
        return false;
    };
    if (EditInUse) {
        const std::string Name = GetFileName();
        if (Name.empty())
            return Refuse("Please select data file.");
        if (!FileExists(Name))
            return Refuse(Q("Rdf File: \"" + Name + "\" not exists."));
    }
    // The checks run in order (name, existence, loading, then any load error), and only the first
    // that fails is reported.
    if (Loading())
        return Refuse("Reading the file, please wait.");
    if (!FLoadError.empty())
        return Refuse(Q(FLoadError));
    return true;
}

void TRdfSourceView::Reset()
{
    TViewEventsDisabled Quiet(this);
    // Button 0 is the first entry of DataModes, "S-P-O".
    FPackage->FDataModeButtons->button(0)->setChecked(true);
    FPackage->FClassBox->clear();
    FPackage->FGrid->clear();
    FPackage->FGrid->setRowCount(0);
    FPackage->FGrid->setColumnCount(0);
}

std::string TRdfSourceView::GetFileName() const
{
    // Without a file edit the name is the one last given to SetFileName.
    return FPackage->FFileEdit != nullptr ? S(FPackage->FFileEdit->text().trimmed()) : FLoadingFile;
}

void TRdfSourceView::ShowFileText(const QString& Text)
{
    FPackage->FFileText->setPlainText(Text);
}

void TRdfSourceView::LoadFile()
{
    const std::string Name = GetFileName();
    FLoadError.clear();
    // Cleared first, so an empty or missing name leaves no earlier file's error or structure
    // behind.
    FFileStruct.reset();
    if (Name.empty()) {
        // No ticket is 0, so a parse still running for an earlier name is ignored by Loaded when
        // it ends.
        FLoadingTicket = 0;
        ShowFileText({});
        return;
    }
    if (!FileExists(Name)) {
        // Said in the text box rather than in a message box: while a name is typed, most of
        // its prefixes name no file. Validate shows it when the user wants to go on.
        FLoadingTicket = 0;
        SetBusy(false);
        SetLoadingControls(false);
        FLoadError = "Rdf File: \"" + Name + "\" not exists.";
        ShowFileText(Q(FLoadError));
        return;
    }
    FLoadingFile = Name;
    ShowFileText(Q("Reading " + Name + " ..."));
    SetLoadingControls(true);
    SetBusy(true);
    FLoadingTicket = FReading.Start(Name);
    // Filled by the controller (events quiet): the choices it makes meanwhile are kept and
    // applied without a change report, the options already hold them.
    FQuietLoad = EventsDisabled();
}

void TRdfSourceView::Loaded(const TRdfFileReadResult& Result)
{
    // Only the result of the latest Start is shown.
    if (Result.Ticket != FLoadingTicket)
        return; // a file the user has since replaced
    FLoadingTicket = 0;
    SetBusy(false);
    SetLoadingControls(false);
    const bool Quiet = FQuietLoad;
    // The choices stored while loading are taken and cleared here, before they are applied below.
    const std::string Mode = FWantedMode;
    const std::string Class = FWantedClass;
    FWantedMode.clear();
    FWantedClass.clear();
    if (!Result.FileStruct) {
        FLoadError = Result.Error;
        ShowFileText(Q(Result.Error));
        // A failed load is shown both in the text box and in a message box, and Validate refuses
        // with the same text later.
        ShowMessage(Q(Result.Error));
        return;
    }
    FFileStruct = Result.FileStruct;
    // Example: a "jsonld" file previews 100 rows, any other format 20.
    FPreviewRows = FFileStruct->Format() == "jsonld" ? 100 : 20;
    ShowFileText(Q(Result.FileText));
    {
        TViewEventsDisabled Filling(this);
        QStringList Classes;
        for (const std::string& C : FFileStruct->Classes())
            Classes << Q(C);
        FPackage->FClassBox->clear();
        FPackage->FClassBox->addItems(Classes);
        // The classes are listed with none chosen; ApplyDataMode or SelectClassType picks one.
        FPackage->FClassBox->setCurrentIndex(-1);
        FPackage->FDataModeButtons->button(0)->setChecked(true);
        // Relational needs the whole file in memory: only files loaded at once offer it.
        FPackage->FDataModeGroup->setEnabled(FFileStruct->LoadAll());
    }
    // A load the user started reports its changes through ApplyDataMode.
    if (!Quiet) {
        ApplyDataMode();
        return;
    }
    const bool Enabled = !EventsDisabled();
    if (Enabled)
        DisableEvents();
    // FSilent keeps ApplyDataMode and ApplyClassType from calling NotifyChange; the events and
    // FSilent are restored even when a selection throws.
    FSilent = true;
    try {
        SelectDataMode(Mode.empty() ? DataModes[0] : Mode);
        if (GetDataMode() == "Relational" && !Class.empty())
            SelectClassType(Class);
    } catch (...) {
        FSilent = false;
        if (Enabled)
            EnableEvents();
        throw;
    }
    FSilent = false;
    if (Enabled)
        EnableEvents();
}

void TRdfSourceView::ApplyDataMode()
{
    if (!FFileStruct)
        return;
    const bool Relational = GetDataMode() == "Relational";
    if (FPackage->FClassLabel != nullptr)
        FPackage->FClassLabel->setVisible(Relational);
    FPackage->FClassBox->setVisible(Relational);
    // "S-P-O" needs no class, so the grid is filled and the mode change reported at once.
    if (!Relational) {
        FillGrid();
        if (!FSilent)
            NotifyChange(FPackage->FDataModeGroup);
        return;
    }
    // "Relational" starts from the first class, set quietly so that ApplyClassType runs once here;
    // with no classes nothing further happens.
    if (FPackage->FClassBox->count() > 0) {
        {
            TViewEventsDisabled Quiet(this);
            FPackage->FClassBox->setCurrentIndex(0);
        }
        ApplyClassType();
    }
}

void TRdfSourceView::ApplyClassType()
{
    FPackage->FGrid->clear();
    FPackage->FGrid->setRowCount(0);
    FPackage->FGrid->setColumnCount(0);
    if (!FFileStruct)
        return;
    // The busy cursor is taken back even if filling throws.
    SetBusy(true);
    try {
        FillGrid();
    } catch (...) {
        SetBusy(false);
        throw;
    }
    SetBusy(false);
    if (!FSilent)
        NotifyChange(FPackage->FClassBox);
}

void TRdfSourceView::FillGrid()
{
    QTableWidget* Grid = FPackage->FGrid;
    Grid->clear();
    Grid->setRowCount(0);
    Grid->setColumnCount(0);
    if (!FFileStruct)
        return;
    // The rows exactly as an import reads them: the engine's reader over the cached structure.
    std::vector<std::string> Columns;
    std::vector<std::vector<std::string>> Rows;
    try {
        TRdfReader Reader;
        Reader.SetFileName(FFileStruct->FileName());
        Reader.SetDataMode(RdfDataModeFromText(GetDataMode()));
        Reader.SetClassType(GetDataMode() == "Relational" ? GetClassType() : std::string());
        Reader.OpenSample(FPreviewRows);
        const int32_t N = Reader.GetFieldCount();
        for (int32_t c = 0; c < N; ++c)
            Columns.push_back(Reader.FieldName(c));
        // The reader stands on its first record after opening.
        for (int32_t i = 0; i < FPreviewRows && Reader.HasNext(); ++i) {
            std::vector<std::string> Row;
            for (int32_t c = 0; c < N; ++c)
                Row.push_back(Reader.FieldValue(c));
            Rows.push_back(std::move(Row));
            // Next is called only when another row is wanted, so the reader never moves past the
            // last row kept.
            if (i + 1 < FPreviewRows)
                Reader.Next();
        }
        Reader.Close();
    } catch (const std::exception& E) {
        // A reading error is appended under the file text, and the grid stays empty.
        ShowFileText(FPackage->FFileText->toPlainText() + "\n" + Q(E.what()));
        return;
    }
    Grid->setColumnCount(static_cast<int>(Columns.size()));
    Grid->setRowCount(static_cast<int>(Rows.size()));
    // A column grows to fit its texts, up to 300 pixels.
    const QFontMetrics Metrics = Grid->fontMetrics();
    auto Fit = [&](int Column, const std::string& Text) {
        const int Width = Grid->columnWidth(Column);
        // Example: a text 88 pixels wide wants 100, so a 20-pixel column grows to 100; 300 is the
        // cap.
        const int Wanted = Metrics.horizontalAdvance(Q(Text)) + 12;
        if (Width < 300) {
            if (Wanted > Width)
                Grid->setColumnWidth(Column, std::min(Wanted, 300));
        } else {
            Grid->setColumnWidth(Column, 300);
        }
    };
    for (int c = 0; c < static_cast<int>(Columns.size()); ++c) {
        Grid->setHorizontalHeaderItem(c, new QTableWidgetItem(Q(Columns[static_cast<std::size_t>(c)])));
        // Each column starts at 20 pixels and then only grows through Fit.
        Grid->setColumnWidth(c, 20);
        if (!Columns[static_cast<std::size_t>(c)].empty())
            Fit(c, Columns[static_cast<std::size_t>(c)]);
    }
    for (int r = 0; r < static_cast<int>(Rows.size()); ++r) {
        const auto& Row = Rows[static_cast<std::size_t>(r)];
        Grid->setVerticalHeaderItem(r, new QTableWidgetItem(QString::number(r + 1)));
        for (int c = 0; c < static_cast<int>(Row.size()); ++c) {
            Grid->setItem(r, c, new QTableWidgetItem(Q(Row[static_cast<std::size_t>(c)])));
            Fit(c, Row[static_cast<std::size_t>(c)]);
        }
    }
}

void TRdfSourceView::FileChanged()
{
    // Emptying the name keeps the preview of the last file.
    if (GetFileName().empty())
        return;
    Reset();
    LoadFile();
}

void TRdfSourceView::DataModeClicked()
{
    if (!GetFileName().empty())
        ApplyDataMode();
}

void TRdfSourceView::SetFileName(const std::string& FileName)
{
    Reset();
    if (FPackage->FFileEdit != nullptr) {
        // Quiet, so the edit's change event does not start a second load.
        TViewEventsDisabled Quiet(this);
        FPackage->FFileEdit->setText(Q(FileName));
    }
    // Kept for GetFileName when there is no file edit.
    FLoadingFile = FileName;
    LoadFile();
}

std::string TRdfSourceView::GetDataMode() const
{
    // While loading, a mode stored by SelectDataMode wins over the buttons, which are disabled
    // then.
    if (Loading() && !FWantedMode.empty())
        return FWantedMode;
    const int Id = FPackage->FDataModeButtons->checkedId();
    // No checked button gives an empty mode.
    return Id >= 0 && Id < 2 ? DataModes[Id] : std::string();
}

std::string TRdfSourceView::GetClassType() const
{
    if (Loading() && !FWantedClass.empty())
        return FWantedClass;
    return S(FPackage->FClassBox->currentText());
}

void TRdfSourceView::SelectDataMode(const std::string& Mode)
{
    // While loading, the mode is only stored; Loaded applies it.
    if (Loading()) {
        FWantedMode = Mode;
        return;
    }
    for (int i = 0; i < 2; ++i)
        if (Mode == DataModes[i]) {
            {
                TViewEventsDisabled Quiet(this);
                FPackage->FDataModeButtons->button(i)->setChecked(true);
            }
            ApplyDataMode();
            return;
        }
    // An unknown mode is reported, focus moves to the mode group, and nothing else changes.
    ShowMessage(Q("DataMode: \"" + Mode + "\" not exists."));
    FPackage->FDataModeGroup->setFocus();
}

void TRdfSourceView::SelectClassType(const std::string& ClassType)
{
    if (Loading()) {
        FWantedClass = ClassType;
        return;
    }
    // Only an exact name match selects a class.
    const int Index = FPackage->FClassBox->findText(Q(ClassType), Qt::MatchExactly);
    if (Index >= 0) {
        {
            TViewEventsDisabled Quiet(this);
            FPackage->FClassBox->setCurrentIndex(Index);
        }
        ApplyClassType();
        return;
    }
    ShowMessage(Q("RdfClassType: \"" + ClassType + "\" not exists."));
    FPackage->FClassBox->setFocus();
}

// ---------------------------------------------------------------- TRdfSourceController

void TRdfSourceController::SetOptions(TDataConvertModel* Options)
{
    // The typed pointer is what ViewToOptions and OptionsToView work on.
    FRdfOptions = OptionsCast<TRdfSourceOptions>(Options, "TRdfSourceOptions");
    TDataConvertController::SetOptions(Options);
}

void TRdfSourceController::CreateView()
{
    auto* Package = UIPackageCast<TRdfSourceUIPackage>(FUIPackage, "TPartUIPackage", "TRdfSourceUIPackage");
    auto View = std::make_unique<TRdfSourceView>(*Package);
    // The view is owned through SetView; FRdfView is a plain pointer to it for the typed calls.
    FRdfView = View.get();
    SetView(std::move(View));
}

void TRdfSourceController::ViewToOptions()
{
    if (FRdfView == nullptr || FRdfOptions == nullptr)
        return;
    FRdfOptions->SetSourceFile(FRdfView->GetFileName());
    FRdfOptions->FDataMode = FRdfView->GetDataMode();
    FRdfOptions->SetClassType(FRdfView->GetClassType());
}

void TRdfSourceController::OptionsToView()
{
    if (FRdfView == nullptr || FRdfOptions == nullptr)
        return;
    // With events disabled, LoadFile marks the load quiet, so the mode and class chosen below are
    // stored and then applied by Loaded without a change report.
    TViewEventsDisabled Quiet(FRdfView);
    FRdfView->SetFileName(FRdfOptions->FileName());
    // A new session has no mode yet: the page's first.
    FRdfView->SelectDataMode(FRdfOptions->FDataMode.empty() ? DataModes[0] : FRdfOptions->FDataMode);
    // The class is chosen only in "Relational" mode; while loading, GetDataMode returns the mode
    // just stored.
    if (FRdfView->GetDataMode() == "Relational")
        FRdfView->SelectClassType(FRdfOptions->FClassType);
}

void TRdfSourceController::SetSourceFile(const std::string& FileName)
{
    if (FRdfView != nullptr)
        FRdfView->SetFileName(FileName);
}

} // namespace quill::ui
