// The SSH tunnel against a real sshd on 127.0.0.1 (tests/support/UTestSshd), forwarding to an
// echo server of the test on 127.0.0.1: nothing here reaches beyond the loopback interface.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/UFolders.h"
#include "platform/UQuillError.h"
#include "platform/USSHConnection.h"
#include "tests/support/UTestSshd.h"
#include "tests/support/UTestSupport.h"

using namespace quill;
using namespace quill::test;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

int ListenLoopback(int Port)
{
    const int Fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in Addr{};
    Addr.sin_family = AF_INET;
    Addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Addr.sin_port = htons(static_cast<uint16_t>(Port));
    if (bind(Fd, reinterpret_cast<sockaddr*>(&Addr), sizeof Addr) != 0 || listen(Fd, 16) != 0) {
        close(Fd);
        return -1;
    }
    return Fd;
}

int ConnectLoopback(int Port)
{
    const int Fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in Addr{};
    Addr.sin_family = AF_INET;
    Addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Addr.sin_port = htons(static_cast<uint16_t>(Port));
    if (connect(Fd, reinterpret_cast<sockaddr*>(&Addr), sizeof Addr) != 0) {
        close(Fd);
        return -1;
    }
    return Fd;
}

// Reads until the peer ends its side (or 20 s pass without a byte).
std::string ReadToEnd(int Fd)
{
    std::string Data;
    char Buffer[16384];
    for (;;) {
        pollfd P{Fd, POLLIN, 0};
        // The 20000 ms timeout also covers a peer that never closes: reading stops and returns
        // whatever arrived so far.
        if (poll(&P, 1, 20000) <= 0)
            break;
        const ssize_t N = recv(Fd, Buffer, sizeof Buffer, 0);
        // recv gives 0 once the peer shuts down its sending side, which ends the data.
        if (N <= 0)
            break;
        Data.append(Buffer, static_cast<std::size_t>(N));
    }
    return Data;
}

// Sends every byte back on its own connection until the client ends its side; one thread per
// connection, so several connections run at once.
class TEchoServer {
public:
    // Listens on port 0 and reads back the port the kernel chose, so several servers never clash.
    TEchoServer() : FListen(ListenLoopback(0))
    {
        sockaddr_in Addr{};
        socklen_t Length = sizeof Addr;
        getsockname(FListen, reinterpret_cast<sockaddr*>(&Addr), &Length);
        FPort = ntohs(Addr.sin_port);
        FAccept = std::thread([this] {
            for (;;) {
                const int Fd = accept(FListen, nullptr, nullptr);
                // accept fails once the destructor shuts the listening socket down, and that ends
                // this thread.
                if (Fd < 0)
                    return;
                // Only the accept thread adds to FClients, and the destructor joins that thread
                // before it reads the vector, so no lock is needed.
                FClients.emplace_back([Fd] {
                    char Buffer[16384];
                    for (;;) {
                        const ssize_t N = recv(Fd, Buffer, sizeof Buffer, 0);
                        if (N <= 0)
                            break;
                        // send may take only part of a buffer, so the loop resends the rest.
                        // MSG_NOSIGNAL turns writing to a closed peer into an error instead of
                        // SIGPIPE.
                        for (ssize_t Done = 0; Done < N;) {
                            const ssize_t W = send(Fd, Buffer + Done, static_cast<std::size_t>(N - Done), MSG_NOSIGNAL);
                            if (W <= 0)
                                break;
                            Done += W;
                        }
                    }
                    close(Fd);
                });
            }
        });
    }
    // The order matters: shutdown unblocks accept, joining FAccept stops further growth of
    // FClients, and only then are the client threads joined. Each client thread ends when its peer
    // closes.
    ~TEchoServer()
    {
        shutdown(FListen, SHUT_RDWR);
        FAccept.join();
        close(FListen);
        for (auto& T : FClients)
            T.join();
    }
    int Port() const { return FPort; }

private:
    int FListen;
    int FPort = 0;
    std::thread FAccept;
    std::vector<std::thread> FClients;
};

