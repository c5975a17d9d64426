#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for the download and window tests. It serves the bodies a
// test gives it by path (the query ignored) and a few fixed paths, one request per connection,
// on its own thread, for as long as the test object lives. It never
// gives up on a client by a clock of its own: on a loaded machine a client may connect and send
// its request seconds apart, and a server that had dropped it would fail a correct download.
//
//   /len?n=N       N bytes with a Content-Length
//   /chunked       the same kind of body in chunked transfer encoding, without a length
//   /redirect      302 to /len?n=3000
//   /missing       404
//   /endless       a Content-Length of 10 MB, then 1 KB every 20 ms until the client goes
//   /slow          a Content-Length of 1000, then 2 bytes a second until the client goes
//   /nt            a small N-Triples document
//   /html          an HTML page (what a server may send for a data URL)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quill::test {

inline std::string PatternBody(std::size_t Size)
{
    std::string Body(Size, ' ');
    for (std::size_t I = 0; I < Size; ++I)
        Body[I] = static_cast<char>('a' + I % 26);
    return Body;
}

inline const char* const NTriplesBody = "<http://example.org/alice> <http://xmlns.com/foaf/0.1/name> \"Alice\" .\n"
                                        "<http://example.org/bob> <http://xmlns.com/foaf/0.1/name> \"Bob\" .\n";

class TLoopbackHttpServer {
public:
    // Bodies by path ("/people.ttl"), served before the fixed paths.
    explicit TLoopbackHttpServer(std::map<std::string, std::string> Bodies = {}) : FBodies(std::move(Bodies))
    {
        FListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in Addr{};
        Addr.sin_family = AF_INET;
        Addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        Addr.sin_port = 0;
        bind(FListen, reinterpret_cast<sockaddr*>(&Addr), sizeof Addr);
        listen(FListen, 8);
        socklen_t Len = sizeof Addr;
        getsockname(FListen, reinterpret_cast<sockaddr*>(&Addr), &Len);
        FPort = ntohs(Addr.sin_port);
        FThread = std::thread([this] { Serve(); });
    }
    ~TLoopbackHttpServer()
    {
        FQuit = true;
        FThread.join();
        close(FListen);
    }

    std::string Url(const std::string& Path) const { return "http://127.0.0.1:" + std::to_string(FPort) + Path; }
    // The raw request heads received so far.
    std::vector<std::string> Requests()
    {
        std::lock_guard<std::mutex> Guard(FLock);
        return FRequests;
    }
    int RequestCount() { return static_cast<int>(Requests().size()); }

private:
    void Serve()
    {
        while (!FQuit) {
            if (!WaitReadable(FListen))
                continue;
            const int Client = accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
            if (Client < 0)
                continue;
            Handle(Client);
            close(Client);
        }
    }

    // Waits a short step for input, so the destructor's request to quit is seen within it.
    static bool WaitReadable(int Fd)
    {
        pollfd P{Fd, POLLIN, 0};
        return poll(&P, 1, 50) > 0;
    }

    static bool SendAll(int Fd, const std::string& Data)
    {
        std::size_t Done = 0;
        while (Done < Data.size()) {
            const ssize_t N = send(Fd, Data.data() + Done, Data.size() - Done, MSG_NOSIGNAL);
            if (N <= 0)
                return false;
            Done += static_cast<std::size_t>(N);
        }
        return true;
    }

    void Handle(int Fd)
    {
        std::string Head;
        char Buffer[4096];
        while (Head.find("\r\n\r\n") == std::string::npos) {
            if (FQuit)
                return;
            if (!WaitReadable(Fd))
                continue;
            const ssize_t N = recv(Fd, Buffer, sizeof Buffer, 0);
            if (N <= 0)
                return;
            Head.append(Buffer, static_cast<std::size_t>(N));
        }
        {
            std::lock_guard<std::mutex> Guard(FLock);
            FRequests.push_back(Head);
        }
        const std::size_t PathStart = Head.find(' ') + 1;
        const std::string Path = Head.substr(PathStart, Head.find(' ', PathStart) - PathStart);

        if (const auto It = FBodies.find(Path.substr(0, Path.find('?'))); It != FBodies.end()) {
            SendAll(Fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(It->second.size()) +
                            "\r\nConnection: close\r\n\r\n" + It->second);
        } else if (Path.rfind("/len", 0) == 0) {
            const std::size_t Eq = Path.find("n=");
            const std::string Body = PatternBody(Eq == std::string::npos ? 100 : std::stoul(Path.substr(Eq + 2)));
            SendAll(Fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(Body.size()) +
                            "\r\nConnection: close\r\n\r\n" + Body);
        } else if (Path == "/nt") {
            const std::string Body = NTriplesBody;
            SendAll(Fd, "HTTP/1.1 200 OK\r\nContent-Type: application/n-triples\r\nContent-Length: " +
                            std::to_string(Body.size()) + "\r\nConnection: close\r\n\r\n" + Body);
        } else if (Path == "/html") {
            const std::string Body = "<!DOCTYPE html>\n<html><head><title>Sign in</title></head>\n"
                                     "<body><p>Please sign in.</p></body></html>\n";
            SendAll(Fd, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(Body.size()) +
                            "\r\nConnection: close\r\n\r\n" + Body);
        } else if (Path == "/chunked") {
            std::string Out = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
            SendAll(Fd, Out);
            const std::string Body = PatternBody(30000);
            for (std::size_t At = 0; At < Body.size(); At += 1000) {
                const std::string Piece = Body.substr(At, 1000);
                char Size[16];
                std::snprintf(Size, sizeof Size, "%zx\r\n", Piece.size());
                if (!SendAll(Fd, Size + Piece + "\r\n"))
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            SendAll(Fd, "0\r\n\r\n");
        } else if (Path == "/redirect") {
            SendAll(Fd,
                    "HTTP/1.1 302 Found\r\nLocation: /len?n=3000\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        } else if (Path == "/endless") {
            SendAll(Fd, "HTTP/1.1 200 OK\r\nContent-Length: 10485760\r\nConnection: close\r\n\r\n");
            const std::string Piece = PatternBody(1024);
            for (int I = 0; I < 500 && !FQuit; ++I) {
                if (!SendAll(Fd, Piece))
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        } else if (Path == "/slow") {
            SendAll(Fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n");
            for (int I = 0; I < 500 && !FQuit; ++I) {
                if (!SendAll(Fd, "ab"))
                    return;
                for (int Step = 0; Step < 10 && !FQuit; ++Step)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        } else {
            SendAll(Fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
        }
    }

    std::map<std::string, std::string> FBodies;
    int FListen = -1;
    int FPort = 0;
    std::atomic<bool> FQuit{false};
    std::mutex FLock;
    std::vector<std::string> FRequests;
    std::thread FThread;
};

} // namespace quill::test
