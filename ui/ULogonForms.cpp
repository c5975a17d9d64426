/*
 * Builds the logon forms of the database kinds and the dialog that switches between them. Each
 * TDBLogonForm subclass lays its kind's fields on a common frame (recent databases, status, Help,
 * Connect), moves a logon option into the controls and back through a key-to-text map, and checks
 * its own input. The base class loads the recent logons, connects, and saves the logon on success.
 * TLogonDlg holds one form, of the factory's current kind, and swaps factory and form when the
 * user picks another kind. Passwords travel through the map as plain text and are encrypted only
 * when the map goes back into the option.
 */
#include "ui/ULogonForms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/UDBConnection.h"
#include "db/UDBKinds.h"
#include "db/UDBLogon.h"
#include "db/UDBLogonOption.h"
#include "db/UDBObjectFactory.h"
#include "db/UPasswordCipher.h"
#include "logging/ULog.h"
#include "platform/UIniFile.h"
#include "platform/UQuillError.h"
#include "platform/USSHConnection.h"
#include "platform/USettingsStore.h"
#include "platform/UStrings.h"
#include "ui/UAppSettings.h"
#include "ui/UFindComponent.h"
#include "ui/UHelpLinks.h"
#include "ui/UQtText.h"

namespace quill::ui {

namespace {

// The section an option is written to and read from when it passes through an ini object.
constexpr const char* OptionSection = "Logon";
const QString LogonCaption = "Logon - Quillmore";

// Looks a key up by a linear scan without regard to case, so "username" finds "Username"; Default
// when no key matches.
std::string ValueOf(const TOptionValues& Values, const std::string& Key, const std::string& Default = "")
{
    for (const auto& [Name, Value] : Values)
        if (SameText(Name, Key))
            return Value;
    return Default;
}

// A label that names its control for the keyboard and for assistive technology.
QLabel* BuddyLabel(const QString& Caption, QWidget* Control, QWidget* Parent)
{
    auto* Label = new QLabel(Caption, Parent);
    Label->setBuddy(Control);
    Control->setAccessibleName(Caption);
    return Label;
}

} // namespace

// Lists an option as the key-value pairs its SaveToIni writes.
TOptionValues ReadOptionValues(const TDBLogonOption& Option)
{
    TIniFile Ini("");
    Option.SaveToIni(Ini, OptionSection);
    TOptionValues Values;
    for (const auto& [Key, Value] : Ini.ReadSectionValues(OptionSection))
        Values[Key] = Value;
    // The passwords written by SaveToIni are overwritten with the option's own fields and their
    // encryption flags dropped, so a form shows and edits the clear text.
    Values["Password"] = Option.Password;
    Values.erase("PasswordEncrypted");
    Values["SSHPassword"] = Option.SSHOption.SSHPassword;
    Values.erase("SSHPasswordEncrypted");
    return Values;
}

void WriteOptionValues(TDBLogonOption& Option, const TOptionValues& Values)
{
    // Starts from the option's current values, so keys the map lacks keep their value.
    TIniFile Ini("");
    Option.SaveToIni(Ini, OptionSection);
    for (const auto& [Key, Value] : Values) {
        // Password keys and their flags are skipped here and written below, encrypted and flagged
        // as such.
        if (SameText(Key, "Password") || SameText(Key, "PasswordEncrypted") || SameText(Key, "SSHPassword") ||
            SameText(Key, "SSHPasswordEncrypted"))
            continue;
        Ini.WriteString(OptionSection, Key, Value);
    }
    // A map without a password key keeps the option's own password.
    Ini.WriteString(OptionSection, "Password", EncryptPassword(ValueOf(Values, "Password", Option.Password)));
    Ini.WriteBool(OptionSection, "PasswordEncrypted", true);
    Ini.WriteString(OptionSection, "SSHPassword",
                    EncryptPassword(ValueOf(Values, "SSHPassword", Option.SSHOption.SSHPassword)));
    Ini.WriteBool(OptionSection, "SSHPasswordEncrypted", true);
    // Reading the ini back puts every value, the passwords included, into the option in one step.
    Option.LoadFromIni(Ini, OptionSection);
}

// --- TDBLogonForm ---

TDBLogonForm::TDBLogonForm(QWidget* Parent) : QWidget(Parent) {}

// Finds the frame's shared controls by object name, so a subclass must have built them with
// BuildFrame before calling this.
void TDBLogonForm::BindCommonControls()
{
    FLblConnect = FindComponentOrRaise<QLabel>(*this, "lblConnect");
    FBtnConnect = FindComponentOrRaise<QPushButton>(*this, "btnConnect");
    FBtnHelp = FindComponentOrRaise<QPushButton>(*this, "btnHelp");
    FCbbRecentDatabases = FindComponentOrRaise<QComboBox>(*this, "cbbRecentDatabases");
    connect(FBtnConnect, &QPushButton::clicked, this, [this] { DoConnect(); });
    connect(FBtnHelp, &QPushButton::clicked, this, [] { OpenWithDefaultProgram(DocumentationUrl()); });
    // activated fires only on a user's choice, so filling the list in code loads no logon.
    connect(FCbbRecentDatabases, &QComboBox::activated, this,
            [this](int Index) { LoadRecent(FCbbRecentDatabases->itemText(Index)); });
}

void TDBLogonForm::SetConnection(TDBConnection& Connection, TDBLogonOption& Option)
{
    // Connection and Option are lent and must outlive the form; the controls are filled from them
    // at once.
    FConnection = &Connection;
    FOption = &Option;
    InitLogonControls();
}

void TDBLogonForm::SetLogon(TDBLogon& Logon)
{
    // OpenConnection will then go through this logon, tunnel included.
    FLogon = &Logon;
    SetConnection(Logon.Connection(), Logon.LogonOption());
}

TSSHConnection* TDBLogonForm::SSHConnection() const
{
    // Null when the form was bound by SetConnection alone.
    return FLogon != nullptr ? &FLogon->SSHConnection() : nullptr;
}

void TDBLogonForm::InitLogonControls()
{
    // The status returns to the palette's text colour, undoing the red of an earlier failure.
    SetStatus("Not Connected.", palette().color(QPalette::WindowText));
    FCbbRecentDatabases->clear();
    std::vector<std::string> Names;
    std::string Last;
    // When the saved logons cannot be read, the form starts from the option as it is.
    try {
        const TSettingsStore Store;
        Names = GetSavedLogonNames(*FOption, Store);
        Last = ReadLastLogonName(*FOption, Store);
    } catch (const std::exception& E) {
        TLog::Logger().Debug(std::string("Cannot read the recent logons: ") + E.what());
    }
    for (const std::string& Name : Names)
        FCbbRecentDatabases->addItem(Q(Name));
    // With no saved logons, the controls show the option as given.
    if (Names.empty()) {
        OptionToControls(ReadOptionValues(*FOption));
        return;
    }
    // The last used logon is chosen when it is still listed, compared without regard to case;
    // otherwise the first one is. For names {"a", "b"} and last "B", index 1 is loaded.
    int Index = FCbbRecentDatabases->findText(Q(Last), Qt::MatchFixedString);
    if (Index < 0)
        Index = 0;
    FCbbRecentDatabases->setCurrentIndex(Index);
    LoadRecent(FCbbRecentDatabases->itemText(Index));
}

void TDBLogonForm::LoadRecent(const QString& Name)
{
    try {
        // A logon that cannot be read leaves the option as it was, and the controls show that.
        FOption->LoadFromRegistry(S(Name));
    } catch (const std::exception& E) {
        TLog::Logger().Debug(std::string("Cannot read the logon ") + S(Name) + ": " + E.what());
    }
    OptionToControls(ReadOptionValues(*FOption));
}

void TDBLogonForm::SetStatus(const QString& Text, const QColor& Color)
{
    FLblConnect->setText(Text);
    // The colour goes through this label's own palette, so no other widget changes.
    QPalette P = FLblConnect->palette();
    P.setColor(QPalette::WindowText, Color);
    FLblConnect->setPalette(P);
}

// Remembers and shows the message, focuses the field at fault, and returns false so that
// CheckInput can return the call directly.
bool TDBLogonForm::InputFailed(const QString& Message, QWidget* Control)
{
    FLastMessage = Message;
    QMessageBox::information(this, LogonCaption, Message);
    if (Control != nullptr)
        Control->setFocus();
    return false;
}

bool TDBLogonForm::AskUnknownHostKey(const TSSHHostKeyInfo& Info)
{
    QMessageBox Box(QMessageBox::Question, "Confirm", Q(Info.Question()), QMessageBox::Yes | QMessageBox::No, this);
    Box.setObjectName("dlgUnknownHostKey");
    // Accepting a key by a stray Enter would defeat the check.
    Box.setDefaultButton(QMessageBox::No);
    Box.setEscapeButton(QMessageBox::No);
    Box.exec();
    // Closing the box, or No, counts as refusal; only a click on Yes accepts.
    const bool Accepted = Box.clickedButton() == Box.button(QMessageBox::Yes);
    TLog::Logger().Debug("Host key " + Info.Fingerprint + " of " + Info.Host + (Accepted ? " accepted" : " refused"));
    return Accepted;
}

void TDBLogonForm::OpenConnection()
{
    // Only a form bound with SetLogon has a tunnel to open.
    if (FLogon == nullptr) {
        // Never directly instead of through the tunnel the user asked for.
        if (FOption->UseSSH)
            throw EQuillError("This logon goes through an SSH tunnel, which this window cannot open.");
        FConnection->Open();
        return;
    }
    TSSHConnection& Tunnel = FLogon->SSHConnection();
    // The question belongs to this window only while it logs on: a later run has nobody to ask.
    Tunnel.OnUnknownHostKey = [this](const TSSHHostKeyInfo& Info) { return AskUnknownHostKey(Info); };
    // Clears the callback on every way out of LogonByOption, an exception included, so the tunnel
    // keeps no callback into this window once the logon ends.
    struct TForget {
        TSSHConnection& Tunnel;
        ~TForget() { Tunnel.OnUnknownHostKey = nullptr; }
    } Forget{Tunnel};
    FLogon->LogonByOption();
}

bool TDBLogonForm::DoConnect()
{
    // A message from an earlier attempt must not survive into this one.
    FLastMessage.clear();
    // Unbound forms and rejected input stop before the option is touched.
    if (FConnection == nullptr || FOption == nullptr || !CheckInput())
        return false;
    SetStatus("Connecting ...", palette().color(QPalette::WindowText));
    // repaint draws the text at once; a queued update would wait until this handler returns.
    FLblConnect->repaint();
    try {
        // The option's current values, overwritten by the controls, go back into the option, so
        // keys a form does not show keep their values.
        TOptionValues Values = ReadOptionValues(*FOption);
        ControlsToOption(Values);
        WriteOptionValues(*FOption, Values);
        FOption->AssignToConnections(*FConnection);
        // Through a tunnel the connection ends at its local end; the logon is named as the user
        // gave it.
        const std::string GivenName = FOption->GetConnectionName(*FConnection);
        BeforeConnect();
        OpenConnection();
        if (FConnection->Connected()) {
            const std::string Name = FOption->UseSSH ? GivenName : FOption->GetConnectionName(*FConnection);
            // A logon that connected but could not be saved still counts as connected.
            try {
                TSettingsStore Store;
                FOption->SaveToRegistry(Store, Name);
                WriteLastLogonName(*FOption, Store, Name);
            } catch (const std::exception& E) {
                TLog::Logger().Debug(std::string("Cannot save the logon: ") + E.what());
            }
            TLog::Logger().Debug(FOption->GetDescription());
        }
    } catch (const std::exception& E) {
        // Any failure, of moving the values or of opening, shows the error with the kind's hint in
        // a box and in the status tooltip.
        SetStatus("Cannot Connect.", Qt::red);
        FLastMessage = Q(E.what()) + GetConnectErrorHint();
        FLblConnect->setToolTip(FLastMessage);
        TLog::Logger().Debug("Cannot connect: " + S(FLastMessage));
        QMessageBox::critical(this, LogonCaption, FLastMessage);
        return false;
    }
    // OpenConnection can return without an exception and without a connection; that case is shown
    // only in the status.
    if (!FConnection->Connected()) {
        SetStatus("Cannot Connect.", Qt::red);
        return false;
    }
    SetStatus("Connected.", QColor(0, 128, 0));
    FLblConnect->setToolTip(QString());
    // TLogonDlg accepts on this signal while the form is in single-logon mode.
    emit Connected();
    return true;
}

// --- the common part of a kind's form ---

namespace {

// "Recent Databases" on top, the kind's fields, then status, Help and Connect.
struct TFormFrame {
    QFormLayout* Fields;
};

// Builds the frame on Form and returns its field layout, where the kind's fields go below the
// Recent Databases row. The object names are the ones BindCommonControls looks for.
TFormFrame BuildFrame(TDBLogonForm& Form)
{
    auto* Recent = new QComboBox(&Form);
    Recent->setObjectName("cbbRecentDatabases");
    Recent->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Recent->setMinimumContentsLength(24);
    auto* Fields = new QFormLayout;
    Fields->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    Fields->addRow(BuddyLabel("Recent Databases", Recent, &Form), Recent);
    auto* Status = new QLabel("Not Connected.", &Form);
    Status->setObjectName("lblConnect");
    Status->setAccessibleName("Connection status");
    auto* Help = new QPushButton("Help", &Form);
    Help->setObjectName("btnHelp");
    Help->setAutoDefault(false);
    auto* Connect = new QPushButton("Connect", &Form);
    Connect->setObjectName("btnConnect");
    // Enter in the dialog presses Connect; Help does not become the default when it takes the
    // focus.
    Connect->setDefault(true);
    Connect->setAutoDefault(true);
    auto* Bottom = new QHBoxLayout;
    Bottom->addWidget(Status, 1);
    Bottom->addWidget(Help);
    Bottom->addWidget(Connect);
    auto* Layout = new QVBoxLayout(&Form);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addLayout(Fields);
    Layout->addStretch();
    Layout->addLayout(Bottom);
    return {Fields};
}

// A function-local static, so the provider is shared by all Oracle forms and outlives them; it
// stays empty until SetAliasProvider.
std::function<std::vector<std::string>()>& AliasProvider()
{
    static std::function<std::vector<std::string>()> Provider;
    return Provider;
}

} // namespace

// --- TOracleLogonForm ---

TOracleLogonForm::TOracleLogonForm(QWidget* Parent) : TDBLogonForm(Parent)
{
    setObjectName("OracleLogonForm");
    TFormFrame Frame = BuildFrame(*this);

    FRgProtocol = new QGroupBox(this);
    FRgProtocol->setObjectName("rgProtocol");
    FRgProtocol->setFlat(true);
    FRgProtocol->setToolTip("\"OCI Connect\" need Oracle client.\r\n\"TCP/IP Connect\" not need.");
    FProtocol = new QButtonGroup(FRgProtocol);
    auto* ProtocolRow = new QHBoxLayout(FRgProtocol);
    ProtocolRow->setContentsMargins(0, 0, 0, 0);
    int Id = 0;
    // Ids 0 and 1 are what IsTcp and OptionToControls rely on: 0 for OCI, 1 for TCP/IP.
    for (const char* Caption : {"OCI Connect", "TCP/IP Connect"}) {
        auto* Button = new QRadioButton(Caption, FRgProtocol);
        Button->setObjectName(Id == 0 ? "rbOCI" : "rbTCP");
        FProtocol->addButton(Button, Id++);
        ProtocolRow->addWidget(Button);
    }
    // OCI is checked until an option says otherwise.
    FProtocol->button(0)->setChecked(true);
    Frame.Fields->addRow(BuddyLabel("Connect Protocol", FRgProtocol, this), FRgProtocol);

    FEdtServer = new QLineEdit("127.0.0.1", this);
    FEdtServer->setObjectName("edtServer");
    FEdtServer->setToolTip("Server hostname or IP");
    FLblServer = BuddyLabel("Server", FEdtServer, this);
    FLblServer->setObjectName("lblServer");
    Frame.Fields->addRow(FLblServer, FEdtServer);

    FEdtPort = new QLineEdit("1521", this);
    FEdtPort->setObjectName("edtPort");
    // The validator takes 0 to 65535, but the edit can still be emptied, which CheckInput catches.
    FEdtPort->setValidator(new QIntValidator(0, 65535, FEdtPort));
    FLblPort = BuddyLabel("Port", FEdtPort, this);
    FLblPort->setObjectName("lblPort");
    Frame.Fields->addRow(FLblPort, FEdtPort);

    // the alias box (OCI) and the SID edit (TCP/IP) share one place
    auto* DatabasePlace = new QWidget(this);
    auto* DatabaseRow = new QHBoxLayout(DatabasePlace);
    DatabaseRow->setContentsMargins(0, 0, 0, 0);
    FCbbAliases = new QComboBox(DatabasePlace);
    FCbbAliases->setObjectName("cbbAliases");
    FCbbAliases->setEditable(true);
    // NoInsert keeps typed text out of the alias list; it stays only as the edit text.
    FCbbAliases->setInsertPolicy(QComboBox::NoInsert);
    FEdtDatabase = new QLineEdit(DatabasePlace);
    FEdtDatabase->setObjectName("edtDatabase");
    FEdtDatabase->setToolTip("SID");
    DatabaseRow->addWidget(FCbbAliases);
    DatabaseRow->addWidget(FEdtDatabase);
    // The label starts as the alias box's buddy; ProtocolChanged moves it to the SID edit for
    // TCP/IP.
    FLblDatabase = BuddyLabel("Database", FCbbAliases, this);
    FLblDatabase->setObjectName("lblDatabase");
    // The SID edit is named by hand, since BuddyLabel named only the alias box.
    FEdtDatabase->setAccessibleName("Database");
    Frame.Fields->addRow(FLblDatabase, DatabasePlace);

    FEdtUsername = new QLineEdit(this);
    FEdtUsername->setObjectName("edtUsername");
    Frame.Fields->addRow(BuddyLabel("Username", FEdtUsername, this), FEdtUsername);
    FEdtPassword = new QLineEdit(this);
    FEdtPassword->setObjectName("edtPassword");
    FEdtPassword->setEchoMode(QLineEdit::Password);
    Frame.Fields->addRow(BuddyLabel("Password", FEdtPassword, this), FEdtPassword);
    FChkSavePassword = new QCheckBox("Save Password", this);
    FChkSavePassword->setObjectName("chkSavePassword");
    Frame.Fields->addRow(QString(), FChkSavePassword);
    FCbbConnectAs = new QComboBox(this);
    FCbbConnectAs->setObjectName("cbbConnectAs");
    FCbbConnectAs->addItems({"Normal", "SYSDBA", "SYSOPER"});
    Frame.Fields->addRow(BuddyLabel("Connect as", FCbbConnectAs, this), FCbbConnectAs);
    FChkUseUnicode = new QCheckBox("Use Unicode", this);
    FChkUseUnicode->setObjectName("chkUseUnicode");
    FChkUseUnicode->setChecked(true);
    Frame.Fields->addRow(QString(), FChkUseUnicode);

    // Bound once the frame and the fields exist; ProtocolChanged then sets the OCI layout.
    BindCommonControls();
    connect(FProtocol, &QButtonGroup::idClicked, this, [this] { ProtocolChanged(); });
    ProtocolChanged();
}

void TOracleLogonForm::SetAliasProvider(std::function<std::vector<std::string>()> Provider)
{
    // Shared by every Oracle form; an empty function falls back to the kind's own aliases.
    AliasProvider() = std::move(Provider);
}

void TOracleLogonForm::FillAliases()
{
    // The typed text is kept across the refill, since clearing the list clears it.
    const QString Text = FCbbAliases->currentText();
    FCbbAliases->clear();
    // The kind knows where its client keeps the aliases; a test or another front end may hand
    // in its own list.
    const TDBKind* Kind = FindDBKind("Oracle");
    // A set provider wins even when it returns an empty list; without one, or without the kind,
    // the list stays empty.
    const std::vector<std::string> Aliases =
        AliasProvider() ? AliasProvider()() : (Kind != nullptr ? Kind->ServerAliases() : std::vector<std::string>());
    for (const std::string& Alias : Aliases)
        FCbbAliases->addItem(Q(Alias));
    // No item is selected, so the box shows the kept text rather than the first alias.
    FCbbAliases->setCurrentIndex(-1);
    FCbbAliases->setEditText(Text);
}

void TOracleLogonForm::InitLogonControls()
{
    // Aliases are filled before the base loads a logon, so a saved alias can be found in the list.
    FillAliases();
    TDBLogonForm::InitLogonControls();
}

bool TOracleLogonForm::IsTcp() const
{
    // Id 1 is the TCP/IP button; with no button checked (id -1) the form counts as OCI.
    return FProtocol->checkedId() == 1;
}

void TOracleLogonForm::ProtocolChanged()
{
    const bool Tcp = IsTcp();
    FLblServer->setVisible(Tcp);
    FEdtServer->setVisible(Tcp);
    FLblPort->setVisible(Tcp);
    FEdtPort->setVisible(Tcp);
    FEdtDatabase->setVisible(Tcp);
    FCbbAliases->setVisible(!Tcp);
    // The label's buddy follows the visible field, so its shortcut focuses what is shown.
    FLblDatabase->setBuddy(Tcp ? static_cast<QWidget*>(FEdtDatabase) : FCbbAliases);
    // Switching to OCI refills the aliases and keeps the typed text.
    if (!Tcp)
        FillAliases();
}

// Username and password are checked first, then the protocol's own fields: server, port and SID
// for TCP/IP, the alias for OCI. The first empty one stops the check.
bool TOracleLogonForm::CheckInput()
{
    if (FEdtUsername->text().trimmed().isEmpty())
        return InputFailed("Please input Username", FEdtUsername);
    if (FEdtPassword->text().trimmed().isEmpty())
        return InputFailed("Please input Password", FEdtPassword);
    if (IsTcp()) {
        if (FEdtServer->text().trimmed().isEmpty())
            return InputFailed("Please input Server IP", FEdtServer);
        if (FEdtPort->text().trimmed().isEmpty())
            return InputFailed("Please input Port", FEdtPort);
        if (FEdtDatabase->text().trimmed().isEmpty())
            return InputFailed("Please input Database", FEdtDatabase);
    } else if (FCbbAliases->currentText().trimmed().isEmpty()) {
        return InputFailed("Please select or input Database", FCbbAliases);
    }
    return true;
}

QString TOracleLogonForm::GetConnectErrorHint() const
{
    // With ORACLE_HOME unset or empty, an OCI failure adds the suggestion to try TCP/IP.
    if (!IsTcp() && qEnvironmentVariableIsEmpty("ORACLE_HOME"))
        return "\r\nCan not connect with protocol \"OCI Connect\", please try with protocol \"TCP/IP Connect\".";
    return QString();
}

void TOracleLogonForm::OptionToControls(const TOptionValues& Values)
{
    FEdtUsername->setText(Q(ValueOf(Values, "Username")));
    // Any protocol text other than "TCP/IP Connect" (case ignored) selects OCI.
    const int Protocol = SameText(ValueOf(Values, "Protocol"), "TCP/IP Connect") ? 1 : 0;
    FProtocol->button(Protocol)->setChecked(true);
    FEdtServer->setText(Q(ValueOf(Values, "Server")));
    bool Numeric = false;
    // A missing or non-numeric port shows 1521: "abc" gives 1521, " 1600 " gives 1600.
    const int Port = Q(ValueOf(Values, "Port")).trimmed().toInt(&Numeric);
    FEdtPort->setText(QString::number(Numeric ? Port : 1521));
    FEdtPassword->setText(Q(ValueOf(Values, "Password")));
    FChkSavePassword->setChecked(ValueOf(Values, "SavePassword") == "1");
    // The layout is switched before the database is shown; for OCI that refills the aliases, so
    // the saved one can be found.
    ProtocolChanged();
    const QString Database = Q(ValueOf(Values, "Database"));
    if (Protocol == 0) {
        // An alias the list lacks gets index -1 and is shown as typed text.
        const int Index = FCbbAliases->findText(Database, Qt::MatchFixedString);
        FCbbAliases->setCurrentIndex(Index);
        if (Index < 0)
            FCbbAliases->setEditText(Database);
    } else {
        FEdtDatabase->setText(Database);
    }
    // An unknown mode shows Normal, the first item.
    const int Mode = FCbbConnectAs->findText(Q(ValueOf(Values, "Mode")), Qt::MatchFixedString);
    FCbbConnectAs->setCurrentIndex(Mode < 0 ? 0 : Mode);
    // Use Unicode defaults to on, because an absent key reads as "True"; "1" and "-1" also count
    // as on, and anything else is off.
    FChkUseUnicode->setChecked(SameText(ValueOf(Values, "UseUnicode", "True"), "True") ||
                               ValueOf(Values, "UseUnicode") == "1" || ValueOf(Values, "UseUnicode") == "-1");
}

void TOracleLogonForm::ControlsToOption(TOptionValues& Values)
{
    Values["Username"] = S(FEdtUsername->text().trimmed());
    Values["Password"] = S(FEdtPassword->text().trimmed());
    Values["SavePassword"] = FChkSavePassword->isChecked() ? "1" : "0";
    // The checked button's caption is stored, and OptionToControls compares the protocol against
    // it.
    Values["Protocol"] = S(FProtocol->checkedButton()->text());
    Values["Server"] = S(FEdtServer->text().trimmed());
    Values["Port"] = S(FEdtPort->text());
    // The database comes from whichever field the protocol shows.
    Values["Database"] = IsTcp() ? S(FEdtDatabase->text().trimmed()) : S(FCbbAliases->currentText());
    Values["Mode"] = S(FCbbConnectAs->currentText());
    Values["UseUnicode"] = FChkUseUnicode->isChecked() ? "True" : "False";
}

// --- TSqliteLogonForm ---

TSqliteLogonForm::TSqliteLogonForm(QWidget* Parent) : TDBLogonForm(Parent)
{
    setObjectName("SqliteLogonForm");
    TFormFrame Frame = BuildFrame(*this);
    auto* Place = new QWidget(this);
    auto* Row = new QHBoxLayout(Place);
    Row->setContentsMargins(0, 0, 0, 0);
    FEdtDatabase = new QLineEdit(Place);
    FEdtDatabase->setObjectName("edtDatabase");
    FEdtDatabase->setToolTip("The database file; a new file is created when it does not exist");
    auto* Browse = new QToolButton(Place);
    Browse->setObjectName("btnBrowseDatabase");
    Browse->setText("…");
    Browse->setAccessibleName("Choose the database file");
    Row->addWidget(FEdtDatabase, 1);
    Row->addWidget(Browse);
    Frame.Fields->addRow(BuddyLabel("Database file", FEdtDatabase, this), Place);
    auto* Note = new QLabel("A database file that does not exist is created.", this);
    Note->setObjectName("lblCreateNote");
    Note->setWordWrap(true);
    Frame.Fields->addRow(QString(), Note);
    connect(Browse, &QToolButton::clicked, this, &TSqliteLogonForm::Browse);
    BindCommonControls();
}

void TSqliteLogonForm::Browse()
{
    // A save dialog lets the name of a new file be given; choosing an existing file asks no
    // overwrite question.
    const QString File = QFileDialog::getSaveFileName(this, "Database file", FEdtDatabase->text(),
                                                      "SQLite Database (*.db *.sqlite *.sqlite3);;All Files (*)",
                                                      nullptr, QFileDialog::DontConfirmOverwrite);
    // Cancel returns an empty name and leaves the edit as it was.
    if (!File.isEmpty())
        FEdtDatabase->setText(File);
}

bool TSqliteLogonForm::CheckInput()
{
    if (FEdtDatabase->text().trimmed().isEmpty())
        return InputFailed("Please input Database file", FEdtDatabase);
    return true;
}

void TSqliteLogonForm::OptionToControls(const TOptionValues& Values)
{
    // Only the database file is shown; the option's other keys stay in the map and go back
    // unchanged.
    FEdtDatabase->setText(Q(ValueOf(Values, "Database")));
}

void TSqliteLogonForm::ControlsToOption(TOptionValues& Values)
{
    Values["Database"] = S(FEdtDatabase->text().trimmed());
}

// --- TPostgresLogonForm ---

namespace {

// A port edit takes 1 to 65535 in at most five digits.
QLineEdit* PortEdit(const QString& Default, QWidget* Parent)
{
    auto* Edit = new QLineEdit(Default, Parent);
    Edit->setValidator(new QIntValidator(1, 65535, Edit));
    Edit->setMaxLength(5);
    return Edit;
}

// Trims, then requires a whole number from 1 to 65535: " 5432 " passes, while "0" and "70000"
// fail.
bool ValidPort(const QString& Text)
{
    bool Numeric = false;
    const int Port = Text.trimmed().toInt(&Numeric);
    return Numeric && Port >= 1 && Port <= 65535;
}

bool IsTrue(const std::string& Value)
{
    // "1", "-1" or "True" in any case count as true; anything else, the empty text included, is
    // false.
    return Value == "1" || Value == "-1" || SameText(Value, "True");
}

} // namespace

TPostgresLogonForm::TPostgresLogonForm(QWidget* Parent) : TDBLogonForm(Parent)
{
    setObjectName("PostgresLogonForm");
    TFormFrame Frame = BuildFrame(*this);

    FEdtServer = new QLineEdit("127.0.0.1", this);
    FEdtServer->setObjectName("edtServer");
    FEdtServer->setToolTip("Server hostname or IP; empty for the local socket");
    FEdtServer->setPlaceholderText("local socket");
    Frame.Fields->addRow(BuddyLabel("Server", FEdtServer, this), FEdtServer);
    FEdtPort = PortEdit("5432", this);
    FEdtPort->setObjectName("edtPort");
    Frame.Fields->addRow(BuddyLabel("Port", FEdtPort, this), FEdtPort);
    FEdtDatabase = new QLineEdit(this);
    FEdtDatabase->setObjectName("edtDatabase");
    Frame.Fields->addRow(BuddyLabel("Database", FEdtDatabase, this), FEdtDatabase);
    FEdtUsername = new QLineEdit(this);
    FEdtUsername->setObjectName("edtUsername");
    Frame.Fields->addRow(BuddyLabel("Username", FEdtUsername, this), FEdtUsername);
    FEdtPassword = new QLineEdit(this);
    FEdtPassword->setObjectName("edtPassword");
    FEdtPassword->setEchoMode(QLineEdit::Password);
    Frame.Fields->addRow(BuddyLabel("Password", FEdtPassword, this), FEdtPassword);
    FChkSavePassword = new QCheckBox("Save Password", this);
    FChkSavePassword->setObjectName("chkSavePassword");
    Frame.Fields->addRow(QString(), FChkSavePassword);

    FChkUseSSH = new QCheckBox("Connect through an SSH tunnel", this);
    FChkUseSSH->setObjectName("chkUseSSH");
    FChkUseSSH->setToolTip("The database is then reached on the SSH host itself, at the port above");
    Frame.Fields->addRow(QString(), FChkUseSSH);
    // The tunnel's settings, one group that assistive technology announces by its title.
    auto* SSHGroup = new QGroupBox("SSH Tunnel", this);
    SSHGroup->setObjectName("grpSSH");
    FSSHFields = SSHGroup;
    auto* SSHForm = new QFormLayout(SSHGroup);
    SSHForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    FEdtSSHHost = new QLineEdit(SSHGroup);
    FEdtSSHHost->setObjectName("edtSSHHost");
    FEdtSSHHost->setToolTip("SSH server hostname or IP");
    SSHForm->addRow(BuddyLabel("SSH Host", FEdtSSHHost, SSHGroup), FEdtSSHHost);
    FEdtSSHPort = PortEdit("22", SSHGroup);
    FEdtSSHPort->setObjectName("edtSSHPort");
    SSHForm->addRow(BuddyLabel("SSH Port", FEdtSSHPort, SSHGroup), FEdtSSHPort);
    FEdtSSHUsername = new QLineEdit(SSHGroup);
    FEdtSSHUsername->setObjectName("edtSSHUsername");
    FEdtSSHUsername->setToolTip("Empty for the local user's name");
    SSHForm->addRow(BuddyLabel("SSH Username", FEdtSSHUsername, SSHGroup), FEdtSSHUsername);
    FEdtSSHPassword = new QLineEdit(SSHGroup);
    FEdtSSHPassword->setObjectName("edtSSHPassword");
    FEdtSSHPassword->setEchoMode(QLineEdit::Password);
    FEdtSSHPassword->setToolTip("Empty to sign in with your SSH keys (ssh-agent, ~/.ssh/id_*)");
    SSHForm->addRow(BuddyLabel("SSH Password", FEdtSSHPassword, SSHGroup), FEdtSSHPassword);
    FChkSSHSavePassword = new QCheckBox("Save SSH Password", SSHGroup);
    FChkSSHSavePassword->setObjectName("chkSSHSavePassword");
    SSHForm->addRow(QString(), FChkSSHSavePassword);
    Frame.Fields->addRow(SSHGroup);

    connect(FChkUseSSH, &QCheckBox::toggled, this, [this] { UseSSHChanged(); });
    BindCommonControls();
    // The keyboard goes down the fields as they are shown, then to Help and Connect.
    const QWidget* Order[] = {FCbbRecentDatabases, FEdtServer,   FEdtPort,         FEdtDatabase,
                              FEdtUsername,        FEdtPassword, FChkSavePassword, FChkUseSSH,
                              FEdtSSHHost,         FEdtSSHPort,  FEdtSSHUsername,  FEdtSSHPassword,
                              FChkSSHSavePassword, FBtnHelp,     FBtnConnect};
    // Each step links one control to the next, so the list's order is the tab order: 15 controls
    // in 14 links.
    for (std::size_t I = 1; I < std::size(Order); ++I)
        setTabOrder(const_cast<QWidget*>(Order[I - 1]), const_cast<QWidget*>(Order[I]));
    // Sets the enabled states for the box's starting, unchecked state.
    UseSSHChanged();
}

void TPostgresLogonForm::UseSSHChanged()
{
    const bool SSH = FChkUseSSH->isChecked();
    // With SSH the server field is disabled, because the database is then reached on the SSH host
    // at the port above.
    FSSHFields->setEnabled(SSH);
    FEdtServer->setEnabled(!SSH);
}

bool TPostgresLogonForm::CheckInput()
{
    // The texts of the logon option's own check.
    if (!ValidPort(FEdtPort->text()))
        return InputFailed("Please enter a valid Port.", FEdtPort);
    if (FEdtDatabase->text().trimmed().isEmpty())
        return InputFailed("Please enter Database.", FEdtDatabase);
    if (FEdtUsername->text().trimmed().isEmpty())
        return InputFailed("Please enter Username.", FEdtUsername);
    // The SSH fields are checked only when the tunnel is used; an empty SSH username or password
    // passes, standing for the local user's name or sign-in by key.
    if (FChkUseSSH->isChecked()) {
        if (FEdtSSHHost->text().trimmed().isEmpty())
            return InputFailed("Please input SSH Host", FEdtSSHHost);
        if (!ValidPort(FEdtSSHPort->text()))
            return InputFailed("Please input SSH Port", FEdtSSHPort);
    }
    return true;
}

QString TPostgresLogonForm::GetConnectErrorHint() const
{
    // A channel the SSH server would not open leaves the database only a closed connection to
    // report; the tunnel knows why.
    const TSSHConnection* Tunnel = SSHConnection();
    // Without a logon there is no tunnel, and the hint stays empty.
    if (FChkUseSSH->isChecked() && Tunnel != nullptr && !Tunnel->LastForwardError().empty())
        return "\r\nSSH tunnel: " + Q(Tunnel->LastForwardError());
    return QString();
}

void TPostgresLogonForm::OptionToControls(const TOptionValues& Values)
{
    FEdtServer->setText(Q(ValueOf(Values, "Server")));
    const QString Port = Q(ValueOf(Values, "Port"));
    // An invalid stored port falls back to 5432, and likewise the SSH port to 22.
    FEdtPort->setText(ValidPort(Port) ? Port.trimmed() : "5432");
    FEdtDatabase->setText(Q(ValueOf(Values, "Database")));
    FEdtUsername->setText(Q(ValueOf(Values, "Username")));
    FEdtPassword->setText(Q(ValueOf(Values, "Password")));
    FChkSavePassword->setChecked(IsTrue(ValueOf(Values, "SavePassword")));
    FChkUseSSH->setChecked(IsTrue(ValueOf(Values, "UseSSH")));
    FEdtSSHHost->setText(Q(ValueOf(Values, "SSHHost")));
    const QString SSHPort = Q(ValueOf(Values, "SSHPort"));
    FEdtSSHPort->setText(ValidPort(SSHPort) ? SSHPort.trimmed() : "22");
    FEdtSSHUsername->setText(Q(ValueOf(Values, "SSHUserName")));
    FEdtSSHPassword->setText(Q(ValueOf(Values, "SSHPassword")));
    FChkSSHSavePassword->setChecked(IsTrue(ValueOf(Values, "SSHSavePassword")));
    // The enabled states follow the loaded UseSSH.
    UseSSHChanged();
}

void TPostgresLogonForm::ControlsToOption(TOptionValues& Values)
{
    Values["Server"] = S(FEdtServer->text().trimmed());
    Values["Port"] = S(FEdtPort->text().trimmed());
    Values["Database"] = S(FEdtDatabase->text().trimmed());
    Values["Username"] = S(FEdtUsername->text().trimmed());
    // A password is taken as typed: blanks may belong to it.
    Values["Password"] = S(FEdtPassword->text());
    Values["SavePassword"] = FChkSavePassword->isChecked() ? "1" : "0";
    Values["UseSSH"] = FChkUseSSH->isChecked() ? "1" : "0";
    Values["SSHHost"] = S(FEdtSSHHost->text().trimmed());
    Values["SSHPort"] = S(FEdtSSHPort->text().trimmed());
    // The key is spelled SSHUserName, as OptionToControls reads it.
    Values["SSHUserName"] = S(FEdtSSHUsername->text().trimmed());
    Values["SSHPassword"] = S(FEdtSSHPassword->text());
    Values["SSHSavePassword"] = FChkSSHSavePassword->isChecked() ? "1" : "0";
}

// --- the table of forms ---

namespace {

struct TLogonFormEntry {
    const char* Kind;
    std::function<std::unique_ptr<TDBLogonForm>()> Create;
};

// The kinds that have a logon form, with their creators; CreateLogonForm and LogonFormKinds look
// here by name.
const std::vector<TLogonFormEntry>& LogonFormTable()
{
    static const std::vector<TLogonFormEntry> Table = {
        {"Oracle", [] { return std::make_unique<TOracleLogonForm>(); }},
        {"Sqlite", [] { return std::make_unique<TSqliteLogonForm>(); }},
        {"Postgres", [] { return std::make_unique<TPostgresLogonForm>(); }},
    };
    return Table;
}

} // namespace

std::vector<std::string> LogonFormKinds()
{
    std::vector<std::string> Kinds;
    // Kept in the order of DBKinds and in its spelling; kinds without a form are left out, as are
    // table entries DBKinds does not list.
    for (const TDBKind* Kind : DBKinds())
        for (const TLogonFormEntry& Entry : LogonFormTable())
            if (SameText(Kind->Name(), Entry.Kind))
                Kinds.push_back(Kind->Name());
    return Kinds;
}

std::unique_ptr<TDBLogonForm> CreateLogonForm(const std::string& DBKind)
{
    // The name is normalised first, then matched against the table without regard to case.
    const std::string Kind = NormalizeDBKind(DBKind);
    for (const TLogonFormEntry& Entry : LogonFormTable())
        if (SameText(Entry.Kind, Kind))
            return Entry.Create();
    // A kind without a form is logged and thrown as an error naming the class it would use.
    const std::string Name = DBKindClassName(Kind, "LogonForm");
    TLog::Logger().Error("Can not find class type: " + Name);
    throw EQuillError("Can not find class type: " + Name);
}

// --- TLogonDlg ---

TLogonDlg::TLogonDlg(TDBObjectFactory& Factory, TKindSwitcher Switcher, QWidget* Parent)
    : QDialog(Parent), FFactory(&Factory), FSwitcher(std::move(Switcher))
{
    setObjectName("LogonDlg");
    setWindowTitle(LogonCaption);
    FKinds = new QComboBox(this);
    FKinds->setObjectName("cbbDBKind");
    for (const std::string& Kind : LogonFormKinds()) {
        const TDBKind* Found = FindDBKind(Kind);
        // Each item shows the provider's name and keeps the kind name as its data, which
        // SelectKind matches.
        FKinds->addItem(Q(Found != nullptr ? Found->ProviderName() : Kind), Q(Kind));
    }
    auto* KindRow = new QFormLayout;
    KindRow->addRow(BuddyLabel("Database Kind", FKinds, this), FKinds);
    FForms = new QStackedWidget(this);
    FForms->setObjectName("pgcLogonForms");
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(KindRow);
    Layout->addWidget(FForms, 1);
    setMinimumWidth(420);
    // Starts on the kind of the factory it is given, so no switch takes place.
    SelectKind(FFactory->GetDBType());
    connect(FKinds, &QComboBox::activated, this, &TLogonDlg::KindChosen);
}

TDBLogonForm* TLogonDlg::CurrentForm() const
{
    // Null when the stack is empty or shows a widget of another type.
    return qobject_cast<TDBLogonForm*>(FForms->currentWidget());
}

void TLogonDlg::SelectKind(const std::string& DBKind)
{
    const std::string Kind = NormalizeDBKind(DBKind);
    // Another kind needs the switcher to make its factory; without a switcher the call changes
    // nothing.
    if (!SameText(FFactory->GetDBType(), Kind)) {
        if (!FSwitcher)
            return;
        // The switcher returns the new kind's factory, and the kind is remembered for the next
        // logon; a failure to store it is only logged.
        FFactory = FSwitcher(Kind);
        try {
            TAppSettings::SetLogonDBKind(FFactory->GetDBType());
        } catch (const std::exception& E) {
            TLog::Logger().Debug(std::string("Cannot remember the database kind: ") + E.what());
        }
    }
    // Matches the item data without regard to case; a kind the list lacks leaves no item selected
    // (-1).
    const int Index = FKinds->findData(Q(FFactory->GetDBType()), Qt::UserRole, Qt::MatchFixedString);
    FKinds->setCurrentIndex(Index);
    // One form at a time: the form of another kind is gone, not hidden, so that neither the
    // keyboard nor assistive technology meets its controls.
    if (TDBLogonForm* Old = CurrentForm();
        Old != nullptr && Old->property("dbKind").toString() != Q(FFactory->GetDBType())) {
        FForms->removeWidget(Old);
        Old->deleteLater();
    }
    TDBLogonForm* Form = CurrentForm();
    if (Form == nullptr) {
        // The stack takes ownership of the form, and its kind is stored as a property so the next
        // switch can tell whether it still fits.
        Form = CreateLogonForm(FFactory->GetDBType()).release();
        Form->setProperty("dbKind", Q(FFactory->GetDBType()));
        FForms->addWidget(Form);
        // Connected closes the dialog only while the current form is in single-logon mode.
        connect(Form, &TDBLogonForm::Connected, this, [this] {
            if (CurrentForm() != nullptr && CurrentForm()->FormUseMode() == TFormUseMode::fumSingleLogon)
                accept();
        });
    }
    Form->SetFormUseMode(TFormUseMode::fumSingleLogon);
    // The factory of a kind is new after every switch: bind the form to the current one.
    Form->SetLogon(FFactory->GetDBLogon());
    FForms->setCurrentWidget(Form);
    FForms->updateGeometry();
    // The dialog shrinks or grows to fit the new form.
    layout()->activate();
    adjustSize();
}

void TLogonDlg::KindChosen(int Index)
{
    // -1 means no item, so there is nothing to switch to.
    if (Index < 0)
        return;
    SelectKind(S(FKinds->itemData(Index).toString()));
}

} // namespace quill::ui
