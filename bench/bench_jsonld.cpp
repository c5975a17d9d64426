// Loading JSON-LD on generated data:
//   - a JSON-LD document (context, @graph of person nodes with a type, literals, a typed value,
//     a link and a nested address) of about 100 MiB: the load time (file reading, parsing, walking
//     into t_spo), the parse alone, the peak memory against the file size;
//   - the S-P-O read rate over the loaded table (through the S-P-O strategy's data query);
//   - the same nodes as JSON Lines (one object per line), which are parsed object by object.
//
//   bench_jsonld <work-folder> [size-in-MiB]
//
// The data is written into the work folder (and reused when it is already there). Every figure is
// printed as a line "RESULT|<bench>|<measure>|<value>|<unit>|<target>" for bench/run.sh.
#include "rdf/UJsonLdLoader.h"
#include "rdf/UJsonNodeCache.h"
#include "rdf/UJsonObjectReader.h"
#include "rdf/USPOStrategy.h"
#include "rdf/UTripleTable.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>

using namespace quill;

namespace {

using TClock = std::chrono::steady_clock;

double CpuSeconds()
{
    timespec T{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &T);
    return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) / 1e9;
}

// The CPU time of the last Seconds call: on a busy machine it is what the wall time would be on
// an idle one (the load runs on one thread).
double LastCpuSeconds = 0;

double Seconds(const std::function<void()>& Body)
{
    const double Cpu = CpuSeconds();
    const auto Start = TClock::now();
    Body();
    LastCpuSeconds = CpuSeconds() - Cpu;
    return std::chrono::duration<double>(TClock::now() - Start).count();
}

int64_t FileSizeOf(const std::string& Path)
{
    struct stat St;
    return ::stat(Path.c_str(), &St) == 0 ? static_cast<int64_t>(St.st_size) : -1;
}

double PeakRssBytes()
{
    rusage Usage{};
    ::getrusage(RUSAGE_SELF, &Usage);
    return static_cast<double>(Usage.ru_maxrss) * 1024.0;
}

std::string Node(int64_t I, const std::string& Indent)
{
    const std::string N = std::to_string(I);
    const std::string Nl = Indent.empty() ? "" : "\n";
    const std::string In = Indent.empty() ? " " : Indent + "  ";
    return Indent + "{" + Nl + In + "\"@id\": \"http://example.org/person/" + N + "\"," + Nl + In +
           "\"@type\": \"http://schema.org/Person\"," + Nl + In + "\"name\": \"Person number " + N + "\"," + Nl +
           In + "\"email\": \"person" + N + "@example.org\"," + Nl + In + "\"age\": " + std::to_string(18 + I % 70) +
           "," + Nl + In + "\"score\": " + std::to_string(I % 1000) + ".25," + Nl + In +
           "\"birthDate\": {\"@value\": \"19" + std::to_string(50 + I % 50) +
           "-01-01\", \"@type\": \"http://www.w3.org/2001/XMLSchema#date\"}," + Nl + In +
           "\"knows\": {\"@id\": \"http://example.org/person/" + std::to_string((I * 7919) % 1000003) + "\"}," + Nl +
           In + "\"address\": {\"street\": \"" + N + " Main Street\", \"city\": \"City " + std::to_string(I % 5000) +
           "\", \"postalCode\": \"" + std::to_string(10000 + I % 90000) + "\"}" + Nl + Indent + "}";
}

// A pretty-printed document when Lines is false, JSON Lines otherwise.
void Generate(const std::string& Path, int64_t Size, bool Lines)
{
    if (FileSizeOf(Path) >= Size)
        return;
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    std::string Chunk;
    if (!Lines)
        Chunk = "{\n  \"@context\": {\n    \"name\": \"http://schema.org/name\",\n"
                "    \"email\": \"http://schema.org/email\",\n    \"knows\": {\"@id\": \"http://schema.org/knows\", "
                "\"@type\": \"@id\"}\n  },\n  \"@graph\": [\n";
    int64_t Written = 0;
    for (int64_t I = 0; Written + static_cast<int64_t>(Chunk.size()) < Size; ++I) {
        if (Lines) {
            Chunk += Node(I, "") + "\n";
        } else {
            if (I > 0)
                Chunk += ",\n";
            Chunk += Node(I, "    ");
        }
        if (Chunk.size() >= (1 << 20)) {
            Out << Chunk;
            Written += static_cast<int64_t>(Chunk.size());
            Chunk.clear();
        }
    }
    if (!Lines)
        Chunk += "\n  ]\n}\n";
    Out << Chunk;
}

