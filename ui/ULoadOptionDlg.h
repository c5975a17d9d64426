#pragma once
// "Options": the per-user settings of config.ini that the main window's Settings command edits.
// TLoadOptionDlg holds what every destination kind shares: the column type of text columns of
// new tables ([DBImport] DefaultFieldType) and whether a run of an empty source creates no
// output file ([DBExport] NotCreateEmptyExportFile). TOracleLoadOptionDlg adds the Oracle date
// language ([Oracle] NLS_DATE_LANGUAGE).
#include <QDialog>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QPushButton;

namespace quill::ui {

class TMainForm;

class TLoadOptionDlg : public QDialog {
    Q_OBJECT
public:
    // DBKind names the destination kind whose table creator offers the column types.
    explicit TLoadOptionDlg(const std::string& DBKind, QWidget* Parent = nullptr);

    // Checks the input and writes the settings; the message of what failed (shown by OK), or an
    // empty text.
    virtual QString SaveSettings();

protected:
    QFormLayout* Form() const { return FForm; }

private:
    std::string FDBKind;
    QFormLayout* FForm;
    QComboBox* FDefaultFieldType;
    QCheckBox* FNotCreateEmptyFile;
    QPushButton* FOK;
    QPushButton* FCancel;
};

class TOracleLoadOptionDlg : public TLoadOptionDlg {
    Q_OBJECT
public:
    explicit TOracleLoadOptionDlg(QWidget* Parent = nullptr);

    QString SaveSettings() override;

private:
    QComboBox* FNlsDateLanguage;
};

// The options dialog of a destination kind: TOracleLoadOptionDlg for Oracle, TLoadOptionDlg for
// the others. The caller shows it modally and frees it.
std::unique_ptr<QDialog> CreateOptionsDialog(const std::string& DBKind, QWidget* Parent = nullptr);

// Gives the main window's Settings command its dialog, for the current destination's kind.
void InstallOptionsDialog(TMainForm& Form);

} // namespace quill::ui
