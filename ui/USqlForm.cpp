/*
 * Implements a query window: a QScintilla SQL editor sits above a stacked panel that shows either
 * a result grid or a message log, with a vertical tool bar at the side and a status bar below.
 * RunSql prepares the text (DEFINE lines, macro prompts, statement splitting, and whether the last
 * query's result can be edited) and hands the statements to a TSqlRunner. The runner's signals,
 * wired in ConnectRunner, fill the model, the progress line and the status, and they clear
 * FRunning. FRunning and the runner's Busy state decide whether Run and Stop are enabled. Grid
 * edits go back to the database through PostEdit while it holds the connection lock. The file also
 * holds a text viewer dialog, the list of recent SQL files, and the main window commands that open
 * query windows.
 */
#include "ui/USqlForm.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QEventLoop>
#include <QInputDialog>
#include <QLabel>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <mutex>

#include "db/UDBConnection.h"
#include "db/UDBDictionary.h"
#include "db/UDBHelper.h"
#include "db/UDBObjectFactory.h"
#include "db/USqlScript.h"
#include "engine/UTaskSession.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "text/UEncoding.h"
#include "ui/UDBObjectView.h"
#include "ui/UMDIPager.h"
#include "ui/UMainForm.h"
#include "ui/USqlResultGrid.h"
#include "ui/USqlRunner.h"

namespace quill::ui {

namespace {

const QString SqlFilter = "Sql file (*.sql)";
// Shown when the connection lock cannot be taken within the wait time, so the UI reports the
// conflict instead of blocking.
const QString BusyMessage = "A statement is still running on this connection; stop it or wait until it ends.";

// Uses Courier New at 10 points when a fixed-pitch face is actually found for it. Otherwise it
// falls back to the system fixed font, also at 10 points.
QFont EditorFont()
{
    QFont Font("Courier New", 10);
    Font.setStyleHint(QFont::Monospace);
    if (!QFontInfo(Font).fixedPitch()) {
        Font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        Font.setPointSize(10);
    }
    return Font;
}

} // namespace

// --- TTextViewerForm ---

TTextViewerForm::TTextViewerForm(QWidget* Parent) : QDialog(Parent)
{
    setObjectName("TextViewerForm");
    setWindowTitle("Text");
    FMemo = new QPlainTextEdit(this);
    FMemo->setObjectName("memLog");
    FMemo->setReadOnly(true);
    FMemo->setAccessibleName("Text");
    FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    FMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FMemo);
    resize(600, 400);
}

// Blocks until the user closes the dialog; the same dialog is reused for every text shown.
void TTextViewerForm::ShowText(const QString& Text)
{
    FMemo->setPlainText(Text);
    exec();
}

// --- TSqlMruList ---

namespace {
std::string SqlFileListKey()
{
    // The recent SQL files are kept under a subkey of the product settings key.
    return std::string(ProductSettingsKey) + "\\SqlFileList";
}
} // namespace

void TSqlMruList::AddFile(const std::string& FileName)
{
    // A failure is only logged, so opening or saving a file still succeeds when the recent list
    // cannot be updated.
    try {
        TRecentFileList(SqlFileListKey()).Add(FileName);
    } catch (const std::exception& E) {
        TLog::Logger().Debug(std::string("Cannot keep the recent SQL file: ") + E.what());
    }
}

std::vector<std::string> TSqlMruList::Files()
{
    try {
        return TRecentFileList(SqlFileListKey()).Items();
    } catch (const std::exception& E) {
        TLog::Logger().Debug(std::string("Cannot read the recent SQL files: ") + E.what());
        // An unreadable list counts as empty, so the Recent menu shows its "(no recent files)"
        // item.
        return {};
    }
}

// --- TSqlForm ---

