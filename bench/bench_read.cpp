// One read of an RDF file through TRdfReader, as the record loop of a session does it: open,
// every row, every field. Run once per process so that the peak resident memory it prints is
// this read's alone.
//
//   bench_read <file> [S-P-O|Relational] [class]
//
// Prints one line to standard output:
//   rows=<n> fields=<n> seconds=<wall-clock> open_seconds=<Open alone> peak_rss_kib=<n>
#include <sys/resource.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "bench/UBenchSupport.h"
#include "rdf/URdfReader.h"

using namespace quill;

int main(int Argc, char** Argv)
{
    if (Argc < 2) {
        std::cerr << "usage: bench_read <file> [S-P-O|Relational] [class]\n";
        return 2;
    }
    const std::string Mode = Argc > 2 ? Argv[2] : "S-P-O";
    int64_t Rows = 0;
    int32_t Fields = 0;
    double OpenSeconds = 0;
    try {
        const double Seconds = bench::Seconds([&] {
            TRdfReader R;
            R.SetFileName(Argv[1]);
            R.SetDataMode(RdfDataModeFromText(Mode));
            if (Argc > 3)
                R.SetClassType(Argv[3]);
            OpenSeconds = bench::Seconds([&] { R.Open(); });
            if (!R.IsRecordCountUnknown() && R.GetRecordCount() > 0)
                R.GotoIndex(1);
            std::string Value;
            Fields = R.GetFieldCount();
            while (R.HasNext()) {
                for (int32_t I = 0; I < Fields; ++I)
                    R.GetFieldValue(I, Value);
                ++Rows;
                R.Next();
            }
            R.Close();
        });
        struct rusage Usage {};
        ::getrusage(RUSAGE_SELF, &Usage);
        std::printf("rows=%lld fields=%d seconds=%.6f open_seconds=%.6f peak_rss_kib=%ld\n",
                    static_cast<long long>(Rows), Fields, Seconds, OpenSeconds, Usage.ru_maxrss);
    } catch (const std::exception& E) {
        std::cerr << "bench_read: " << E.what() << "\n";
        return 1;
    }
    return 0;
}