// One sshd is shared by every test in the suite. Each test gets its own temporary home, echo
// server and tunnel, and the tunnel is set up to forward a free loopback port to the echo server
// through that sshd.
class SSHTunnel : public ::testing::Test {
protected:
    // A failed start is kept in StartError instead of thrown, so each test fails with the reason
    // in SetUp.
    static void SetUpTestSuite()
    {
        try {
            Server = std::make_unique<TTestSshd>();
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
        // The user's keys of the temporary home only, never an agent of the machine.
        unsetenv("SSH_AUTH_SOCK");
        std::filesystem::create_directories(Home.Path() + "/.ssh");
        // Copying the server's user key into the temporary home's .ssh is what lets key-based
        // login succeed once the agent is unset.
        std::filesystem::copy_file(Server->UserKeyFile(), Home.Path() + "/.ssh/id_ed25519");
        std::filesystem::copy_file(Server->UserKeyFile() + ".pub", Home.Path() + "/.ssh/id_ed25519.pub");
        Tunnel.HostName = "127.0.0.1";
        Tunnel.Port = Server->Port();
        Tunnel.UserName = Server->UserName();
        Tunnel.DestPort = Echo.Port();
        Tunnel.LocalPort = FreeLoopbackPort();
    }
    // The agent variable is put back only if it was set before, so a run without one leaves it
    // unset.
    void TearDown() override
    {
        Tunnel.Close();
        if (!FSavedAgent.empty())
            setenv("SSH_AUTH_SOCK", FSavedAgent.c_str(), 1);
    }

    // Builds a known_hosts line in the "[host]:port key" form used for a server on a non-default
    // port.
    std::string HostLine() const
    {
        return "[127.0.0.1]:" + std::to_string(Server->Port()) + " " + TTestSshd::KeyTextOf(Server->HostKeyPubFile());
    }
    std::string KnownHosts() const { return GetAppDataFolder(ProductName) + "known_hosts"; }
    // Overwrites the file, so the server's line is the only trusted key.
    void TrustServer() const { WriteFileBytes(KnownHosts(), HostLine() + "\n"); }
    std::string KnownHostsText() const
    {
        // A missing file reads as empty, so tests that expect nothing stored compare the text with
        // "".
        return std::filesystem::exists(KnownHosts()) ? ReadFileBytes(KnownHosts()) : std::string();
    }
    // Gives the error text of a failed Open, or "(opened)", so a test can check one string either
    // way.
    std::string OpenError()
    {
        try {
            Tunnel.Open();
        } catch (const EQuillError& E) {
            return E.what();
        }
        return "(opened)";
    }

    static std::unique_ptr<TTestSshd> Server;
    static inline std::string StartError;
    TTempHome Home;
    TEchoServer Echo;
    TSSHConnection Tunnel;
    std::string FSavedAgent;
};

std::unique_ptr<TTestSshd> SSHTunnel::Server;

// Each byte is (I * 131 + Seed * 7919) % 251, so it stays below 251. For Seed 0, byte 1 is 131 and
// byte 2 is 262 % 251 = 11. Different seeds give different streams, so bytes delivered to the
// wrong client do not compare equal.
std::string Pattern(std::size_t Size, int Seed)
{
    std::string Data(Size, '\0');
    for (std::size_t I = 0; I < Size; ++I)
        Data[I] = static_cast<char>((I * 131 + static_cast<std::size_t>(Seed) * 7919) % 251);
    return Data;
}

// Whether /proc lists a listening TCP socket on Port at an address other than 127.0.0.1.
bool ListensBeyondLoopback(int Port)
{
    // /proc writes ports as four uppercase hex digits, so port 8080 becomes "1F90".
    char PortHex[8];
    std::snprintf(PortHex, sizeof PortHex, "%04X", Port);
    for (const char* Table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream In(Table);
        std::string Line;
        // The first line of each table holds the column headings.
        std::getline(In, Line);
        while (std::getline(In, Line)) {
            std::istringstream Fields(Line);
            std::string Slot, Local, Remote, State;
            Fields >> Slot >> Local >> Remote >> State;
            const std::string Address = Local.substr(0, Local.find(':'));
            // State 0A is a listening socket, and "0100007F" is how the table writes 127.0.0.1.
            // IPv6 addresses in tcp6 are longer, so any IPv6 listener on the port counts as beyond
            // the loopback.
            if (State == "0A" && Local.substr(Local.find(':') + 1) == PortHex && Address != "0100007F")
                return true;
        }
    }
    return false;
}

} // namespace

