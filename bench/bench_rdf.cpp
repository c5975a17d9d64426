// Throughput and memory of RDF reading on generated N-Triples:
//   - peak resident memory while a 2 GiB file is read end to end through TRdfReader in the
//     S-P-O mode (chunked); measured first, so that nothing else has raised the peak yet;
//   - triples per second through TRdfReader (S-P-O) for a file of 1 M triples, next to
//     `serdi -b` on the same file when serdi is installed;
//   - the relational pivot of a file just under the 20 MiB whole-load threshold.
//
//   bench_rdf <work-folder> [big-file-MiB, 0 to skip; default 2048]
//
// Files are written into the work folder; the big one is deleted right after its measurement.
// Every figure is printed as a line "RESULT|<bench>|<measure>|<value>|<unit>|<target>" for
// bench/run.sh.
#include "bench/UBenchSupport.h"
#include "rdf/URdfFileStruct.h"
#include "rdf/URdfFileStructCache.h"
#include "rdf/URdfReader.h"
#include "rdf/UTripleTable.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

using namespace quill;
using quill::bench::BestSeconds;
using quill::bench::Seconds;

namespace {

void Result(const std::string& Measure, double Value, const std::string& Unit, const std::string& Target)
{
    std::printf("RESULT|bench_rdf|%s|%.3f|%s|%s\n", Measure.c_str(), Value, Unit.c_str(), Target.c_str());
    std::fflush(stdout);
}

// Triples of a typical shape: subjects with 5 predicates each, IRI and literal objects, one in
// six with a language tag, one in six typed. Stops after MaxTriples or once MaxBytes are written,
// whichever comes first; returns the number of triples.
int64_t Generate(const std::string& Path, int64_t MaxTriples, int64_t MaxBytes)
{
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    std::string Chunk;
    int64_t Written = 0, N = 0;
    while (N < MaxTriples && Written < MaxBytes) {
        Chunk.clear();
        while (Chunk.size() < (1 << 20) && N < MaxTriples) {
            const int64_t S = N / 5;
            const int P = static_cast<int>(N % 5);
            std::string Line = "<http://example.org/resource/r" + std::to_string(S) + "> <http://example.org/vocab#p" +
                               std::to_string(P) + "> ";
            switch (N % 6) {
            case 0: Line += "<http://example.org/resource/r" + std::to_string((S * 7919) % 1000003) + ">"; break;
            case 1: Line += "\"label number " + std::to_string(N) + "\"@en"; break;
            case 2: Line += "\"" + std::to_string(N % 100000) + "\"^^<http://www.w3.org/2001/XMLSchema#integer>"; break;
            default: Line += "\"some literal text of moderate length, item " + std::to_string(N) + "\""; break;
            }
            Line += " .\n";
            if (Written + static_cast<int64_t>(Chunk.size() + Line.size()) > MaxBytes)
                break;
            Chunk += Line;
            ++N;
        }
        if (Chunk.empty())
            break;
        Out.write(Chunk.data(), static_cast<std::streamsize>(Chunk.size()));
        Written += static_cast<int64_t>(Chunk.size());
    }
    if (!Out)
        throw std::runtime_error("cannot write " + Path);
    return N;
}

// Reads every row the way the record loop does when the count is not final; returns the rows.
int64_t ReadAll(const std::string& Path, const std::string& Mode)
{
    TRdfFileStructCache::Clear();
    TRdfReader R;
    R.SetFileName(Path);
    R.SetDataMode(Mode);
    R.Open();
    if (!R.IsRecordCountUnknown() && R.GetRecordCount() > 0)
        R.GotoIndex(1);
    int64_t Rows = 0;
    std::string Value;
    const int32_t Fields = R.GetFieldCount();
    while (R.HasNext()) {
        for (int32_t I = 0; I < Fields; ++I)
            R.GetFieldValue(I, Value);
        ++Rows;
        R.Next();
    }
    R.Close();
    return Rows;
}

long PeakRssKiB()
{
    struct rusage Usage {};
    ::getrusage(RUSAGE_SELF, &Usage);
    return Usage.ru_maxrss;
}

bool HaveSerdi()
{
    return std::system("command -v serdi > /dev/null 2>&1") == 0;
}

} // namespace

