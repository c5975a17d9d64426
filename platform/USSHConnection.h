#pragma once
// The SSH tunnel of a database logon, the program's one wrapper of libssh. Open connects to the
// SSH server, checks its host key against the known_hosts file in the product's data folder,
// authenticates (password, or the user's keys through ssh-agent and ~/.ssh/id_* when no password
// is given), and listens on 127.0.0.1:LocalPort. Each connection accepted there is carried through
// a direct-tcpip channel to DestHost:DestPort as the SSH server sees it, by a thread of the tunnel
// that serves every connection at once. Close ends the forwarded connections, the listener and the
// SSH session.
//
// The listener is bound to 127.0.0.1 only: a tunnel must never let another host on the network
// reach the database through the user's SSH login.
//
// Every libssh failure raises EQuillError naming the call ("ssh_connect: …"). Passwords appear in
// no message.
//
//   TSSHConnection Tunnel;
//   Tunnel.HostName = "gate";  Tunnel.UserName = "me";  Tunnel.DestPort = 5432;
//   Tunnel.Open();                        // then connect to 127.0.0.1:Tunnel.LocalPort
//   ...
//   Tunnel.Close();
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace quill {

// The server's host key as the check found it.
struct TSSHHostKeyInfo {
    std::string Host;           // as the known_hosts file names it: "gate" or "[gate]:2222"
    std::string KeyType;        // "ssh-ed25519", "ssh-rsa", "ecdsa-sha2-nistp256"
    std::string Fingerprint;    // "SHA256:…", as ssh-keygen -l shows it
    int Bits = 0;               // the key length
    std::string KnownHostsFile; // where accepted keys are kept
    std::string KnownHostsLine; // the line that accepts this key (OpenSSH format, no line end)

    // The question a window asks about a key it does not know.
    std::string Question() const;
};

class TSSHConnection {
public:
    // Asked when the server's key is not in the known_hosts file; true accepts it, and the
    // tunnel then adds Info.KnownHostsLine to the file. Without this event (the command line, a
    // scheduled run) nobody can be asked and an unknown key is refused.
    using TUnknownHostKeyEvent = std::function<bool(const TSSHHostKeyInfo& Info)>;

    // The first local port tried.
    static constexpr int32_t DefaultLocalPort = 4217;
    // How many ports from LocalPort FindFreeLocalPort tries.
    static constexpr int LocalPortTries = 20;

    TSSHConnection();
    ~TSSHConnection();
    TSSHConnection(const TSSHConnection&) = delete;
    TSSHConnection& operator=(const TSSHConnection&) = delete;

    // --- settings, read by Open ---
    std::string HostName;
    int32_t Port = 22;
    // Empty: the name of the local user.
    std::string UserName;
    // "Password": password authentication when Password is not empty; any other kind, or no
    // password, authenticates with the user's keys.
    std::string AuthenticationKind = "Password";
    std::string Password;
    // The local end of the tunnel; FindFreeLocalPort moves it to the port actually used, and it
    // keeps that value for the next Open.
    int32_t LocalPort = DefaultLocalPort;
    // The far end, as the SSH server resolves it. The default is the SSH host itself, named as
    // it names itself, so that a database listening on its loopback only is reached as well.
    std::string DestHost = "localhost";
    int32_t DestPort = 0;
    // Seconds for connecting and for each channel to open.
    int Timeout = 15;
    TUnknownHostKeyEvent OnUnknownHostKey;

    // GetAppDataFolder(ProductName) + "known_hosts".
    static std::string KnownHostsFileName();

    // Connects, checks the host key, authenticates, finds the local port and starts forwarding.
    // An open tunnel is closed first. Raises EQuillError; nothing stays open after a failure.
    void Open();
    // Ends every forwarded connection, the listener and the session. Harmless when closed.
    void Close();
    bool Connected() const { return FSession != nullptr; }

    // Binds a listener on 127.0.0.1, trying LocalPort and the ports after it, LocalPortTries in
    // all; LocalPort becomes the port bound and the listener is kept for Open. Raises
    // "Can not use SSH tunneling: bing listen port error." when every port tried is in use.
    void FindFreeLocalPort();
    // The listening socket (-1 when none), for a look at its address.
    int ListenHandle() const { return FListen; }

    // The last failure of a forwarded connection (a channel the server would not open), empty
    // when none. The database's own error then only says that the connection was closed.
    std::string LastForwardError() const;

private:
    struct TSessionDeleter {
        void operator()(void* Session) const;
    };

    void Connect();
    void CheckHostKey();
    void Authenticate();
    void Serve(const std::string& Target, int32_t TargetPort);
    void SetForwardError(const std::string& Message);
    void CloseListener();

    std::unique_ptr<void, TSessionDeleter> FSession;
    int FListen = -1;
    // Wakes the forwarding thread to stop.
    int FWakeRead = -1;
    int FWakeWrite = -1;
    std::thread FThread;
    mutable std::mutex FErrorLock;
    std::string FForwardError;
};

} // namespace quill
