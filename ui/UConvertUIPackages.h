#pragma once
// The UI packages of a conversion session's parts: each finds, by component name, the controls
// one part needs on its page. The source and destination kinds add their own packages (the RDF
// source, the folder choice, the table destination).
#include <memory>
#include <string>

#include "engine/USourceOptions.h" // SetType1To1
#include "ui/UUIPackage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace quill::ui {

// Base of the packages of a source kind. The set type tells a package whether its page shows
// a single source (SetType1To1) or the first file of a set (SetTypeNTo1).
class TSourceUIPackage : public TPartUIPackage {
public:
    std::string ClassName() const override { return "TSourceUIPackage"; }
    void SetSetType(const std::string& SetType) { FSetType = SetType; }
    const std::string& SetType() const { return FSetType; }

protected:
    std::string FSetType = SetType1To1;
};

// The source area of an N-to-1 session: no controls of its own; a choice package (which items:
// the folder) and, when the item kind has a first-file page, a source package of the kind with
// the set type SetTypeNTo1. Both are owned.
class TNItemSourceSetUIPackage : public TPartUIPackage {
public:
    TNItemSourceSetUIPackage(std::unique_ptr<TPartUIPackage> ChoicePart, std::unique_ptr<TSourceUIPackage> ItemPart);
    ~TNItemSourceSetUIPackage() override;
    // Binds both parts to Owner (the wizards bind each part to its own page instead).
    void Bind(QWidget& Owner) override;
    std::string ClassName() const override { return "TNItemSourceSetUIPackage"; }

    TPartUIPackage* ChoicePart() const { return FChoicePart.get(); }
    // Null when the item kind has no first-file page.
    TSourceUIPackage* ItemPart() const { return FItemPart.get(); }

private:
    std::unique_ptr<TPartUIPackage> FChoicePart;
    std::unique_ptr<TSourceUIPackage> FItemPart;
};

// "cbMapColumns" (check box, optional), "grdFields" (grid), "btnSelectAll", "btnSelectNone".
class TFieldMapUIPackage : public TPartUIPackage {
public:
    void Bind(QWidget& Owner) override;
    std::string ClassName() const override { return "TFieldMapUIPackage"; }

    QCheckBox* MapColumns = nullptr;
    QTableWidget* Fields = nullptr;
    QPushButton* SelectAll = nullptr;
    QPushButton* SelectNone = nullptr;
};

// "grdPreview" (grid).
class TGridPreviewUIPackage : public TPartUIPackage {
public:
    void Bind(QWidget& Owner) override;
    std::string ClassName() const override { return "TGridPreviewUIPackage"; }

    QTableWidget* Preview = nullptr;
};

// "cbbConvertRows" (drop-down list), "edtConvertRows" and "edtSkipRows" (spin edits),
// "lblSkipRows".
class TConvertRowsSelectUIPackage : public TPartUIPackage {
public:
    void Bind(QWidget& Owner) override;
    std::string ClassName() const override { return "TConvertRowsSelectUIPackage"; }

    QComboBox* ConvertRows = nullptr;
    QSpinBox* ConvertRowCount = nullptr;
    QSpinBox* SkipRows = nullptr;
    QLabel* SkipRowsLabel = nullptr;
};

// "edtErrorsToAllow" (spin edit), "edtLogFile" (file name edit).
class TConvertMiscUIPackage : public TPartUIPackage {
public:
    void Bind(QWidget& Owner) override;
    std::string ClassName() const override { return "TConvertMiscUIPackage"; }

    QSpinBox* ErrorsToAllow = nullptr;
    QLineEdit* LogFile = nullptr;
};

// "pbConvert" (progress bar), "lblMessage", "lblNotify", "lblPercent", "memOutput" (memo).
class TOutputUIPackage : public TPartUIPackage {
public:
    void Bind(QWidget& Owner) override;
    std::string ClassName() const override { return "TOutputUIPackage"; }

    QProgressBar* Progress = nullptr;
    QLabel* Message = nullptr;
    QLabel* Notify = nullptr;
    QLabel* Percent = nullptr;
    QPlainTextEdit* Output = nullptr;
};

// An output package and "btnView".
class TConvertExecuteUIPackage : public TPartUIPackage {
public:
    void Bind(QWidget& Owner) override;
    std::string ClassName() const override { return "TConvertExecuteUIPackage"; }

    TOutputUIPackage& OutputPart() { return FOutput; }
    QPushButton* View = nullptr;

private:
    TOutputUIPackage FOutput;
};

// The per-file result grid "grdTables" of an N-to-1 run.
class TGridBatchOutputUIPackage : public TPartUIPackage {
public:
    void Bind(QWidget& Owner) override;
    std::string ClassName() const override { return "TGridBatchOutputUIPackage"; }

    QTableWidget* Tables = nullptr;
};

// The batch bar of an N-to-1 run: "pbBatch", "lblBatchMessage", "lblBatchNotify",
// "lblBatchPercent".
class TProgressBatchOutputUIPackage : public TPartUIPackage {
public:
    void Bind(QWidget& Owner) override;
    std::string ClassName() const override { return "TProgressBatchOutputUIPackage"; }

    QProgressBar* Progress = nullptr;
    QLabel* Message = nullptr;
    QLabel* Notify = nullptr;
    QLabel* Percent = nullptr;
};

// As TConvertExecuteUIPackage; then the result grid "grdTables" when the page has one, else
// the batch bar. Both may be bound: a page with the grid and the bar gets both.
class TNItemConvertExecuteUIPackage : public TConvertExecuteUIPackage {
public:
    void Bind(QWidget& Owner) override;
    std::string ClassName() const override { return "TNItemConvertExecuteUIPackage"; }

    // Which of the two was bound (null when not).
    TGridBatchOutputUIPackage* GridPart() { return FHasGrid ? &FGrid : nullptr; }
    TProgressBatchOutputUIPackage* ProgressPart() { return FHasProgress ? &FProgress : nullptr; }

private:
    TGridBatchOutputUIPackage FGrid;
    TProgressBatchOutputUIPackage FProgress;
    bool FHasGrid = false;
    bool FHasProgress = false;
};

// The item map of this product has no controls.
class TNullItemMapUIPackage : public TPartUIPackage {
public:
    std::string ClassName() const override { return "TNullItemMapUIPackage"; }
};

} // namespace quill::ui
