/*
 * Builds a wizard frame. TWizardStepPanel lists numbered steps on the left and highlights the
 * current one; TWizardDlg places it beside a work area with Back, Next and Cancel, and hands each
 * click to callbacks set by the caller. Every way of closing runs through closeEvent, where the
 * page-close callback picks a TCloseAction; reject is sent to close, so Escape takes the same
 * path. TConvertDlg reuses the frame for the conversion page: it adds Stop, Close, Save Session
 * and View, whose enabled states BeginRun and EndRun switch, and refuses to close while a run is
 * active.
 */
#include "ui/UWizardDlg.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace quill::ui {

TWizardStepPanel::TWizardStepPanel(QWidget* Parent) : QWidget(Parent), FLayout(new QVBoxLayout(this))
{
    setObjectName("pnlSteps");
    setAccessibleName("Steps");
    setAutoFillBackground(true);
    // The panel is painted in AlternateBase so that it stands apart from the work area.
    QPalette P = palette();
    P.setColor(QPalette::Window, P.color(QPalette::AlternateBase));
    setPalette(P);
    FLayout->setContentsMargins(8, 12, 8, 12);
    FLayout->setSpacing(6);
    // This stretch always stays last; AddStep inserts each box before it.
    FLayout->addStretch(1);
    setMinimumWidth(150);
}

void TWizardStepPanel::ClearSteps()
{
    // The boxes are children of the panel, so they are deleted here; otherwise they would stay
    // shown until the panel goes. FCurrent goes back to -1 so that no index points into the
    // cleared list.
    for (TStep& Step : FSteps)
        delete Step.Box;
    FSteps.clear();
    FCurrent = -1;
}

void TWizardStepPanel::AddStep(const QString& Caption, const QString& Comment)
{
    TStep Step;
    Step.Box = new QFrame(this);
    Step.Box->setAutoFillBackground(true);
    auto* BoxLayout = new QVBoxLayout(Step.Box);
    BoxLayout->setContentsMargins(6, 4, 6, 4);
    BoxLayout->setSpacing(0);
    // The number is the step's 1-based position: a third step captioned Load shows "3. Load".
    Step.Caption = new QLabel(QString("%1. %2").arg(FSteps.size() + 1).arg(Caption), Step.Box);
    Step.Comment = new QLabel(Comment, Step.Box);
    Step.Comment->setWordWrap(true);
    BoxLayout->addWidget(Step.Caption);
    BoxLayout->addWidget(Step.Comment);
    // Above the stretch that keeps the steps at the top.
    FLayout->insertWidget(FLayout->count() - 1, Step.Box);
    FSteps.push_back(Step);
    // Repaints every box, so the new box gets the colours of a step that is not current.
    UpdateHighlight();
}

void TWizardStepPanel::SetCurrentStep(int Index)
{
    // An index out of range, including -1, clears the highlight rather than being clamped.
    FCurrent = Index >= 0 && Index < StepCount() ? Index : -1;
    UpdateHighlight();
}

QString TWizardStepPanel::StepCaption(int Index) const
{
    // Out of range gives an empty string; in range, the number prefix is cut off, so "3. Load"
    // yields "Load".
    if (Index < 0 || Index >= StepCount())
        return {};
    // The shown caption carries the step's number.
    return FSteps[static_cast<std::size_t>(Index)].Caption->text().section(". ", 1);
}

QString TWizardStepPanel::StepComment(int Index) const
{
    if (Index < 0 || Index >= StepCount())
        return {};
    return FSteps[static_cast<std::size_t>(Index)].Comment->text();
}

