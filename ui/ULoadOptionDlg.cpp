/*
 * Builds the Options dialog that edits per-user settings of table creation and export, with an
 * Oracle variant that adds the date language. The constructor fills the field type list from the
 * destination kind's table creator and shows the stored values. OK calls the virtual SaveSettings,
 * which checks the input and writes it, and closes the dialog only when it returns an empty
 * message. The Oracle override checks its own field first, then saves the shared settings, then
 * its own, so the first failing step stops the rest.
 */
#include "ui/ULoadOptionDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "db/UDBImportSettings.h"
#include "db/UDBKinds.h"
#include "db/UDBObjectFactory.h"
#include "db/UTableCreator.h"
#include "engine/UGridDataConverter.h"
#include "platform/UFolders.h"
#include "platform/UIniFile.h"
#include "platform/UStrings.h"
#include "ui/UMainForm.h"
#include "ui/UQtText.h"

namespace quill::ui {

namespace {

// Shows Value in an editable box: its item when it is one, else as typed text, so that OK never
// drops a stored value the list does not hold.
void ShowValue(QComboBox& Box, const std::string& Value)
{
    // MatchFixedString compares without regard to case, so a stored "varchar2" selects a listed
    // "VARCHAR2".
    const int Index = Box.findText(Q(Value), Qt::MatchFixedString);
    if (Index >= 0)
        Box.setCurrentIndex(Index);
    else
        Box.setCurrentText(Q(Value));
}

// Makes an editable box in Form with a caption label as its buddy, so the label's shortcut and
// assistive technology reach the box.
QComboBox* LabelledBox(const char* Name, const QString& Caption, QFormLayout& Form, QWidget* Parent)
{
    auto* Box = new QComboBox(Parent);
    Box->setObjectName(Name);
    Box->setEditable(true);
    Box->setAccessibleName(Caption);
    Box->setMinimumContentsLength(24);
    auto* Label = new QLabel(Caption, Parent);
    Label->setBuddy(Box);
    Form.addRow(Label, Box);
    return Box;
}

} // namespace

TLoadOptionDlg::TLoadOptionDlg(const std::string& Kind, QWidget* Parent) : QDialog(Parent), FDBKind(Kind)
{
    setObjectName("TLoadOptionDlg");
    setWindowTitle("Options");
    FForm = new QFormLayout;
    FDefaultFieldType = LabelledBox("cbbDefaultFieldType", "Default Field Type", *FForm, this);
    // The kind's creator knows its column types and its default (the stored setting when set).
    const auto Creator = TDBObjectFactory::CreateTableCreator(Kind);
    for (const auto& Type : Creator->ColumnTypes())
        FDefaultFieldType->addItem(Q(Type));
    // The box then shows the creator's default, even when the list lacks it.
    ShowValue(*FDefaultFieldType, Creator->DefaultColumnType());
    FNotCreateEmptyFile = new QCheckBox("Do not create exported file when return results is empty", this);
    FNotCreateEmptyFile->setObjectName("chkNotCreateEmptyFile");
    // The check box starts from the stored setting that SaveSettings writes back.
    FNotCreateEmptyFile->setChecked(TGridDataConverter::ReadNotCreateEmptyExportFile());
    FForm->addRow(FNotCreateEmptyFile);

    FOK = new QPushButton("OK", this);
    FOK->setObjectName("btnOK");
    FOK->setDefault(true);
    FCancel = new QPushButton("Cancel", this);
    FCancel->setObjectName("btnCancel");
    // On a problem the dialog stays open and shows it, with the focus where SaveSettings put it;
    // only an empty message accepts.
    connect(FOK, &QPushButton::clicked, this, [this] {
        if (const QString Problem = SaveSettings(); !Problem.isEmpty()) {
            QMessageBox::warning(this, windowTitle(), Problem);
            return;
        }
        accept();
    });
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(FOK);
    Buttons->addWidget(FCancel);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(FForm);
    Layout->addStretch();
    Layout->addLayout(Buttons);
}

QString TLoadOptionDlg::SaveSettings()
{
    // Blanks around the typed type are dropped before both the check and the save.
    const std::string Type = Trim(FDefaultFieldType->currentText().toStdString());
    // The type goes into every CREATE TABLE of a text column; check it as the dialog checks types.
    if (const std::string Problem = TDBObjectFactory::CreateTableCreator(FDBKind)->CheckColumnType(Type);
        !Problem.empty()) {
        FDefaultFieldType->setFocus();
        return Q(Problem);
    }
    // A failure to write comes back as the message text, so OK shows it and the dialog stays open.
    try {
        TDBImportSettings::SetDefaultFieldType(Type);
        TDBImportSettings::Save();
        // The export flag goes to config.ini under [DBExport], and UpdateFile puts the written
        // value into the file.
        TIniFile Ini(GetConfigIniPath());
        Ini.WriteBool("DBExport", "NotCreateEmptyExportFile", FNotCreateEmptyFile->isChecked());
        Ini.UpdateFile();
    } catch (const std::exception& E) {
        return QString::fromUtf8(E.what());
    }
    return QString();
}

TOracleLoadOptionDlg::TOracleLoadOptionDlg(QWidget* Parent) : TLoadOptionDlg("Oracle", Parent)
{
    setObjectName("TOracleLoadOptionDlg");
    FNlsDateLanguage = new QComboBox(this);
    FNlsDateLanguage->setObjectName("cbbNLS_DATE_LANGUAGE");
    FNlsDateLanguage->setEditable(true);
    FNlsDateLanguage->setAccessibleName("NLS_DATE_LANGUAGE");
    // Common language names are offered; the box is editable, so other names can be typed.
    FNlsDateLanguage->addItems({"AMERICAN", "ENGLISH", "FRENCH", "GERMAN", "JAPANESE", "KOREAN", "RUSSIAN", "SPANISH",
                                "SIMPLIFIED CHINESE", "TRADITIONAL CHINESE"});
    // A stored language the list lacks is still shown, as typed text.
    ShowValue(*FNlsDateLanguage, DBKind("Oracle", "Kind").GetSetting("NLS_DATE_LANGUAGE"));
    auto* Label = new QLabel("NLS_DATE_LANGUAGE", this);
    Label->setBuddy(FNlsDateLanguage);
    // Row 0 puts the language above the shared fields that the base constructor added.
    Form()->insertRow(0, Label, FNlsDateLanguage);
}

QString TOracleLoadOptionDlg::SaveSettings()
{
    const std::string Language = Trim(FNlsDateLanguage->currentText().toStdString());
    // A language name is words; anything else would end up inside an ALTER SESSION statement.
    for (const char C : Language)
        if (!((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == ' ' || C == '-' || C == '_')) {
            FNlsDateLanguage->setFocus();
            return "NLS_DATE_LANGUAGE can only hold letters, blanks, \"-\" and \"_\": " + Q(Language);
        }
    // The shared settings are saved before the language, so a failure there leaves the stored
    // language unchanged.
    if (const QString Problem = TLoadOptionDlg::SaveSettings(); !Problem.isEmpty())
        return Problem;
    try {
        DBKind("Oracle", "Kind").SetSetting("NLS_DATE_LANGUAGE", Language);
    } catch (const std::exception& E) {
        return QString::fromUtf8(E.what());
    }
    return QString();
}

std::unique_ptr<QDialog> CreateOptionsDialog(const std::string& DBKind, QWidget* Parent)
{
    // An empty kind gets the Oracle dialog, as does any spelling that NormalizeDBKind turns into
    // "Oracle".
    if (DBKind.empty() || NormalizeDBKind(DBKind) == "Oracle")
        return std::make_unique<TOracleLoadOptionDlg>(Parent);
    return std::make_unique<TLoadOptionDlg>(DBKind, Parent);
}

void InstallOptionsDialog(TMainForm& Form)
{
    Form.SetCommandHandler("actSettings", [&Form] {
        const TDBObjectFactory* Factory = Form.Facade().Factory();
        // Without a current factory the Oracle dialog is offered.
        const auto Dialog = CreateOptionsDialog(Factory != nullptr ? Factory->GetDBType() : "Oracle", &Form);
        // The dialog runs modally and is freed when the handler returns.
        Dialog->exec();
    });
}

} // namespace quill::ui
