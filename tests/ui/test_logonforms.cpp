// The logon forms: the Oracle and Postgres forms' input checks, the Oracle protocol switch,
// recent logons (with the SSH settings of a Postgres logon), the Sqlite form on a real file, a
// failed logon, the kind list. The Postgres form on a real server and through a real tunnel is
// tested in postgres/.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "db/UDBConnection.h"
#include "db/UDBLogon.h"
#include "db/UDBLogonOption.h"
#include "db/UDBObjectFactory.h"
#include "platform/USettingsStore.h"
#include "tests/support/UTestSupport.h"
#include "tests/ui/UUiTestSupport.h"
#include "ui/UFindComponent.h"
#include "ui/ULogonForms.h"

using namespace quill;
using namespace quill::ui;
using quill::test::AnswerMessageBox;
using quill::test::TestApp;
using quill::test::WaitFor;
using quill::test::WhenModal;

namespace {

// Looks a control up by object name and class and raises EQuillError naming it and its owner when
// none matches. A renamed control then fails the test with a readable message instead of a null
// pointer.
template <typename T>
T* Find(QWidget& Owner, const char* Name)
{
    return FindComponentOrRaise<T>(Owner, Name);
}

// Clears the edit first so text left by an earlier case is not kept in front of the new text. It
// then sends real key clicks, so the form gets typed input rather than a setText call. An empty
// Text leaves the field empty.
void Type(QWidget& Owner, const char* Name, const QString& Text)
{
    auto* Edit = Find<QLineEdit>(Owner, Name);
    Edit->clear();
    QTest::keyClicks(Edit, Text);
}

// SetUp makes sure the test application exists before any widget is built. Home is a member, so it
// is constructed before SetUp and outlives the widgets each test body creates.
class LogonFormTest : public ::testing::Test {
protected:
    void SetUp() override { TestApp(); }
    quill::test::TTempHome Home;
};

// Each case fills every field and clicks Connect, and expects the message and focus of the first
// field the form rejects. The cases follow the form's order of checks: username and password, then
// the alias under OCI, or server, port and SID under TCP/IP. The "  " username and the " " SID
// show that text made only of spaces counts as missing.
TEST_F(LogonFormTest, OracleInputChecksStopAtTheFirstMissingField)
{
    struct TCase {
        const char* Protocol; // "rbOCI" / "rbTCP"
        const char* Username;
        const char* Password;
        const char* Server;
        const char* Port;
        const char* Database; // the alias (OCI) or the SID (TCP/IP)
        const char* Message;
        const char* Focus;
    };
    // Fields the chosen protocol does not use are left empty. The OCI cases get past the server
    // and port checks with both empty, so those fields are checked only under TCP/IP.
    const TCase Cases[] = {
        {"rbOCI", "", "tiger", "", "", "ORCL", "Please input Username", "edtUsername"},
        {"rbOCI", "  ", "tiger", "", "", "ORCL", "Please input Username", "edtUsername"},
        {"rbOCI", "scott", "", "", "", "ORCL", "Please input Password", "edtPassword"},
        {"rbOCI", "scott", "tiger", "", "", "", "Please select or input Database", "cbbAliases"},
        {"rbTCP", "scott", "tiger", "", "1521", "ORCL", "Please input Server IP", "edtServer"},
        {"rbTCP", "scott", "tiger", "dbhost", "", "ORCL", "Please input Port", "edtPort"},
        {"rbTCP", "scott", "tiger", "dbhost", "1521", " ", "Please input Database", "edtDatabase"},
    };
    // The factory supplies both the connection the form logs on with and the logon option it
    // fills. The form is shown so that focusWidget and the visibility of its controls reflect a
    // live window.
    auto Factory = CreateDBObjectFactory("Oracle");
    TOracleLogonForm Form;
    Form.SetConnection(Factory->GetConnection(), Factory->GetDBLogon().LogonOption());
    Form.show();
    for (const TCase& Case : Cases) {
        // Labels any failure with its case, for example "Please input Port / rbTCP scott:ORCL".
        SCOPED_TRACE(Case.Message + std::string(" / ") + Case.Protocol + " " + Case.Username + ":" + Case.Database);
        // The protocol is chosen before the fields are typed, because the click switches which
        // controls the form uses.
        QTest::mouseClick(Find<QRadioButton>(Form, Case.Protocol), Qt::LeftButton);
        Type(Form, "edtUsername", Case.Username);
        Type(Form, "edtPassword", Case.Password);
        Type(Form, "edtServer", Case.Server);
        Type(Form, "edtPort", Case.Port);
        // Under TCP/IP the database is the edtDatabase line edit. Under OCI it is the editable
        // alias combo, whose edit text is set directly.
        if (std::string(Case.Protocol) == "rbTCP")
            Type(Form, "edtDatabase", Case.Database);
        else
            Find<QComboBox>(Form, "cbbAliases")->setEditText(Case.Database);
        QString Shown;
        // Arms the answer to the next message box before the click, since the modal box would
        // otherwise block inside mouseClick. Its text ends up in Shown.
        AnswerMessageBox(Shown);
        QTest::mouseClick(Find<QPushButton>(Form, "btnConnect"), Qt::LeftButton);
        EXPECT_EQ(Shown, Case.Message);
        // the control the window gives the keyboard to
        QWidget* Focus = Form.focusWidget();
        // A null focus would crash the checks that follow, so the test stops here.
        ASSERT_NE(Focus, nullptr);
        // the editable alias box gives the focus to its line edit
        if (qobject_cast<QComboBox*>(Focus->parentWidget()) != nullptr)
            Focus = Focus->parentWidget();
        EXPECT_EQ(Focus->objectName().toStdString(), Case.Focus);
        // The status label still reads "Not Connected.", which shows that a failed check returns
        // before any logon is attempted.
        EXPECT_EQ(Find<QLabel>(Form, "lblConnect")->text(), "Not Connected.") << "nothing was tried";
    }
}

// The last case has an empty Message. Its input passes, and a logon to loopback port 1 is tried
// and fails, so the blank SSH host and port were skipped because the tunnel is off. Port "0" is
// rejected like an empty port.
TEST_F(LogonFormTest, PostgresInputChecksStopAtTheFirstMissingField)
{
    struct TCase {
        const char* Port;
        const char* Database;
        const char* Username;
        bool UseSSH;
        const char* SSHHost;
        const char* SSHPort;
        const char* Message; // "" when the input passes and a logon is tried
        const char* Focus;
    };
    const TCase Cases[] = {
        {"", "sales", "app", false, "", "", "Please enter a valid Port.", "edtPort"},
        {"0", "sales", "app", false, "", "", "Please enter a valid Port.", "edtPort"},
        {"5432", " ", "app", false, "", "", "Please enter Database.", "edtDatabase"},
        {"5432", "sales", "", false, "", "", "Please enter Username.", "edtUsername"},
        {"5432", "sales", "app", true, " ", "22", "Please input SSH Host", "edtSSHHost"},
        {"5432", "sales", "app", true, "gate", "", "Please input SSH Port", "edtSSHPort"},
        // the tunnel's settings count only when it is used (port 1 of loopback: nobody listens)
        {"1", "sales", "app", false, "", "", "", ""},
    };
    auto Factory = CreateDBObjectFactory("Postgres");
    TPostgresLogonForm Form;
    Form.SetConnection(Factory->GetConnection(), Factory->GetDBLogon().LogonOption());
    Form.show();
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(std::string("port '") + Case.Port + "' database '" + Case.Database + "' user '" + Case.Username +
                     "' ssh " + (Case.UseSSH ? "on" : "off") + " '" + Case.SSHHost + "':'" + Case.SSHPort + "'");
        // The server is always filled with loopback, so no case stops at a server check and the
        // passing case really dials 127.0.0.1.
        Type(Form, "edtServer", "127.0.0.1");
        Type(Form, "edtPort", Case.Port);
        Type(Form, "edtDatabase", Case.Database);
        Type(Form, "edtUsername", Case.Username);
        Find<QCheckBox>(Form, "chkUseSSH")->setChecked(Case.UseSSH);
        Type(Form, "edtSSHHost", Case.SSHHost);
        Type(Form, "edtSSHPort", Case.SSHPort);
        // Resets the status each round so a label left by one case cannot make the next one look
        // untried.
        Find<QLabel>(Form, "lblConnect")->setText("Not Connected.");
        QString Shown;
        AnswerMessageBox(Shown);
        QTest::mouseClick(Find<QPushButton>(Form, "btnConnect"), Qt::LeftButton);
        // An empty Message marks the passing case. There the form attempts the logon, reports
        // "Cannot Connect." in its label and leaves the connection closed, so the focus and
        // message checks do not apply.
        if (*Case.Message == '\0') {
            EXPECT_EQ(Find<QLabel>(Form, "lblConnect")->text(), "Cannot Connect.") << "the logon was tried";
            EXPECT_FALSE(Factory->GetConnection().Connected());
            continue;
        }
        EXPECT_EQ(Shown, Case.Message);
        QWidget* Focus = Form.focusWidget();
        ASSERT_NE(Focus, nullptr);
        EXPECT_EQ(Focus->objectName().toStdString(), Case.Focus);
        EXPECT_EQ(Find<QLabel>(Form, "lblConnect")->text(), "Not Connected.") << "nothing was tried";
    }
}

