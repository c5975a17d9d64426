// Throughput of the N-Triples / N-Quads path on generated data:
//   - the tokenizer alone (every line parsed into terms, nothing stored);
//   - TNtLoader end to end: reading, parsing, the row model and the inserts into t_spo, once in
//     whole-file mode and once chunk by chunk (1,000 data lines per chunk);
//   - TNqLoader end to end in whole-file mode.
//
//   bench_rdfload <work-folder> [triples]
//
// The data is written into the work folder. Every figure is printed as a line
// "RESULT|<bench>|<measure>|<value>|<unit>|<target>" for bench/run.sh.
#include "bench/UBenchSupport.h"
#include "rdf/UNTriplesParser.h"
#include "rdf/UNqLoader.h"
#include "rdf/UNtLoader.h"
#include "rdf/UTripleTable.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>

using namespace quill;
using quill::bench::BestSeconds;

namespace {

// A mix like published data: IRI objects, plain, tagged and typed literals, escapes, non-ASCII
// text, rdf:type statements and blank nodes hanging off subjects.
void Generate(const std::string& Path, int64_t Triples, bool Quads)
{
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    std::string Chunk;
    const std::string Graph = Quads ? " <http://example.org/graph/g1>" : "";
    uint64_t Seed = 12345;
    for (int64_t I = 0; I < Triples; ++I) {
        Seed = Seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const unsigned R = static_cast<unsigned>(Seed >> 33);
        const std::string S = "<http://example.org/resource/r" + std::to_string(I / 8) + ">";
        switch (I % 8) {
        case 0: Chunk += S + " <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://example.org/ontology/Class" + std::to_string(R % 20) + ">"; break;
        case 1: Chunk += S + " <http://www.w3.org/2000/01/rdf-schema#label> \"Resource number " + std::to_string(R) + "\"@en"; break;
        case 2: Chunk += S + " <http://example.org/ontology/population> \"" + std::to_string(R) + "\"^^<http://www.w3.org/2001/XMLSchema#integer>"; break;
        case 3: Chunk += S + " <http://example.org/ontology/name> \"Z\xC3\xBCrich \\\"Altstadt\\\" Stra\xC3\x9F" "e " + std::to_string(R % 977) + "\""; break;
        case 4: Chunk += S + " <http://example.org/ontology/related> <http://example.org/resource/r" + std::to_string(R % 100000) + ">"; break;
        case 5: Chunk += S + " <http://example.org/ontology/address> _:a" + std::to_string(I / 8); break;
        case 6: Chunk += "_:a" + std::to_string(I / 8) + " <http://example.org/ontology/city> \"City " + std::to_string(R % 5000) + "\""; break;
        default: Chunk += S + " <http://purl.org/dc/terms/description> \"A longer description text with a tab\\t and a line\\nbreak, number " + std::to_string(R) + ".\"@en-GB"; break;
        }
        Chunk += Graph + " .\n";
        if (Chunk.size() > (1 << 20)) {
            Out << Chunk;
            Chunk.clear();
        }
    }
    Out << Chunk;
}

void Result(const std::string& Measure, double Value, const std::string& Unit, const std::string& Target)
{
    std::printf("RESULT|bench_rdfload|%s|%.0f|%s|%s\n", Measure.c_str(), Value, Unit.c_str(), Target.c_str());
    std::fflush(stdout);
}

struct TCounter : TRdfSink {
    int64_t N = 0;
    void Statement(const TRdfStatement&) override { ++N; }
};

int64_t LoadWith(TLineRdfLoader& Loader, bool All)
{
    TTripleTable Table;
    std::vector<std::string> Classes;
    Loader.SetClasses(&Classes);
    Loader.SetTable(&Table);
    Loader.SetLoadAll(All);
    Loader.Load();
    int64_t Rows = Table.RowCount();
    while (Loader.HasNext()) {
        Loader.LoadNext();
        Rows += Table.RowCount();
    }
    return Rows;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: bench_rdfload <work-folder> [triples]\n";
        return 2;
    }
    const std::string Dir = argv[1];
    const int64_t Triples = argc > 2 ? std::atoll(argv[2]) : 2000000;
    std::filesystem::create_directories(Dir);
    const std::string Nt = Dir + "/data.nt", Nq = Dir + "/data.nq";
    Generate(Nt, Triples, false);
    Generate(Nq, Triples, true);
    std::cerr << "data: " << Triples << " statements, " << std::filesystem::file_size(Nt) / 1048576 << " MiB (.nt)\n";

    std::string Text;
    {
        std::ifstream In(Nt, std::ios::binary);
        Text.assign(std::istreambuf_iterator<char>(In), {});
    }
    int64_t Parsed = 0;
    double T = BestSeconds(3, [&] {
        TCounter Counter;
        TNTriplesParser Parser(false);
        Parser.ParseDocument(Text, Counter);
        Parsed = Counter.N;
    });
    Result("N-Triples tokenizer, triples/s", Parsed / T, "1/s", "");
    Result("N-Triples tokenizer, MB/s", Text.size() / T / 1e6, "MB/s", "");
    Text.clear();
    Text.shrink_to_fit();

    int64_t Rows = 0;
    T = BestSeconds(3, [&] {
        TNtLoader Loader(Nt);
        Rows = LoadWith(Loader, true);
    });
    // Three of eight statements fold or are introductions, so rows < statements; the rate is
    // per statement read.
    Result("TNtLoader whole file, statements/s", Triples / T, "1/s", ">= 1000000");
    T = BestSeconds(3, [&] {
        TNtLoader Loader(Nt);
        LoadWith(Loader, false);
    });
    Result("TNtLoader chunks of 1000, statements/s", Triples / T, "1/s", "");
    T = BestSeconds(3, [&] {
        TNqLoader Loader(Nq);
        LoadWith(Loader, true);
    });
    Result("TNqLoader whole file, statements/s", Triples / T, "1/s", "");
    std::cerr << "rows stored by TNtLoader: " << Rows << "\n";
    return 0;
}