TEST_F(SSHTunnel, CarriesBytesBothWaysForSeveralConnectionsAtOnce)
{
    TrustServer();
    Tunnel.Open();
    ASSERT_TRUE(Tunnel.Connected());

    // Each client writes while it reads, so a tunnel that served one connection at a time, or
    // lost bytes at a window's edge, shows here.
    constexpr std::size_t Clients = 4;
    std::vector<std::string> Sent(Clients), Received(Clients);
    std::vector<std::thread> Threads;
    for (std::size_t C = 0; C < Clients; ++C) {
        // The sizes are 300000, 301000, 302000 and 303000 bytes, so streams that got swapped
        // between clients also differ in length.
        Sent[C] = Pattern(300000 + C * 1000, static_cast<int>(C));
        Threads.emplace_back([&, C] {
            const int Fd = ConnectLoopback(Tunnel.LocalPort);
            if (Fd < 0)
                return;
            std::thread Writer([&, Fd] {
                const std::string& Data = Sent[C];
                for (std::size_t Done = 0; Done < Data.size();) {
                    // Writing in pieces of 7000 bytes spreads each stream over many forwarded
                    // packets.
                    const std::size_t Piece = std::min<std::size_t>(7000, Data.size() - Done);
                    const ssize_t N = send(Fd, Data.data() + Done, Piece, MSG_NOSIGNAL);
                    if (N <= 0)
                        break;
                    Done += static_cast<std::size_t>(N);
                }
                // Ending the write side lets the echo server see the end and close, and ReadToEnd
                // needs that close to finish.
                shutdown(Fd, SHUT_WR);
            });
            Received[C] = ReadToEnd(Fd);
            Writer.join();
            close(Fd);
        });
    }
    for (auto& T : Threads)
        T.join();
    for (std::size_t C = 0; C < Clients; ++C) {
        EXPECT_EQ(Received[C].size(), Sent[C].size()) << "client " << C;
        // EXPECT_TRUE keeps a failure from printing hundreds of kilobytes.
        EXPECT_TRUE(Received[C] == Sent[C]) << "client " << C;
    }
    // An empty text means no forwarded channel reported a failure.
    EXPECT_EQ(Tunnel.LastForwardError(), "");
}

