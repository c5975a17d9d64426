// The Postgres logon form against a real cluster: a logon that is kept among the recent ones,
// and logons through a real SSH tunnel whose host key the window asks about (Yes logs on and
// trusts the key, No refuses) or refuses without asking (a changed key).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "db/UDBConnection.h"
#include "db/UDBLogon.h"
#include "db/UDBLogonOption.h"
#include "db/UDBObjectFactory.h"
#include "platform/USSHConnection.h"
#include "platform/USettingsStore.h"
#include "tests/support/UPostgresTestServer.h"
#include "tests/support/UTestSshd.h"
#include "tests/support/UTestSupport.h"
#include "tests/ui/UUiTestSupport.h"
#include "ui/UFindComponent.h"
#include "ui/ULogonForms.h"

using namespace quill;
using namespace quill::ui;
using quill::test::ReadFileBytes;
using quill::test::TestApp;
using quill::test::TPostgresTestServer;
using quill::test::TTestSshd;
using quill::test::WriteFileBytes;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

template <typename T>
T* Find(QWidget& Owner, const char* Name)
{
    return FindComponentOrRaise<T>(Owner, Name);
}

// Clears first so the text replaces anything the form filled in, such as a recent logon. It then
// types key by key so the edit reacts as it would to a user.
void Type(QWidget& Owner, const char* Name, const QString& Text)
{
    auto* Edit = Find<QLineEdit>(Owner, Name);
    Edit->clear();
    QTest::keyClicks(Edit, Text);
}

QString Q(const std::string& Text)
{
    return QString::fromStdString(Text);
}

// Answers every message box that shows while it lives: a question with Answer, any other box
// with its default button. Keeps what each box said.
class TMessageBoxes {
public:
    struct TShown {
        QMessageBox::Icon Icon;
        QString Text;
    };

    // The 10 ms Qt timer also fires inside the modal loop that a Connect click blocks in, which is
    // how a box gets answered while the click has not yet returned.
    explicit TMessageBoxes(QMessageBox::StandardButton Answer) : FAnswer(Answer)
    {
        FTimer.setInterval(10);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Reply(); });
        FTimer.start();
    }

    const std::vector<TShown>& Shown() const { return FShown; }
    // Counts only boxes shown with the Question icon, so a test can prove that nothing asked.
    int Questions() const
    {
        int Count = 0;
        for (const TShown& Box : FShown)
            Count += Box.Icon == QMessageBox::Question ? 1 : 0;
        return Count;
    }

private:
    void Reply()
    {
        // Any modal that is not a message box is left alone.
        auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (Box == nullptr || !Box->isVisible())
            return;
        // Each box is recorded once, because answering closes it before the next tick.
        FShown.push_back({Box->icon(), Box->text()});
        if (Box->icon() == QMessageBox::Question)
            Box->button(FAnswer)->click();
        else
            Box->accept();
    }

    QMessageBox::StandardButton FAnswer;
    QTimer FTimer;
    std::vector<TShown> FShown;
};

class PostgresLogonFormTest : public ::testing::Test {
protected:
    // Both servers start once per suite. A failure is stored instead of thrown, so every test
    // reports it from SetUp.
    static void SetUpTestSuite()
    {
        TestApp();
        try {
            TPostgresTestServer::Shared();
            Sshd = std::make_unique<TTestSshd>();
        } catch (const std::exception& E) {
            StartError = E.what();
        }
    }
    static void TearDownTestSuite() { Sshd.reset(); }

    void SetUp() override
    {
        // Fails, never skips: the set-up script installs what the servers need.
        ASSERT_TRUE(StartError.empty()) << StartError;
        // No password for the SSH host: the user's key is taken, as a user without a stored
        // password would sign in.
        const char* Agent = std::getenv("SSH_AUTH_SOCK");
        // Clearing SSH_AUTH_SOCK stops a running agent from offering keys, so only the copied key
        // file can sign in. TearDown restores the variable only if it had a value.
        FSavedAgent = Agent != nullptr ? Agent : "";
        unsetenv("SSH_AUTH_SOCK");
        std::filesystem::create_directories(Home.Path() + "/.ssh");
        // Home is a fresh member for each test, so the target does not exist yet. With default
        // options, copy_file fails if the target exists.
        std::filesystem::copy_file(Sshd->UserKeyFile(), Home.Path() + "/.ssh/id_ed25519");
        Factory = CreateDBObjectFactory("Postgres");
        Form = std::make_unique<TPostgresLogonForm>();
        Form->SetLogon(Factory->GetDBLogon());
        Form->show();
    }
    void TearDown() override
    {
        // Closes a connection that a failed assertion may have left open.
        if (Factory)
            Factory->GetDBLogon().Logoff();
        if (!FSavedAgent.empty())
            setenv("SSH_AUTH_SOCK", FSavedAgent.c_str(), 1);
    }

