// The floor of an S-P-O import into a Sqlite file: the time SQLite alone needs to insert the rows
// of an RDF file, held in memory, with one prepared statement in one transaction. The rows are
// read first through TRdfReader in S-P-O mode (not timed), so they are exactly the rows an import
// stores; the connection is set up as the Sqlite destination sets up its own (synchronous=NORMAL).
//
//   bench_sqlite_floor <rdf-file> <database-file>
//
// Prints one line to standard output:
//   rows=<n> seconds=<insert and commit> read_seconds=<read into memory> peak_rss_kib=<n>
#include <sys/resource.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/UBenchSupport.h"
#include "platform/USqlite.h"
#include "rdf/URdfReader.h"

using namespace quill;

int main(int Argc, char** Argv)
{
    if (Argc < 3) {
        std::cerr << "usage: bench_sqlite_floor <rdf-file> <database-file>\n";
        return 2;
    }
    try {
        // One buffer for every field and the end offsets of the fields: three strings per row
        // would cost the allocator more than the data.
        std::string Text;
        std::vector<std::size_t> Ends;
        const double ReadSeconds = bench::Seconds([&] {
            TRdfReader R;
            R.SetFileName(Argv[1]);
            R.SetDataMode(RdfDataModeFromText("S-P-O"));
            R.Open();
            if (R.GetFieldCount() != 3)
                throw std::runtime_error("the S-P-O reader does not give three fields");
            std::string Value;
            while (R.HasNext()) {
                for (int32_t I = 0; I < 3; ++I) {
                    R.GetFieldValue(I, Value);
                    Text += Value;
                    Ends.push_back(Text.size());
                }
                R.Next();
            }
            R.Close();
        });
        const std::size_t Rows = Ends.size() / 3;

        std::filesystem::remove(Argv[2]);
        TSqliteDatabase Db;
        Db.Open(Argv[2]);
        Db.Exec("PRAGMA synchronous=NORMAL");
        Db.Exec("create table spo (subject text, predicate text, object text)");
        const double Seconds = bench::Seconds([&] {
            Db.BeginTransaction();
            TSqliteStatement Insert = Db.Prepare("insert into spo values (?1, ?2, ?3)");
            std::size_t Start = 0;
            for (std::size_t Row = 0; Row < Rows; ++Row) {
                for (std::size_t I = 0; I < 3; ++I) {
                    const std::size_t End = Ends[Row * 3 + I];
                    Insert.BindTextStatic(static_cast<int>(I) + 1, std::string_view(Text).substr(Start, End - Start));
                    Start = End;
                }
                Insert.Step();
                Insert.Reset();
            }
            Db.Commit();
        });
        const std::string Stored = Db.QueryValue("select count(*) from spo");
        Db.Close();
        struct rusage Usage {};
        ::getrusage(RUSAGE_SELF, &Usage);
        std::printf("rows=%s seconds=%.6f read_seconds=%.6f peak_rss_kib=%ld\n", Stored.c_str(), Seconds, ReadSeconds,
                    Usage.ru_maxrss);
    } catch (const std::exception& E) {
        std::cerr << "bench_sqlite_floor: " << E.what() << "\n";
        return 1;
    }
    return 0;
}
