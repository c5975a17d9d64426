// Throughput and memory of the RDF/XML path on generated data:
//   - the RDF/XML parser alone (every statement delivered to a counting sink);
//   - TXmlLoader end to end, chunk by chunk as the file structure reads files above 20 MiB, with
//     the S-P-O read of every chunk (subject, predicate, object of each row of t_spo);
//   - the same file through `rapper` (Debian raptor2-utils), parsing only and parsing with
//     N-Triples output, when it is installed;
//   - the peak resident memory of the chunked load and S-P-O read of a big file (1 GiB by
//     default), measured in a child process so that nothing else counts towards it.
//
//   bench_rdfxml <work-folder> [triples] [big-file-MiB]
//
// The data is written into the work folder. Every figure is printed as a line
// "RESULT|<bench>|<measure>|<value>|<unit>|<target>" for bench/run.sh.
#include "bench/UBenchSupport.h"
#include "rdf/URdfXmlParser.h"
#include "rdf/UTripleTable.h"
#include "rdf/UXmlLoader.h"
#include "platform/UNameValueList.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace quill;
using quill::bench::BestSeconds;

namespace {

using TClock = std::chrono::steady_clock;

void Result(const std::string& Measure, double Value, const std::string& Unit, const std::string& Target)
{
    std::printf("RESULT|bench_rdfxml|%s|%.0f|%s|%s\n", Measure.c_str(), Value, Unit.c_str(), Target.c_str());
    std::fflush(stdout);
}

constexpr int TriplesPerNode = 8;

// Typed node elements with tagged, typed and escaped literals, non-ASCII text, links and a
// parseType="Resource" node: eight statements per top-level node. Writes nodes until Triples
// statements or Bytes bytes are reached (whichever is given); returns the number of statements.
int64_t Generate(const std::string& Path, int64_t Triples, int64_t Bytes)
{
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    std::string Chunk =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"\n"
        "         xmlns:rdfs=\"http://www.w3.org/2000/01/rdf-schema#\"\n"
        "         xmlns:dc=\"http://purl.org/dc/terms/\"\n"
        "         xmlns:ex=\"http://example.org/ontology/\">\n";
    int64_t Written = 0, Count = 0;
    uint64_t Seed = 12345;
    for (int64_t Node = 0; (Triples <= 0 || Count < Triples) && (Bytes <= 0 || Written < Bytes); ++Node) {
        Seed = Seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const unsigned R = static_cast<unsigned>(Seed >> 33);
        const std::string Rs = std::to_string(R);
        Chunk += "  <ex:Class" + std::to_string(R % 20) + " rdf:about=\"http://example.org/resource/r" +
                 std::to_string(Node) + "\">\n"
                 "    <rdfs:label xml:lang=\"en\">Resource number " + Rs + "</rdfs:label>\n"
                 "    <ex:population rdf:datatype=\"http://www.w3.org/2001/XMLSchema#integer\">" + Rs +
                 "</ex:population>\n"
                 "    <ex:name>Z\xC3\xBCrich &quot;Altstadt&quot; Stra\xC3\x9F" "e " + std::to_string(R % 977) +
                 "</ex:name>\n"
                 "    <ex:related rdf:resource=\"http://example.org/resource/r" + std::to_string(R % 100000) +
                 "\"/>\n"
                 "    <ex:address rdf:parseType=\"Resource\"><ex:city>City " + std::to_string(R % 5000) +
                 "</ex:city></ex:address>\n"
                 "    <dc:description xml:lang=\"en-GB\">A longer description text with a tab&#9; and a "
                 "line&#10;break, number " + Rs + ".</dc:description>\n"
                 "  </ex:Class" + std::to_string(R % 20) + ">\n";
        Count += TriplesPerNode;
        if (Chunk.size() > (1 << 20)) {
            Written += static_cast<int64_t>(Chunk.size());
            Out << Chunk;
            Chunk.clear();
        }
    }
    Chunk += "</rdf:RDF>\n";
    Out << Chunk;
    return Count;
}

struct TCounter : TRdfSink {
    int64_t N = 0;
    void Statement(const TRdfStatement&) override { ++N; }
};

// Loads the file chunk by chunk and reads subject, predicate and object of every row, as the
// S-P-O strategy does; returns the rows read.
int64_t LoadAndReadSpo(const std::string& File)
{
    TTripleTable Table;
    TNameValueList Prefixes;
    std::vector<std::string> Classes;
    TXmlLoader Loader(File);
    Loader.SetTable(&Table);
    Loader.SetPrefixes(&Prefixes);
    Loader.SetClasses(&Classes);
    Loader.SetLoadAll(false);
    Loader.Load();
    int64_t Rows = 0;
    std::string S, P, O;
    for (;;) {
        TSqliteStatement Query = Table.Database().Prepare("select subject,predicate,object from t_spo");
        while (Query.Step()) {
            S = Query.ColumnText(0);
            P = Query.ColumnText(1);
            O = Query.ColumnText(2);
            ++Rows;
        }
        if (!Loader.HasNext())
            break;
        Loader.LoadNext();
    }
    return Rows;
}

bool HaveRapper()
{
    return std::system("command -v rapper > /dev/null 2>&1") == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: bench_rdfxml <work-folder> [triples] [big-file-MiB]\n";
        return 2;
    }
    const std::string Dir = argv[1];
    const int64_t Wanted = argc > 2 ? std::atoll(argv[2]) : 1000000;
    const int64_t BigMiB = argc > 3 ? std::atoll(argv[3]) : 1024;
    std::filesystem::create_directories(Dir);
    const std::string File = Dir + "/data.rdf";
    const int64_t Triples = Generate(File, Wanted, 0);
    std::cerr << "data: " << Triples << " statements, " << std::filesystem::file_size(File) / 1048576 << " MiB\n";