    // The cluster's logon in the form; through the tunnel the server named does not resolve, so
    // a logon that works went through it.
    void FillLogon(bool ThroughSsh)
    {
        const TPostgresTestServer& S = TPostgresTestServer::Shared();
        Type(*Form, "edtServer", Q(ThroughSsh ? "db.invalid" : S.Host()));
        Type(*Form, "edtPort", QString::number(S.Port()));
        Type(*Form, "edtDatabase", Q(S.Database()));
        Type(*Form, "edtUsername", Q(S.User()));
        Type(*Form, "edtPassword", Q(S.Password()));
        // The password is saved so the recent-logon test can find it in the next form.
        Find<QCheckBox>(*Form, "chkSavePassword")->setChecked(true);
        Find<QCheckBox>(*Form, "chkUseSSH")->setChecked(ThroughSsh);
        if (ThroughSsh) {
            Type(*Form, "edtSSHHost", "127.0.0.1");
            Type(*Form, "edtSSHPort", QString::number(Sshd->Port()));
            Type(*Form, "edtSSHUsername", Q(Sshd->UserName()));
        }
    }
    void Connect() { QTest::mouseClick(Find<QPushButton>(*Form, "btnConnect"), Qt::LeftButton); }
    QString Status() { return Find<QLabel>(*Form, "lblConnect")->text(); }
    std::string TunnelName() const
    {
        const TPostgresTestServer& S = TPostgresTestServer::Shared();
        return S.User() + "@db.invalid:" + std::to_string(S.Port()) + ":" + S.Database();
    }
    static std::string KnownHostsHost() { return "[127.0.0.1]:" + std::to_string(Sshd->Port()); }

    static inline std::unique_ptr<TTestSshd> Sshd;
    static inline std::string StartError;
    quill::test::TTempHome Home;
    std::unique_ptr<TDBObjectFactory> Factory;
    std::unique_ptr<TPostgresLogonForm> Form;
    std::string FSavedAgent;
};

TEST_F(PostgresLogonFormTest, LogsOnAndKeepsTheLogonAmongTheRecent)
{
    const TPostgresTestServer& S = TPostgresTestServer::Shared();
    FillLogon(false);
    // Any question is answered No, so an unexpected host-key prompt would refuse. The empty check
    // below confirms that no box appeared.
    TMessageBoxes Boxes(QMessageBox::No);
    Connect();
    ASSERT_TRUE(Factory->GetConnection().Connected()) << Form->LastMessage().toStdString();
    EXPECT_EQ(Status(), "Connected.");
    EXPECT_TRUE(Boxes.Shown().empty());
    auto Query = Factory->GetConnection().OpenQuery("select current_user");
    ASSERT_TRUE(Query->Fetch());
    EXPECT_EQ(Query->AsText(0), S.User());
    // The query is released before Logoff, so it does not outlive its connection.
    Query.reset();
    Factory->GetDBLogon().Logoff();

    // a new form (the next logon) offers it first, with the saved password
    TPostgresLogonForm Again;
    Again.SetLogon(Factory->GetDBLogon());
    const std::string Name = S.User() + "@127.0.0.1:" + std::to_string(S.Port()) + ":" + S.Database();
    EXPECT_EQ(Find<QComboBox>(Again, "cbbRecentDatabases")->currentText().toStdString(), Name);
    EXPECT_EQ(Find<QLineEdit>(Again, "edtDatabase")->text().toStdString(), S.Database());
    EXPECT_EQ(Find<QLineEdit>(Again, "edtPort")->text().toStdString(), std::to_string(S.Port()));
    EXPECT_EQ(Find<QLineEdit>(Again, "edtPassword")->text().toStdString(), S.Password());
    EXPECT_FALSE(Find<QCheckBox>(Again, "chkUseSSH")->isChecked());
    Again.show();
    QTest::mouseClick(Find<QPushButton>(Again, "btnConnect"), Qt::LeftButton);
    // The fields come only from the recent logon, so a logon that works shows that the saved
    // password was restored.
    EXPECT_TRUE(Factory->GetConnection().Connected()) << Again.LastMessage().toStdString();
}

TEST_F(PostgresLogonFormTest, AWrongPasswordShowsTheServersMessage)
{
    FillLogon(false);
    Type(*Form, "edtPassword", "not the password");
    TMessageBoxes Boxes(QMessageBox::No);
    Connect();
    EXPECT_FALSE(Factory->GetConnection().Connected());
    EXPECT_EQ(Status(), "Cannot Connect.");
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Icon, QMessageBox::Critical);
    EXPECT_THAT(Boxes.Shown()[0].Text.toStdString(), HasSubstr("password authentication failed"));
    // The error text must not echo the typed password.
    EXPECT_THAT(Boxes.Shown()[0].Text.toStdString(), Not(HasSubstr("not the password")));
}

