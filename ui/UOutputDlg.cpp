/*
 * Builds the work areas of the convert pages from progress lines made by AddProgress, each a
 * notify label, a bar with a percent label, and a message label. TOutputDlg adds the output text
 * under one such line and appends lines to it. TOutputAllDlg extends the same vertical layout
 * through FAreaLayout with the files' progress and a results grid.
 */
#include "ui/UOutputDlg.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quill::ui {

namespace {

QLabel* NamedLabel(QWidget* Parent, const char* Name, const QString& Caption = {})
{
    auto* Label = new QLabel(Caption, Parent);
    Label->setObjectName(Name);
    // The object name also serves as the accessible name, since most of these labels have no
    // caption when built.
    Label->setAccessibleName(Name);
    return Label;
}

QProgressBar* ProgressBar(QWidget* Parent, const char* Name, const QString& AccessibleName)
{
    auto* Bar = new QProgressBar(Parent);
    Bar->setObjectName(Name);
    Bar->setAccessibleName(AccessibleName);
    // The percentage appears in the separate percent label, so the bar draws no text of its own.
    Bar->setRange(0, 100);
    Bar->setValue(0);
    Bar->setTextVisible(false);
    return Bar;
}

// A progress line: notify label above, then the bar with its percent, then the message.
void AddProgress(QVBoxLayout& Layout, QWidget* Area, const char* Notify, QProgressBar* Bar, const char* Percent,
                 const char* Message)
{
    Layout.addWidget(NamedLabel(Area, Notify));
    auto* Line = new QHBoxLayout;
    Line->addWidget(Bar, 1);
    QLabel* PercentLabel = NamedLabel(Area, Percent);
    PercentLabel->setMinimumWidth(48);
    PercentLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Line->addWidget(PercentLabel);
    Layout.addLayout(Line);
    Layout.addWidget(NamedLabel(Area, Message));
}

} // namespace

TOutputDlg::TOutputDlg(QWidget* Parent) : TConvertDlg(Parent)
{
    setObjectName("OutputDlg");
    QWidget* Area = WorkArea();
    FAreaLayout = new QVBoxLayout(Area);
    AddProgress(*FAreaLayout, Area, "lblNotify", ProgressBar(Area, "pbConvert", "Convert progress"), "lblPercent",
                "lblMessage");
    FOutput = new QPlainTextEdit(Area);
    FOutput->setObjectName("memOutput");
    FOutput->setReadOnly(true);
    QLabel* OutputLabel = NamedLabel(Area, "lbl1", "Output");
    OutputLabel->setBuddy(FOutput);
    FOutput->setAccessibleName("Output");
    FAreaLayout->addWidget(OutputLabel);
    // With stretch 1, the output takes the page's spare height.
    FAreaLayout->addWidget(FOutput, 1);
    CloseButton()->setToolTip("Close wizard and see import results");
    resize(760, 540);
}

void TOutputDlg::AddOutputLine(const QString& Line)
{
    FOutput->appendPlainText(Line);
}

TOutputAllDlg::TOutputAllDlg(QWidget* Parent) : TOutputDlg(Parent)
{
    setObjectName("OutputAllDlg");
    QWidget* Area = WorkArea();
    // the files' progress goes above the progress of the current file
    auto* Batch = new QVBoxLayout;
    AddProgress(*Batch, Area, "lblBatchNotify", ProgressBar(Area, "pbBatch", "Files progress"), "lblBatchPercent",
                "lblBatchMessage");
    // The base layout held the notify label, bar line, message, output label and output at items 0
    // to 4; inserting the batch layout at 0 moves them to items 1 to 5.
    FAreaLayout->insertLayout(0, Batch);
    // one row per file as the run reaches it, coloured by its result
    auto* Tables = new QTableWidget(0, 4, Area);
    Tables->setObjectName("grdTables");
    Tables->setHorizontalHeaderLabels({"File", "Result", "Converted", "Table"});
    Tables->setColumnWidth(0, 260);
    Tables->setAccessibleName("Results per file");
    Tables->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tables->setSelectionBehavior(QAbstractItemView::SelectRows);
    Tables->verticalHeader()->hide();
    Tables->horizontalHeader()->setStretchLastSection(true);
    // Index 4 is now the output label, so the grid lands between the current file's message and
    // the "Output" label; with stretch 1 it shares the spare height evenly with the output.
    FAreaLayout->insertWidget(4, Tables, 1);
    resize(760, 620);
}

} // namespace quill::ui
