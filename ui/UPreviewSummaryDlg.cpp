/*
 * Builds the summary page of the import wizards in code. The page has a read-only summary memo,
 * the rows to convert, rows to skip, errors to allow and a log-file field. For TPreviewSummaryDlg
 * it also adds a preview table. The protected constructor takes WithPreview, and the public one
 * passes false. ShowSummary fills the memo from the session's description, and the log file name
 * changes only through the file dialog.
 */
#include "ui/UPreviewSummaryDlg.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/UConvertSession.h"

namespace quill::ui {

namespace {

QLabel* NamedLabel(QWidget* Parent, const char* Name, const QString& Caption, QWidget* Buddy)
{
    auto* Label = new QLabel(Caption, Parent);
    Label->setObjectName(Name);
    if (Buddy != nullptr) {
        // The buddy lets the label's shortcut move focus to the control. The control gets the
        // caption without its outer spaces as its accessible name, so "Convert Rows " gives
        // "Convert Rows".
        Label->setBuddy(Buddy);
        Buddy->setAccessibleName(Caption.trimmed());
    }
    return Label;
}

QSpinBox* SpinEdit(QWidget* Parent, const char* Name)
{
    auto* Spin = new QSpinBox(Parent);
    Spin->setObjectName(Name);
    // From zero up to the largest int, so no negative count can be entered.
    Spin->setRange(0, 2147483647);
    return Spin;
}

} // namespace

TSimpleSummaryDlg::TSimpleSummaryDlg(QWidget* Parent) : TSimpleSummaryDlg(Parent, false) {}

TSimpleSummaryDlg::TSimpleSummaryDlg(QWidget* Parent, bool WithPreview) : TSummaryDlg(Parent)
{
    // The object name tells the two page kinds apart.
    setObjectName(WithPreview ? "PreviewSummaryDlg" : "SimpleSummaryDlg");
    QWidget* Area = WorkArea();
    FSummary = new QPlainTextEdit(Area);
    FSummary->setObjectName("memSummary");
    FSummary->setReadOnly(true);
    FSummary->setMaximumHeight(90);

    auto* ConvertRows = new QComboBox(Area);
    ConvertRows->setObjectName("cbbConvertRows");
    ConvertRows->addItems({"All", "Part"});
    ConvertRows->setCurrentIndex(0);
    QSpinBox* RowCount = SpinEdit(Area, "edtConvertRows");
    RowCount->setAccessibleName("Rows to convert");
    // Hidden at first, with "All" chosen at index 0.
    RowCount->hide();
    QSpinBox* SkipRows = SpinEdit(Area, "edtSkipRows");
    QSpinBox* Errors = SpinEdit(Area, "edtErrorsToAllow");

    FLogFile = new QLineEdit(Area);
    FLogFile->setObjectName("edtLogFile");
    // the name is chosen with the file dialog, so that it is always a file that can be written
    FLogFile->setReadOnly(true);
    auto* Browse = new QToolButton(Area);
    Browse->setObjectName("btnLogFile");
    Browse->setText("…");
    Browse->setAccessibleName("Choose the log file");
    connect(Browse, &QToolButton::clicked, this, &TSimpleSummaryDlg::ChooseLogFile);

    auto* Grid = new QGridLayout;
    // The grid has five columns: labels in 0, controls in 1 to 3, and column 4 takes the spare
    // width, so the memo and the log line that span into it grow with the page.
    Grid->addWidget(NamedLabel(Area, "lbl1", "Summary", FSummary), 0, 0, Qt::AlignTop);
    Grid->addWidget(FSummary, 0, 1, 1, 4);
    Grid->addWidget(NamedLabel(Area, "lbl2", "Convert Rows ", ConvertRows), 1, 0);
    auto* RowsLine = new QHBoxLayout;
    RowsLine->addWidget(ConvertRows);
    RowsLine->addWidget(RowCount);
    RowsLine->addStretch();
    Grid->addLayout(RowsLine, 1, 1);
    Grid->addWidget(NamedLabel(Area, "lblSkipRows", "Skip Rows", SkipRows), 1, 2);
    Grid->addWidget(SkipRows, 1, 3);
    Grid->addWidget(NamedLabel(Area, "lblErrorsToAllow", "Errors to allow", Errors), 2, 0);
    Grid->addWidget(Errors, 2, 1, Qt::AlignLeft);
    Grid->addWidget(NamedLabel(Area, "Label1", "Log File", FLogFile), 3, 0);
    auto* LogLine = new QHBoxLayout;
    LogLine->addWidget(FLogFile, 1);
    LogLine->addWidget(Browse);
    Grid->addLayout(LogLine, 3, 1, 1, 4);
    Grid->setColumnStretch(4, 1);

    auto* Layout = new QVBoxLayout(Area);
    Layout->addLayout(Grid);
    if (WithPreview) {
        auto* Preview = new QTableWidget(2, 2, Area);
        Preview->setObjectName("grdPreview");
        Preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
        Preview->verticalHeader()->hide();
        Layout->addWidget(NamedLabel(Area, "Label2", "Preview", Preview));
        // With stretch 1 the preview takes the height left under the grid; without a preview, the
        // stretch below keeps the controls at the top.
        Layout->addWidget(Preview, 1);
    } else {
        Layout->addStretch();
    }
    resize(760, 540);
}

void TSimpleSummaryDlg::ShowSummary(TConvertSession& Session)
{
    std::string Text;
    // The session writes its description into Text.
    Session.GetDescription(Text);
    FSummary->setPlainText(QString::fromStdString(Text));
}

void TSimpleSummaryDlg::ChooseLogFile()
{
    // Choosing an existing file asks no overwrite question; a cancelled dialog returns an empty
    // name and leaves the field unchanged.
    const QString File = QFileDialog::getSaveFileName(this, "Log File", FLogFile->text(),
                                                      "Log files (*.log);;All Files (*)", nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
    if (!File.isEmpty()) {
        FLogFile->setText(File);
        // setText does not emit textEdited, so it is emitted here and whatever listens for user
        // edits of the field learns the new name.
        emit FLogFile->textEdited(File);
    }
}

} // namespace quill::ui