// The form is shown so that the focus chain and isEnabled reflect a live window before the labels,
// keyboard order, defaults and the SSH toggle are checked.
TEST_F(LogonFormTest, PostgresFormLabelsEveryControlAndGreysOutTheUnusedOnes)
{
    auto Factory = CreateDBObjectFactory("Postgres");
    TPostgresLogonForm Form;
    Form.SetConnection(Factory->GetConnection(), Factory->GetDBLogon().LogonOption());
    Form.show();
    // every input has a label that gives it the keyboard (Alt+letter) and its spoken name
    QStringList Buddies;
    // Gathers the object names of every label's buddy; labels without a buddy add nothing.
    for (const QLabel* Label : Form.findChildren<QLabel*>())
        if (Label->buddy() != nullptr)
            Buddies << Label->buddy()->objectName();
    for (const char* Name : {"cbbRecentDatabases", "edtServer", "edtPort", "edtDatabase", "edtUsername", "edtPassword",
                             "edtSSHHost", "edtSSHPort", "edtSSHUsername", "edtSSHPassword"}) {
        EXPECT_TRUE(Buddies.contains(Name)) << Name;
        EXPECT_FALSE(Find<QWidget>(Form, Name)->accessibleName().isEmpty()) << Name;
    }
    // the keyboard walks the fields top to bottom, then Help and Connect
    const QStringList Order = {"cbbRecentDatabases", "edtServer",   "edtPort",         "edtDatabase",
                               "edtUsername",        "edtPassword", "chkSavePassword", "chkUseSSH",
                               "edtSSHHost",         "edtSSHPort",  "edtSSHUsername",  "edtSSHPassword",
                               "chkSSHSavePassword", "btnHelp",     "btnConnect"};
    QStringList Walked;
    QWidget* Step = Find<QWidget>(Form, "cbbRecentDatabases");
    // Follows nextInFocusChain from the recent-logons combo and records each listed control the
    // first time it is met, skipping labels and other children. The walk stops once all 15 names
    // are seen or after 40 steps, so a chain that loops cannot hang the test. Such a chain yields
    // a shorter or reordered list, which fails the comparison.
    for (int I = 0; I < 40 && Walked.size() < Order.size(); ++I, Step = Step->nextInFocusChain())
        if (Order.contains(Step->objectName()) && !Walked.contains(Step->objectName()))
            Walked << Step->objectName();
    // Comparing the joined strings prints both sequences in full when the order differs.
    EXPECT_EQ(Walked.join(" ").toStdString(), Order.join(" ").toStdString());
    // The defaults 5432 and 22 are in place before anything is typed.
    EXPECT_EQ(Find<QLineEdit>(Form, "edtPort")->text(), "5432");
    EXPECT_EQ(Find<QLineEdit>(Form, "edtSSHPort")->text(), "22");
    EXPECT_EQ(Find<QLineEdit>(Form, "edtPassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Find<QLineEdit>(Form, "edtSSHPassword")->echoMode(), QLineEdit::Password);
    // The false, true, false sequence checks the toggle in both directions, including switching
    // the tunnel back off.
    for (const bool SSH : {false, true, false}) {
        Find<QCheckBox>(Form, "chkUseSSH")->setChecked(SSH);
        EXPECT_EQ(Find<QWidget>(Form, "edtSSHHost")->isEnabled(), SSH);
        EXPECT_EQ(Find<QWidget>(Form, "chkSSHSavePassword")->isEnabled(), SSH);
        // through the tunnel the database is reached on the SSH host
        EXPECT_EQ(Find<QWidget>(Form, "edtServer")->isEnabled(), !SSH);
    }
}

// Saves a full logon with its tunnel under a recent-logon name and marks it last used. It then
// resets the live option to defaults, so every value a fresh form shows must come from the store.
TEST_F(LogonFormTest, PostgresRecentLogonBringsBackItsTunnelAndPasswords)
{
    auto Factory = CreateDBObjectFactory("Postgres");
    TDBLogonOption& Option = Factory->GetDBLogon().LogonOption();
    // Starts from the option's current values so keys not set here keep their defaults. "1" is the
    // text the check boxes read as checked, as the expectations at the end show.
    TOptionValues Values = ReadOptionValues(Option);
    Values["Server"] = "db.example.org";
    Values["Port"] = "6543";
    Values["Database"] = "sales";
    Values["Username"] = "app";
    Values["Password"] = "pg secret";
    Values["SavePassword"] = "1";
    Values["UseSSH"] = "1";
    Values["SSHHost"] = "gate.example.org";
    Values["SSHPort"] = "2222";
    Values["SSHUserName"] = "me";
    Values["SSHPassword"] = "ssh secret";
    Values["SSHSavePassword"] = "1";
    WriteOptionValues(Option, Values);
    EXPECT_EQ(Option.SSHOption.SSHPassword, "ssh secret") << "kept in plain text in memory";
    TSettingsStore Store;
    // The store key is the recent-logon name, user@server:port:database. The same name is recorded
    // as the last logon, which is what the form selects in SetConnection.
    Option.SaveToRegistry(Store, "app@db.example.org:6543:sales");
    WriteLastLogonName(Option, Store, "app@db.example.org:6543:sales");
    // Overwrites the option with the values of a newly created Postgres option. The ASSERT
    // confirms the reset took effect before the form reads anything.
    WriteOptionValues(Option, ReadOptionValues(*Factory->CreateDBLogonOption("Postgres")));
    ASSERT_FALSE(Option.UseSSH);

    TPostgresLogonForm Form;
    // SetConnection alone fills the controls from the store; the form is never shown.
    Form.SetConnection(Factory->GetConnection(), Option);
    EXPECT_EQ(Find<QComboBox>(Form, "cbbRecentDatabases")->currentText(), "app@db.example.org:6543:sales");
    const std::pair<const char*, const char*> Expected[] = {
        {"edtServer", "db.example.org"}, {"edtPort", "6543"},          {"edtDatabase", "sales"},
        {"edtUsername", "app"},          {"edtPassword", "pg secret"}, {"edtSSHHost", "gate.example.org"},
        {"edtSSHPort", "2222"},          {"edtSSHUsername", "me"},     {"edtSSHPassword", "ssh secret"},
    };
    for (const auto& [Name, Text] : Expected)
        EXPECT_EQ(Find<QLineEdit>(Form, Name)->text(), Text) << Name;
    EXPECT_TRUE(Find<QCheckBox>(Form, "chkUseSSH")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(Form, "chkSSHSavePassword")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(Form, "chkSavePassword")->isChecked());
}

// Clicks TCP/IP, OCI, then TCP/IP again to check the switch both ways. lblDatabase's buddy follows
// the visible control, so its Alt shortcut always reaches an input that can be seen.
TEST_F(LogonFormTest, ProtocolShowsItsControls)
{
    auto Factory = CreateDBObjectFactory("Oracle");
    TOracleLogonForm Form;
    Form.SetConnection(Factory->GetConnection(), Factory->GetDBLogon().LogonOption());
    // isVisible is false for every child of a hidden widget, so the form must be shown for the
    // checks below to mean anything.
    Form.show();
    for (const bool Tcp : {true, false, true}) {
        QTest::mouseClick(Find<QRadioButton>(Form, Tcp ? "rbTCP" : "rbOCI"), Qt::LeftButton);
        for (const char* Name : {"edtServer", "edtPort", "edtDatabase", "lblServer", "lblPort"})
            EXPECT_EQ(Find<QWidget>(Form, Name)->isVisible(), Tcp) << Name;
        EXPECT_EQ(Find<QWidget>(Form, "cbbAliases")->isVisible(), !Tcp);
        EXPECT_EQ(Find<QLabel>(Form, "lblDatabase")->buddy()->objectName(), Tcp ? "edtDatabase" : "cbbAliases");
    }
}

TEST_F(LogonFormTest, OracleFormOffersTheAliasesOfTnsNames)
{
    quill::test::TTempDir Dir;
    // The expected items show that the entry "hr.world" is offered as "hr" and that the
    // parenthesised description lines add no items of their own.
    Dir.Write("tnsnames.ora", "SALES = (DESCRIPTION=(ADDRESS=(HOST=db)(PORT=1521)))\nhr.world=(x=(y=z))\n");
    const char* Old = std::getenv("TNS_ADMIN");
    // Copies the old value, because the pointer getenv returned may not stay valid after setenv.
    // The copy is restored at the end whether or not the expectations passed.
    const std::string Kept = Old != nullptr ? Old : "";
    setenv("TNS_ADMIN", Dir.Path().c_str(), 1);
    auto Factory = CreateDBObjectFactory("Oracle");
    TOracleLogonForm Form;
    Form.SetConnection(Factory->GetConnection(), Factory->GetDBLogon().LogonOption());
    auto* Aliases = Find<QComboBox>(Form, "cbbAliases");
    QStringList Items;
    for (int I = 0; I < Aliases->count(); ++I)
        Items << Aliases->itemText(I);
    EXPECT_EQ(Items, (QStringList{"SALES", "hr"}));
    if (Old != nullptr)
        setenv("TNS_ADMIN", Kept.c_str(), 1);
    else
        unsetenv("TNS_ADMIN");
}

// Saves a TCP/IP logon and an OCI logon under two names and marks the TCP/IP one as last used,
// then resets the option. Oci starts as a copy of Tcp, so only the user, protocol, database and
// mode differ between them.
TEST_F(LogonFormTest, RecentLogonsLoadTheLastUsedAndTheChosenOne)
{
    auto Factory = CreateDBObjectFactory("Oracle");
    TDBLogonOption& Option = Factory->GetDBLogon().LogonOption();
    TOptionValues Tcp = ReadOptionValues(Option);
    Tcp["Username"] = "scott";
    Tcp["Password"] = "tiger";
    Tcp["SavePassword"] = "1";
    Tcp["Protocol"] = "TCP/IP Connect";
    Tcp["Server"] = "dbhost";
    Tcp["Port"] = "1522";
    Tcp["Database"] = "ORCL";
    Tcp["Mode"] = "SYSDBA";
    Tcp["UseUnicode"] = "False";
    TSettingsStore Store;
    WriteOptionValues(Option, Tcp);
    Option.SaveToRegistry(Store, "scott@dbhost:1522:ORCL");
    TOptionValues Oci = Tcp;
    Oci["Username"] = "hr";
    Oci["Protocol"] = "OCI Connect";
    Oci["Database"] = "SALES";
    Oci["Mode"] = "Normal";
    WriteOptionValues(Option, Oci);
    Option.SaveToRegistry(Store, "hr@SALES");
    WriteLastLogonName(Option, Store, "scott@dbhost:1522:ORCL");
    WriteOptionValues(Option, ReadOptionValues(*Factory->CreateDBLogonOption("Oracle")));

    TOracleLogonForm Form;
    Form.SetConnection(Factory->GetConnection(), Option);
    auto* Recent = Find<QComboBox>(Form, "cbbRecentDatabases");
    // Two distinct names saved give exactly two entries in the recent list.
    ASSERT_EQ(Recent->count(), 2);
    EXPECT_EQ(Recent->currentText(), "scott@dbhost:1522:ORCL");
    EXPECT_EQ(Find<QLineEdit>(Form, "edtUsername")->text(), "scott");
    EXPECT_EQ(Find<QLineEdit>(Form, "edtPassword")->text(), "tiger");
    EXPECT_TRUE(Find<QRadioButton>(Form, "rbTCP")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(Form, "edtServer")->text(), "dbhost");
    EXPECT_EQ(Find<QLineEdit>(Form, "edtPort")->text(), "1522");
    EXPECT_EQ(Find<QLineEdit>(Form, "edtDatabase")->text(), "ORCL");
    EXPECT_EQ(Find<QComboBox>(Form, "cbbConnectAs")->currentText(), "SYSDBA");
    EXPECT_FALSE(Find<QCheckBox>(Form, "chkUseUnicode")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(Form, "chkSavePassword")->isChecked());

    const int Other = Recent->findText("hr@SALES");
    Recent->setCurrentIndex(Other);
    // setCurrentIndex does not emit activated, which Qt raises only for a user's choice. The
    // signal is emitted here so the form loads the chosen logon as it would after a real pick.
    emit Recent->activated(Other);
    EXPECT_EQ(Find<QLineEdit>(Form, "edtUsername")->text(), "hr");
    EXPECT_TRUE(Find<QRadioButton>(Form, "rbOCI")->isChecked());
    EXPECT_EQ(Find<QComboBox>(Form, "cbbAliases")->currentText(), "SALES");
    EXPECT_EQ(Find<QComboBox>(Form, "cbbConnectAs")->currentText(), "Normal");
}

// Logs on to a file that does not exist yet inside a scope, so the first form is destroyed before
// the second one is built. The second form must then find the file among the recent logons and
// fill the edit with its path.
TEST_F(LogonFormTest, SqliteFormLogsOnToAFileAndKeepsItAmongTheRecent)
{
    auto Factory = CreateDBObjectFactory("Sqlite");
    const quill::test::TTempDir Dir;
    const std::string File = Dir.File("new.db");
    {
        TSqliteLogonForm Form;
        Form.SetConnection(Factory->GetConnection(), Factory->GetDBLogon().LogonOption());
        Form.show();
        Type(Form, "edtDatabase", QString::fromStdString(File));
        QTest::mouseClick(Find<QPushButton>(Form, "btnConnect"), Qt::LeftButton);
        // On failure the form's last message is printed, so the reason the file could not be
        // opened shows in the test log.
        ASSERT_TRUE(Factory->GetConnection().Connected()) << Form.LastMessage().toStdString();
        EXPECT_EQ(Find<QLabel>(Form, "lblConnect")->text(), "Connected.");
        // A statement runs over the new connection to show it is usable, and the logon is closed
        // before the form goes out of scope.
        Factory->GetConnection().ExecSQL("create table t (id integer)");
        Factory->GetDBLogon().Logoff();
    }
    EXPECT_TRUE(std::filesystem::exists(File));
    TSqliteLogonForm Again;
    Again.SetConnection(Factory->GetConnection(), Factory->GetDBLogon().LogonOption());
    EXPECT_EQ(Find<QComboBox>(Again, "cbbRecentDatabases")->currentText().toStdString(), File);
    EXPECT_EQ(Find<QLineEdit>(Again, "edtDatabase")->text().toStdString(), File);
}

// The dialog gets an empty kind switcher, since it never changes kind. The callback runs while
// exec() is in its modal loop. A path inside a folder that does not exist fails first, and the
// dialog must stay open. A path directly in the temporary folder then succeeds and accepts the
// dialog, so exec returns Accepted.
TEST_F(LogonFormTest, FailedLogonKeepsTheDialogOpenWithTheDatabaseMessage)
{
    std::unique_ptr<TDBObjectFactory> Factory = CreateDBObjectFactory("Sqlite");
    TLogonDlg Dialog(*Factory, {});
    const quill::test::TTempDir Dir;
    QString Message;
    bool OpenAfterFailure = false;
    WhenModal([&](QWidget* Modal) {
        auto* Form = Find<QWidget>(*Modal, "SqliteLogonForm");
        Type(*Form, "edtDatabase", QString::fromStdString(Dir.File("no-such-folder/x.db")));
        // Armed before the failing click so the database's error box is answered and its text kept
        // for the check below.
        AnswerMessageBox(Message, Modal);
        QTest::mouseClick(Find<QPushButton>(*Form, "btnConnect"), Qt::LeftButton);
        // Read between the two attempts: a failed logon must not close the dialog.
        OpenAfterFailure = Modal->isVisible();
        Type(*Form, "edtDatabase", QString::fromStdString(Dir.File("x.db")));
        QTest::mouseClick(Find<QPushButton>(*Form, "btnConnect"), Qt::LeftButton);
    });
    EXPECT_EQ(Dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(OpenAfterFailure);
    EXPECT_TRUE(Message.contains("unable to open database file")) << Message.toStdString();
    EXPECT_TRUE(Factory->GetConnection().Connected());
}

// The switcher replaces the factory the test holds and returns the new one, destroying the old
// one. The dialog must therefore drop every pointer into a previous factory. The captions shown in
// the list ("SQLite", "PostgreSQL") differ from the kind names the switcher receives ("Sqlite",
// "Postgres"), as Switched records.
TEST_F(LogonFormTest, KindListSwitchesTheFormAndTheFactory)
{
    std::unique_ptr<TDBObjectFactory> Factory = CreateDBObjectFactory("Oracle");
    std::vector<std::string> Switched;
    TLogonDlg Dialog(*Factory, [&](const std::string& Kind) {
        Switched.push_back(Kind);
        Factory = CreateDBObjectFactory(Kind);
        return Factory.get();
    });
    Dialog.show();
    auto* Kinds = Find<QComboBox>(Dialog, "cbbDBKind");
    EXPECT_EQ(Kinds->currentText(), "Oracle");
    EXPECT_EQ(Dialog.CurrentForm()->objectName(), "OracleLogonForm");
    quill::test::SaveScreenshot(Dialog, "logon-oracle");
    for (const char* Kind : {"SQLite", "Oracle", "PostgreSQL", "SQLite"}) {
        const int Index = Kinds->findText(Kind);
        Kinds->setCurrentIndex(Index);
        emit Kinds->activated(Index);
        // After each switch both the dialog's factory and the current form's logon option must
        // point into the factory the switcher just made.
        EXPECT_EQ(Dialog.Factory(), Factory.get());
        EXPECT_EQ(Dialog.CurrentForm()->DBLogonOption(), &Factory->GetDBLogon().LogonOption());
    }
    EXPECT_EQ(Dialog.CurrentForm()->objectName(), "SqliteLogonForm");
    EXPECT_TRUE(Find<QWidget>(*Dialog.CurrentForm(), "edtDatabase")->isVisible());
    // One switcher call per activation, in the order the kinds were chosen.
    EXPECT_EQ(Switched, (std::vector<std::string>{"Sqlite", "Oracle", "Postgres", "Sqlite"}));
    quill::test::SaveScreenshot(Dialog, "logon-sqlite");
    const int Postgres = Kinds->findText("PostgreSQL");
    Kinds->setCurrentIndex(Postgres);
    emit Kinds->activated(Postgres);
    EXPECT_EQ(Dialog.CurrentForm()->objectName(), "PostgresLogonForm");
    EXPECT_EQ(Factory->GetDBType(), "Postgres");
    // the picture shows the tunnel's settings in use
    Type(*Dialog.CurrentForm(), "edtServer", "db.example.org");
    Type(*Dialog.CurrentForm(), "edtDatabase", "sales");
    Type(*Dialog.CurrentForm(), "edtUsername", "app");
    Find<QCheckBox>(*Dialog.CurrentForm(), "chkUseSSH")->setChecked(true);
    Type(*Dialog.CurrentForm(), "edtSSHHost", "gate.example.org");
    Type(*Dialog.CurrentForm(), "edtSSHUsername", "me");
    quill::test::SaveScreenshot(Dialog, "logon-postgres");
    try {
        // A kind that has no logon form raises EQuillError naming the form class it looked for,
        // and ADD_FAILURE catches the case where nothing is raised.
        CreateLogonForm("MySQL");
        ADD_FAILURE();
    } catch (const EQuillError& E) {
        EXPECT_STREQ(E.what(), "Can not find class type: UMysqlLogonForm.TMysqlLogonForm");
    }
}

} // namespace
