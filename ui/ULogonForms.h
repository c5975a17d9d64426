#pragma once
// The logon dialog: one form per database kind (TOracleLogonForm, TSqliteLogonForm,
// TPostgresLogonForm), found by
// kind name through the table of this file, and the dialog "Logon - Quillmore" that holds them
// with a list of kinds. Choosing another kind switches the application's destination kind and is
// remembered in the settings store.
//
// A form reads and writes its kind's logon option through the option's INI keys (the keys a
// session's [TargetDB] section has), so it needs nothing of the kind's own classes.
#include <QDialog>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace quill {
class TDBConnection;
class TDBLogon;
class TDBLogonOption;
class TDBObjectFactory;
class TSSHConnection;
struct TSSHHostKeyInfo;
} // namespace quill

namespace quill::ui {

// The INI keys of a logon option and their values (the password and the SSH password in plain
// text).
using TOptionValues = std::map<std::string, std::string>;
TOptionValues ReadOptionValues(const TDBLogonOption& Option);
// Sets the keys of Values on Option, keeping the others.
void WriteOptionValues(TDBLogonOption& Option, const TOptionValues& Values);

enum class TFormUseMode { fumConfig, fumSingleLogon, fumMultiLogon, fumSwitchLogon };

// The form of one kind. Its common controls are found by name: "lblConnect", "btnConnect",
// "btnHelp", "cbbRecentDatabases".
class TDBLogonForm : public QWidget {
    Q_OBJECT
public:
    explicit TDBLogonForm(QWidget* Parent = nullptr);

    // The connection and option of the kind's logon; runs InitLogonControls. A form given only
    // these cannot open an SSH tunnel and refuses a logon with UseSSH.
    void SetConnection(TDBConnection& Connection, TDBLogonOption& Option);
    // The kind's logon: its connection and option as above, and its tunnel, which a logon with
    // UseSSH opens (asking about an unknown host key in a message box).
    void SetLogon(TDBLogon& Logon);
    // The tunnel of the logon (null without SetLogon).
    TSSHConnection* SSHConnection() const;
    void SetFormUseMode(TFormUseMode Mode) { FFormUseMode = Mode; }
    TFormUseMode FormUseMode() const { return FFormUseMode; }
    TDBConnection* Connection() const { return FConnection; }
    TDBLogonOption* DBLogonOption() const { return FOption; }

    // The Connect button: checks the input, connects, saves the logon among the recent ones.
    // Whether the connection is open afterwards.
    bool DoConnect();
    // The message of the last failed check or connection ("" when none).
    const QString& LastMessage() const { return FLastMessage; }

signals:
    void Connected();

protected:
    // Finds the common controls (after the form has built its own).
    void BindCommonControls();
    virtual void InitLogonControls();
    virtual void OpenConnection();
    virtual bool CheckInput() = 0;
    virtual void BeforeConnect() {}
    virtual QString GetConnectErrorHint() const { return QString(); }
    virtual void OptionToControls(const TOptionValues& Values) = 0;
    virtual void ControlsToOption(TOptionValues& Values) = 0;

    // Shows Message and puts the focus on Control; returns false for CheckInput.
    bool InputFailed(const QString& Message, QWidget* Control);
    void LoadRecent(const QString& Name);
    void SetStatus(const QString& Text, const QColor& Color);
    // The question about a host key the tunnel does not know: Yes accepts it.
    bool AskUnknownHostKey(const TSSHHostKeyInfo& Info);

    QLabel* FLblConnect = nullptr;
    QPushButton* FBtnConnect = nullptr;
    QPushButton* FBtnHelp = nullptr;
    QComboBox* FCbbRecentDatabases = nullptr;

private:
    TDBLogon* FLogon = nullptr;
    TDBConnection* FConnection = nullptr;
    TDBLogonOption* FOption = nullptr;
    TFormUseMode FFormUseMode = TFormUseMode::fumSingleLogon;
    QString FLastMessage;
};

class TOracleLogonForm : public TDBLogonForm {
    Q_OBJECT
public:
    explicit TOracleLogonForm(QWidget* Parent = nullptr);