TSqlForm::TSqlForm(QWidget* Parent) : QWidget(Parent)
{
    setObjectName("SqlForm");
    setWindowTitle("Query");
    // The window deletes itself when closed; RunModal turns this off.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* Bar = new QToolBar(this);
    Bar->setObjectName("tlbSql");
    Bar->setOrientation(Qt::Vertical);
    Bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    Bar->setAccessibleName("SQL tools");

    FEditor = new QsciScintilla(this);
    FEditor->setObjectName("edtSql");
    FEditor->setAccessibleName("SQL");
    auto* Lexer = new QsciLexerSQL(FEditor);
    Lexer->setDefaultFont(EditorFont());
    Lexer->setFont(EditorFont());
    FEditor->setLexer(Lexer);
    FEditor->setFont(EditorFont());
    FEditor->setMarginType(0, QsciScintilla::NumberMargin);
    // The line-number margin is as wide as five digits.
    FEditor->setMarginWidth(0, "00000");
    FEditor->setUtf8(true);
    // the horizontal scroll bar follows the longest line rather than a fixed width
    FEditor->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTH, 1);
    FEditor->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTHTRACKING, 1);
    FEditor->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* EditMenu = new QMenu(FEditor);
    EditMenu->setObjectName("pmEdit");
    // Slot may be a member of QsciScintilla or a lambda; each item shows its shortcut in the
    // context menu.
    auto EditItem = [&](const QString& Caption, const QKeySequence& Keys, auto Slot) {
        QAction* A = EditMenu->addAction(Caption);
        A->setShortcut(Keys);
        A->setShortcutVisibleInContextMenu(true);
        connect(A, &QAction::triggered, FEditor, Slot);
    };
    EditItem("Cut", QKeySequence::Cut, &QsciScintilla::cut);
    EditItem("Copy", QKeySequence::Copy, &QsciScintilla::copy);
    EditItem("Paste", QKeySequence::Paste, &QsciScintilla::paste);
    EditItem("Undo", QKeySequence::Undo, &QsciScintilla::undo);
    EditMenu->addSeparator();
    // A lambda is needed because selectAll takes a bool argument.
    EditItem("Select All", QKeySequence::SelectAll, [this] { FEditor->selectAll(true); });
    connect(FEditor, &QWidget::customContextMenuRequested, this,
            [this, EditMenu](const QPoint& Pos) { EditMenu->popup(FEditor->mapToGlobal(Pos)); });

    FPanels = new QStackedWidget(this);
    FPanels->setObjectName("pnlResult");
    FGridPanel = new QWidget(FPanels);
    FGridPanel->setObjectName("pnlGrid");
    BuildGridPanel(FGridPanel);
    FInfoPanel = new QWidget(FPanels);
    FInfoPanel->setObjectName("pnlInfo");
    FInfo = new QPlainTextEdit(FInfoPanel);
    FInfo->setObjectName("memInfo");
    FInfo->setReadOnly(true);
    FInfo->setAccessibleName("Messages");
    FInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* InfoLayout = new QVBoxLayout(FInfoPanel);
    InfoLayout->setContentsMargins(0, 0, 0, 0);
    InfoLayout->addWidget(FInfo);
    FPanels->addWidget(FGridPanel);
    FPanels->addWidget(FInfoPanel);
    // The message panel is shown first; ScriptDone switches to the grid when the last statement is
    // a query.
    FPanels->setCurrentWidget(FInfoPanel);

    auto* Splitter = new QSplitter(Qt::Vertical, this);
    Splitter->setObjectName("splSql");
    Splitter->addWidget(FEditor);
    Splitter->addWidget(FPanels);
    // The editor and the results share the height in a 2:3 ratio.
    Splitter->setStretchFactor(0, 2);
    Splitter->setStretchFactor(1, 3);

    FStatusBar = new QStatusBar(this);
    FStatusBar->setObjectName("SqlStatusBar");
    FStatusBar->setSizeGripEnabled(false);
    FStatusLabel = new QLabel(FStatusBar);
    FStatusLabel->setObjectName("lblSqlStatus");
    FStatusLabel->setAccessibleName("Status");
    FStatusBar->addPermanentWidget(FStatusLabel);

    FTextViewer = new TTextViewerForm(this);

    BuildToolBar(Bar);
    auto* Right = new QVBoxLayout;
    Right->setContentsMargins(0, 0, 0, 0);
    Right->setSpacing(0);
    Right->addWidget(Splitter, 1);
    Right->addWidget(FStatusBar);
    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(Bar);
    Layout->addLayout(Right, 1);
    // There is no runner yet, so Run and Stop both stay disabled until SetDBObjectFactory supplies
    // a connection.
    UpdateRunState();
}

TSqlForm::~TSqlForm()
{
    // the runner's thread ends before the objects its signals reach
    FRunner.reset();
}