    // The parser alone.
    int64_t Parsed = 0;
    const double ParseSeconds = BestSeconds(3, [&] {
        TCounter Sink;
        TRdfXmlParser Parser(Sink);
        Parser.SetBaseIri(FileNameToIri(File));
        Parser.OpenFile(File);
        Parser.ParseAll();
        Parsed = Sink.N;
    });
    if (Parsed != Triples)
        std::cerr << "parser delivered " << Parsed << " statements, expected " << Triples << "\n";
    Result("RDF/XML parser alone", static_cast<double>(Triples) / ParseSeconds, "triples/s", "");

    // Load and S-P-O read, chunked.
    int64_t Rows = 0;
    const double LoadSeconds = BestSeconds(2, [&] { Rows = LoadAndReadSpo(File); });
    if (Rows != Triples)
        std::cerr << "loader stored " << Rows << " rows, expected " << Triples << "\n";
    const double LoadRate = static_cast<double>(Triples) / LoadSeconds;

    if (HaveRapper()) {
        const std::string Quoted = "'" + File + "'";
        const double CountSeconds = BestSeconds(
            2, [&] { (void)std::system(("rapper -q -i rdfxml -c " + Quoted + " > /dev/null 2>&1").c_str()); });
        const double NtSeconds = BestSeconds(2, [&] {
            (void)std::system(("rapper -q -i rdfxml -o ntriples " + Quoted + " > /dev/null 2>/dev/null").c_str());
        });
        const double RapperRate = static_cast<double>(Triples) / NtSeconds;
        Result("rapper -c (parse and count)", static_cast<double>(Triples) / CountSeconds, "triples/s", "");
        Result("rapper -o ntriples (parse and write)", RapperRate, "triples/s", "");
        Result("TXmlLoader load + S-P-O read, chunked", LoadRate, "triples/s",
               ">= " + std::to_string(static_cast<int64_t>(RapperRate / 2)) + " (50 % of rapper)");
        Result("TXmlLoader load + S-P-O read against rapper", 100.0 * LoadRate / RapperRate, "%", ">= 50");
    } else {
        std::cerr << "rapper not installed (Debian raptor2-utils): no comparison\n";
        Result("TXmlLoader load + S-P-O read, chunked", LoadRate, "triples/s", "");
    }
    std::filesystem::remove(File);

    // Peak memory of a big file, in a child process of its own.
    if (BigMiB > 0) {
        const std::string Big = Dir + "/big.rdf";
        const int64_t BigTriples = Generate(Big, 0, BigMiB * 1048576);
        std::cerr << "big data: " << BigTriples << " statements, " << std::filesystem::file_size(Big) / 1048576
                  << " MiB\n";
        const auto Start = TClock::now();
        const pid_t Child = fork();
        if (Child == 0) {
            const int64_t BigRows = LoadAndReadSpo(Big);
            _exit(BigRows == BigTriples ? 0 : 1);
        }
        int Status = 0;
        waitpid(Child, &Status, 0);
        const double Seconds = std::chrono::duration<double>(TClock::now() - Start).count();
        struct rusage Usage {};
        getrusage(RUSAGE_CHILDREN, &Usage);
        if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
            std::cerr << "big file: the loader did not store every statement\n";
        Result("TXmlLoader load + S-P-O read, " + std::to_string(BigMiB) + " MiB file, chunked",
               static_cast<double>(BigTriples) / Seconds, "triples/s", "");
        Result("peak RSS, " + std::to_string(BigMiB) + " MiB file, chunked S-P-O",
               static_cast<double>(Usage.ru_maxrss) / 1024.0, "MiB", "< 300");
        std::filesystem::remove(Big);
    }
    return 0;
}