void TWizardStepPanel::UpdateHighlight()
{
    // Each box gets a copy of the panel palette, and only the current step swaps in the Highlight
    // colours and a bold caption. The accessible names add " (current step)", so a screen reader
    // can tell which step is active.
    const QPalette Base = palette();
    for (int I = 0; I < StepCount(); ++I) {
        TStep& Step = FSteps[static_cast<std::size_t>(I)];
        const bool Current = I == FCurrent;
        QPalette P = Base;
        P.setColor(QPalette::Window, Current ? Base.color(QPalette::Highlight) : Base.color(QPalette::AlternateBase));
        P.setColor(QPalette::WindowText,
                   Current ? Base.color(QPalette::HighlightedText) : Base.color(QPalette::WindowText));
        Step.Box->setPalette(P);
        QFont F = Step.Caption->font();
        F.setBold(Current);
        Step.Caption->setFont(F);
        const QString State = Current ? " (current step)" : QString();
        Step.Box->setAccessibleName(Step.Caption->text() + State);
        Step.Caption->setAccessibleName(Step.Caption->text() + State);
    }
}

TWizardDlg::TWizardDlg(QWidget* Parent)
    : QDialog(Parent), FStepPanel(new TWizardStepPanel(this)), FWorkArea(new QWidget(this)),
      FBack(new QPushButton("Back", this)), FNext(new QPushButton("Next", this)),
      FCancel(new QPushButton("Cancel", this))
{
    setObjectName("WizardDlg");
    setWindowTitle("Wizard Dlg");
    FWorkArea->setObjectName("pnlWork");
    FBack->setObjectName("btnBack");
    FNext->setObjectName("btnNext");
    FCancel->setObjectName("btnCancel");
    // Enter presses Next.
    FNext->setDefault(true);

    auto* Main = new QHBoxLayout(this);
    Main->setContentsMargins(0, 0, 0, 0);
    Main->setSpacing(0);
    Main->addWidget(FStepPanel);
    auto* Right = new QVBoxLayout;
    Right->setContentsMargins(10, 10, 10, 10);
    Right->addWidget(FWorkArea, 1);
    auto* Line = new QFrame(this);
    Line->setFrameShape(QFrame::HLine);
    Line->setFrameShadow(QFrame::Sunken);
    Right->addWidget(Line);
    FButtonRow = new QHBoxLayout;
    FButtonRow->addStretch(1);
    FButtonRow->addWidget(FBack);
    FButtonRow->addWidget(FNext);
    FButtonRow->addWidget(FCancel);
    Right->addLayout(FButtonRow);
    Main->addLayout(Right, 1);

    connect(FBack, &QPushButton::clicked, this, [this] { DoBack(); });
    connect(FNext, &QPushButton::clicked, this, [this] { DoNext(); });
    // Cancel closes rather than rejects, so it passes the page-close callback as the title bar's
    // close button does.
    connect(FCancel, &QPushButton::clicked, this, [this] { close(); });
    resize(720, 480);
}

TWizardDlg::~TWizardDlg() = default;

void TWizardDlg::ApplySteps(const std::vector<std::pair<QString, QString>>& Steps, int Current)
{
    FStepPanel->ClearSteps();
    for (const auto& [Caption, Comment] : Steps)
        FStepPanel->AddStep(Caption, Comment);
    FStepPanel->SetCurrentStep(Current);
    // A Current out of range clears the highlight and leaves the window title as it was.
    if (Current >= 0 && Current < static_cast<int>(Steps.size()))
        setWindowTitle(Steps[static_cast<std::size_t>(Current)].first);
}

QPushButton* TWizardDlg::AddButton(const QString& Name, const QString& Caption)
{
    auto* Button = new QPushButton(Caption, this);
    Button->setObjectName(Name);
    // After the stretch, before Back/Next/Cancel.
    FButtonRow->insertWidget(FButtonRow->indexOf(FBack), Button);
    return Button;
}

void TWizardDlg::DoBack()
{
    // Without a callback, Back and Next do nothing.
    if (FOnBack)
        FOnBack(*this);
}

void TWizardDlg::DoNext()
{
    if (FOnNext)
        FOnNext(*this);
}