void TSqlForm::BuildToolBar(QToolBar* Bar)
{
    QStyle* S = style();
    auto Button = [&](const char* Name, QAction* Action) {
        auto* B = new QToolButton(Bar);
        B->setObjectName(Name);
        B->setDefaultAction(Action);
        // The accessible name is the action text with its mnemonic '&' removed.
        B->setAccessibleName(Action->text().remove('&'));
        Bar->addWidget(B);
        return B;
    };
    auto* Load = new QAction(S->standardIcon(QStyle::SP_DialogOpenButton), "Open", this);
    Load->setToolTip("Open Sql File");
    connect(Load, &QAction::triggered, this, &TSqlForm::LoadDialog);
    QToolButton* LoadButton = Button("tbLoad", Load);
    auto* Recent = new QMenu(LoadButton);
    Recent->setObjectName("pmRecentSql");
    // The menu is rebuilt each time it opens, so it includes files opened or saved since it was
    // last shown.
    connect(Recent, &QMenu::aboutToShow, this, [this, Recent] {
        Recent->clear();
        for (const std::string& File : TSqlMruList::Files()) {
            const QString Path = QString::fromStdString(File);
            connect(Recent->addAction(Path), &QAction::triggered, this, [this, Path] { LoadFromFile(Path); });
        }
        if (Recent->isEmpty())
            Recent->addAction("(no recent files)")->setEnabled(false);
    });
    LoadButton->setMenu(Recent);
    // Clicking the button opens the file dialog; its arrow shows the recent files.
    LoadButton->setPopupMode(QToolButton::MenuButtonPopup);

    auto* Save = new QAction(S->standardIcon(QStyle::SP_DialogSaveButton), "Save", this);
    Save->setToolTip("Save Sql");
    connect(Save, &QAction::triggered, this, &TSqlForm::SaveDialog);
    Button("tbSave", Save);

    auto* Clear = new QAction(S->standardIcon(QStyle::SP_DialogResetButton), "Clear", this);
    Clear->setObjectName("actClear");
    Clear->setToolTip("Clear Text");
    connect(Clear, &QAction::triggered, FEditor, &QsciScintilla::clear);
    Button("tbClear", Clear);

    FRunAction = new QAction(S->standardIcon(QStyle::SP_MediaPlay), "Run", this);
    FRunAction->setObjectName("actRunSql");
    FRunAction->setToolTip("Execute (F8)");
    FRunAction->setShortcuts({QKeySequence(Qt::Key_F8), QKeySequence(Qt::Key_F5)});
    // The F8 and F5 keys act only while the focus is inside this window, so several query windows
    // do not compete for them.
    FRunAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(FRunAction);
    connect(FRunAction, &QAction::triggered, this, &TSqlForm::RunSql);
    Button("tbRun", FRunAction);

    FStopAction = new QAction(S->standardIcon(QStyle::SP_MediaStop), "Stop Execute", this);
    FStopAction->setObjectName("actPause");
    FStopAction->setToolTip("Stop Fetch");
    connect(FStopAction, &QAction::triggered, this, &TSqlForm::StopRun);
    Button("tbBreak", FStopAction);

    auto* Wrap = new QAction(S->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton), "Word Wrap", this);
    Wrap->setCheckable(true);
    Wrap->setToolTip("Word Wrap");
    // Switches the editor between word wrap and no wrap.
    connect(Wrap, &QAction::toggled, this,
            [this](bool On) { FEditor->setWrapMode(On ? QsciScintilla::WrapWord : QsciScintilla::WrapNone); });
    FWrapButton = Button("btnWrap", Wrap);
}

void TSqlForm::BuildGridPanel(QWidget* Panel)
{
    auto* Bar = new QToolBar(Panel);
    Bar->setObjectName("dbnvgr1");
    Bar->setAccessibleName("Record navigator");
    Bar->setIconSize(QSize(16, 16));
    FGrid = new TPanDBGrid(Panel);
    FModel = new TSqlResultModel(FGrid);
    FGrid->setModel(FModel);
    QStyle* S = style();
    // Row gives the wanted row, which is clamped to the valid range. On row 0, Prior gives -1 and
    // is clamped to 0; with 50 rows, Next on row 49 gives 50 and is clamped to 49. The empty check
    // comes first because clamp needs a low bound of at most the high bound.
    auto Nav = [&](QStyle::StandardPixmap Icon, const QString& Caption, std::function<int()> Row) {
        QAction* A = Bar->addAction(S->standardIcon(Icon), Caption);
        connect(A, &QAction::triggered, this, [this, Row] {
            if (FModel->rowCount() == 0)
                return;
            const int Target = std::clamp(Row(), 0, FModel->rowCount() - 1);
            // The current column is kept; with no current index the column is -1, so column 0 is
            // used.
            const int Column = std::max(FGrid->currentIndex().column(), 0);
            FGrid->setCurrentIndex(FModel->index(Target, Column));
            FGrid->scrollTo(FGrid->currentIndex());
        });
    };
    Nav(QStyle::SP_MediaSkipBackward, "First", [] { return 0; });
    Nav(QStyle::SP_MediaSeekBackward, "Prior", [this] { return FGrid->currentIndex().row() - 1; });
    Nav(QStyle::SP_MediaSeekForward, "Next", [this] { return FGrid->currentIndex().row() + 1; });
    Nav(QStyle::SP_MediaSkipForward, "Last", [this] { return FModel->rowCount() - 1; });

    FGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* Menu = new QMenu(FGrid);
    Menu->setObjectName("pmGrid");
    connect(Menu->addAction("Font"), &QAction::triggered, this, &TSqlForm::ChooseGridFont);
    QAction* Copy = Menu->addAction("Copy");
    Copy->setObjectName("actCopyGrid");
    Copy->setToolTip("Copy From Grid");
    connect(Copy, &QAction::triggered, this, &TSqlForm::CopyGrid);
    QAction* Paste = Menu->addAction("Paste");
    Paste->setObjectName("actPasteGrid");
    Paste->setToolTip("Paste To Grid");
    connect(Paste, &QAction::triggered, this, &TSqlForm::PasteGrid);
    QAction* View = Menu->addAction("View Text");
    View->setObjectName("actViewText");
    connect(View, &QAction::triggered, this, [this] { ShowCellText(FGrid->currentIndex(), true); });
    connect(FGrid, &QWidget::customContextMenuRequested, this,
            [this, Menu](const QPoint& Pos) { Menu->popup(FGrid->viewport()->mapToGlobal(Pos)); });
    // the main window's Copy and Paste (Ctrl+C, Ctrl+V) act on the grid when it has the focus
    connect(FGrid, &TPanDBGrid::CopyRequested, this, &TSqlForm::CopyGrid);
    connect(FGrid, &TPanDBGrid::PasteRequested, this, &TSqlForm::PasteGrid);

    // A plain click opens the viewer only for long memo, blob or byte values; see ShowCellText.
    connect(FGrid, &QTableView::clicked, this, [this](const QModelIndex& Index) { ShowCellText(Index, false); });
    connect(FGrid, &TPanDBGrid::EditRefused, this, [this](const QString& Reason) { ShowStatus(Reason); });
    connect(FModel, &TSqlResultModel::PostFailed, this, [this](const QString& Message) { ShowStatus(Message); });
    // The record-number column is widened as rows arrive and the row numbers gain digits.
    connect(FModel, &QAbstractItemModel::rowsInserted, FGrid, &TPanDBGrid::UpdateRecNoWidth);

    auto* Layout = new QVBoxLayout(Panel);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(Bar);
    Layout->addWidget(FGrid, 1);
}