TEST_F(SSHTunnel, ListensOnLoopbackOnlyAndClosesCleanly)
{
    TrustServer();
    Tunnel.Open();
    const int Port = Tunnel.LocalPort;

    sockaddr_in Addr{};
    socklen_t Length = sizeof Addr;
    ASSERT_EQ(getsockname(Tunnel.ListenHandle(), reinterpret_cast<sockaddr*>(&Addr), &Length), 0);
    EXPECT_EQ(Addr.sin_family, AF_INET);
    EXPECT_EQ(ntohl(Addr.sin_addr.s_addr), INADDR_LOOPBACK);
    EXPECT_EQ(ntohs(Addr.sin_port), Port);
    EXPECT_FALSE(ListensBeyondLoopback(Port));

    // A connection still open when the tunnel closes is ended, not left hanging.
    const int Open = ConnectLoopback(Port);
    ASSERT_GE(Open, 0);
    // A full round trip shows the forward is live before the tunnel is closed.
    ASSERT_EQ(send(Open, "ping", 4, MSG_NOSIGNAL), 4);
    char Reply[4];
    ASSERT_EQ(recv(Open, Reply, 4, MSG_WAITALL), 4);
    Tunnel.Close();
    EXPECT_FALSE(Tunnel.Connected());
    EXPECT_EQ(ReadToEnd(Open), "");
    close(Open);
    // After Close nothing listens on the port, so the connection is refused.
    EXPECT_EQ(ConnectLoopback(Port), -1);

    // The port is kept for the next opening.
    Tunnel.Open();
    EXPECT_EQ(Tunnel.LocalPort, Port);
    const int Again = ConnectLoopback(Port);
    ASSERT_GE(Again, 0);
    send(Again, "x", 1, MSG_NOSIGNAL);
    // Ending the write side makes the echo server close after echoing, so the read returns just
    // "x".
    shutdown(Again, SHUT_WR);
    EXPECT_EQ(ReadToEnd(Again), "x");
    close(Again);
}

// With no OnUnknownHostKey handler there is no one to ask. The error must carry the fingerprint
// and the exact line to add, and nothing may be written to the file.
TEST_F(SSHTunnel, UnknownHostKeyIsRefusedWithoutAnyoneToAsk)
{
    const std::string Message = OpenError();
    EXPECT_FALSE(Tunnel.Connected());
    EXPECT_THAT(Message, HasSubstr(TTestSshd::FingerprintOf(Server->HostKeyPubFile())));
    EXPECT_THAT(Message, HasSubstr("add this line to " + KnownHosts() + ":\n" + HostLine()));
    EXPECT_EQ(KnownHostsText(), "");
}

TEST_F(SSHTunnel, HostKeyAcceptedInTheWindowIsStoredAndTrusted)
{
    TSSHHostKeyInfo Asked;
    int Questions = 0;
    // Records what is shown and accepts the key.
    Tunnel.OnUnknownHostKey = [&](const TSSHHostKeyInfo& Info) {
        Asked = Info;
        ++Questions;
        return true;
    };
    Tunnel.Open();
    EXPECT_TRUE(Tunnel.Connected());
    EXPECT_EQ(Questions, 1);
    const std::string Print = TTestSshd::FingerprintOf(Server->HostKeyPubFile());
    EXPECT_EQ(Asked.Question(), "The authenticity of server can not be verified.\nFingerprint for the key received "
                                "from server: " +
                                    Print +
                                    ".\nKey length: 256 bits.\nAre you sure you want to "
                                    "continue connecting?");
    // The accepted key is stored as exactly one line in the same form HostLine builds.
    EXPECT_EQ(KnownHostsText(), HostLine() + "\n");

    // Known now: not asked again.
    Tunnel.Close();
    Tunnel.Open();
    EXPECT_EQ(Questions, 1);

    // OpenSSH itself reads the stored line as the server's key.
    std::string Out;
    // BatchMode and StrictHostKeyChecking=yes make ssh fail unless the stored line matches the
    // server's key. "-F /dev/null" and the empty global file leave the stored file as the only
    // source of trust.
    EXPECT_EQ(RunProgram({"/usr/bin/ssh", "-F", "/dev/null", "-o", "BatchMode=yes", "-o", "StrictHostKeyChecking=yes",
                          "-o", "UserKnownHostsFile=" + KnownHosts(), "-o", "GlobalKnownHostsFile=/dev/null", "-i",
                          Server->UserKeyFile(), "-p", std::to_string(Server->Port()), "-l", Server->UserName(),
                          "127.0.0.1", "true"},
                         &Out),
              0)
        << Out;
}