int main(int Argc, char** Argv)
{
    if (Argc < 2) {
        std::cerr << "usage: bench_rdf <work-folder> [big-file-MiB]\n";
        return 2;
    }
    const std::string Dir = Argv[1];
    const int64_t BigMiB = Argc > 2 ? std::atoll(Argv[2]) : 2048;
    std::filesystem::create_directories(Dir);
    try {
        if (BigMiB > 0) {
            const std::string Big = Dir + "/big.nt";
            const int64_t Triples = Generate(Big, INT64_MAX, BigMiB * 1048576);
            const long Before = PeakRssKiB();
            int64_t Rows = 0;
            const double Secs = Seconds([&] { Rows = ReadAll(Big, "S-P-O"); });
            TRdfFileStructCache::Clear();
            std::filesystem::remove(Big);
            if (Rows != Triples)
                std::cerr << "big file: " << Rows << " rows for " << Triples << " triples\n";
            std::cerr << "big file: " << BigMiB << " MiB, " << Triples << " triples, " << Secs << " s, peak RSS before "
                      << Before / 1024 << " MiB\n";
            Result("S-P-O " + std::to_string(BigMiB) + " MiB file, peak RSS", PeakRssKiB() / 1024.0, "MiB", "< 200");
            Result("S-P-O " + std::to_string(BigMiB) + " MiB file, triples/s", Rows / Secs, "1/s", "");
        }

        const std::string Million = Dir + "/million.nt";
        const int64_t Triples = Generate(Million, 1000000, INT64_MAX);
        int64_t Rows = 0;
        const double Ours = BestSeconds(3, [&] { Rows = ReadAll(Million, "S-P-O"); });
        if (Rows != Triples)
            std::cerr << "1 M file: " << Rows << " rows for " << Triples << " triples\n";
        Result("TRdfReader S-P-O, 1 M triples, triples/s", Triples / Ours, "1/s", "");
        if (HaveSerdi()) {
            const std::string Command = "serdi -b -i ntriples -o ntriples '" + Million + "' > /dev/null";
            int Rc = 0;
            const double Serdi = BestSeconds(3, [&] { Rc = std::system(Command.c_str()); });
            if (Rc != 0)
                std::cerr << "serdi failed: " << Rc << "\n";
            Result("serdi -b, 1 M triples, triples/s", Triples / Serdi, "1/s", "");
            Result("TRdfReader vs serdi -b", 100.0 * Serdi / Ours, "%", "");
        } else {
            std::cerr << "serdi not installed: its figure is skipped\n";
        }
        std::filesystem::remove(Million);

        // Just under the threshold, so the file is loaded at once as the wizard would.
        const std::string Small = Dir + "/20mib.nt";
        Generate(Small, INT64_MAX, 20971520);
        const double Load = BestSeconds(3, [&] {
            TRdfFileStructCache::Clear();
            TRdfFileStructCache::GetFileStruct(Small);
        });
        Result("Relational 20 MiB, parse", Load, "s", "");
        const double PivotOnly = BestSeconds(3, [&] {
            auto FS = TRdfFileStructCache::GetFileStruct(Small);
            FS->SetDataMode("Relational");
            FS->SetClassType("");
            FS->Open();
            int64_t N = 0;
            std::vector<std::string> Values;
            while (FS->HasMore()) {
                FS->ReadValues(Values);
                ++N;
                FS->Next();
            }
            FS->Close();
            Rows = N;
            // The grouped copy is kept while the table is unchanged; touch it for the next run.
            FS->Table().Database().Exec("update t_spo set subject = subject where rowid = 1");
        });
        Result("Relational 20 MiB, pivot of " + std::to_string(Rows) + " rows", PivotOnly, "s", "< 2");
        std::filesystem::remove(Small);
    } catch (const std::exception& E) {
        std::cerr << "bench_rdf: " << E.what() << "\n";
        return 1;
    }
    return 0;
}