    // The TNS aliases offered in "cbbAliases" (the client's tnsnames.ora). Empty until the
    // database layer hands the list over.
    static void SetAliasProvider(std::function<std::vector<std::string>()> Provider);

protected:
    bool CheckInput() override;
    QString GetConnectErrorHint() const override;
    void OptionToControls(const TOptionValues& Values) override;
    void ControlsToOption(TOptionValues& Values) override;
    void InitLogonControls() override;

private:
    bool IsTcp() const;
    void ProtocolChanged();
    void FillAliases();

    QButtonGroup* FProtocol;
    QGroupBox* FRgProtocol;
    QLabel* FLblServer;
    QLineEdit* FEdtServer;
    QLabel* FLblPort;
    QLineEdit* FEdtPort;
    QLabel* FLblDatabase;
    QComboBox* FCbbAliases;
    QLineEdit* FEdtDatabase;
    QLineEdit* FEdtUsername;
    QLineEdit* FEdtPassword;
    QCheckBox* FChkSavePassword;
    QComboBox* FCbbConnectAs;
    QCheckBox* FChkUseUnicode;
};

// A Sqlite database file, created when missing.
class TSqliteLogonForm : public TDBLogonForm {
    Q_OBJECT
public:
    explicit TSqliteLogonForm(QWidget* Parent = nullptr);

protected:
    bool CheckInput() override;
    void OptionToControls(const TOptionValues& Values) override;
    void ControlsToOption(TOptionValues& Values) override;

private:
    void Browse();
    QLineEdit* FEdtDatabase;
};

// A PostgreSQL server, directly or through an SSH tunnel. Through the tunnel the database is
// reached on the SSH host itself, so the server field is then not used.
class TPostgresLogonForm : public TDBLogonForm {
    Q_OBJECT
public:
    explicit TPostgresLogonForm(QWidget* Parent = nullptr);

protected:
    bool CheckInput() override;
    QString GetConnectErrorHint() const override;
    void OptionToControls(const TOptionValues& Values) override;
    void ControlsToOption(TOptionValues& Values) override;

private:
    void UseSSHChanged();

    QLineEdit* FEdtServer;
    QLineEdit* FEdtPort;
    QLineEdit* FEdtDatabase;
    QLineEdit* FEdtUsername;
    QLineEdit* FEdtPassword;
    QCheckBox* FChkSavePassword;
    QCheckBox* FChkUseSSH;
    QWidget* FSSHFields;
    QLineEdit* FEdtSSHHost;
    QLineEdit* FEdtSSHPort;
    QLineEdit* FEdtSSHUsername;
    QLineEdit* FEdtSSHPassword;
    QCheckBox* FChkSSHSavePassword;
};

// The kinds that have a logon form, in the order of the kind table; the form of one kind
// (null for a kind without a form).
std::vector<std::string> LogonFormKinds();
std::unique_ptr<TDBLogonForm> CreateLogonForm(const std::string& DBKind);

// "Logon - Quillmore": the kind list "cbbDBKind" over the kinds' forms.
class TLogonDlg : public QDialog {
    Q_OBJECT
public:
    // Makes the destination factory of a kind (the application switches its destination kind);
    // the factory returned stays valid until the next switch.
    using TKindSwitcher = std::function<TDBObjectFactory*(const std::string& DBKind)>;

    TLogonDlg(TDBObjectFactory& Factory, TKindSwitcher Switcher, QWidget* Parent = nullptr);

    // The destination factory after the dialog (another kind's when the user switched).
    TDBObjectFactory* Factory() const { return FFactory; }
    TDBLogonForm* CurrentForm() const;
    // Switches to Kind's form (as choosing it in the list does).
    void SelectKind(const std::string& DBKind);

private:
    void KindChosen(int Index);

    TDBObjectFactory* FFactory;
    TKindSwitcher FSwitcher;
    QComboBox* FKinds;
    QStackedWidget* FForms;
};

} // namespace quill::ui
