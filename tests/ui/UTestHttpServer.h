/*
 * Runs a blocking HTTP responder on a background thread. The constructor binds a loopback port,
 * records it and starts Serve. Serve polls the listening socket in 50 ms slices so it notices
 * FQuit, and handles each accepted connection fully before closing it. The destructor sets FQuit
 * and joins the thread before closing the listener, so the thread never polls a closed descriptor.
 * FRequests is atomic because tests read it from their own thread while Serve writes it.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the window tests: it serves fixed bodies by path
// (404 for any other path), one request per connection, on its own thread, while it lives.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>

namespace quill::test {

class TTestHttpServer {
public:
    // Bodies by path ("/people.ttl").
    explicit TTestHttpServer(std::map<std::string, std::string> Bodies) : FBodies(std::move(Bodies))
    {
        FListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in Addr{};
        Addr.sin_family = AF_INET;
        Addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t Len = sizeof Addr;
        // Addr's port is zero, so bind takes any free port, and getsockname writes the chosen one
        // back into Addr.
        if (FListen < 0 || bind(FListen, reinterpret_cast<sockaddr*>(&Addr), sizeof Addr) != 0 ||
            listen(FListen, 8) != 0 || getsockname(FListen, reinterpret_cast<sockaddr*>(&Addr), &Len) != 0)
            throw std::runtime_error("the test HTTP server cannot listen on 127.0.0.1");
        FPort = ntohs(Addr.sin_port);
        // The thread starts only after FListen and FPort are set.
        FThread = std::thread([this] { Serve(); });
    }
    ~TTestHttpServer()
    {
        FQuit = true;
        FThread.join();
        close(FListen);
    }
    TTestHttpServer(const TTestHttpServer&) = delete;
    TTestHttpServer& operator=(const TTestHttpServer&) = delete;

    std::string Url(const std::string& PathAndQuery) const
    {
        return "http://127.0.0.1:" + std::to_string(FPort) + PathAndQuery;
    }
    int RequestCount() const { return FRequests; }

private:
    static bool Readable(int Fd)
    {
        pollfd P{Fd, POLLIN, 0};
        // Waits at most 50 ms, so every loop that calls it rechecks FQuit at least that often and
        // shutdown takes about that long.
        return poll(&P, 1, 50) > 0;
    }

    void Serve()
    {
        while (!FQuit) {
            if (!Readable(FListen))
                continue;
            const int Client = accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
            if (Client < 0)
                continue;
            Handle(Client);
            close(Client);
        }
    }

    void Handle(int Fd)
    {
        std::string Head;
        char Buffer[4096];
        // Only the header block is read and any request body is ignored. A request is counted only
        // once its blank line has arrived.
        while (Head.find("\r\n\r\n") == std::string::npos) {
            if (FQuit)
                return;
            if (!Readable(Fd))
                continue;
            const ssize_t N = recv(Fd, Buffer, sizeof Buffer, 0);
            if (N <= 0)
                return;
            Head.append(Buffer, static_cast<std::size_t>(N));
        }
        ++FRequests;
        // The path is the second word of the request line. For "GET /people.ttl?x=1 HTTP/1.1",
        // Start is 4 and the next space ends "/people.ttl?x=1", which the next line cuts to
        // "/people.ttl".
        const std::size_t Start = Head.find(' ') + 1;
        std::string Path = Head.substr(Start, Head.find(' ', Start) - Start);
        Path = Path.substr(0, Path.find('?'));
        const auto It = FBodies.find(Path);
        const std::string Reply =
            It == FBodies.end()
                ? std::string("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found")
                : "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(It->second.size()) +
                      "\r\nConnection: close\r\n\r\n" + It->second;
        std::size_t Done = 0;
        while (Done < Reply.size()) {
            // MSG_NOSIGNAL stops a client that already hung up from raising SIGPIPE in the test
            // process. Because send may write only part of the reply, the loop resumes from Done.
            const ssize_t N = send(Fd, Reply.data() + Done, Reply.size() - Done, MSG_NOSIGNAL);
            if (N <= 0)
                return;
            Done += static_cast<std::size_t>(N);
        }
    }

    std::map<std::string, std::string> FBodies;
    int FListen = -1;
    int FPort = 0;
    std::atomic<bool> FQuit{false};
    std::atomic<int> FRequests{0};
    std::thread FThread;
};

} // namespace quill::test
