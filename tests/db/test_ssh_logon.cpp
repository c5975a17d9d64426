// A logon with UseSSH opens the tunnel (a real sshd on 127.0.0.1, tests/support/UTestSshd) and
// points the connection at its local end; a logon that cannot be tunnelled is refused before any
// network traffic.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "db/UDBConnection.h"
#include "db/UDBLogon.h"
#include "db/UDBLogonOption.h"
#include "db/UDBObjectFactory.h"
#include "db/oracle/UOracleConnection.h"
#include "platform/UFolders.h"
#include "platform/UQuillError.h"
#include "platform/USSHConnection.h"
#include "tests/support/UTestSshd.h"
#include "tests/support/UTestSupport.h"

namespace quill {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string ErrorOf(const std::function<void()>& Action)
{
    try {
        Action();
    } catch (const EQuillError& E) {
        return E.what();
    }
    return std::string();
}

class SSHLogon : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        try {
            Server = std::make_unique<test::TTestSshd>();
        } catch (const std::exception& E) {
            StartError = E.what();
        }
    }
    static void TearDownTestSuite() { Server.reset(); }

    void SetUp() override
    {
        // Fails, never skips: the set-up script installs what the server needs.
        ASSERT_TRUE(Server) << StartError;
        const char* Agent = std::getenv("SSH_AUTH_SOCK");
        FSavedAgent = Agent ? Agent : "";
        unsetenv("SSH_AUTH_SOCK");
        std::filesystem::create_directories(Home.Path() + "/.ssh");
        std::filesystem::copy_file(Server->UserKeyFile(), Home.Path() + "/.ssh/id_ed25519");
    }
    void TearDown() override
    {
        if (!FSavedAgent.empty())
            setenv("SSH_AUTH_SOCK", FSavedAgent.c_str(), 1);
    }

    void TrustServer() const
    {
        test::WriteFileBytes(TSSHConnection::KnownHostsFileName(),
                             "[127.0.0.1]:" + std::to_string(Server->Port()) + " " +
                                 test::TTestSshd::KeyTextOf(Server->HostKeyPubFile()) + "\n");
    }
    // A TargetDB section of an Oracle TCP/IP logon through the test server.
    std::string OracleSession() const
    {
        return Dir.Write("s.rif", "[TargetDB]\nDBType=Oracle\nUsername=scott\nPassword=tiger\nProtocol=TCP/IP Connect\n"
                                  "Server=dbhost\nPort=1521\nDatabase=ORCL\nUseSSH=1\nSSHHost=127.0.0.1\nSSHPort=" +
                                      std::to_string(Server->Port()) + "\nSSHUserName=" + Server->UserName() + "\n");
    }

    static std::unique_ptr<test::TTestSshd> Server;
    static inline std::string StartError;
    test::TTempHome Home;
    test::TTempDir Dir;
    std::string FSavedAgent;
};

std::unique_ptr<test::TTestSshd> SSHLogon::Server;

TEST_F(SSHLogon, OracleDescriptorIsBuiltWithTheTunnelsLocalEnd)
{
    TrustServer();
    auto Factory = CreateDBObjectFactory("Oracle");
    TDBLogon& Logon = Factory->GetDBLogon();
    // The Oracle client is not installed here, so the logon fails after the tunnel opened: the
    // failure is the connection's, not the tunnel's.
    const std::string Message = ErrorOf([&] { Logon.LogonByIni(OracleSession(), "TargetDB"); });
    EXPECT_THAT(Message, HasSubstr("Can not via ini login database dbhost:1521:ORCL. "));
    EXPECT_THAT(Message, Not(HasSubstr("At SSH connect")));
    EXPECT_THAT(Message, Not(HasSubstr("tiger")));

    const int Local = Logon.SSHConnection().LocalPort;
    EXPECT_EQ(Logon.SSHConnection().DestPort, 1521);
    EXPECT_EQ(Factory->GetConnection().Server(), "127.0.0.1:" + std::to_string(Local) + ":ORCL");
    EXPECT_EQ(OracleConnectString(Factory->GetConnection().Server()),
              "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=127.0.0.1)(PORT=" + std::to_string(Local) +
                  "))(CONNECT_DATA=(SID=ORCL)))");
    // Nothing stays open after a failed logon.
    EXPECT_FALSE(Logon.SSHConnection().Connected());
}

TEST_F(SSHLogon, WindowLogonGoesThroughTheTunnelAndAsksAboutUnknownKeys)
{
    auto Factory = CreateDBObjectFactory("Oracle");
    TDBLogon& Logon = Factory->GetDBLogon();
    int Questions = 0;
    Logon.SSHConnection().OnUnknownHostKey = [&](const TSSHHostKeyInfo&) { return ++Questions > 0; };
    Logon.LogonOption().LoadFromIni(OracleSession(), "TargetDB");
    // Fails at the Oracle client, after the tunnel opened.
    EXPECT_THAT(ErrorOf([&] { Logon.LogonByOption(); }), Not(HasSubstr("ssh_")));
    EXPECT_EQ(Questions, 1);
    EXPECT_EQ(Factory->GetConnection().Server(),
              "127.0.0.1:" + std::to_string(Logon.SSHConnection().LocalPort) + ":ORCL");
    EXPECT_FALSE(Logon.SSHConnection().Connected());
}

TEST_F(SSHLogon, UnknownHostKeyRefusesTheCommandLineLogon)
{
    auto Factory = CreateDBObjectFactory("Oracle");
    TDBLogon& Logon = Factory->GetDBLogon();
    const std::string Message = ErrorOf([&] { Logon.LogonByIni(OracleSession(), "TargetDB"); });
    EXPECT_EQ(Message.rfind("Can not via ini login database dbhost:1521:ORCL. At SSH connect: ", 0), 0u) << Message;
    EXPECT_THAT(Message, HasSubstr(test::TTestSshd::FingerprintOf(Server->HostKeyPubFile())));
    EXPECT_THAT(Message, HasSubstr(TSSHConnection::KnownHostsFileName()));
    EXPECT_FALSE(Logon.SSHConnection().Connected());
    EXPECT_EQ(Factory->GetConnection().Server(), "dbhost:1521:ORCL");
}

// Logons whose database has no server port are refused before any SSH traffic: the SSH host
// named here does not exist.
TEST(SSHLogonRefused, DatabaseWithoutServerPort)
{
    test::TTempHome Home;
    test::TTempDir Dir;
    struct TCase {
        const char* Kind;
        std::string Section;
    };
    const TCase Cases[] = {
        {"Sqlite", "Database=" + Dir.File("d.db") + "\n"},
        {"Oracle", "Username=scott\nPassword=tiger\nProtocol=OCI Connect\nDatabase=ORCL\n"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Kind);
        auto Factory = CreateDBObjectFactory(Case.Kind);
        const std::string Session = Dir.Write(std::string(Case.Kind) + ".rif",
                                              "[TargetDB]\nUseSSH=1\nSSHHost=gate.invalid\n" + Case.Section);
        const std::string Message = ErrorOf([&] { Factory->GetDBLogon().LogonByIni(Session, "TargetDB"); });
        EXPECT_THAT(Message, HasSubstr(". At SSH connect: the tunnel needs the database's server port"));
        EXPECT_FALSE(Factory->GetConnection().Connected());
    }
    EXPECT_FALSE(std::filesystem::exists(Dir.File("d.db")));
}

} // namespace
} // namespace quill