TEST_F(SSHTunnel, HostKeyDeclinedInTheWindowIsRefused)
{
    Tunnel.OnUnknownHostKey = [](const TSSHHostKeyInfo&) { return false; };
    EXPECT_THAT(OpenError(), HasSubstr("was not accepted"));
    EXPECT_FALSE(Tunnel.Connected());
    EXPECT_EQ(KnownHostsText(), "");
}

TEST_F(SSHTunnel, ChangedHostKeyIsAlwaysRefusedNamingBothFingerprints)
{
    TTempDir Other;
    std::string Out;
    // Makes an unrelated key pair with an empty passphrase, to stand in for the server's earlier
    // key.
    ASSERT_EQ(RunProgram({"/usr/bin/ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", Other.File("old")}, &Out), 0)
        << Out;
    const std::string Stored = "[127.0.0.1]:" + std::to_string(Server->Port()) + " " +
                               TTestSshd::KeyTextOf(Other.File("old.pub")) + "\n";
    WriteFileBytes(KnownHosts(), Stored);
    bool Asked = false;
    // The assignment sets Asked and returns true, so a call to the handler would both show up and
    // accept.
    Tunnel.OnUnknownHostKey = [&](const TSSHHostKeyInfo&) { return Asked = true; };

    const std::string Message = OpenError();
    EXPECT_FALSE(Tunnel.Connected());
    // A changed key is refused without calling the handler.
    EXPECT_FALSE(Asked);
    EXPECT_THAT(Message, HasSubstr("WARNING"));
    EXPECT_THAT(Message, HasSubstr(TTestSshd::FingerprintOf(Other.File("old.pub"))));
    EXPECT_THAT(Message, HasSubstr(TTestSshd::FingerprintOf(Server->HostKeyPubFile())));
    EXPECT_EQ(KnownHostsText(), Stored);
}

TEST_F(SSHTunnel, FailuresNameTheLibsshCallAndNeverThePassword)
{
    TrustServer();
    struct TCase {
        const char* Name;
        std::function<void(TSSHConnection&, const TTempHome&)> Arrange;
        const char* Call;
    };
    // Each case breaks one step of Open, and the message must begin with the libssh call that
    // failed.
    const TCase Cases[] = {
        {"nothing listens", [](TSSHConnection& T, const TTempHome&) { T.Port = FreeLoopbackPort(); }, "ssh_connect: "},
        {"wrong password", [](TSSHConnection& T, const TTempHome&) { T.Password = "Secret-Pa55"; },
         "ssh_userauth_password: "},
        {"no key the server knows",
         [](TSSHConnection&, const TTempHome& H) { std::filesystem::remove_all(H.Path() + "/.ssh"); },
         "ssh_userauth_publickey_auto: "},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TSSHConnection T;
        T.HostName = "127.0.0.1";
        T.Port = Server->Port();
        T.UserName = Server->UserName();
        T.DestPort = Echo.Port();
        T.LocalPort = FreeLoopbackPort();
        // Home is passed so that a case can remove keys from the fixture's temporary home.
        Case.Arrange(T, Home);
        std::string Message;
        try {
            T.Open();
        } catch (const EQuillError& E) {
            Message = E.what();
        }
        // rfind(Call, 0) == 0 means the message starts with Call. If Open throws nothing, Message
        // stays empty and this fails.
        EXPECT_EQ(Message.rfind(Case.Call, 0), 0u) << Message;
        EXPECT_THAT(Message, Not(HasSubstr("Secret-Pa55")));
        EXPECT_FALSE(T.Connected());
        // -1 means a failed Open leaves no listening socket behind.
        EXPECT_EQ(T.ListenHandle(), -1);
    }
}