// Dropping the old runner first ends its thread before a runner for the new connection is created.
// A null Factory leaves no runner, so Run stays disabled.
void TSqlForm::SetDBObjectFactory(TDBObjectFactory* Factory)
{
    if (FRunner)
        FRunner.reset();
    FFactory = Factory;
    if (FFactory != nullptr) {
        FRunner = std::make_unique<TSqlRunner>(FFactory->GetConnection());
        ConnectRunner();
    }
    // The fetcher checks FRunner each time it is called, so it works across runner changes and
    // does nothing when there is no runner. FetchMore can make the runner busy, so the buttons are
    // refreshed.
    FModel->SetFetcher([this](int Count) {
        if (FRunner) {
            FRunner->FetchMore(Count);
            UpdateRunState();
        }
    });
    UpdateRunState();
}

void TSqlForm::ConnectRunner()
{
    TSqlRunner* R = FRunner.get();
    connect(R, &TSqlRunner::Idle, this, &TSqlForm::UpdateRunState);
    // Overwrites the first block, the "Executing..." line that RunSql adds, with the running total
    // instead of appending another line.
    connect(R, &TSqlRunner::Progress, this, [this](qlonglong Total) {
        FTotalAffected = Total;
        const QString Line = "Executing... " + QString::number(Total) + " Affected";
        QTextCursor Cursor(FInfo->document()->firstBlock());
        Cursor.select(QTextCursor::BlockUnderCursor);
        Cursor.insertText(Line);
        emit ProgressLine(Line);
    });
    connect(R, &TSqlRunner::StatementFailed, this, [this](const QString& Message, int Line) {
        // A line number is added only for lines after the first. The empty line that follows
        // separates one error from the next.
        AddInfoLine(Message + (Line > 1 ? QString(" (line %1)").arg(Line) : QString()), true);
        AddInfoLine("", true);
    });
    connect(R, &TSqlRunner::QueryOpened, this,
            [this](const QStringList& Names, const QVector<int>& Types, qlonglong Count) {
                // Takes the edit target that RunSql prepared. When there is none, a default target
                // is used.
                FEditTarget = FPendingTarget ? *FPendingTarget : TSqlEditTarget();
                std::vector<TFieldType> FieldTypes;
                for (int T : Types)
                    FieldTypes.push_back(static_cast<TFieldType>(T));
                // One hidden column is requested when the query carries a row id, so the model
                // keeps that column out of view but can still read its raw value.
                FModel->Reset(Names, FieldTypes, FEditTarget.RowIdColumn.empty() ? 0 : 1);
                // With a poster, cell edits go to PostEdit. Without one, the model keeps the
                // read-only reason, which PasteGrid reports.
                if (FEditTarget.Editable)
                    FModel->SetPoster(
                        [this](int Row, int Column, const QString& Value) { return PostEdit(Row, Column, Value); },
                        QString());
                else
                    FModel->SetPoster(nullptr, QString::fromStdString(FEditTarget.Reason));
                FRecordCount = Count;
                // Marks the next row block as the first of this result, so the column widths are
                // set only once.
                FFirstPage = true;
            });
    connect(R, &TSqlRunner::RowsFetched, this, [this](const TSqlRowBlock& Rows, bool AtEnd) {
        FModel->AppendRows(Rows, AtEnd);
        if (FFirstPage) {
            FFirstPage = false;
            // Columns are sized to their content from the first block only, and each column is
            // capped at 200 pixels.
            FGrid->resizeColumnsToContents();
            for (int c = 0; c < FModel->columnCount(); ++c)
                if (FGrid->columnWidth(c) > 200)
                    FGrid->setColumnWidth(c, 200);
        }
    });
    connect(R, &TSqlRunner::FetchFailed, this, [this](const QString& Message) {
        ShowStatus(Message);
        AddInfoLine(Message, true);
    });
    connect(R, &TSqlRunner::ScriptDone, this, [this](qlonglong Total, bool LastIsQuery, bool Stopped) {
        FTotalAffected = Total;
        // the "Executing..." or progress line goes
        QTextCursor Cursor(FInfo->document()->firstBlock());
        // Extending the selection to the next block also removes the line break, so no empty line
        // is left at the top.
        Cursor.select(QTextCursor::BlockUnderCursor);
        Cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        Cursor.removeSelectedText();
        if (Stopped)
            AddInfoLine("Stopped by the user.", true);
        // For a query, fetching may still be going on, so FRunning stays set until FetchDone. The
        // status shows, for example, "120 record(s)  0.35 second(s)", and the count is left out
        // when it stays at -1.
        if (LastIsQuery) {
            ShowGridPanel();
            QString Text;
            if (FRecordCount >= 0)
                Text = QString::number(FRecordCount) + " record(s)  ";
            FStatusLabel->setText(Text + ElapsedText() + " second(s)");
        } else {
            FElapsed = static_cast<double>(FStart.elapsed());
            ShowInfoPanel();
            AddInfoLine(QString::number(FTotalAffected) + " Affected");
            AddInfoLine(ElapsedText() + " seconds. ");
        }
        // Only a script whose last statement is not a query ends the run here.
        if (!LastIsQuery) {
            FRunning = false;
            UpdateRunState();
            emit RunFinished();
        }
    });
    connect(R, &TSqlRunner::FetchDone, this, [this](bool Stopped) {
        if (Stopped)
            ShowStatus("Fetching stopped by the user.");
        // WasRun is also true after a fetch started by CopyGrid, because CopyGrid sets FRunning as
        // well.
        const bool WasRun = FRunning;
        FRunning = false;
        UpdateRunState();
        // A copy that waited for every row runs now, unless the user stopped the fetch; stopping
        // cancels the copy.
        if (FCopyPending && !Stopped) {
            FCopyPending = false;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            FGrid->CopySelection();
            QApplication::restoreOverrideCursor();
        }
        FCopyPending = false;
        if (WasRun)
            emit RunFinished();
    });
}

