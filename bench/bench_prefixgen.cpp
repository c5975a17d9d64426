// Writes a file that declares many prefixes, each used once: the shape that made prefix handling
// quadratic (an ontology exported with one prefix per namespace).
//
//   bench_prefixgen ttl|rdfxml <out-file> <prefixes>
//
// ttl: <prefixes> "@prefix pN: <…/N/> ." lines, then one statement "pN:sN pN:name "vN" ." each.
// rdfxml: one rdf:RDF element declaring xmlns:pN for every N, then one rdf:Description per
// prefix whose property element is pN:name. Either way the graph has one triple per prefix.
// Prints one line to standard output:
//   subjects=<n> triples=<n> blank_introductions=0 blank_statements=0 bytes=<n>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

int main(int Argc, char** Argv)
{
    const std::string Format = Argc > 1 ? Argv[1] : "";
    if (Argc < 4 || (Format != "ttl" && Format != "rdfxml")) {
        std::cerr << "usage: bench_prefixgen ttl|rdfxml <out-file> <prefixes>\n";
        return 2;
    }
    const long long Count = std::atoll(Argv[3]);
    if (Count <= 0) {
        std::cerr << "bench_prefixgen: give a prefix count\n";
        return 2;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> File(std::fopen(Argv[2], "wb"), &std::fclose);
    if (!File) {
        std::perror(Argv[2]);
        return 1;
    }
    std::FILE* Out = File.get();
    const char* Ns = "http://example.org/vocabulary/";
    if (Format == "ttl") {
        for (long long I = 0; I < Count; ++I)
            std::fprintf(Out, "@prefix p%lld: <%s%lld/> .\n", I, Ns, I);
        for (long long I = 0; I < Count; ++I)
            std::fprintf(Out, "p%lld:s%lld p%lld:name \"v%lld\" .\n", I, I, I, I);
    } else {
        std::fprintf(Out, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"");
        for (long long I = 0; I < Count; ++I)
            std::fprintf(Out, "\n    xmlns:p%lld=\"%s%lld/\"", I, Ns, I);
        std::fprintf(Out, ">\n");
        for (long long I = 0; I < Count; ++I)
            std::fprintf(Out,
                         "  <rdf:Description rdf:about=\"http://example.org/s%lld\"><p%lld:name>v%lld</p%lld:name>"
                         "</rdf:Description>\n",
                         I, I, I, I);
        std::fprintf(Out, "</rdf:RDF>\n");
    }
    const long Bytes = std::ftell(Out);
    if (std::ferror(Out) || Bytes < 0 || std::fclose(File.release()) != 0) {
        std::perror(Argv[2]);
        return 1;
    }
    std::printf("subjects=%lld triples=%lld blank_introductions=0 blank_statements=0 bytes=%ld\n", Count, Count, Bytes);
    return 0;
}
