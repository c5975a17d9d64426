/*
 * Runs a throwaway PostgreSQL cluster and short-lived client programs for tests. Every child
 * process goes through Spawn, which writes its output to a file; RunProcess waits for the child
 * and reads that file back. Start checks for the tools, makes a private temporary folder, runs
 * initdb with a one-shot password file, then starts postgres on a free loopback port until its log
 * says it is ready, and finally creates the test database through Psql. Shared builds the one
 * instance lazily and remembers a failed start. Stop shuts the server down and deletes the folder,
 * and the destructor calls it.
 */
#include "tests/support/UPostgresTestServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

// Spawn copies the caller's environment from here into each child.
extern char** environ;

namespace quill::test {

namespace {

namespace fs = std::filesystem;

// Each call rereads the whole file from the start, so polling a log a child is still writing sees
// everything written so far.
std::string ReadAll(const std::string& File)
{
    std::ifstream In(File, std::ios::binary);
    std::ostringstream S;
    S << In.rdbuf();
    return S.str();
}

// When Switch is false the child keeps the caller's identity, and Uid and Gid are not read.
struct TUser {
    bool Switch = false;
    uid_t Uid = 0;
    gid_t Gid = 0;
};

// The user the cluster runs as: nobody when this program runs as root, else the caller.
TUser ClusterUser()
{
    TUser U;
    // Not root: a default TUser, so no child switches user.
    if (geteuid() != 0)
        return U;
    const passwd* Pw = getpwnam("nobody");
    if (Pw == nullptr)
        throw std::runtime_error("PostgreSQL test server: running as root, and there is no user \"nobody\" to run "
                                 "the cluster as (initdb refuses root)");
    U.Switch = true;
    U.Uid = Pw->pw_uid;
    U.Gid = Pw->pw_gid;
    return U;
}

// Forks and execs Program; in the child, standard output and error go to OutFile, the user is
// switched when asked, and Env is added. The child's pid.
pid_t Spawn(const std::string& Program, const std::vector<std::string>& Args, const std::string& OutFile,
            const TUser& User, const std::map<std::string, std::string>& Env, bool DieWithParent)
{
    // Program is both argv[0] and the path handed to execve, which does no PATH search, so it must
    // be a path.
    std::vector<std::string> Argv{Program};
    Argv.insert(Argv.end(), Args.begin(), Args.end());
    std::vector<char*> CArgs;
    for (auto& A : Argv)
        CArgs.push_back(A.data());
    CArgs.push_back(nullptr);
    // The child's environment is the caller's minus any name Env overrides and minus an inherited
    // PGPASSWORD, so a password reaches the child only through Env. Example: caller PGPORT=1 with
    // Env {PGPORT: 2} gives only PGPORT=2.
    std::vector<std::string> EnvText;
    for (char** E = environ; *E != nullptr; ++E) {
        const std::string Entry = *E;
        // An entry without '=' makes find return npos, so the whole entry counts as the name.
        const std::string Name = Entry.substr(0, Entry.find('='));
        if (Env.count(Name) == 0 && Name != "PGPASSWORD")
            EnvText.push_back(Entry);
    }
    for (const auto& [Name, Value] : Env)
        EnvText.push_back(Name + "=" + Value);
    // CArgs and CEnv point into Argv and EnvText, which stay alive until execve; all of it is
    // built before fork so the child only makes system calls.
    std::vector<char*> CEnv;
    for (auto& E : EnvText)
        CEnv.push_back(E.data());
    CEnv.push_back(nullptr);
    // Taken before fork so the child can tell whether this parent already died.
    const pid_t Parent = getpid();
    const pid_t Pid = fork();
    if (Pid < 0)
        throw std::runtime_error("PostgreSQL test server: fork failed");
    if (Pid == 0) {
        // If OutFile cannot be opened, the child keeps the parent's standard output and error.
        const int Out = open(OutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (Out >= 0) {
            dup2(Out, 1);
            dup2(Out, 2);
            close(Out);
        }
        const int Null = open("/dev/null", O_RDONLY);
        if (Null >= 0) {
            dup2(Null, 0);
            close(Null);
        }
        // Supplementary groups and the gid are dropped while still root; after setuid gives up
        // root, setgid would be refused. Exit 126 marks a failed switch.
        if (User.Switch) {
            if (setgroups(0, nullptr) != 0 || setgid(User.Gid) != 0 || setuid(User.Uid) != 0)
                _exit(126);
        }
        // The child gets SIGINT (a fast shutdown for postgres) when the parent dies; the getppid
        // check catches a parent that died before prctl took effect, exiting 125.
        if (DieWithParent) {
            prctl(PR_SET_PDEATHSIG, SIGINT);
            if (getppid() != Parent)
                _exit(125);
        }
        execve(CArgs[0], CArgs.data(), CEnv.data());
        // Reached only when execve fails.
        _exit(127);
    }
    return Pid;
}

// Retries waitpid on EINTR; returns the exit code, or -1 for death by signal or a wait error.
int WaitExit(pid_t Pid)
{
    int Status = 0;
    while (waitpid(Pid, &Status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

// Binding port 0 lets the kernel choose a free port. It is closed again at once, so it is free
// only at that moment, which is why Start retries.
int FreeLoopbackPort()
{
    const int S = socket(AF_INET, SOCK_STREAM, 0);
    if (S < 0)
        throw std::runtime_error("PostgreSQL test server: no socket for finding a free port");
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    A.sin_port = 0;
    socklen_t Len = sizeof A;
    if (bind(S, reinterpret_cast<sockaddr*>(&A), sizeof A) != 0 ||
        getsockname(S, reinterpret_cast<sockaddr*>(&A), &Len) != 0) {
        close(S);
        throw std::runtime_error("PostgreSQL test server: cannot bind a port of 127.0.0.1");
    }
    const int Port = ntohs(A.sin_port);
    close(S);
    return Port;
}

// "Pw-" plus 20 characters drawn from Chars; sizeof Chars - 1 leaves out the terminating NUL, so
// the modulo never picks it.
std::string RandomPassword()
{
    std::random_device Rd;
    std::mt19937_64 Gen(Rd());
    static const char Chars[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string P = "Pw-";
    for (int i = 0; i < 20; ++i)
        P += Chars[Gen() % (sizeof Chars - 1)];
    return P;
}

} // namespace

TProcessResult RunProcess(const std::string& Program, const std::vector<std::string>& Args,
                          const std::map<std::string, std::string>& Env)
{
    char Template[] = "/tmp/quill-proc-XXXXXX";
    // mkstemp only reserves a unique name; the descriptor is closed because the child reopens the
    // file by name with O_TRUNC.
    const int Fd = mkstemp(Template);
    if (Fd < 0)
        throw std::runtime_error("RunProcess: no temporary file");
    close(Fd);
    // TUser{} means the process keeps the caller's user, and it does not get the parent-death
    // signal.
    const pid_t Pid = Spawn(Program, Args, Template, TUser{}, Env, false);
    TProcessResult R;
    R.Status = WaitExit(Pid);
    // Read only after the child has exited, so the output is complete; standard output and error
    // are interleaved in it.
    R.Output = ReadAll(Template);
    unlink(Template);
    return R;
}

TPostgresTestServer& TPostgresTestServer::Shared()
{
    // One cluster for every test of the program; a failed start fails every test that needs
    // it, each with the reason.
    static std::unique_ptr<TPostgresTestServer> Server;
    // A failed start is remembered so later calls rethrow its message instead of starting again.
    static std::string Failure;
    if (!Server && Failure.empty()) {
        // Built with new because the constructor is private.
        std::unique_ptr<TPostgresTestServer> S(new TPostgresTestServer());
        try {
            S->Start();
            Server = std::move(S);
        } catch (const std::exception& E) {
            Failure = E.what();
        }
    }
    if (!Server)
        throw std::runtime_error(Failure);
    return *Server;
}

TPostgresTestServer::TPostgresTestServer()
{
    // An empty QUILL_PG_BINDIR counts as unset.
    const char* Bin = std::getenv("QUILL_PG_BINDIR");
    FBinDir = Bin != nullptr && *Bin != '\0' ? Bin : "/usr/lib/postgresql/15/bin";
    FPassword = RandomPassword();
}

TPostgresTestServer::~TPostgresTestServer()
{
    Stop();
}

void TPostgresTestServer::Start()
{
    // Only checks that the three tools are executable; nothing is created before this passes.
    for (const char* Tool : {"initdb", "postgres", "psql"})
        if (access((FBinDir + "/" + Tool).c_str(), X_OK) != 0)
            throw std::runtime_error("PostgreSQL test server: " + FBinDir + "/" + Tool +
                                     " is missing (install the Debian packages postgresql and postgresql-client, "
                                     "or set QUILL_PG_BINDIR)");
    // Called before mkdtemp, so running as root without a "nobody" user fails before any folder
    // exists.
    const TUser User = ClusterUser();
    char Template[] = "/tmp/quill-pg-XXXXXX";
    if (mkdtemp(Template) == nullptr)
        throw std::runtime_error("PostgreSQL test server: cannot create a temporary folder");
    FDir = Template;
    const std::string Data = FDir + "/data";
    const std::string PwFile = FDir + "/pw";
    {
        // Scoped so the file is flushed and closed before initdb reads it.
        std::ofstream Out(PwFile);
        Out << FPassword << "\n";
    }
    // The folder is owner-only and the password file owner-readable; under root both go to nobody
    // so the cluster user can create data in it and read the password.
    chmod(FDir.c_str(), 0700);
    chmod(PwFile.c_str(), 0600);
    if (User.Switch) {
        if (chown(FDir.c_str(), User.Uid, User.Gid) != 0 || chown(PwFile.c_str(), User.Uid, User.Gid) != 0)
            throw std::runtime_error("PostgreSQL test server: cannot hand " + FDir + " to the user nobody");
    }

    const std::string InitLog = FDir + "/initdb.log";
    // -U FUser names the superuser and --pwfile sets its password; scram-sha-256 applies to every
    // connection; --no-sync skips flushing to disk.
    const pid_t Init = Spawn(FBinDir + "/initdb",
                             {"-D", Data, "-U", FUser, "--pwfile=" + PwFile, "--auth=scram-sha-256", "-E", "UTF8",
                              "--locale=C", "--no-sync"},
                             InitLog, User, {}, false);
    if (WaitExit(Init) != 0)
        throw std::runtime_error("PostgreSQL test server: initdb failed:\n" + ReadAll(InitLog));
    // After initdb the password lives only in FPassword.
    unlink(PwFile.c_str());

    const std::string ServerLog = FDir + "/server.log";
    // Up to five tries, each on a newly chosen free port.
    for (int Attempt = 0; Attempt < 5; ++Attempt) {
        FPort = FreeLoopbackPort();
        // The last argument, DieWithParent, is true, so the server gets SIGINT if the test program
        // dies. Its Unix socket lives in FDir, and fsync and full_page_writes are off for speed.
        FPid = Spawn(FBinDir + "/postgres",
                     {"-D", Data, "-p", std::to_string(FPort), "-c", "listen_addresses=127.0.0.1", "-c",
                      "unix_socket_directories=" + FDir, "-c", "fsync=off", "-c", "synchronous_commit=off", "-c",
                      "full_page_writes=off", "-c", "shared_buffers=32MB", "-c", "max_connections=30"},
                     ServerLog, User, {}, true);
        // Polls every 50 ms for up to 60 s. If the server exits, it is reaped and FPid set to -1;
        // otherwise the loop waits for the ready line in its log.
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < Deadline) {
            int Status = 0;
            if (waitpid(FPid, &Status, WNOHANG) == FPid) {
                FPid = -1;
                break;
            }
            if (ReadAll(ServerLog).find("ready to accept connections") != std::string::npos)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Success needs both a live server and the ready line; a timeout without the line falls
        // through to the failure path.
        if (FPid > 0 && ReadAll(ServerLog).find("ready to accept connections") != std::string::npos)
            break;
        // The log is captured before Stop so the error can carry it.
        const std::string Log = ReadAll(ServerLog);
        Stop();
        // Another program may have taken the port in the meantime: another one is tried.
        if (Log.find("could not bind") == std::string::npos || Attempt == 4)
            throw std::runtime_error("PostgreSQL test server: the server did not start:\n" + Log);
    }
    // The later "-d postgres" in Args overrides the "-d FDatabase" that Psql puts first, since the
    // test database does not exist yet.
    const TProcessResult Created = Psql({"-d", "postgres", "-c", "create database " + FDatabase});
    if (Created.Status != 0)
        throw std::runtime_error("PostgreSQL test server: cannot create the test database:\n" + Created.Output);
}

void TPostgresTestServer::Stop()
{
    if (FPid > 0) {
        // Polls every 20 ms after SIGINT; after 20 s the server gets SIGKILL and a blocking wait.
        kill(FPid, SIGINT); // fast shutdown
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int Status = 0;
        while (waitpid(FPid, &Status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > Deadline) {
                kill(FPid, SIGKILL);
                waitpid(FPid, &Status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Reset so a second Stop, such as the destructor's after a failed Start, skips the kill.
        FPid = -1;
    }
    if (!FDir.empty() && FPid <= 0) {
        // The error_code overload ignores removal failures, so Stop never throws from the
        // destructor.
        std::error_code Ec;
        fs::remove_all(FDir, Ec);
    }
}

TProcessResult TPostgresTestServer::Psql(const std::vector<std::string>& Args) const
{
    // -X skips psqlrc, and ON_ERROR_STOP makes a failing statement end psql with a nonzero status.
    // Args come after these options, so a repeated option in Args takes effect.
    std::vector<std::string> All{"-X", "-q",  "-v", "ON_ERROR_STOP=1", "-h", Host(), "-p", std::to_string(FPort),
                                 "-U", FUser, "-d", FDatabase};
    All.insert(All.end(), Args.begin(), Args.end());
    return RunProcess(
        FBinDir + "/psql", All,
        {{"PGPASSWORD", FPassword}, {"PGCONNECT_TIMEOUT", "15"}, {"PGOPTIONS", "-c client_min_messages=warning"}});
}

std::string TPostgresTestServer::Query(const std::string& SQL) const
{
    // -A prints unaligned and -t prints rows only, without headers or a row count.
    const TProcessResult R = Psql({"-A", "-t", "-c", SQL});
    if (R.Status != 0)
        throw std::runtime_error("psql: " + SQL + "\n" + R.Output);
    std::string Out = R.Output;
    // Only trailing newlines are trimmed: "1\n2\n" becomes "1\n2", and a query with no rows gives
    // "".
    while (!Out.empty() && Out.back() == '\n')
        Out.pop_back();
    return Out;
}

void TPostgresTestServer::Exec(const std::string& SQL) const
{
    // On success psql's output is discarded.
    const TProcessResult R = Psql({"-c", SQL});
    if (R.Status != 0)
        throw std::runtime_error("psql: " + SQL + "\n" + R.Output);
}

} // namespace quill::test