TEST_F(PostgresLogonFormTest, AnUnknownHostKeyIsAskedAboutAndYesLogsOnThroughTheTunnel)
{
    const TPostgresTestServer& S = TPostgresTestServer::Shared();
    FillLogon(true);
    // Yes accepts the unknown host key when the question appears.
    TMessageBoxes Boxes(QMessageBox::Yes);
    Connect();
    ASSERT_TRUE(Factory->GetConnection().Connected()) << Form->LastMessage().toStdString();
    EXPECT_EQ(Status(), "Connected.");
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Icon, QMessageBox::Question);
    const std::string Fingerprint = TTestSshd::FingerprintOf(Sshd->HostKeyPubFile());
    EXPECT_EQ(Boxes.Shown()[0].Text.toStdString(),
              "The authenticity of server can not be verified.\nFingerprint for the key received from server: " +
                  Fingerprint + ".\nKey length: 256 bits.\nAre you sure you want to continue connecting?");
    // the tunnel carries the connection, and the key is trusted from now on
    const TSSHConnection& Tunnel = Factory->GetDBLogon().SSHConnection();
    ASSERT_TRUE(Tunnel.Connected());
    // The database connection goes to the tunnel's local end, while the tunnel forwards to the
    // cluster's own port.
    EXPECT_EQ(Factory->GetConnection().Port(), Tunnel.LocalPort);
    EXPECT_EQ(Tunnel.DestPort, S.Port());
    const std::string KnownHosts = ReadFileBytes(TSSHConnection::KnownHostsFileName());
    EXPECT_THAT(KnownHosts, HasSubstr(KnownHostsHost() + " " + TTestSshd::KeyTextOf(Sshd->HostKeyPubFile())));
    // named as the user gave it, not by the tunnel's local end
    EXPECT_EQ(GetSavedLogonNames(Factory->GetDBLogon().LogonOption(), TSettingsStore()),
              std::vector<std::string>{TunnelName()});

    // the next logon asks no more
    Factory->GetDBLogon().Logoff();
    // Same form, same fields. A count that stays at 1 shows the stored known_hosts entry was used
    // without a new question.
    Connect();
    EXPECT_TRUE(Factory->GetConnection().Connected()) << Form->LastMessage().toStdString();
    EXPECT_EQ(Boxes.Shown().size(), 1u);
}

TEST_F(PostgresLogonFormTest, NoToAnUnknownHostKeyRefusesTheLogon)
{
    FillLogon(true);
    TMessageBoxes Boxes(QMessageBox::No);
    Connect();
    EXPECT_FALSE(Factory->GetConnection().Connected());
    EXPECT_FALSE(Factory->GetDBLogon().SSHConnection().Connected());
    EXPECT_EQ(Status(), "Cannot Connect.");
    // Two boxes: the question answered No, then the refusal.
    ASSERT_EQ(Boxes.Shown().size(), 2u);
    EXPECT_EQ(Boxes.Shown()[0].Icon, QMessageBox::Question);
    EXPECT_EQ(Boxes.Shown()[1].Icon, QMessageBox::Critical);
    EXPECT_EQ(Boxes.Shown()[1].Text.toStdString(),
              "The key of the SSH server " + KnownHostsHost() + " was not accepted.");
    // A refused key writes no known_hosts file and saves no recent logon.
    EXPECT_FALSE(std::filesystem::exists(TSSHConnection::KnownHostsFileName()));
    EXPECT_TRUE(GetSavedLogonNames(Factory->GetDBLogon().LogonOption(), TSettingsStore()).empty());
}

TEST_F(PostgresLogonFormTest, AChangedHostKeyIsRefusedWithoutAQuestion)
{
    // the file holds another key for the server: the user's key stands in for the old one
    WriteFileBytes(TSSHConnection::KnownHostsFileName(),
                   KnownHostsHost() + " " + TTestSshd::KeyTextOf(Sshd->UserKeyFile() + ".pub") + "\n");
    FillLogon(true);
    TMessageBoxes Boxes(QMessageBox::Yes);
    Connect();
    EXPECT_FALSE(Factory->GetConnection().Connected());
    EXPECT_EQ(Status(), "Cannot Connect.");
    // Boxes would answer Yes, so zero questions shows the mismatch was refused before any prompt.
    EXPECT_EQ(Boxes.Questions(), 0);
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    const std::string Message = Boxes.Shown()[0].Text.toStdString();
    EXPECT_THAT(Message, HasSubstr("has changed"));
    // The message names both fingerprints: the key received and the key stored.
    EXPECT_THAT(Message, HasSubstr(TTestSshd::FingerprintOf(Sshd->HostKeyPubFile())));
    EXPECT_THAT(Message, HasSubstr(TTestSshd::FingerprintOf(Sshd->UserKeyFile() + ".pub")));
}

} // namespace
