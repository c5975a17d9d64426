#pragma once
// A throwaway PostgreSQL cluster for the tests of one test program: initdb into a temporary
// folder, a server listening on a free port of 127.0.0.1 only, and a superuser role with a
// password (scram-sha-256 for every connection, also over the local socket). It is started on
// first use and stopped and removed when the program ends.
//
// Run as root, the cluster belongs to the unprivileged user "nobody" (initdb refuses root); the
// server gets a fast shutdown (SIGINT) at the end and dies with the test program should
// that end abruptly. The binaries are those of QUILL_PG_BINDIR, else the Debian location of
// PostgreSQL 15. Nothing here skips: a cluster that cannot start raises std::runtime_error
// naming what is missing, which fails the test that asked for it.
#include <map>
#include <string>
#include <vector>

namespace quill::test {

struct TProcessResult {
    int Status = -1;    // exit status; -1 when the process did not exit normally
    std::string Output; // standard output and standard error together
};

// Runs Program with Args (no shell), Env added to the environment; waits for it.
TProcessResult RunProcess(const std::string& Program, const std::vector<std::string>& Args,
                          const std::map<std::string, std::string>& Env = {});

class TPostgresTestServer {
public:
    // The server of this test program, started on first use.
    static TPostgresTestServer& Shared();

    ~TPostgresTestServer();
    TPostgresTestServer(const TPostgresTestServer&) = delete;
    TPostgresTestServer& operator=(const TPostgresTestServer&) = delete;

    std::string Host() const { return "127.0.0.1"; }
    int Port() const { return FPort; }
    const std::string& User() const { return FUser; }
    const std::string& Password() const { return FPassword; }
    const std::string& Database() const { return FDatabase; }
    const std::string& BinDir() const { return FBinDir; }

    // psql against the test database, the password handed over in PGPASSWORD (never as an
    // argument); "-v ON_ERROR_STOP=1 -X -q" come first.
    TProcessResult Psql(const std::vector<std::string>& Args) const;
    // The rows of a query as psql prints them unaligned: columns joined by "|", rows by "\n";
    // raises std::runtime_error with psql's output when it fails.
    std::string Query(const std::string& SQL) const;
    // Runs statements; raises std::runtime_error when one fails.
    void Exec(const std::string& SQL) const;

private:
    TPostgresTestServer();
    void Start();
    void Stop();

    std::string FBinDir;
    std::string FDir;
    std::string FUser = "quill_test";
    std::string FPassword;
    std::string FDatabase = "quilltest";
    int FPort = 0;
    int FPid = -1;
};

} // namespace quill::test
