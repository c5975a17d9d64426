// Turtle load + S-P-O read of generated triples, side by side with serdi on the same file.
//
//   bench_turtle [work-folder [triples]]      (default 1,000,000 triples)
//
// Generates the file in the work folder (a temporary one when none is given), loads it chunk by chunk with TTurtleLoader into
// t_spo, reads every chunk's S-P-O rows, and reports triples/s, the parser alone, serdi (when
// installed) and the peak resident memory of the process.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "rdf/USPOStrategy.h"
#include "rdf/UTripleTable.h"
#include "rdf/UTurtleLoader.h"
#include "rdf/UTurtleParser.h"

using namespace quill;
namespace fs = std::filesystem;

namespace {

using TClock = std::chrono::steady_clock;

double Seconds(TClock::time_point Start)
{
    return std::chrono::duration<double>(TClock::now() - Start).count();
}

// Five triples per subject in the shapes of everyday data: a class, a tagged name, a number,
// a link, a comment; every tenth subject also has an address in a property list.
int64_t Generate(const std::string& FileName, int64_t Triples)
{
    std::ofstream Out(FileName, std::ios::binary);
    Out << "@prefix ex: <http://example.org/data/> .\n"
           "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
           "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n\n";
    int64_t Written = 0;
    std::string S;
    for (int64_t i = 1; Written < Triples; ++i) {
        S = "ex:person" + std::to_string(i);
        Out << S << " a foaf:Person ;\n"
            << "    foaf:name \"Person number " << i << "\"@en ;\n"
            << "    foaf:age \"" << (i % 90) << "\"^^xsd:integer ;\n"
            << "    foaf:knows ex:person" << (i * 7 % 1000003) << " ;\n"
            << "    ex:comment \"A short comment about this person, with a comma, and a period.\"";
        Written += 5;
        if (i % 10 == 0) {
            Out << " ;\n    ex:address [ ex:city \"Oslo\" ; ex:zip \"0" << (i % 1000) << "\" ]";
            Written += 2;
        }
        Out << " .\n\n";
    }
    return Written;
}

struct TCounter : TRdfSink {
    int64_t Count = 0;
    void Statement(const TRdfStatement&) override { ++Count; }
};

constexpr int Runs = 3;

// A line for bench/run.sh: "RESULT|<bench>|<measure>|<value>|<unit>|<target>".
void Result(const std::string& Measure, double Value, const std::string& Unit, const std::string& Target)
{
    std::printf("RESULT|bench_turtle|%s|%.0f|%s|%s\n", Measure.c_str(), Value, Unit.c_str(), Target.c_str());
}

long PeakRssMiB()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return Usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char** argv)
{
    // The work folder is given by bench/run.sh; without one a private temporary folder is used.
    const bool OwnDir = argc < 2;
    const fs::path Dir = OwnDir ? fs::temp_directory_path() / ("bench_turtle_" + std::to_string(::getpid()))
                                : fs::path(argv[1]);
    const int64_t Wanted = argc > 2 ? std::atoll(argv[2]) : 1000000;
    fs::create_directories(Dir);
    const std::string File = (Dir / "data.ttl").string();
    const int64_t Triples = Generate(File, Wanted);
    const double MiB = static_cast<double>(fs::file_size(File)) / 1048576.0;
    std::printf("file: %lld triples, %.1f MiB; best of %d runs\n", static_cast<long long>(Triples), MiB, Runs);

    // The parser alone.
    double ParserRate = 0;
    for (int Run = 0; Run < Runs; ++Run) {
        TCounter Counter;
        TTurtleParser Parser(Counter);
        Parser.OpenFile(File);
        auto Start = TClock::now();
        while (Parser.ReadStatement() != tsEnd) {
        }
        ParserRate = std::max(ParserRate, Counter.Count / Seconds(Start));
    }
    std::printf("parser only:          %10.0f triples/s\n", ParserRate);

    // Load + S-P-O read, chunk by chunk as the file structure does for files above 20 MiB.
    double QuillRate = 0;
    for (int Run = 0; Run < Runs; ++Run) {
        TTripleTable Table;
        TNameValueList Prefixes;
        std::vector<std::string> Classes, Columns;
        TRdfRows Rows;
        TRdfDataQuery Query;
        TSPOStrategy Strategy(Classes, Columns, Rows, Table, Query);
        Strategy.Prepare();
        TTurtleLoader Loader(File);
        Loader.SetPrefixes(&Prefixes);
        Loader.SetClasses(&Classes);
        Loader.SetTable(&Table);
        Loader.SetLoadAll(static_cast<int64_t>(fs::file_size(File)) <= TRdfLoader::LoadAllMaxSize);
        auto Start = TClock::now();
        int64_t Read = 0;
        std::vector<std::string> Values;
        Loader.Load();
        for (;;) {
            Strategy.Open();
            for (; Query.HasRow(); Query.Next()) {
                Query.ReadValues(Values);
                ++Read;
            }
            Strategy.Close();
            if (!Loader.HasNext()) break;
            Loader.LoadNext();
        }
        QuillRate = std::max(QuillRate, Read / Seconds(Start));
        if (Read != Triples) std::printf("rows read: %lld, expected %lld\n", static_cast<long long>(Read),
                                         static_cast<long long>(Triples));
    }
    std::printf("load + S-P-O read:    %10.0f rows/s\n", QuillRate);
    Result("Turtle parser only", ParserRate, "tr/s", "");
    Result("Turtle load + S-P-O read", QuillRate, "rows/s", "");

    // serdi on the same file, its output thrown away.
    if (std::system("command -v serdi >/dev/null 2>&1") == 0) {
        const std::string Command = "serdi -i turtle -o ntriples '" + File + "' > /dev/null";
        double SerdiRate = 0;
        for (int Run = 0; Run < Runs; ++Run) {
            auto Start = TClock::now();
            int Rc = std::system(Command.c_str());
            double T = Seconds(Start);
            if (Rc != 0) {
                std::printf("serdi failed (exit %d)\n", Rc);
                SerdiRate = 0;
                break;
            }
            SerdiRate = std::max(SerdiRate, Triples / T);
        }
        if (SerdiRate > 0) {
            std::printf("serdi -> ntriples:    %10.0f triples/s\n", SerdiRate);
            std::printf("load + read / serdi:  %10.0f %%\n", 100.0 * QuillRate / SerdiRate);
            Result("serdi Turtle to N-Triples", SerdiRate, "tr/s", "");
            Result("Turtle load + read / serdi", 100.0 * QuillRate / SerdiRate, "%", ">= 50 %");
        }
    } else {
        std::printf("serdi not installed: comparison skipped (apt-get install serdi)\n");
    }
    std::printf("peak RSS:             %10ld MiB\n", PeakRssMiB());
    Result("Turtle peak RSS (" + std::to_string(static_cast<long long>(MiB)) + " MiB file)",
           static_cast<double>(PeakRssMiB()), "MiB", "< 300 MiB for 1 GB");
    if (OwnDir) fs::remove_all(Dir);
    else fs::remove(File);
    return 0;
}
