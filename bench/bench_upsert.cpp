// Upsert into a Sqlite table whose key column has no index, next to the same Upsert with an
// index on the key: 50,000 rows into a table of 50,000 (half of them update, half insert). The
// writer gives the key an index for the run, so both take about the same time; a look-up by
// scanning the table would make the first quadratic.
//
//   bench_upsert <work-folder> [rows; default 50000]
//
// Prints "UPSERT|<rows>|<seconds without index>|<seconds with index>|<rows in the table after>|
// <peak RSS KB>" for bench/run.sh.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "db/UDBTableStruct.h"
#include "db/sqlite/USqliteConnection.h"
#include "db/sqlite/USqliteWriter.h"

using namespace quill;

namespace {

// Seconds of one Upsert of Rows rows (keys Rows/2+1 .. Rows/2+Rows) into a fresh table of Rows
// rows (keys 1 .. Rows); the rows in the table afterwards in Count.
double RunUpsert(const std::string& File, long Rows, bool Indexed, long& Count)
{
    std::filesystem::remove(File);
    TSqliteConnection Conn;
    Conn.SetDatabase(File);
    Conn.Open();
    Conn.ExecSQL("create table T (ID integer, NAME text, QTY integer)");
    Conn.ExecSQL("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(Rows) +
                 ") insert into T select i, 'name ' || i, i % 97 from n");
    if (Indexed)
        Conn.ExecSQL("create index T_ID on T (ID)");
    TDBTableStruct Struct;
    Struct.SetConnection(&Conn);
    Struct.Clear();
    Struct.SetTableName("T");
    Struct.SetLoadType(TLoadType::Upsert);
    Struct.SetUpdateKey("ID");
    Struct.FillStruct();
    TSqliteWriter Writer;
    Writer.SetConnection(&Conn);
    Writer.SetTableStruct(Struct);

    const auto Start = std::chrono::steady_clock::now();
    Writer.BeforeWork();
    for (long i = Rows / 2 + 1; i <= Rows / 2 + Rows; ++i) {
        Writer.BeginRecord();
        Writer.SetValue(0, std::to_string(i));
        Writer.SetValue(1, "new " + std::to_string(i));
        Writer.SetValue(2, std::to_string(i % 13));
        Writer.Write();
    }
    Writer.Flush();
    Writer.AfterWork();
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    auto Q = Conn.OpenQuery("select count(*) from T");
    Count = Q->Fetch() ? std::strtol(Q->AsText(0).c_str(), nullptr, 10) : -1;
    Q.reset();
    Conn.Close();
    std::filesystem::remove(File);
    return Seconds;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_upsert <work-folder> [rows]\n");
        return 2;
    }
    const std::string Folder = argv[1];
    const long Rows = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 50000;
    std::filesystem::create_directories(Folder);
    try {
        long Count = 0, IndexedCount = 0;
        const double Plain = RunUpsert(Folder + "/upsert.db", Rows, false, Count);
        const double Indexed = RunUpsert(Folder + "/upsert.db", Rows, true, IndexedCount);
        rusage Usage{};
        getrusage(RUSAGE_SELF, &Usage);
        std::printf("UPSERT|%ld|%.3f|%.3f|%ld|%ld\n", Rows, Plain, Indexed, Count, Usage.ru_maxrss);
        return Count == IndexedCount ? 0 : 1;
    } catch (const std::exception& E) {
        std::fprintf(stderr, "bench_upsert: %s\n", E.what());
        return 1;
    }
}