QString TSqlForm::ElapsedText() const
{
    // Elapsed milliseconds as seconds in the user's locale: 1234 ms gives "1.234", or "1,234"
    // where a comma is the decimal sign.
    return QLocale().toString(static_cast<double>(FStart.elapsed()) / 1000.0, 'g', 15);
}

void TSqlForm::SetSql(const QString& Text)
{
    FEditor->setText(Text);
}

QString TSqlForm::Sql() const
{
    return FEditor->text();
}

bool TSqlForm::Running() const
{
    return FRunning;
}

void TSqlForm::UpdateRunState()
{
    // Run needs an idle window and a runner. Stop is also enabled while the runner is busy outside
    // a run, such as a fetch asked for by the model.
    FRunAction->setEnabled(!FRunning && FRunner != nullptr);
    FStopAction->setEnabled(FRunning || (FRunner && FRunner->Busy()));
}

void TSqlForm::ShowStatus(const QString& Text)
{
    FStatusBar->showMessage(Text);
}

QString TSqlForm::StatusText() const
{
    const QString Message = FStatusBar->currentMessage();
    // A temporary status message takes priority over the permanent label.
    return Message.isEmpty() ? FStatusLabel->text() : Message;
}

bool TSqlForm::GridShown() const
{
    return FPanels->currentWidget() == FGridPanel;
}

void TSqlForm::ShowInfoPanel()
{
    FPanels->setCurrentWidget(FInfoPanel);
}

void TSqlForm::ShowGridPanel()
{
    FPanels->setCurrentWidget(FGridPanel);
}

void TSqlForm::AddInfoLine(const QString& Line, bool Error)
{
    QTextCharFormat Format;
    Format.setForeground(Error ? QColor(Qt::red) : FInfo->palette().color(QPalette::Text));
    QTextCursor Cursor(FInfo->document());
    Cursor.movePosition(QTextCursor::End);
    // A new block is added only after existing text, so the first line does not leave an empty
    // line at the top.
    if (!FInfo->document()->isEmpty())
        Cursor.insertBlock();
    Cursor.insertText(Line, Format);
}

