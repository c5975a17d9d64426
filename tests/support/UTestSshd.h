#pragma once
// A throwaway OpenSSH server for the tunnel tests: sshd from Debian's openssh-server, run in the
// foreground on a free port of 127.0.0.1 with its own configuration, a generated host key and a
// generated user key that it accepts for the user running the tests. Forwarding is allowed to
// 127.0.0.1 and localhost only, so nothing a test does through it leaves the machine. The
// server and every session process it started are stopped when the object goes.
//
// The constructor raises std::runtime_error naming what is missing when the server cannot be
// started (no sshd, no ssh-keygen, a server that does not answer), so a test fails, never skips.
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/support/UTestSupport.h"

namespace quill::test {

// Runs a program (Argv[0] is its path) and waits for it; its exit status, -1 when it could not
// run. Standard output and error go to Output when given.
int RunProgram(const std::vector<std::string>& Argv, std::string* Output = nullptr);

// A port of 127.0.0.1 that nothing listened on a moment ago.
int FreeLoopbackPort();

class TTestSshd {
public:
    TTestSshd();
    ~TTestSshd();
    TTestSshd(const TTestSshd&) = delete;
    TTestSshd& operator=(const TTestSshd&) = delete;

    int Port() const { return FPort; }
    // The user the server lets in with UserKeyFile (the user running the tests).
    const std::string& UserName() const { return FUserName; }
    // The private key the server accepts (OpenSSH format, no passphrase) and its .pub beside it.
    std::string UserKeyFile() const { return FDir.File("id_ed25519"); }
    // The server's public host key (OpenSSH .pub format).
    std::string HostKeyPubFile() const { return FDir.File("ssh_host_ed25519_key.pub"); }
    // "SHA256:…" of a .pub file, as ssh-keygen -l shows it.
    static std::string FingerprintOf(const std::string& PubFile);
    // "<type> <base64>" of a .pub file, without its comment.
    static std::string KeyTextOf(const std::string& PubFile);
    // What the server has logged so far.
    std::string Log() const;

private:
    // Runs sshd on FPort; false when it ended at once (the port was taken meanwhile).
    bool StartOnPort();
    void Stop();

    TTempDir FDir;
    std::string FUserName;
    int FPort = 0;
    pid_t FPid = -1;
};

// An ssh-agent of the test's own holding one key; SSH_AUTH_SOCK names it while the object lives.
// The constructor raises std::runtime_error when the agent cannot be started or take the key.
class TTestSshAgent {
public:
    explicit TTestSshAgent(const std::string& KeyFile);
    ~TTestSshAgent();
    TTestSshAgent(const TTestSshAgent&) = delete;
    TTestSshAgent& operator=(const TTestSshAgent&) = delete;

private:
    void Stop();

    TTempDir FDir;
    pid_t FPid = -1;
    bool FHadSocket = false;
    std::string FSavedSocket;
};

} // namespace quill::test
