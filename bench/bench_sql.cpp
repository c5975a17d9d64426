// SQL script output throughput: rows of 6 columns (two numbers, a decimal, a date, two texts,
// one text in eight with a quote) written as INSERT statements with literals through
// TSqlWriter, the way a session saving to an SQL file writes them (Oracle kind, load type
// Replace, date and number columns settled from a 10-row sample), and the same as MERGE
// statements (Upsert).
//
//   bench_sql <work-folder> [rows; default 1000000]
//
// The scripts are written into the work folder and deleted afterwards. Every figure is printed
// as a line "RESULT|<bench>|<measure>|<value>|<unit>|<target>" for bench/run.sh.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "db/UDBKinds.h"
#include "db/USqlWriter.h"
#include "tables/UTableStruct.h"

using namespace quill;
using TClock = std::chrono::steady_clock;

namespace {

// CPU seconds of this process so far: on a machine shared with other builds the wall clock
// also counts the time the process waited for a core.
double CpuSeconds()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return static_cast<double>(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) +
           static_cast<double>(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e6;
}

struct TFigures {
    double WallRate = 0;
    double CpuRate = 0;
};

std::string Pad2(int V)
{
    return (V < 10 ? "0" : "") + std::to_string(V);
}

// A pool of distinct rows, cycled through, so that generating values costs next to nothing.
std::vector<std::vector<std::string>> MakeRows(std::size_t Count)
{
    const char* Names[] = {
        "John Smith",  "Anna-Maria M\xC3\xBCller", "O'Brien", "Jean-Luc Picard", "Li Xiaolong", "Ode & Sons",
        "Tom's Diner", "plain text value"};
    std::vector<std::vector<std::string>> Rows;
    for (std::size_t i = 0; i < Count; ++i) {
        const int Day = static_cast<int>(i % 28) + 1, Month = static_cast<int>(i % 12) + 1;
        Rows.push_back({std::to_string(100000 + i), Names[i % 8],
                        std::to_string(i % 997) + "." + Pad2(static_cast<int>(i % 100)),
                        std::to_string(2000 + i % 25) + "-" + Pad2(Month) + "-" + Pad2(Day) + " " +
                            Pad2(static_cast<int>(i % 24)) + ":" + Pad2(static_cast<int>(i % 60)) + ":00",
                        "note number " + std::to_string(i), std::to_string(i % 50)});
    }
    return Rows;
}

TFigures RunScript(const std::string& FileName, const std::string& LoadType, std::size_t RowCount,
                   const std::vector<std::vector<std::string>>& Pool)
{
    DBKinds(); // the kinds' date format parsers
    TTableStruct Struct;
    Struct.SetDBType("Oracle");
    Struct.SetSchemaName("SALES");
    Struct.SetTableName("ORDERS");
    Struct.SetColumns({"ID", "NAME", "PRICE", "ORDER_DATE", "NOTE", "QTY"});
    Struct.SetLoadType(FindLoadType(LoadType).value());
    Struct.SetUpdateKey("ID");
    TSqlWriter Writer;
    Writer.SetDestStruct(Struct);
    Writer.SetFileName(FileName);
    Writer.ReadSourceSample(std::vector<std::vector<std::string>>(Pool.begin(), Pool.begin() + 10));

    const auto Start = TClock::now();
    const double CpuStart = CpuSeconds();
    Writer.BeforeWork();
    for (std::size_t i = 0; i < RowCount; ++i) {
        const auto& Row = Pool[i % Pool.size()];
        Writer.BeginRecord();
        for (std::size_t c = 0; c < Row.size(); ++c)
            Writer.SetValue(static_cast<int32_t>(c), Row[c]);
        Writer.Write();
    }
    Writer.AfterWork();
    const double Seconds = std::chrono::duration<double>(TClock::now() - Start).count();
    const double Cpu = CpuSeconds() - CpuStart;
    const auto Size = std::filesystem::file_size(FileName);
    std::fprintf(stderr, "%s: %zu rows, %.1f MB in %.2f s (%.2f s CPU)\n", LoadType.c_str(), RowCount,
                 static_cast<double>(Size) / 1e6, Seconds, Cpu);
    std::filesystem::remove(FileName);
    return {static_cast<double>(RowCount) / Seconds, static_cast<double>(RowCount) / std::max(Cpu, 1e-9)};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_sql <work-folder> [rows]\n");
        return 2;
    }
    const std::string Folder = argv[1];
    const std::size_t Rows = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1000000;
    std::filesystem::create_directories(Folder);
    const auto Pool = MakeRows(4096);
    try {
        TFigures Best;
        for (int Run = 0; Run < 3; ++Run) {
            const TFigures F = RunScript(Folder + "/insert.sql", "Replace", Rows, Pool);
            Best.WallRate = std::max(Best.WallRate, F.WallRate);
            Best.CpuRate = std::max(Best.CpuRate, F.CpuRate);
        }
        std::printf("RESULT|bench_sql|INSERT script, 6 columns|%.0f|rows/s|>= 300000\n", Best.WallRate);
        std::printf("RESULT|bench_sql|INSERT script, 6 columns, per CPU second|%.0f|rows/s|\n", Best.CpuRate);
        const TFigures Merge = RunScript(Folder + "/merge.sql", "Upsert", Rows, Pool);
        std::printf("RESULT|bench_sql|MERGE script, 6 columns|%.0f|rows/s|\n", Merge.WallRate);
    } catch (const std::exception& E) {
        std::fprintf(stderr, "bench_sql: %s\n", E.what());
        return 1;
    }
    return 0;
}