void TSqlForm::RunSql()
{
    // Ignored while a run is in progress. A runner exists only after SetDBObjectFactory received a
    // non-null factory, so FFactory is set past this check.
    if (Running() || FRunner == nullptr)
        return;
    if (!FFactory->GetConnection().Connected()) {
        FInfo->clear();
        AddInfoLine("Not connected to a database.", true);
        ShowInfoPanel();
        return;
    }
    FElapsed = 0;
    FTotalAffected = 0;
    // A record count of -1 means the result was not counted; ScriptDone then leaves the count out.
    FRecordCount = -1;
    FStart.start();
    FStatusLabel->clear();
    FStatusBar->clearMessage();
    FInfo->clear();
    // This line becomes the first block, which Progress overwrites and ScriptDone removes.
    AddInfoLine("Executing...");

    const QString Selected = FEditor->selectedText();
    // When text is selected, only the selection runs.
    const std::string Text = (Selected.isEmpty() ? FEditor->text() : Selected).toStdString();
    TLog::Logger().Debug("Sql: " + Text);
    ShowInfoPanel();
    FModel->Clear();
    FGrid->SetSelectMode(TSelectMode::smNone);

    // DEFINE lines are the window's commands: collected, then left out of what runs
    std::string Script = FDefinedValues.ReplaceDefinedValues(FDefinedValues.CollectDefines(Text));
    // Each macro name is asked for once, through FMacroAsker when one is set and otherwise through
    // an input dialog.
    const std::vector<std::string> Macros = CollectSqlMacroNames(Script);
    if (!Macros.empty()) {
        TNameValueList Values;
        for (const std::string& Name : Macros) {
            const QString QName = QString::fromStdString(Name);
            std::optional<QString> Answer;
            if (FMacroAsker) {
                Answer = FMacroAsker(QName);
            } else {
                bool Ok = false;
                const QString Value = QInputDialog::getText(this, "Set Value", "Enter value for \"" + QName + "\"",
                                                            QLineEdit::Normal, QString(), &Ok);
                if (Ok)
                    Answer = Value;
            }
            // A cancelled prompt puts an empty string in place of the macro, and the run goes on.
            Values.SetValue(Name, Answer.value_or(QString()).toStdString());
        }
        Script = ReplaceSqlMacros(Script, Values);
    }
    std::vector<TSqlRunStatement> Statements;
    // Each statement keeps the line where it starts, which appears in StatementFailed messages.
    for (const TSqlScriptStatement& S : SplitSqlScript(Script))
        Statements.push_back({S.Text, S.Line});
    const std::string Lower = LowerCase(Trim(Script));
    const bool Count = Lower.rfind("pragma", 0) != 0 && FFactory->GetDBDictionary().CanCountRecordsFor(Script);

    // Cleared, so that a script not ending in a query yields a default target in QueryOpened.
    FPendingTarget.reset();
    if (!Statements.empty() && IsQueryStatement(Statements.back().Text)) {
        // whether the result can be edited is decided on the runner's thread, which may ask the
        // catalog and has the connection meanwhile; it may add the row id to the query
        auto Target = std::make_shared<TSqlEditTarget>();
        FPendingTarget = Target;
        TDBConnection* Conn = &FFactory->GetConnection();
        // AnalyseEditTarget may rewrite the last statement, for example to add the row id column.
        std::string& Last = Statements.back().Text;
        try {
            // The wait is at most 200 ms. If the runner still holds the connection, the result
            // becomes read-only with BusyMessage instead of freezing the window.
            std::unique_lock<std::timed_mutex> Lock(ConnectionUseLock(*Conn), std::chrono::milliseconds(200));
            if (Lock.owns_lock())
                *Target = AnalyseEditTarget(*Conn, Last);
            else
                Target->Reason = "The result is read-only: " + BusyMessage.toStdString();
        } catch (const std::exception& E) {
            Target->Editable = false;
            Target->Reason = std::string("The result is read-only: ") + E.what();
        }
    }
    // Set before the script starts, so Run is disabled during the run.
    FRunning = true;
    UpdateRunState();
    auto Target = FPendingTarget;
    // The shared pointer keeps the target alive for the callback, which checks the target against
    // the result's actual column names.
    FRunner->RunScript(std::move(Statements), Count, [Target](const std::vector<std::string>& Names) {
        if (Target)
            CheckEditTargetColumns(*Target, Names);
    });
    // Refreshed again because the runner now reports itself busy.
    UpdateRunState();
}

void TSqlForm::StopRun()
{
    if (FRunner)
        FRunner->Stop();
}

// Returns an empty string on success and an error text otherwise. The UPDATE takes the new value
// as parameter "v" and the key values as "k0", "k1" and so on.
QString TSqlForm::PostEdit(int Row, int Column, const QString& Value)
{
    if (FFactory == nullptr)
        return "Not connected to a database.";
    TDBConnection& Conn = FFactory->GetConnection();
    // Waits up to 500 ms for the connection, then gives up with BusyMessage.
    std::unique_lock<std::timed_mutex> Lock(ConnectionUseLock(Conn), std::chrono::milliseconds(500));
    if (!Lock.owns_lock())
        return BusyMessage;
    try {
        const TDBHelper& Helper = FFactory->GetDBDictionary().Helper();
        const int Hidden = FModel->HiddenColumns();
        const std::string Name = FModel->headerData(Column, Qt::Horizontal).toString().toStdString();
        auto Statement = Conn.Prepare(BuildEditUpdateSQL(FEditTarget, Helper, Name));
        Statement->SetParam("v", Value.toStdString());
        for (std::size_t k = 0; k < FEditTarget.KeyColumns.size(); ++k) {
            int Raw = -1;
            // With a row id, every key parameter takes the value of the hidden column 0.
            if (!FEditTarget.RowIdColumn.empty()) {
                Raw = 0;
            } else {
                for (int c = 0; c < FModel->columnCount(); ++c)
                    if (SameText(FModel->headerData(c, Qt::Horizontal).toString().toStdString(),
                                 FEditTarget.KeyColumns[k]))
                        Raw = c + Hidden;
            }
            if (Raw < 0)
                return "The key column " + QString::fromStdString(FEditTarget.KeyColumns[k]) + " is not in the result.";
            Statement->SetParam("k" + std::to_string(k), FModel->RawValue(Row, Raw).toStdString());
        }
        // Execute gives the number of rows changed; 0 means that no row still matched the keys.
        if (Statement->Execute() == 0)
            return "The row was not found: another user may have changed or deleted it.";
        ShowStatus("1 row updated.");
        return {};
    } catch (const std::exception& E) {
        return QString::fromStdString(E.what());
    }
}

