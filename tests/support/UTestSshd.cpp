/*
 * Runs a private sshd and ssh-agent for tests. Children start through posix_spawn with their
 * combined output in a file, and RunProgram waits for one and reads its output back. TTestSshd
 * needs root. It makes ed25519 host and client keys with ssh-keygen, authorizes the client key,
 * and writes a config for a free loopback port, trying up to three ports until sshd answers with
 * an SSH banner. TTestSshAgent starts an agent, points SSH_AUTH_SOCK at it for the whole process,
 * loads a key with ssh-add, and restores the variable in Stop. Both stop their process with
 * SIGTERM.
 */
#include "tests/support/UTestSshd.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

// Every child inherits the current environment, so an SSH_AUTH_SOCK set by TTestSshAgent reaches
// ssh-add.
extern char** environ;

namespace quill::test {

namespace {

// Absolute paths, because posix_spawn, unlike posix_spawnp, does no PATH search.
const char* const SshdPath = "/usr/sbin/sshd";
const char* const SshKeygenPath = "/usr/bin/ssh-keygen";
const char* const SshAgentPath = "/usr/bin/ssh-agent";
const char* const SshAddPath = "/usr/bin/ssh-add";

// Standard input is /dev/null, standard output goes to OutputFile (truncated, mode 0600), and
// standard error is duplicated onto it. OwnGroup puts the child in a new process group whose id is
// its own pid, so Stop can signal the whole group.
pid_t Spawn(const std::vector<std::string>& Argv, const std::string& OutputFile, bool OwnGroup)
{
    std::vector<char*> Args;
    for (const std::string& A : Argv)
        Args.push_back(const_cast<char*>(A.c_str()));
    Args.push_back(nullptr);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&Actions, 1, OutputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&Actions, 1, 2);
    posix_spawnattr_t Attr;
    posix_spawnattr_init(&Attr);
    if (OwnGroup) {
        posix_spawnattr_setflags(&Attr, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&Attr, 0);
    }
    pid_t Pid = -1;
    // posix_spawn returns an error number rather than setting Pid, so Pid is forced to -1 for
    // callers that test for < 0.
    if (posix_spawn(&Pid, Args[0], &Actions, &Attr, Args.data(), environ) != 0)
        Pid = -1;
    posix_spawnattr_destroy(&Attr);
    posix_spawn_file_actions_destroy(&Actions);
    return Pid;
}

// Whether something on 127.0.0.1:Port answers with an SSH banner.
bool AnswersSsh(int Port)
{
    // A refused connection returns false at once; an accepted one waits up to 2 s for data.
    const int Fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in Addr{};
    Addr.sin_family = AF_INET;
    Addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Addr.sin_port = htons(static_cast<uint16_t>(Port));
    bool Ok = false;
    if (connect(Fd, reinterpret_cast<sockaddr*>(&Addr), sizeof Addr) == 0) {
        pollfd P{Fd, POLLIN, 0};
        char Banner[8] = {};
        // MSG_WAITALL collects all four bytes even if they arrive in separate segments.
        Ok = poll(&P, 1, 2000) > 0 && recv(Fd, Banner, 4, MSG_WAITALL) == 4 && std::string(Banner, 4) == "SSH-";
    }
    close(Fd);
    return Ok;
}

} // namespace

