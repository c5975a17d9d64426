#include "platform/USSHConnection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <libssh/callbacks.h>
#include <libssh/libssh.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <type_traits>
#include <vector>

#include "platform/UFolders.h"
#include "platform/UQuillError.h"

namespace quill {

namespace {

ssh_session Session(void* Handle)
{
    return static_cast<ssh_session>(Handle);
}

std::string ErrorText(ssh_session S)
{
    const char* Text = ssh_get_error(S);
    return Text ? Text : "";
}

[[noreturn]] void Raise(const char* Call, const std::string& Text)
{
    throw EQuillError(std::string(Call) + ": " + Text);
}

[[noreturn]] void RaiseSession(const char* Call, ssh_session S)
{
    Raise(Call, ErrorText(S));
}

struct TKeyDeleter {
    void operator()(ssh_key Key) const { ssh_key_free(Key); }
};
using TKeyPtr = std::unique_ptr<std::remove_pointer_t<ssh_key>, TKeyDeleter>;

struct TCharDeleter {
    void operator()(char* Text) const { ssh_string_free_char(Text); }
};
using TCharPtr = std::unique_ptr<char, TCharDeleter>;

std::string Fingerprint(ssh_key Key)
{
    unsigned char* Hash = nullptr;
    size_t Length = 0;
    if (ssh_get_publickey_hash(Key, SSH_PUBLICKEY_HASH_SHA256, &Hash, &Length) != SSH_OK)
        Raise("ssh_get_publickey_hash", "cannot hash the server's key");
    TCharPtr Text(ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, Hash, Length));
    ssh_clean_pubkey_hash(&Hash);
    if (!Text)
        Raise("ssh_get_fingerprint_hash", "cannot format the key's fingerprint");
    return Text.get();
}

uint32_t ReadUInt32(const std::vector<unsigned char>& Blob, std::size_t At)
{
    return (uint32_t(Blob[At]) << 24) | (uint32_t(Blob[At + 1]) << 16) | (uint32_t(Blob[At + 2]) << 8) |
           uint32_t(Blob[At + 3]);
}

// The modulus length of an RSA key, read from its public blob (string type, mpint e, mpint n).
int RsaBits(ssh_key Key)
{
    char* Base64Raw = nullptr;
    if (ssh_pki_export_pubkey_base64(Key, &Base64Raw) != SSH_OK)
        return 0;
    TCharPtr Base64(Base64Raw);
    const std::size_t InLength = std::strlen(Base64.get());
    std::vector<unsigned char> Blob(InLength / 4 * 3 + 3);
    const int Decoded = EVP_DecodeBlock(Blob.data(), reinterpret_cast<const unsigned char*>(Base64.get()),
                                        static_cast<int>(InLength));
    if (Decoded < 0)
        return 0;
    Blob.resize(static_cast<std::size_t>(Decoded));
    std::size_t At = 0;
    for (int Field = 0; Field < 2; ++Field) {
        if (At + 4 > Blob.size())
            return 0;
        At += 4 + ReadUInt32(Blob, At);
    }
    if (At + 4 > Blob.size())
        return 0;
    std::size_t Length = ReadUInt32(Blob, At);
    At += 4;
    if (At + Length > Blob.size())
        return 0;
    while (Length > 0 && Blob[At] == 0) {
        ++At;
        --Length;
    }
    if (Length == 0)
        return 0;
    int Bits = static_cast<int>(Length) * 8;
    for (unsigned char Top = Blob[At]; (Top & 0x80) == 0; Top = static_cast<unsigned char>(Top << 1))
        --Bits;
    return Bits;
}

int KeyBits(ssh_key Key)
{
    switch (ssh_key_type(Key)) {
    case SSH_KEYTYPE_ED25519:
    case SSH_KEYTYPE_ECDSA_P256: return 256;
    case SSH_KEYTYPE_ECDSA_P384: return 384;
    case SSH_KEYTYPE_ECDSA_P521: return 521;
    case SSH_KEYTYPE_RSA: return RsaBits(Key);
    default: return 0;
    }
}

// The fingerprints of the keys the known_hosts file holds for Host (as its lines name it).
std::vector<std::string> StoredFingerprints(const std::string& FileName, const std::string& Host)
{
    std::vector<std::string> Result;
    std::ifstream In(FileName);
    std::string Line;
    while (std::getline(In, Line)) {
        ssh_knownhosts_entry* Entry = nullptr;
        if (ssh_known_hosts_parse_line(Host.c_str(), Line.c_str(), &Entry) == SSH_OK && Entry != nullptr) {
            try {
                Result.push_back(Fingerprint(Entry->publickey));
            } catch (const EQuillError&) {
            }
        }
        ssh_knownhosts_entry_free(Entry);
    }
    return Result;
}

void AppendLine(const std::string& FileName, const std::string& Line)
{
    const int Fd = open(FileName.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (Fd < 0)
        throw EInOutError("Cannot write \"" + FileName + "\": " + std::strerror(errno));
    std::string Text = Line + "\n";
    // A file whose last line lacks its end would otherwise join the new line to it.
    const off_t Size = lseek(Fd, 0, SEEK_END);
    char Last = '\n';
    if (Size > 0 && pread(Fd, &Last, 1, Size - 1) == 1 && Last != '\n')
        Text.insert(Text.begin(), '\n');
    const bool Ok = write(Fd, Text.data(), Text.size()) == static_cast<ssize_t>(Text.size());
    const int Error = errno;
    close(Fd);
    if (!Ok)
        throw EInOutError("Cannot write \"" + FileName + "\": " + std::strerror(Error));
}

// A listener on 127.0.0.1:Port, or -1 when the port cannot be bound.
int BindLoopback(int32_t Port)
{
    if (Port <= 0 || Port > 65535)
        return -1;
    const int Fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (Fd < 0)
        return -1;
    // Lets a port of a tunnel that was just closed be taken again while old connections linger
    // in TIME_WAIT; a port another socket listens on still fails.
    const int On = 1;
    setsockopt(Fd, SOL_SOCKET, SO_REUSEADDR, &On, sizeof On);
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

// A key file protected by a passphrase is passed over: nobody is there to type it, and without
// this answer OpenSSL would ask on the terminal, stalling a scheduled run.
int NoPassphrase(const char*, char*, size_t, int, int, void*)
{
    return -1;
}

ssh_callbacks_struct* SessionCallbacks()
{
    static ssh_callbacks_struct Callbacks = [] {
        ssh_callbacks_struct C{};
        C.auth_function = NoPassphrase;
        ssh_callbacks_init(&C);
        return C;
    }();
    return &Callbacks;
}

bool WouldBlock(int Error)
{
    return Error == EAGAIN || Error == EWOULDBLOCK || Error == EINTR;
}

// One accepted connection and its channel.
struct TForward {
    int Fd = -1;
    ssh_channel Channel = nullptr;
    std::string ToClient;        // read from the channel for the client
    std::size_t Sent = 0;        // how much of ToClient the client has taken
    bool ClientEof = false;      // the client has sent all it will send
    bool RemoteEof = false;      // the far end has sent all it will send
    bool ClientShutdown = false; // the client has been told so
    bool Failed = false;

    ~TForward()
    {
        if (Channel) {
            if (ssh_channel_is_open(Channel))
                ssh_channel_close(Channel);
            ssh_channel_free(Channel);
        }
        if (Fd >= 0)
            close(Fd);
    }
    bool Done() const { return Failed || (ClientEof && ClientShutdown); }
};

// Data read from the far end waits here until the client takes it; past this much the channel
// is not read, so its window closes and the far end waits.
constexpr std::size_t ClientBufferLimit = 1 << 20;
constexpr std::size_t BlockSize = 32 * 1024;

void FlushToClient(TForward& F)
{
    while (F.Sent < F.ToClient.size() && !F.Failed) {
        const ssize_t N = send(F.Fd, F.ToClient.data() + F.Sent, F.ToClient.size() - F.Sent, MSG_NOSIGNAL);
        if (N > 0)
            F.Sent += static_cast<std::size_t>(N);
        else if (N < 0 && WouldBlock(errno))
            return;
        else
            F.Failed = true;
    }
    if (F.Sent == F.ToClient.size()) {
        F.ToClient.clear();
        F.Sent = 0;
    }
    if (F.ToClient.empty() && F.RemoteEof && !F.ClientShutdown) {
        shutdown(F.Fd, SHUT_WR);
        F.ClientShutdown = true;
    }
}

void ReadFromClient(TForward& F)
{
    const uint32_t Window = ssh_channel_window_size(F.Channel);
    if (Window == 0 || F.ClientEof)
        return;
    char Buffer[BlockSize];
    const ssize_t N = recv(F.Fd, Buffer, std::min<std::size_t>(Window, sizeof Buffer), 0);
    if (N > 0) {
        if (ssh_channel_write(F.Channel, Buffer, static_cast<uint32_t>(N)) != N)
            F.Failed = true;
    } else if (N == 0) {
        F.ClientEof = true;
        if (ssh_channel_is_open(F.Channel))
            ssh_channel_send_eof(F.Channel);
    } else if (!WouldBlock(errno)) {
        F.Failed = true;
    }
}

void ReadFromChannel(TForward& F)
{
    char Buffer[BlockSize];
    while (!F.RemoteEof && !F.Failed && F.ToClient.size() < ClientBufferLimit) {
        const int Available = ssh_channel_poll(F.Channel, 0);
        if (Available == SSH_EOF) {
            F.RemoteEof = true;
        } else if (Available == SSH_ERROR) {
            F.Failed = true;
        } else if (Available == 0) {
            break;
        } else {
            const int N = ssh_channel_read_nonblocking(F.Channel, Buffer, sizeof Buffer, 0);
            if (N < 0)
                F.Failed = true;
            else if (N == 0)
                break;
            else
                F.ToClient.append(Buffer, static_cast<std::size_t>(N));
        }
    }
    if (!F.RemoteEof && !F.Failed && ssh_channel_is_closed(F.Channel))
        F.RemoteEof = true;
    FlushToClient(F);
}

} // namespace

std::string TSSHHostKeyInfo::Question() const
{
    return "The authenticity of server can not be verified.\nFingerprint for the key received from server: " +
           Fingerprint + ".\nKey length: " + std::to_string(Bits) +
           " bits.\nAre you sure you want to continue connecting?";
}

void TSSHConnection::TSessionDeleter::operator()(void* Handle) const
{
    ssh_disconnect(Session(Handle));
    ssh_free(Session(Handle));
}

TSSHConnection::TSSHConnection() = default;

TSSHConnection::~TSSHConnection()
{
    Close();
}

std::string TSSHConnection::KnownHostsFileName()
{
    return GetAppDataFolder(ProductName) + "known_hosts";
}

std::string TSSHConnection::LastForwardError() const
{
    std::lock_guard<std::mutex> Guard(FErrorLock);
    return FForwardError;
}

void TSSHConnection::SetForwardError(const std::string& Message)
{
    std::lock_guard<std::mutex> Guard(FErrorLock);
    FForwardError = Message;
}

void TSSHConnection::CloseListener()
{
    if (FListen >= 0)
        close(FListen);
    FListen = -1;
}

void TSSHConnection::FindFreeLocalPort()
{
    CloseListener();
    for (int Try = 0; Try < LocalPortTries; ++Try) {
        FListen = BindLoopback(LocalPort);
        if (FListen >= 0)
            return;
        if (Try + 1 < LocalPortTries)
            ++LocalPort;
    }
    throw EQuillError("Can not use SSH tunneling: bing listen port error.");
}

void TSSHConnection::Connect()
{
    FSession.reset(ssh_new());
    ssh_session S = Session(FSession.get());
    if (S == nullptr)
        Raise("ssh_new", "out of memory");
    const auto Set = [S](ssh_options_e Option, const void* Value) {
        if (ssh_options_set(S, Option, Value) != SSH_OK)
            RaiseSession("ssh_options_set", S);
    };
    const long Seconds = Timeout;
    const int PortValue = Port;
    // The tunnel's own settings decide, not the user's ~/.ssh/config.
    const bool ProcessConfig = false;
    const std::string KnownHosts = KnownHostsFileName();
    Set(SSH_OPTIONS_PROCESS_CONFIG, &ProcessConfig);
    Set(SSH_OPTIONS_HOST, HostName.c_str());
    Set(SSH_OPTIONS_PORT, &PortValue);
    if (!UserName.empty())
        Set(SSH_OPTIONS_USER, UserName.c_str());
    Set(SSH_OPTIONS_TIMEOUT, &Seconds);
    // libssh takes the home folder from the password database; the program honours $HOME.
    Set(SSH_OPTIONS_SSH_DIR, (GetHomeFolder() + "/.ssh").c_str());
    Set(SSH_OPTIONS_KNOWNHOSTS, KnownHosts.c_str());
    // Keys are trusted from the product's file alone, so what the user accepted is what counts.
    Set(SSH_OPTIONS_GLOBAL_KNOWNHOSTS, "/dev/null");
    // A database client waits for each answer (a commit, a statement's result) before it goes on;
    // with Nagle's algorithm a small packet behind unacknowledged data waits for the delayed ACK.
    const int NoDelay = 1;
    Set(SSH_OPTIONS_NODELAY, &NoDelay);
    if (ssh_set_callbacks(S, SessionCallbacks()) != SSH_OK)
        RaiseSession("ssh_set_callbacks", S);
    if (ssh_connect(S) != SSH_OK)
        RaiseSession("ssh_connect", S);
}

void TSSHConnection::CheckHostKey()
{
    ssh_session S = Session(FSession.get());
    ssh_key RawKey = nullptr;
    if (ssh_get_server_publickey(S, &RawKey) != SSH_OK)
        RaiseSession("ssh_get_server_publickey", S);
    TKeyPtr Key(RawKey);

    TSSHHostKeyInfo Info;
    Info.KeyType = ssh_key_type_to_char(ssh_key_type(Key.get()));
    Info.Fingerprint = Fingerprint(Key.get());
    Info.Bits = KeyBits(Key.get());
    Info.KnownHostsFile = KnownHostsFileName();
    char* LineRaw = nullptr;
    if (ssh_session_export_known_hosts_entry(S, &LineRaw) != SSH_OK)
        RaiseSession("ssh_session_export_known_hosts_entry", S);
    Info.KnownHostsLine = TCharPtr(LineRaw).get();
    while (!Info.KnownHostsLine.empty() && (Info.KnownHostsLine.back() == '\n' || Info.KnownHostsLine.back() == '\r'))
        Info.KnownHostsLine.pop_back();
    Info.Host = Info.KnownHostsLine.substr(0, Info.KnownHostsLine.find(' '));

    switch (ssh_session_is_known_server(S)) {
    case SSH_KNOWN_HOSTS_OK: return;
    case SSH_KNOWN_HOSTS_CHANGED:
    case SSH_KNOWN_HOSTS_OTHER: {
        std::string Stored;
        for (const std::string& Print : StoredFingerprints(Info.KnownHostsFile, Info.Host))
            Stored += (Stored.empty() ? "" : ", ") + Print;
        throw EQuillError("WARNING: the host key of the SSH server " + Info.Host + " has changed. " +
                          Info.KnownHostsFile + " holds the key " + Stored + ", but the server offers " + Info.KeyType +
                          " " + Info.Fingerprint +
                          ". Someone may be intercepting the connection, so it is refused. If the server's "
                          "key was replaced on purpose, remove the line of " +
                          Info.Host + " from " + Info.KnownHostsFile + ".");
    }
    case SSH_KNOWN_HOSTS_UNKNOWN:
    case SSH_KNOWN_HOSTS_NOT_FOUND: break;
    default: RaiseSession("ssh_session_is_known_server", S);
    }

    if (!OnUnknownHostKey)
        throw EQuillError("The authenticity of the SSH server " + Info.Host +
                          " can not be verified: its key is not in " + Info.KnownHostsFile +
                          ".\nFingerprint for the key received from server: " + Info.Fingerprint +
                          ".\nKey length: " + std::to_string(Info.Bits) +
                          " bits.\nTo accept the key, make sure that this is the server's fingerprint and add "
                          "this line to " +
                          Info.KnownHostsFile + ":\n" + Info.KnownHostsLine);
    if (!OnUnknownHostKey(Info))
        throw EQuillError("The key of the SSH server " + Info.Host + " was not accepted.");
    AppendLine(Info.KnownHostsFile, Info.KnownHostsLine);
}

void TSSHConnection::Authenticate()
{
    ssh_session S = Session(FSession.get());
    if (AuthenticationKind == "Password" && !Password.empty()) {
        if (ssh_userauth_password(S, nullptr, Password.c_str()) != SSH_AUTH_SUCCESS)
            RaiseSession("ssh_userauth_password", S);
        return;
    }
    if (ssh_userauth_publickey_auto(S, nullptr, nullptr) != SSH_AUTH_SUCCESS) {
        const std::string Text = ErrorText(S);
        Raise("ssh_userauth_publickey_auto", (Text.empty() ? std::string() : Text + ". ") +
                                                 "The server accepted none of the user's keys (ssh-agent, " +
                                                 GetHomeFolder() + "/.ssh/id_*).");
    }
}

void TSSHConnection::Open()
{
    Close();
    SetForwardError(std::string());
    try {
        Connect();
        CheckHostKey();
        Authenticate();
        FindFreeLocalPort();
        int Pipe[2];
        if (pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0)
            Raise("pipe2", std::strerror(errno));
        FWakeRead = Pipe[0];
        FWakeWrite = Pipe[1];
        // The thread keeps its own copy of the far end, so settings changed while the tunnel is
        // open take effect at the next Open.
        FThread = std::thread([this, Target = DestHost, TargetPort = DestPort] { Serve(Target, TargetPort); });
    } catch (...) {
        Close();
        throw;
    }
}

void TSSHConnection::Close()
{
    if (FThread.joinable()) {
        const char Stop = 1;
        [[maybe_unused]] const ssize_t N = write(FWakeWrite, &Stop, 1);
        FThread.join();
    }
    for (int* Fd : {&FWakeRead, &FWakeWrite}) {
        if (*Fd >= 0)
            close(*Fd);
        *Fd = -1;
    }
    CloseListener();
    FSession.reset();
}

void TSSHConnection::Serve(const std::string& Target, int32_t TargetPort)
{
    ssh_session S = Session(FSession.get());
    std::vector<std::unique_ptr<TForward>> Forwards;
    // libssh may hold data it has already read from the socket, so the channels are also looked
    // at after a short wait with nothing to poll.
    constexpr int IdleMilliseconds = 50;
    for (;;) {
        std::vector<pollfd> Polls;
        Polls.push_back({FWakeRead, POLLIN, 0});
        Polls.push_back({FListen, POLLIN, 0});
        // A session that has ended leaves a socket that polls readable for ever.
        Polls.push_back({ssh_is_connected(S) ? ssh_get_fd(S) : -1, POLLIN, 0});
        for (const auto& F : Forwards) {
            short Events = 0;
            if (!F->ClientEof && ssh_channel_window_size(F->Channel) > 0)
                Events |= POLLIN;
            if (!F->ToClient.empty())
                Events |= POLLOUT;
            // With nothing to wait for, a client that hung up would wake the loop for ever.
            Polls.push_back({Events != 0 ? F->Fd : -1, Events, 0});
        }
        if (poll(Polls.data(), Polls.size(), IdleMilliseconds) < 0 && errno != EINTR)
            break;
        // An SSH server leaves Nagle's algorithm on for a channel without a terminal, so each
        // small answer (a commit's, a statement's) waits until we acknowledge what it sent
        // before, and the kernel delays that acknowledgement by up to 40 ms. Quick
        // acknowledgements lapse by themselves, hence asked for again at every wake.
        if (ssh_is_connected(S)) {
            const int QuickAck = 1;
            setsockopt(ssh_get_fd(S), IPPROTO_TCP, TCP_QUICKACK, &QuickAck, sizeof QuickAck);
        }
        if (Polls[0].revents != 0)
            break;

        if (Polls[1].revents & POLLIN) {
            sockaddr_in Peer{};
            socklen_t PeerLength = sizeof Peer;
            const int Fd = accept4(FListen, reinterpret_cast<sockaddr*>(&Peer), &PeerLength,
                                   SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (Fd >= 0) {
                const int NoDelay = 1;
                setsockopt(Fd, IPPROTO_TCP, TCP_NODELAY, &NoDelay, sizeof NoDelay);
                auto F = std::make_unique<TForward>();
                F->Fd = Fd;
                F->Channel = ssh_channel_new(S);
                if (F->Channel == nullptr) {
                    SetForwardError("ssh_channel_new: " + ErrorText(S));
                } else if (ssh_channel_open_forward(F->Channel, Target.c_str(), TargetPort, "127.0.0.1",
                                                    ntohs(Peer.sin_port)) != SSH_OK) {
                    SetForwardError("ssh_channel_open_forward: " + ErrorText(S) + " (" + Target + ":" +
                                    std::to_string(TargetPort) + ")");
                } else {
                    Forwards.push_back(std::move(F));
                }
            }
        }

        for (std::size_t I = 0; I < Forwards.size(); ++I) {
            TForward& F = *Forwards[I];
            const short Revents = Polls[3 + I].revents;
            if (Revents & (POLLIN | POLLHUP | POLLERR))
                ReadFromClient(F);
            if (Revents & POLLOUT)
                FlushToClient(F);
        }
        for (const auto& F : Forwards)
            ReadFromChannel(*F);
        std::erase_if(Forwards, [](const std::unique_ptr<TForward>& F) { return F->Done(); });
    }
}

} // namespace quill