void TSqlForm::CopyGrid()
{
    if (FModel->rowCount() == 0)
        return;
    const TSelectMode Mode = FGrid->SelectMode();
    // A column or whole-grid selection needs every row. If the result is not fully fetched, the
    // rest is fetched and the copy waits for FetchDone.
    const bool NeedsAll = Mode == TSelectMode::smColumn || Mode == TSelectMode::smAll;
    if (NeedsAll && !FModel->AtEnd() && FRunner) {
        // the copy takes every row: the rest is fetched first (Stop cancels the copy)
        FCopyPending = true;
        FRunning = true;
        FRunner->FetchAll();
        UpdateRunState();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FGrid->CopySelection();
    QApplication::restoreOverrideCursor();
}

void TSqlForm::PasteGrid()
{
    const QModelIndex Current = FGrid->currentIndex();
    if (!FModel->Editable()) {
        const QString Reason = FModel->ReadOnlyReason();
        ShowStatus(Reason.isEmpty() ? QString("There is no result to paste into.") : Reason);
        return;
    }
    if (!Current.isValid()) {
        ShowStatus("Select a cell to paste into.");
        return;
    }
    // The whole clipboard text goes into the current cell; setData passes it to the poster, which
    // is PostEdit.
    FModel->setData(Current, QApplication::clipboard()->text(), Qt::EditRole);
}

void TSqlForm::ShowCellText(const QModelIndex& Index, bool Always)
{
    if (!Index.isValid())
        return;
    const TFieldType Type = FModel->FieldType(Index.column());
    const QString Value = FModel->data(Index).toString();
    // A value counts as long when it has a line break or more than 100 characters. A 150-character
    // memo opens the viewer on a click, while a 150-character plain string does not.
    const bool Long = Value.contains('\n') || Value.size() > 100;
    if (Always || ((IsMemoType(Type) || IsBinaryBlobType(Type) || Type == ftBytes) && Long))
        FTextViewer->ShowText(Value);
}

// Throws EQuillError when the file cannot be opened. The editor, the workspaceItem property and
// the recent list change only after a successful read.
void TSqlForm::LoadFromFile(const QString& FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        throw EQuillError("Cannot open the file " + FileName.toStdString() + ": " + File.errorString().toStdString());
    const QByteArray Bytes = File.readAll();
    std::string Text;
    // The bytes are read as UTF-8 when possible and as Windows-1252 otherwise.
    DecodeUtf8OrWindows1252(std::string_view(Bytes.constData(), static_cast<std::size_t>(Bytes.size())), Text);
    // a UTF-8 mark is not part of the text
    if (Text.rfind("\xEF\xBB\xBF", 0) == 0)
        Text.erase(0, 3);
    FEditor->setText(QString::fromStdString(Text));
    // The workspaceItem property holds the path of the file shown in the window.
    setProperty("workspaceItem", FileName);
    TSqlMruList::AddFile(FileName.toStdString());
}

void TSqlForm::SaveToFile(const QString& FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EQuillError("Cannot write the file " + FileName.toStdString() + ": " + File.errorString().toStdString());
    // Writes the editor text as UTF-8 without a byte-order mark, replacing any earlier content.
    File.write(FEditor->text().toUtf8());
    setProperty("workspaceItem", FileName);
    TSqlMruList::AddFile(FileName.toStdString());
}

void TSqlForm::LoadDialog()
{
    QFileDialog Dialog(this, "Open", QString(), SqlFilter);
    Dialog.setObjectName("SqlOpenDialog");
    Dialog.setDefaultSuffix("sql");
    Dialog.setFileMode(QFileDialog::ExistingFile);
    // Errors from LoadFromFile are passed on to the caller.
    if (Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty())
        LoadFromFile(Dialog.selectedFiles().first());
}

void TSqlForm::SaveDialog()
{
    // An empty editor is not saved, and no dialog is shown.
    if (FEditor->text().isEmpty())
        return;
    QFileDialog Dialog(this, "Save", QString(), SqlFilter);
    Dialog.setObjectName("SqlSaveDialog");
    Dialog.setDefaultSuffix("sql");
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return;
    const QString FileName = Dialog.selectedFiles().first();
    SaveToFile(FileName);
    QMessageBox::information(this, "Save", "Sql File \"" + FileName + "\" Saved");
}

void TSqlForm::ChooseGridFont()
{
    QFontDialog Dialog(FGrid->font(), this);
    Dialog.setObjectName("GridFontDialog");
    if (Dialog.exec() == QDialog::Accepted) {
        FGrid->setFont(Dialog.selectedFont());
        // The record-number column is resized for the new font.
        FGrid->UpdateRecNoWidth();
    }
}

void TSqlForm::RunModal()
{
    // Makes the form a top-level, application-modal dialog centred on the primary screen. It runs
    // the SQL at once and returns only after the window closes.
    FModal = true;
    setParent(nullptr, Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    resize(900, 600);
    if (QScreen* Screen = QApplication::primaryScreen())
        move(Screen->availableGeometry().center() - rect().center());
    // The form is not deleted on close, so it still exists when the caller's loop returns.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // without the main window's edit commands, the grid takes Ctrl+C and Ctrl+V itself
    for (const auto& [Keys, Slot] :
         {std::pair{QKeySequence::Copy, &TSqlForm::CopyGrid}, std::pair{QKeySequence::Paste, &TSqlForm::PasteGrid}}) {
        auto* Key = new QAction(FGrid);
        Key->setShortcut(Keys);
        Key->setShortcutContext(Qt::WidgetShortcut);
        connect(Key, &QAction::triggered, this, Slot);
        FGrid->addAction(Key);
    }
    QEventLoop Loop;
    // Closed is emitted by closeEvent, which ends the local loop.
    connect(this, &TSqlForm::Closed, &Loop, &QEventLoop::quit);
    show();
    RunSql();
    Loop.exec();
}

void TSqlForm::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    FEditor->setFocus();
}

void TSqlForm::closeEvent(QCloseEvent* Event)
{
    // a run must not outlive its window: it is stopped, and its thread ends before the window
    if (FRunner) {
        FRunner->Stop();
        FRunner.reset();
    }
    QWidget::closeEvent(Event);
    // Closed is emitted after the runner and its thread are gone.
    emit Closed();
}

// --- the main window's commands ---

TSqlForm* OpenSqlWindow(TMainForm& Form, const QString& Sql, const QString& FileName)
{
    // The caption is the file name, otherwise the SQL text, otherwise "Query", each with a leading
    // space. Null is returned when the pager does not take the form.
    TDBObjectFactory* Factory = Form.Facade().Factory();
    auto* SqlForm = new TSqlForm;
    QString Caption = " Query";
    if (!FileName.isEmpty())
        Caption = " " + QFileInfo(FileName).fileName();
    else if (!Sql.isEmpty())
        Caption = " " + Sql;
    if (Form.Pager().AddForm(SqlForm, Caption) == nullptr)
        return nullptr;
    // The factory is set before any file is loaded or SQL is run. When it is null, the window has
    // no runner and Run stays disabled.
    SqlForm->SetDBObjectFactory(Factory);
    if (!FileName.isEmpty())
        SqlForm->LoadFromFile(FileName);
    SqlForm->show();
    // Given SQL replaces any loaded file text and runs immediately.
    if (!Sql.isEmpty()) {
        SqlForm->SetSql(Sql);
        SqlForm->RunSql();
    }
    return SqlForm;
}

void InstallSqlWindow(TMainForm& Form)
{
    // Registers the query window commands, the "sql" file opener and the object browser's link to
    // the current connection. Every handler captures Form by reference, so Form must outlive them.
    auto* Browser = new TDBObjectView(Form);
    Form.SetCommandHandler("actQuery", [&Form] { OpenSqlWindow(Form, QString()); });
    Form.SetCommandHandler("actOpenSql", [&Form] {
        QFileDialog Dialog(&Form, "Open Sql File", QString(), "Sql File (*.sql)");
        Dialog.setObjectName("dlgOpenForm");
        Dialog.setDefaultSuffix("sql");
        Dialog.setFileMode(QFileDialog::ExistingFile);
        if (Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty())
            OpenSqlWindow(Form, QString(), Dialog.selectedFiles().first());
    });
    // Shared by the command and the browser. It opens a window that runs a select-all query on the
    // selected table or view, or tells the user to select one first.
    auto ViewData = [&Form, Browser] {
        const std::string Object = Browser->GetSelectedObject();
        if (Object.empty()) {
            QMessageBox::information(&Form, "Quillmore", "Please select a table or view.");
            return;
        }
        TDBObjectFactory* Factory = Form.Facade().Factory();
        OpenSqlWindow(Form, QString::fromStdString(
                                Factory->GetDBDictionary().GetSelectAllSQL(Browser->GetSelectedSchema(), Object)));
    };
    Form.SetCommandHandler("actViewTableData", ViewData);
    Browser->OnViewData = ViewData;
    Form.FormManager().RegisterOpener("sql", [&Form](const std::string& FileName) {
        return OpenSqlWindow(Form, QString(), QString::fromStdString(FileName)) != nullptr;
    });
    QObject::connect(&Form, &TMainForm::LoggedOn, Browser,
                     [&Form, Browser] { Browser->SetDBObjectFactory(Form.Facade().Factory()); });
    QObject::connect(&Form, &TMainForm::LoggedOff, Browser, [Browser] { Browser->Clear(); });
}

} // namespace quill::ui