// Returns the exit code, or -1 when the spawn fails or the child dies by a signal. Output is
// filled even on failure, so errors can quote it.
int RunProgram(const std::vector<std::string>& Argv, std::string* Output)
{
    TTempDir Dir;
    const std::string OutFile = Dir.File("out");
    const pid_t Pid = Spawn(Argv, OutFile, false);
    if (Pid < 0)
        return -1;
    int Status = 0;
    while (waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
    }
    if (Output)
        *Output = ReadFileBytes(OutFile);
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

int FreeLoopbackPort()
{
    const int Fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in Addr{};
    Addr.sin_family = AF_INET;
    Addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(Fd, reinterpret_cast<sockaddr*>(&Addr), sizeof Addr);
    socklen_t Length = sizeof Addr;
    getsockname(Fd, reinterpret_cast<sockaddr*>(&Addr), &Length);
    close(Fd);
    return ntohs(Addr.sin_port);
}

std::string TTestSshd::FingerprintOf(const std::string& PubFile)
{
    std::string Out;
    if (RunProgram({SshKeygenPath, "-l", "-E", "sha256", "-f", PubFile}, &Out) != 0)
        throw std::runtime_error("ssh-keygen -l failed for " + PubFile + ": " + Out);
    // "256 SHA256:… comment (ED25519)"
    std::istringstream In(Out);
    std::string Bits, Print;
    In >> Bits >> Print;
    return Print;
}

std::string TTestSshd::KeyTextOf(const std::string& PubFile)
{
    std::istringstream In(ReadFileBytes(PubFile));
    std::string Type, Base64;
    In >> Type >> Base64;
    return Type + " " + Base64;
}

TTestSshd::TTestSshd()
{
    namespace fs = std::filesystem;
    for (const char* Program : {SshdPath, SshKeygenPath})
        if (access(Program, X_OK) != 0)
            throw std::runtime_error(std::string("cannot start the test SSH server: ") + Program +
                                     " is missing (Debian packages openssh-server and openssh-client, "
                                     "installed by scripts/setup-debian.sh)");
    if (geteuid() != 0)
        throw std::runtime_error("cannot start the test SSH server: sshd needs to run as root for its "
                                 "privilege separation");
    // Here the effective uid is 0, so FUserName is root's name, which PermitRootLogin yes in the
    // config allows to log in.
    const passwd* User = getpwuid(geteuid());
    if (User == nullptr)
        throw std::runtime_error("cannot start the test SSH server: the user running the tests has no name");
    FUserName = User->pw_name;
    // sshd insists on its privilege separation folder, which a container may lack.
    std::error_code Ec;
    // Errors are ignored; a missing folder shows up later as sshd ending at once.
    fs::create_directories("/run/sshd", Ec);

    std::string Out;
    // -N "" gives both keys an empty passphrase; the first is the server's host key and the second
    // the client key.
    for (const std::string& Key : {FDir.File("ssh_host_ed25519_key"), FDir.File("id_ed25519")})
        if (RunProgram({SshKeygenPath, "-q", "-t", "ed25519", "-N", "", "-C", "quill-test", "-f", Key}, &Out) != 0)
            throw std::runtime_error("cannot start the test SSH server: ssh-keygen failed: " + Out);
    // The client public key is the only authorized key.
    FDir.Write("authorized_keys", ReadFileBytes(FDir.File("id_ed25519.pub")));

    // Another process may take the free port before sshd binds it; a new port is tried then.
    for (int Attempt = 1;; ++Attempt) {
        // Up to three ports. StartOnPort returns false only when sshd exited before answering; its
        // other failures throw.
        FPort = FreeLoopbackPort();
        if (StartOnPort())
            return;
        if (Attempt == 3)
            throw std::runtime_error("cannot start the test SSH server: sshd ended at once: " + Log());
    }
}

bool TTestSshd::StartOnPort()
{
    // The config is rewritten for each attempt with the current FPort. StrictModes no lets sshd
    // accept the temporary folder's permissions, and forwarding is limited to local forwards to
    // loopback.
    const std::string Config = FDir.Write("sshd_config", "Port " + std::to_string(FPort) + "\n" +
                                                             "ListenAddress 127.0.0.1\n"
                                                             "HostKey " +
                                                             FDir.File("ssh_host_ed25519_key") + "\n" + "PidFile " +
                                                             FDir.File("sshd.pid") + "\n" + "AuthorizedKeysFile " +
                                                             FDir.File("authorized_keys") + "\n" +
                                                             "UsePAM no\n"
                                                             "StrictModes no\n"
                                                             "PermitRootLogin yes\n"
                                                             "PubkeyAuthentication yes\n"
                                                             "PasswordAuthentication yes\n"
                                                             "KbdInteractiveAuthentication no\n"
                                                             "AllowTcpForwarding local\n"
                                                             "GatewayPorts no\n"
                                                             "PermitOpen 127.0.0.1:* localhost:*\n"
                                                             "X11Forwarding no\n"
                                                             "AllowAgentForwarding no\n"
                                                             "PermitTTY no\n"
                                                             "UseDNS no\n"
                                                             "PrintMotd no\n"
                                                             "MaxStartups 50\n"
                                                             "LogLevel VERBOSE\n");
    // -D keeps sshd in the foreground so FPid is the server itself; -e sends its log to standard
    // error, which Spawn writes to sshd.log.
    FPid = Spawn({SshdPath, "-D", "-e", "-f", Config}, FDir.File("sshd.log"), true);
    if (FPid < 0)
        throw std::runtime_error(std::string("cannot start the test SSH server: cannot run ") + SshdPath);
    // Polls every 50 ms for up to 15 s. An exited sshd is reaped, which triggers a retry on a new
    // port; a live one that never answers is stopped and reported with its log.
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!AnswersSsh(FPort)) {
        int Status = 0;
        if (waitpid(FPid, &Status, WNOHANG) == FPid) {
            FPid = -1;
            return false;
        }
        if (std::chrono::steady_clock::now() > Deadline) {
            const std::string Text = Log();
            Stop();
            throw std::runtime_error("cannot start the test SSH server: sshd does not answer on 127.0.0.1:" +
                                     std::to_string(FPort) + ": " + Text);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

TTestSshd::~TTestSshd()
{
    Stop();
}

void TTestSshd::Stop()
{
    if (FPid <= 0)
        return;
    // The server and the session processes it forked share its process group.
    kill(-FPid, SIGTERM);
    int Status = 0;
    // Only sshd itself is reaped; the other members of its group just receive SIGTERM.
    while (waitpid(FPid, &Status, 0) < 0 && errno == EINTR) {
    }
    FPid = -1;
}

std::string TTestSshd::Log() const
{
    try {
        return ReadFileBytes(FDir.File("sshd.log"));
    } catch (const std::exception&) {
        return std::string();
    }
}

TTestSshAgent::TTestSshAgent(const std::string& KeyFile)
{
    const char* Saved = std::getenv("SSH_AUTH_SOCK");
    // FHadSocket tells an unset variable apart from an empty one, so Stop can restore either
    // state.
    FHadSocket = Saved != nullptr;
    FSavedSocket = Saved ? Saved : "";
    const std::string Socket = FDir.File("agent.sock");
    // -D keeps the agent in the foreground so FPid is the agent, and -a puts its socket in FDir.
    FPid = Spawn({SshAgentPath, "-D", "-a", Socket}, FDir.File("agent.log"), true);
    if (FPid < 0)
        throw std::runtime_error(std::string("cannot start the test ssh-agent: cannot run ") + SshAgentPath +
                                 " (Debian package openssh-client)");
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The socket file appearing is the readiness sign, polled every 20 ms for up to 10 s.
    while (!std::filesystem::exists(Socket)) {
        if (std::chrono::steady_clock::now() > Deadline) {
            Stop();
            throw std::runtime_error("cannot start the test ssh-agent: no socket " + Socket);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Changes the process-wide environment: ssh-add, and any other code running until Stop, sees
    // this agent.
    setenv("SSH_AUTH_SOCK", Socket.c_str(), 1);
    std::string Out;
    if (RunProgram({SshAddPath, "-q", KeyFile}, &Out) != 0) {
        // A destructor does not run when a constructor throws, so each failure path calls Stop
        // itself to end the agent and restore SSH_AUTH_SOCK.
        Stop();
        throw std::runtime_error("cannot give the test ssh-agent its key: " + Out);
    }
}

TTestSshAgent::~TTestSshAgent()
{
    Stop();
}

void TTestSshAgent::Stop()
{
    // The variable is restored before the pid check, so it is reset even when no agent is running.
    if (FHadSocket)
        setenv("SSH_AUTH_SOCK", FSavedSocket.c_str(), 1);
    else
        unsetenv("SSH_AUTH_SOCK");
    if (FPid <= 0)
        return;
    // Only the agent's own pid is signalled, followed by a blocking wait that retries on EINTR.
    kill(FPid, SIGTERM);
    int Status = 0;
    while (waitpid(FPid, &Status, 0) < 0 && errno == EINTR) {
    }
    FPid = -1;
}

} // namespace quill::test
