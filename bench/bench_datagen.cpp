// Writes the benchmark data set (bench/UBenchDataset.h) in one format and prints what it wrote.
//
//   bench_datagen <format> <out-file|-> [triples] [max-bytes] [seed]
//
// format: nt, nq, ttl, rdfxml, rdfxml-typed, jsonld. triples defaults to 1,000,000; with
// max-bytes > 0 (and triples 0) the file grows until it holds that many bytes instead. The same
// seed and limits give the same graph in every format. Prints one line to standard output:
//   subjects=<n> triples=<n> blank_introductions=<n> blank_statements=<n> bytes=<n>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "bench/UBenchDataset.h"

using namespace quill::bench;

int main(int Argc, char** Argv)
{
    if (Argc < 3 || !IsDatasetFormat(Argv[1])) {
        std::cerr << "usage: bench_datagen nt|nq|ttl|rdfxml|rdfxml-typed|jsonld <out-file|-> [triples] [max-bytes] "
                     "[seed]\n";
        return 2;
    }
    TDatasetOptions Options;
    Options.Format = Argv[1];
    const std::string Path = Argv[2];
    if (Argc > 3)
        Options.MaxTriples = std::atoll(Argv[3]);
    if (Argc > 4)
        Options.MaxBytes = std::atoll(Argv[4]);
    if (Argc > 5)
        Options.Seed = std::strtoull(Argv[5], nullptr, 10);
    if (Options.MaxTriples <= 0 && Options.MaxBytes <= 0) {
        std::cerr << "bench_datagen: give a triple count or a byte count\n";
        return 2;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> File(nullptr, &std::fclose);
    std::FILE* Out = stdout;
    if (Path != "-") {
        File.reset(std::fopen(Path.c_str(), "wb"));
        if (!File) {
            std::perror(Path.c_str());
            return 1;
        }
        Out = File.get();
    }
    try {
        const TDatasetStats S = WriteDataset(Out, Options);
        std::fprintf(Path == "-" ? stderr : stdout,
                     "subjects=%lld triples=%lld blank_introductions=%lld blank_statements=%lld bytes=%lld\n",
                     static_cast<long long>(S.Subjects), static_cast<long long>(S.Triples),
                     static_cast<long long>(S.BlankIntroductions), static_cast<long long>(S.BlankStatements),
                     static_cast<long long>(S.Bytes));
    } catch (const std::exception& E) {
        std::cerr << "bench_datagen: " << E.what() << "\n";
        return 1;
    }
    if (File && std::fclose(File.release()) != 0) {
        std::perror(Path.c_str());
        return 1;
    }
    return 0;
}
