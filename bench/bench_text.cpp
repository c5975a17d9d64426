// Throughput of the text layer on generated data:
//   - line counting of a 1 GiB file held in the page cache, next to `wc -l` on the same file;
//   - UTF-8 decoding and line splitting through TBlockTextReader, for a file read block by block
//     from disk (1 GiB) and for one held in memory (64 MiB).
//
//   bench_text <work-folder> [size-in-MiB]
//
// The data is written into the work folder (and reused when it is already there). Every figure is
// printed as a line "RESULT|<bench>|<measure>|<value>|<unit>|<target>" for bench/run.sh.
#include "bench/UBenchSupport.h"
#include "text/UBlockTextReader.h"
#include "text/UTxtFileLineCounter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <sys/stat.h>

using namespace quill;
using quill::bench::BestSeconds;

namespace {

int64_t FileSizeOf(const std::string& Path)
{
    struct stat St;
    return ::stat(Path.c_str(), &St) == 0 ? static_cast<int64_t>(St.st_size) : -1;
}

// N-Triples-like lines of varied length; one in eight carries non-ASCII text.
void Generate(const std::string& Path, int64_t Size)
{
    if (FileSizeOf(Path) == Size)
        return;
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    std::string Chunk;
    int64_t Written = 0;
    uint64_t Seed = 12345;
    while (Written < Size) {
        Chunk.clear();
        while (Chunk.size() < (1 << 20)) {
            Seed = Seed * 6364136223846793005ULL + 1442695040888963407ULL;
            const unsigned R = static_cast<unsigned>(Seed >> 33);
            Chunk += "<http://example.org/resource/r" + std::to_string(R % 1000000) + "> <http://example.org/p" +
                     std::to_string(R % 37) + "> ";
            if (R % 8 == 0)
                Chunk += "\"Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 na\xC3\xAFve\"@fr .\n";
            else
                Chunk += "\"" + std::string(10 + R % 90, static_cast<char>('a' + R % 26)) + "\" .\n";
        }
        const int64_t Take = std::min<int64_t>(static_cast<int64_t>(Chunk.size()), Size - Written);
        Out.write(Chunk.data(), Take);
        Written += Take;
    }
    Out.put('\n'); // the last line ends like the others (the file is one byte over Size)
    if (!Out)
        throw std::runtime_error("cannot write " + Path);
}

int64_t WcLines(const std::string& Path)
{
    const std::string Command = "wc -l < '" + Path + "'";
    FILE* Pipe = ::popen(Command.c_str(), "r");
    if (!Pipe)
        return -1;
    long long N = -1;
    if (std::fscanf(Pipe, "%lld", &N) != 1)
        N = -1;
    ::pclose(Pipe);
    return N;
}

void Result(const std::string& Measure, double Value, const std::string& Unit, const std::string& Target)
{
    char Buf[64];
    std::snprintf(Buf, sizeof Buf, "%.0f", Value);
    std::cout << "RESULT|bench_text|" << Measure << '|' << Buf << '|' << Unit << '|' << Target << std::endl;
}

double ReadAllLines(const std::string& Path, int64_t& Lines)
{
    int64_t Bytes = 0;
    return BestSeconds(2, [&] {
        TBlockTextReader Reader;
        Reader.Open(Path);
        Reader.SetEncodingName("UTF-8");
        Lines = 0;
        Bytes = 0;
        while (Reader.HasNext()) {
            Reader.Next();
            Bytes += static_cast<int64_t>(Reader.Line().size());
            ++Lines;
        }
    });
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: bench_text <work-folder> [size-in-MiB]\n";
        return 2;
    }
    const std::string Folder = argv[1];
    const int64_t MiB = 1048576;
    const int64_t BigSize = (argc > 2 ? std::atoll(argv[2]) : 1024) * MiB;
    const std::string Big = Folder + "/bench_text_big.nt";
    const std::string Small = Folder + "/bench_text_64m.nt";
    try {
        Generate(Big, BigSize);
        Generate(Small, 64 * MiB);
    } catch (const std::exception& E) {
        std::cerr << E.what() << "\n";
        return 1;
    }
    const double BigMB = static_cast<double>(FileSizeOf(Big)) / 1e6;
    const double SmallMB = static_cast<double>(FileSizeOf(Small)) / 1e6;

    // The first count also brings the file into the page cache.
    int64_t Count = TTxtFileLineCounter::CountLines(Big), WcCount = 0;
    const double Ours = BestSeconds(3, [&] { Count = TTxtFileLineCounter::CountLines(Big); });
    const double Wc = BestSeconds(3, [&] { WcCount = WcLines(Big); });
    std::cerr << "lines: ours " << Count << ", wc -l " << WcCount << "\n";
    if (Count != WcCount) {
        std::cerr << "line counts differ\n";
        return 1;
    }
    Result("line count MB/s", BigMB / Ours, "MB/s", "");
    Result("wc -l MB/s", BigMB / Wc, "MB/s", "");
    Result("line count vs wc -l", 100.0 * Wc / Ours, "%", ">= 80");

    int64_t Lines = 0;
    const double Disk = ReadAllLines(Big, Lines);
    if (Lines != Count) {
        std::cerr << "block reader lines " << Lines << " != " << Count << "\n";
        return 1;
    }
    Result("block reader UTF-8, 1 GiB from disk", BigMB / Disk, "MB/s", ">= 500");
    const double Memory = ReadAllLines(Small, Lines);
    Result("block reader UTF-8, 64 MiB in memory", SmallMB / Memory, "MB/s", ">= 500");
    return 0;
}
