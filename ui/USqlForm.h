#pragma once
// The SQL window ("Query"): an SQL editor with a run command. The text (or its selection) runs
// as a script, statement after statement, off the window thread; when its last statement is a
// query the result shows in the grid, fetched as it scrolls, else the messages panel reports the
// rows each run changed. DEFINE lines and "&&name" references are substituted before the run and
// "&name" macros asked for in a "Set Value" box; Stop interrupts between statements, inside a
// long statement and during a fetch.
#include <QDialog>
#include <QElapsedTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "db/USqlDefines.h"
#include "db/USqlEditTarget.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QStatusBar;
class QToolBar;
class QToolButton;
class QsciScintilla;

namespace quill {
class TDBObjectFactory;
} // namespace quill

namespace quill::ui {

class TMainForm;
class TPanDBGrid;
class TSqlResultModel;
class TSqlRunner;

// "Text": a long value of the grid in a read-only memo.
class TTextViewerForm : public QDialog {
    Q_OBJECT
public:
    explicit TTextViewerForm(QWidget* Parent = nullptr);
    void ShowText(const QString& Text);
    QPlainTextEdit* Memo() const { return FMemo; }

private:
    QPlainTextEdit* FMemo;
};

// The recent SQL files: "Software\Parvane\Quillmore\SqlFileList" in the settings store.
class TSqlMruList {
public:
    static void AddFile(const std::string& FileName);
    static std::vector<std::string> Files();
};

class TSqlForm : public QWidget {
    Q_OBJECT
public:
    // Asks the value of a macro; nullopt when the user cancels.
    using TMacroAsker = std::function<std::optional<QString>(const QString& Name)>;

    explicit TSqlForm(QWidget* Parent = nullptr);
    ~TSqlForm() override;

    // The factory (not owned) whose connection runs the statements.
    void SetDBObjectFactory(TDBObjectFactory* Factory);
    void SetSql(const QString& Text);
    QString Sql() const;
    // Runs the editor's selection, or its whole text without one (F8, F5).
    void RunSql();
    // Stops the run or fetch in progress.
    void StopRun();
    bool Running() const;
    // Loads the editor from a file (UTF-8; bytes that are not UTF-8 read as Windows-1252).
    void LoadFromFile(const QString& FileName);
    void SaveToFile(const QString& FileName);
    // A window of its own, centred, that runs its text and stays open modally until closed.
    void RunModal();
    // Replaces the "Set Value" box (tests).
    void SetMacroAsker(TMacroAsker Asker) { FMacroAsker = std::move(Asker); }
    // Copies the grid's selection; a column or the whole grid fetches the remaining rows first.
    void CopyGrid();
    // Puts the clipboard's text into the current cell of an editable result.
    void PasteGrid();

    QsciScintilla& Editor() const { return *FEditor; }
    TPanDBGrid& Grid() const { return *FGrid; }
    TSqlResultModel& Model() const { return *FModel; }
    QPlainTextEdit& Info() const { return *FInfo; }
    QString StatusText() const;
    bool GridShown() const;
    const TSqlEditTarget& EditTarget() const { return FEditTarget; }

signals:
    // Each progress line ("Executing... 2000 Affected").
    void ProgressLine(const QString& Line);
    // The run (and the fetch of its first page) ended.
    void RunFinished();
    void Closed();

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void BuildToolBar(QToolBar* Bar);
    void BuildGridPanel(QWidget* Panel);
    void ShowInfoPanel();
    void ShowGridPanel();
    void AddInfoLine(const QString& Line, bool Error = false);
    void UpdateRunState();
    void ConnectRunner();
    void ShowStatus(const QString& Text);
    // Writes an edited value back (the model's poster); an empty text on success.
    QString PostEdit(int Row, int Column, const QString& Value);
    void ShowCellText(const QModelIndex& Index, bool Always);
    void LoadDialog();
    void SaveDialog();
    void ChooseGridFont();
    QString ElapsedText() const;

    TDBObjectFactory* FFactory = nullptr;
    std::unique_ptr<TSqlRunner> FRunner;
    TDefinedValuesParser FDefinedValues;
    TMacroAsker FMacroAsker;
    TSqlEditTarget FEditTarget;
    std::shared_ptr<TSqlEditTarget> FPendingTarget;
    QElapsedTimer FStart;
    double FElapsed = 0; // milliseconds of the last script run
    long long FTotalAffected = 0;
    long long FRecordCount = -1;
    bool FFirstPage = false;
    bool FRunning = false;
    bool FCopyPending = false;
    bool FModal = false;

    QsciScintilla* FEditor = nullptr;
    QStackedWidget* FPanels = nullptr;
    QWidget* FGridPanel = nullptr;
    QWidget* FInfoPanel = nullptr;
    TPanDBGrid* FGrid = nullptr;
    TSqlResultModel* FModel = nullptr;
    QPlainTextEdit* FInfo = nullptr;
    QStatusBar* FStatusBar = nullptr;
    QLabel* FStatusLabel = nullptr;
    QAction* FRunAction = nullptr;
    QAction* FStopAction = nullptr;
    QToolButton* FWrapButton = nullptr;
    TTextViewerForm* FTextViewer = nullptr;
};

// The SQL window and the database browser in the main window: "Sql Query", "Open Sql File",
// "View Table Data", the browser filled on logon, and ".sql" items of workspaces.
void InstallSqlWindow(TMainForm& Form);

// Opens an SQL window as a tab of Form: an empty one (Sql empty, FileName empty), one loaded
// from FileName, or one that runs Sql at once. Null when it could not be made.
TSqlForm* OpenSqlWindow(TMainForm& Form, const QString& Sql, const QString& FileName = QString());

} // namespace quill::ui
