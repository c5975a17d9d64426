#pragma once
// The page window of the import wizards. Every page has, on the left, a step panel listing all
// steps of its wizard (caption and comment of each, the current one highlighted); on the right a
// work area that carries the page's own controls; below them a row of buttons.
//
// A page does not know the other pages: its "Back" and "Next" buttons raise OnBack and OnNext,
// and closing it raises OnPageClose, which the wizard handles. "Cancel" closes the page window.
#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

class QCloseEvent;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace quill {
class TConvertSession;
} // namespace quill

namespace quill::ui {

// What happens to a page window that is about to close: caNone keeps it open.
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

// The step panel: one entry per step of the wizard, the current one highlighted.
class TWizardStepPanel : public QWidget {
    Q_OBJECT
public:
    explicit TWizardStepPanel(QWidget* Parent = nullptr);

    void ClearSteps();
    void AddStep(const QString& Caption, const QString& Comment);
    // -1 for none.
    void SetCurrentStep(int Index);
    int CurrentStep() const { return FCurrent; }
    int StepCount() const { return static_cast<int>(FSteps.size()); }
    QString StepCaption(int Index) const;
    QString StepComment(int Index) const;

private:
    struct TStep {
        QWidget* Box = nullptr;
        QLabel* Caption = nullptr;
        QLabel* Comment = nullptr;
    };
    void UpdateHighlight();

    QVBoxLayout* FLayout;
    std::vector<TStep> FSteps;
    int FCurrent = -1;
};

class TWizardDlg : public QDialog {
    Q_OBJECT
public:
    using TPageEvent = std::function<void(TWizardDlg& Page)>;
    using TPageCloseEvent = std::function<void(TWizardDlg& Page, TCloseAction& Action)>;

    explicit TWizardDlg(QWidget* Parent = nullptr);
    ~TWizardDlg() override;

    // The area the page's own controls go into (it has no layout yet).
    QWidget* WorkArea() const { return FWorkArea; }
    TWizardStepPanel* StepPanel() const { return FStepPanel; }
    // Empties the step panel, lists Steps (caption, comment), makes Current the current step
    // and its caption the window caption.
    void ApplySteps(const std::vector<std::pair<QString, QString>>& Steps, int Current);

    QPushButton* BackButton() const { return FBack; }
    QPushButton* NextButton() const { return FNext; }
    QPushButton* CancelButton() const { return FCancel; }
    // Adds a button named Name to the button row, before the standard ones.
    QPushButton* AddButton(const QString& Name, const QString& Caption);

    void SetOnBack(TPageEvent Handler) { FOnBack = std::move(Handler); }
    void SetOnNext(TPageEvent Handler) { FOnNext = std::move(Handler); }
    void SetOnPageClose(TPageCloseEvent Handler) { FOnPageClose = std::move(Handler); }

    // Raised by the buttons; public so that a wizard or a test can move on without a click.
    void DoBack();
    void DoNext();

protected:
    void closeEvent(QCloseEvent* Event) override;
    // Escape closes the page like "Cancel" (through closeEvent), never by a silent reject.
    void reject() override;

    QHBoxLayout* FButtonRow;

private:
    TWizardStepPanel* FStepPanel;
    QWidget* FWorkArea;
    QPushButton* FBack;
    QPushButton* FNext;
    QPushButton* FCancel;
    TPageEvent FOnBack;
    TPageEvent FOnNext;
    TPageCloseEvent FOnPageClose;
};

// A summary page: shows what the session will do before it runs.
class TSummaryDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TSummaryDlg(QWidget* Parent = nullptr) : TWizardDlg(Parent) {}
    // Shows the session's description (nothing here).
    virtual void ShowSummary(TConvertSession& /*Session*/) {}
};

// A convert page: runs the session and shows its progress. Its buttons are "Back", "Stop"
// (disabled until a run begins), "Close", "Save Session" and "View" (disabled until a run ends).
class TConvertDlg : public TWizardDlg {
    Q_OBJECT
public:
    using TSenderEvent = std::function<void(TConvertDlg& Sender)>;
    using TCloseQueryEvent = std::function<void(TConvertDlg& Sender, bool& Allowed)>;

    explicit TConvertDlg(QWidget* Parent = nullptr);

    // Disables "Back", "Close", "Save Session" and "View" and enables "Stop".
    virtual void BeginRun();
    // The reverse.
    virtual void EndRun();
    bool Running() const { return FRunning; }

    void SetOnStop(TSenderEvent Handler) { FOnStop = std::move(Handler); }
    void SetOnSaveSession(TSenderEvent Handler) { FOnSaveSession = std::move(Handler); }
    void SetOnCloseQuery(TCloseQueryEvent Handler) { FOnCloseQuery = std::move(Handler); }
    void SetOnView(TSenderEvent Handler) { FOnView = std::move(Handler); }

    QPushButton* StopButton() const { return FStop; }
    QPushButton* CloseButton() const { return FClose; }
    QPushButton* SaveSessionButton() const { return FSaveSession; }
    QPushButton* ViewButton() const { return FView; }

    // "Stop": OnStop, then the line "Stopped" in the output and "Close" enabled.
    void DoStop();
    // "Close": OnCloseQuery (allowed when no handler is set), then closes the page when allowed.
    void DoClose();

protected:
    // Appends a line to the page's output (nothing here; the output pages have a memo).
    virtual void AddOutputLine(const QString& /*Line*/) {}
    // A page whose session is running does not close: the run uses the session's objects.
    void closeEvent(QCloseEvent* Event) override;

private:
    QPushButton* FStop;
    QPushButton* FClose;
    QPushButton* FSaveSession;
    QPushButton* FView;
    bool FRunning = false;
    TSenderEvent FOnStop;
    TSenderEvent FOnSaveSession;
    TCloseQueryEvent FOnCloseQuery;
    TSenderEvent FOnView;
};

} // namespace quill::ui