TEST_F(SSHTunnel, AgentKeyServesWhenNoPasswordIsStored)
{
    TrustServer();
    // The key is in the agent only; a password given with another kind is not tried.
    std::filesystem::remove_all(Home.Path() + "/.ssh");
    // The agent is given the user key file, which is now the only place that key can be found.
    TTestSshAgent Agent(Server->UserKeyFile());
    // With kind "PublicKey", the password set next must not be used.
    Tunnel.AuthenticationKind = "PublicKey";
    Tunnel.Password = "Secret-Pa55";
    Tunnel.Open();
    EXPECT_TRUE(Tunnel.Connected());
}

TEST_F(SSHTunnel, ChannelTheServerRefusesIsReportedAndItsClientClosed)
{
    TrustServer();
    // The server forwards to 127.0.0.1 and localhost only (PermitOpen), so this channel is
    // refused before anything is connected.
    Tunnel.DestHost = "127.0.0.2";
    Tunnel.Open();
    // The local side still accepts, and the refusal shows only as the connection being closed.
    const int Fd = ConnectLoopback(Tunnel.LocalPort);
    ASSERT_GE(Fd, 0);
    EXPECT_EQ(ReadToEnd(Fd), "");
    close(Fd);
    EXPECT_THAT(Tunnel.LastForwardError(), HasSubstr("ssh_channel_open_forward: "));
}

// Holds Count listening sockets on consecutive loopback ports; the first port.
int HoldConsecutivePorts(int Count, std::vector<int>& Held)
{
    // A free port may be followed by busy ones, so up to 50 bases are tried before giving up with
    // -1.
    for (int Attempt = 0; Attempt < 50; ++Attempt) {
        const int Base = FreeLoopbackPort();
        // Skips a base whose range would run past 65535, the highest port.
        if (Base + Count > 65535)
            continue;
        for (int I = 0; I < Count; ++I) {
            const int Fd = ListenLoopback(Base + I);
            if (Fd < 0)
                break;
            Held.push_back(Fd);
        }
        if (static_cast<int>(Held.size()) == Count)
            return Base;
        for (int Fd : Held)
            close(Fd);
        Held.clear();
    }
    return -1;
}

TEST(SSHLocalPort, TriesTwentyPortsFromLocalPort)
{
    std::vector<int> Held;
    const int Base = HoldConsecutivePorts(TSSHConnection::LocalPortTries, Held);
    ASSERT_GT(Base, 0);

    // The 20th port is the last one tried.
    close(Held.back());
    Held.pop_back();
    TSSHConnection Tunnel;
    Tunnel.LocalPort = Base;
    Tunnel.FindFreeLocalPort();
    // With Base 40000, the search finds 40019, the last port it tries.
    EXPECT_EQ(Tunnel.LocalPort, Base + TSSHConnection::LocalPortTries - 1);

    // With all twenty busy the tunnel is refused.
    Tunnel.Close();
    const int Taken = ListenLoopback(Base + TSSHConnection::LocalPortTries - 1);
    ASSERT_GE(Taken, 0);
    Held.push_back(Taken);
    Tunnel.LocalPort = Base;
    try {
        Tunnel.FindFreeLocalPort();
        ADD_FAILURE() << "a port was found";
    } catch (const EQuillError& E) {
        EXPECT_STREQ(E.what(), "Can not use SSH tunneling: bing listen port error.");
    }
    EXPECT_EQ(Tunnel.ListenHandle(), -1);
    for (int Fd : Held)
        close(Fd);
}

// Open fails with the same text as FindFreeLocalPort when every local port it tries is busy.
TEST_F(SSHTunnel, OpenRefusesWhenAllTwentyLocalPortsAreBusy)
{
    TrustServer();
    std::vector<int> Held;
    const int Base = HoldConsecutivePorts(TSSHConnection::LocalPortTries, Held);
    ASSERT_GT(Base, 0);
    Tunnel.LocalPort = Base;
    EXPECT_EQ(OpenError(), "Can not use SSH tunneling: bing listen port error.");
    EXPECT_FALSE(Tunnel.Connected());
    for (int Fd : Held)
        close(Fd);
}
