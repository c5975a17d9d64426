#pragma once
// The folder page's package, view and controller over TFolderChoiceOptions.
#include <string>

#include "engine/UFolderScanner.h"
#include "ui/UDataConvertController.h"
#include "ui/UDataConvertView.h"
#include "ui/UUIPackage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace quill {
class TFolderChoiceOptions;
} // namespace quill

namespace quill::ui {

class TFolderChoiceUIPackage : public TPartUIPackage {
public:
    void Bind(QWidget& Owner) override;
    std::string ClassName() const override { return "TFolderChoiceUIPackage"; }

    QLineEdit* FDataFolder = nullptr;
    QComboBox* FFilter = nullptr;
    QCheckBox* FRecursive = nullptr;
    QLabel* FFileCount = nullptr;
    QPushButton* FPreview = nullptr;
    QLabel* FHint = nullptr;
    QCheckBox* FMoveFiles = nullptr;
    QLineEdit* FMoveToFolder = nullptr;
    QLabel* FMoveToFolderLabel = nullptr;
    QLabel* FFirstFile = nullptr; // optional
    QCheckBox* FFileNameAsColumn = nullptr;
    QCheckBox* FWithoutExt = nullptr;
};

class TFolderChoiceView : public TDataConvertView {
public:
    // The package is lent and must outlive the view.
    explicit TFolderChoiceView(TFolderChoiceUIPackage& Package);

    // An empty folder ("Please select a data folder."), a filter that finds no file ("No
    // <filter> file in this folder.") and moving files without a target folder ("Please
    // select the folder to move files to.") are refused.
    bool Validate() override;

    std::string GetDataFolder() const;
    // An empty or blank folder leaves the edit empty.
    void SetDataFolder(const std::string& Folder);
    std::string GetFilter() const;
    void SetFilter(const std::string& Filter);
    bool GetRecursive() const;
    void SetRecursive(bool Value);
    bool GetFileNameAsColumn() const;
    void SetFileNameAsColumn(bool Value);
    bool GetWithoutExt() const;
    void SetWithoutExt(bool Value);
    bool GetMoveFiles() const;
    // Also enables or disables the move-to folder.
    void SetMoveFiles(bool Value);
    std::string GetMoveToFolder() const;
    void SetMoveToFolder(const std::string& Folder);
    // "Files : " + N.
    void SetFileCount(int N);
    // "First File : " + Path.
    void SetFirstFile(const std::string& Path);
    // A setting that changes what the scan finds: the counts are cleared and the hint points
    // at "Preview" for five seconds.
    void SettingsChanged();
    // Scans with the page's settings and shows the count and first file; reports the change
    // when files were found, otherwise says that none were.
    void PreviewClicked();

    const TFolderScanner& Scanner() const { return FScanner; }
    bool HintShown() const;

private:
    void ShowHint();
    void ShowMessage(const QString& Text) const;

    TFolderChoiceUIPackage* FPackage;
    TFolderScanner FScanner;
    QTimer* FHintTimer;
};

class TFolderChoiceController : public TDataConvertController {
public:
    void SetOptions(TDataConvertModel* Options) override;
    void CreateView() override;
    void ViewToOptions() override;
    void OptionsToView() override;
    std::string ClassName() const override { return "TFolderChoiceController"; }

    TFolderChoiceView* FolderView() const { return FFolderView; }
    TFolderChoiceOptions* FolderOptions() const { return FFolderOptions; }

private:
    TFolderChoiceView* FFolderView = nullptr;
    TFolderChoiceOptions* FFolderOptions = nullptr;
};

} // namespace quill::ui