struct TLoadResult {
    double Seconds = 0;
    double CpuSeconds = 0;
    int64_t Rows = 0;
};

// One load from a cold node cache into a fresh table; ReadRows also reads every row back.
TLoadResult LoadOnce(const std::string& Path, double* ReadSeconds)
{
    TJsonNodeCache::Clear();
    TTripleTable Table;
    TNameValueList Prefixes;
    std::vector<std::string> Classes;
    TLoadResult Result;
    {
        TJsonLdLoader Loader(Path);
        Loader.SetPrefixes(&Prefixes);
        Loader.SetClasses(&Classes);
        Loader.SetTable(&Table);
        Loader.SetLoadAll(true);
        Result.Seconds = Seconds([&] { Loader.Load(); });
        Result.CpuSeconds = LastCpuSeconds;
        Result.Rows = Loader.RecordCount();
    }
    // The parsed file is not needed for reading the rows.
    TJsonNodeCache::Clear();
    if (ReadSeconds) {
        std::vector<std::string> Columns;
        TRdfRows Rows;
        TRdfDataQuery Query;
        TSPOStrategy Strategy(Classes, Columns, Rows, Table, Query);
        Strategy.SetFormat("jsonld");
        int64_t Read = 0;
        std::vector<std::string> Values;
        *ReadSeconds = Seconds([&] {
            Strategy.Prepare();
            Strategy.Open();
            while (Query.HasRow()) {
                Query.ReadValues(Values);
                ++Read;
                Query.Next();
            }
            Strategy.Close();
        });
        if (Read != Result.Rows)
            std::cerr << "read " << Read << " rows of " << Result.Rows << "\n";
    }
    return Result;
}

void Report(const std::string& Measure, double Value, const std::string& Unit, const std::string& Target)
{
    std::printf("RESULT|bench_jsonld|%s|%.3f|%s|%s\n", Measure.c_str(), Value, Unit.c_str(), Target.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: bench_jsonld <work-folder> [size-in-MiB]\n";
        return 2;
    }
    const std::string Folder = argv[1];
    const int64_t Mib = argc > 2 ? std::atoll(argv[2]) : 100;
    const int64_t Size = Mib * 1024 * 1024;
    ::mkdir(Folder.c_str(), 0755);
    const std::string DocPath = Folder + "/people.jsonld";
    const std::string LinesPath = Folder + "/people-lines.json";
    Generate(DocPath, Size, false);
    const double DocMib = static_cast<double>(FileSizeOf(DocPath)) / (1024.0 * 1024.0);
    const std::string Tag = std::to_string(Mib) + " MiB";

    try {
        double ReadSeconds = 0;
        const double RssBefore = PeakRssBytes();
        const TLoadResult First = LoadOnce(DocPath, &ReadSeconds);
        const double Rss = PeakRssBytes();
        const TLoadResult Second = LoadOnce(DocPath, nullptr);
        const double Load = std::min(First.Seconds, Second.Seconds);
        std::cerr << "document " << DocMib << " MiB, " << First.Rows << " triples\n";
        Report("load JSON-LD document " + Tag + " (read+parse+walk)", Load, "s", "<= 3");
        Report("load JSON-LD document, CPU time", std::min(First.CpuSeconds, Second.CpuSeconds), "s", "");
        Report("load rate, document", DocMib / Load, "MiB/s", "");
        Report("triples stored per second", static_cast<double>(First.Rows) / Load, "rows/s", "");
        Report("S-P-O read rate", static_cast<double>(First.Rows) / ReadSeconds, "rows/s", "");
        Report("peak RSS / file size", std::max(Rss, RssBefore) / (DocMib * 1024 * 1024), "x", "<= 6");

        TJsonNodeCache::Clear();
        const double Parse = Seconds([&] { TJsonObjectReader::CreateJsonObjectReader(DocPath); });
        Report("read+parse alone, document", Parse, "s", "");
        Report("read+parse alone, document, CPU time", LastCpuSeconds, "s", "");

        Generate(LinesPath, Size, true);
        const TLoadResult Lines = LoadOnce(LinesPath, nullptr);
        Report("load JSON Lines " + Tag + " (read+parse+walk)", Lines.Seconds, "s", "");
        Report("load JSON Lines, CPU time", Lines.CpuSeconds, "s", "");
    } catch (const std::exception& E) {
        std::cerr << "bench_jsonld: " << E.what() << "\n";
        return 1;
    }
    TJsonNodeCache::Clear();
    return 0;
}
