// URL downloads against a loopback HTTP server: lengths, chunked bodies, redirects, errors, Stop,
// a stalled server, a full disk and the part file of a terminated run.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/UProgressMonitor.h"
#include "platform/UFolders.h"
#include "platform/UQuillError.h"
#include "rdf/UFileDownloader.h"
#include "tests/support/UTestHttpServer.h"
#include "tests/support/UTestSupport.h"

namespace quill {
namespace {

class TRecordingMonitor : public TProgressMonitor {
public:
    void SetTotal(int64_t Count) override { Totals.push_back(Count); }
    void Progress(int64_t Done) override { Positions.push_back(Done); }
    void Finish(int64_t Done) override { Finished.push_back(Done); }
    void Reset() override { ++Resets; }
    void SetMessage(const std::string& /*Text*/) override {}
    void SetStatus(const std::string& Text) override { Status = Text; }
    void SetPosition(int64_t Position) override { Positions.push_back(Position); }

    std::vector<int64_t> Totals;
    std::vector<int64_t> Positions;
    std::vector<int64_t> Finished;
    std::string Status;
    int Resets = 0;
};

std::vector<std::string> FolderEntries(const std::string& Folder)
{
    std::vector<std::string> Names;
    for (const auto& E : std::filesystem::directory_iterator(Folder))
        Names.push_back(E.path().filename().string());
    return Names;
}

TEST(FileDownloader, FetchesBodiesWithAndWithoutLength)
{
    test::TLoopbackHttpServer Server;
    test::TTempDir Dir;
    struct TCase {
        const char* Path;
        std::size_t Size;
        int64_t Total;
    };
    const TCase Cases[] = {
        {"/len?n=200000", 200000, 200000},
        {"/redirect", 3000, 3000},
        {"/chunked", 30000, 100}, // no length: the bar's maximum is 100
        {"/len?n=0", 0, 100},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Path);
        TFileDownloader Downloader;
        TRecordingMonitor Monitor;
        Downloader.SetMonitor(&Monitor);
        const std::string Target = Dir.File("sub/data.nt");
        Downloader.Download(Server.Url(C.Path), Target);

        const std::string Got = test::ReadFileBytes(Target);
        EXPECT_EQ(Got.size(), C.Size);
        EXPECT_TRUE(Got == test::PatternBody(C.Size));
        EXPECT_EQ(Monitor.Totals, std::vector<int64_t>{C.Total});
        EXPECT_EQ(Monitor.Finished, std::vector<int64_t>{C.Total});
        EXPECT_EQ(Monitor.Status, "Download Complete.");
        for (int64_t P : Monitor.Positions)
            EXPECT_LE(P, C.Total);
        if (C.Total == 100 && C.Size > 0) {
            // Without a length the bar steps between 85 and 95 and never arrives early.
            ASSERT_FALSE(Monitor.Positions.empty());
            EXPECT_EQ(Monitor.Positions.front(), 5);
            for (int64_t P : Monitor.Positions)
                EXPECT_LT(P, 100);
        } else if (C.Size > 0) {
            EXPECT_EQ(Monitor.Positions.back(), C.Total);
        }
        EXPECT_EQ(FolderEntries(Dir.File("sub")), std::vector<std::string>{"data.nt"});
    }
    const auto Requests = Server.Requests();
    ASSERT_FALSE(Requests.empty());
    EXPECT_NE(Requests[0].find(std::string("User-Agent: ") + TFileDownloader::UserAgent + "\r\n"), std::string::npos);
}

TEST(FileDownloader, FailureKeepsThePreviousFile)
{
    test::TLoopbackHttpServer Server;
    test::TTempDir Dir;
    const std::string Target = Dir.Write("data.nt", "old content");
    TFileDownloader Downloader;
    TRecordingMonitor Monitor;
    Downloader.SetMonitor(&Monitor);

    try {
        Downloader.Download(Server.Url("/missing"), Target);
        FAIL() << "no exception";
    } catch (const EQuillError& E) {
        EXPECT_NE(std::string(E.what()).find("404"), std::string::npos) << E.what();
    }
    EXPECT_EQ(Monitor.Status, "Download Failed.");
    EXPECT_EQ(Monitor.Positions.back(), 0);
    EXPECT_EQ(test::ReadFileBytes(Target), "old content");
    EXPECT_EQ(FolderEntries(Dir.Path()), std::vector<std::string>{"data.nt"});

    // Only http and https are spoken.
    EXPECT_THROW(Downloader.Download("ftp://127.0.0.1/x", Target), EQuillError);
    EXPECT_EQ(test::ReadFileBytes(Target), "old content");
}

TEST(FileDownloader, StopEndsTheTransferWithoutAFile)
{
    test::TLoopbackHttpServer Server;
    test::TTempDir Dir;
    TFileDownloader Downloader;
    TRecordingMonitor Monitor;
    Downloader.SetMonitor(&Monitor);
    int Calls = 0;
    Downloader.SetIdleCallback(
        [&] {
            if (++Calls == 3)
                Downloader.Stop();
        },
        0);

    EXPECT_THROW(Downloader.Download(Server.Url("/endless"), Dir.File("big.nt")), EQuillError);
    EXPECT_TRUE(Downloader.IsStopped());
    EXPECT_EQ(Monitor.Status, "Download Stopped.");
    EXPECT_EQ(Monitor.Positions.back(), 0);
    EXPECT_TRUE(FolderEntries(Dir.Path()).empty());
}

TEST(FileDownloader, AStalledServerEndsTheDownloadAfterTheConfiguredTime)
{
    test::TTempHome Home;
    EXPECT_EQ(TFileDownloader().Limits().LowSpeedSeconds, 60); // the default: a minute
    test::WriteFileBytes(GetConfigIniPath(), "[Download]\nLowSpeedLimit=100\nLowSpeedTime=1\n");
    test::TLoopbackHttpServer Server;
    test::TTempDir Dir;
    const std::string Target = Dir.Write("data.nt", "old content");
    TFileDownloader Downloader;
    EXPECT_EQ(Downloader.Limits().LowSpeedBytes, 100);
    EXPECT_EQ(Downloader.Limits().LowSpeedSeconds, 1);

    try {
        Downloader.Download(Server.Url("/slow"), Target);
        FAIL() << "no exception";
    } catch (const EQuillError& E) {
        EXPECT_NE(std::string(E.what()).find("too slow"), std::string::npos) << E.what();
    }
    EXPECT_EQ(test::ReadFileBytes(Target), "old content");
    EXPECT_EQ(FolderEntries(Dir.Path()), std::vector<std::string>{"data.nt"});
}

TEST(FileDownloader, AFullDiskEndsTheDownloadWithoutAPartFile)
{
    test::TLoopbackHttpServer Server;
    test::TTempDir Dir;
    const std::string Target = Dir.Write("data.nt", "old content");
    TFileDownloader Downloader;
    std::size_t Written = 0;
    Downloader.SetWriteFunction([&](int Fd, const char* Data, std::size_t Size) -> long {
        if (Written + Size > 50000) {
            errno = ENOSPC;
            return -1;
        }
        Written += Size;
        return static_cast<long>(write(Fd, Data, Size));
    });

    try {
        Downloader.Download(Server.Url("/len?n=200000"), Target);
        FAIL() << "no exception";
    } catch (const EQuillError& E) {
        EXPECT_NE(std::string(E.what()).find("Can not write file: " + Target + " (" + std::strerror(ENOSPC) + ")"),
                  std::string::npos)
            << E.what();
    }
    EXPECT_GT(Written, 0u);
    EXPECT_EQ(test::ReadFileBytes(Target), "old content");
    EXPECT_EQ(FolderEntries(Dir.Path()), std::vector<std::string>{"data.nt"});
}

TEST(FileDownloader, RemovePartFilesTakesThePartFileOfARunningDownload)
{
    test::TLoopbackHttpServer Server;
    test::TTempDir Dir;
    TFileDownloader Downloader;
    std::vector<std::string> Before;
    std::vector<std::string> After;
    Downloader.SetIdleCallback(
        [&] {
            if (!Before.empty())
                return;
            Before = FolderEntries(Dir.Path());
            TFileDownloader::RemovePartFiles(); // what the termination handler does
            After = FolderEntries(Dir.Path());
            Downloader.Stop();
        },
        0);

    EXPECT_THROW(Downloader.Download(Server.Url("/endless"), Dir.File("big.nt")), EQuillError);
    ASSERT_EQ(Before.size(), 1u);
    EXPECT_EQ(Before[0].rfind("big.nt.part", 0), 0u) << Before[0];
    EXPECT_TRUE(After.empty());
    EXPECT_TRUE(FolderEntries(Dir.Path()).empty());
}

// The save-to name of the URL page: the URL's last segment, and its extension only when the
// format detection reads that extension as a format we load.
TEST(UrlFileName, KeepsReadableExtensionsElseRdf)
{
    const std::pair<const char*, const char*> Cases[] = {
        {"http://example.org/data.ttl?x=1", "/d/data.ttl"},
        {"https://example.org/a/b/people.nq", "/d/people.nq"},
        {"http://example.org/feed.JSONLD#top", "/d/feed.JSONLD"},
        {"http://example.org/x.json", "/d/x.json"},
        {"http://example.org/onto.owl", "/d/onto.owl"},
        {"http://example.org/dump.xml", "/d/dump.xml"},
        {"http://example.org/n.nt", "/d/n.nt"},
        {"http://example.org/n.n3", "/d/n.n3"},
        {"http://example.org/page.html", "/d/page.rdf"},              // RDFa: not loaded
        {"http://example.org/g.trig", "/d/g.rdf"},                    // not loaded
        {"http://example.org/sparql?query=a/b.ttl", "/d/sparql.rdf"}, // the query is no name
        {"http://example.org/", "/d/a.rdf"},
        {"http://example.org/..", "/d/a.rdf"},
        {"http://example.org", "/d/example.rdf"},
        {"http://example.org/a%2F..%2Fb.ttl", "/d/a%2F..%2Fb.ttl"},
        {"http://example.org/dir\\..\\evil.ttl", "/d/evil.ttl"},
        {"  http://example.org/t.ttl  ", "/d/t.ttl"},
    };
    for (const auto& [Url, Expected] : Cases)
        EXPECT_EQ(SuggestUrlFileName(Url, "/d/"), Expected) << Url;
    EXPECT_EQ(UrlBaseName("http://example.org/data.ttl?x=1"), "data");
}

} // namespace
} // namespace quill