void TWizardDlg::closeEvent(QCloseEvent* Event)
{
    // With no callback, caHide applies: the dialog closes and a modal run ends as Cancel.
    TCloseAction Action = TCloseAction::caHide;
    if (FOnPageClose)
        FOnPageClose(*this, Action);
    switch (Action) {
    // caNone and caMinimize keep the dialog open by ignoring the event.
    case TCloseAction::caNone: Event->ignore(); return;
    case TCloseAction::caMinimize:
        Event->ignore();
        showMinimized();
        return;
    // deleteLater frees the dialog only after this event returns, so the reject below still runs.
    case TCloseAction::caFree: deleteLater(); break;
    case TCloseAction::caHide: break;
    }
    // Ends a modal run as Cancel does (QDialog's own closeEvent would call reject, which
    // comes back here).
    QDialog::reject();
    Event->accept();
}

void TWizardDlg::reject()
{
    // Escape and any reject call land here, so the page-close callback decides; closeEvent calls
    // QDialog::reject directly, so this override is not entered again.
    close();
}

TConvertDlg::TConvertDlg(QWidget* Parent)
    : TWizardDlg(Parent), FStop(AddButton("btnStop", "Stop")), FClose(AddButton("btnClose", "Close")),
      FSaveSession(AddButton("btnSaveSession", "Save Session")), FView(AddButton("btnView", "View"))
{
    // Back comes first on this page; Next and Cancel have no use here.
    FButtonRow->removeWidget(BackButton());
    // Each added button goes in before Back, so they keep the order in which they were created;
    // Back is then moved in front of Stop.
    FButtonRow->insertWidget(FButtonRow->indexOf(FStop), BackButton());
    NextButton()->hide();
    CancelButton()->hide();
    // Enter must not press the hidden Next.
    NextButton()->setDefault(false);
    // No run has happened yet, so there is nothing to stop or view.
    FStop->setEnabled(false);
    FStop->setToolTip("Stop");
    FClose->setToolTip("Close wizard and see import results");
    FView->setEnabled(false);
    connect(FStop, &QPushButton::clicked, this, [this] { DoStop(); });
    connect(FClose, &QPushButton::clicked, this, [this] { DoClose(); });
    connect(FSaveSession, &QPushButton::clicked, this, [this] {
        if (FOnSaveSession)
            FOnSaveSession(*this);
    });
    connect(FView, &QPushButton::clicked, this, [this] {
        if (FOnView)
            FOnView(*this);
    });
}

void TConvertDlg::BeginRun()
{
    // During a run only Stop is enabled, and FRunning also makes closeEvent refuse to close.
    FRunning = true;
    BackButton()->setEnabled(false);
    FClose->setEnabled(false);
    FSaveSession->setEnabled(false);
    FView->setEnabled(false);
    FStop->setEnabled(true);
}

void TConvertDlg::EndRun()
{
    FRunning = false;
    BackButton()->setEnabled(true);
    FClose->setEnabled(true);
    FSaveSession->setEnabled(true);
    FView->setEnabled(true);
    FStop->setEnabled(false);
}

void TConvertDlg::DoStop()
{
    if (FOnStop)
        FOnStop(*this);
    // "Stopped" is written even when no stop callback is set.
    AddOutputLine("Stopped");
    // Close becomes clickable at once, but closing is still refused until EndRun clears FRunning.
    FClose->setEnabled(true);
}

void TConvertDlg::DoClose()
{
    // The close query callback may set Allowed to false to keep the dialog open.
    bool Allowed = true;
    if (FOnCloseQuery)
        FOnCloseQuery(*this, Allowed);
    if (Allowed)
        close();
}

void TConvertDlg::closeEvent(QCloseEvent* Event)
{
    // While running, every close attempt, Escape included, is ignored before the page-close
    // callback is asked.
    if (FRunning) {
        Event->ignore();
        return;
    }
    TWizardDlg::closeEvent(Event);
}

} // namespace quill::ui
