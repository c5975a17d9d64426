#pragma once
// The driving code shared by the line-based loaders (N-Triples, N-Quads): the file is read line
// by line, every data line (not empty after trimming, not starting with "#") is parsed into one
// statement and handed to the concrete loader, which maps it onto t_spo rows. Chunks hold
// 1,000 data lines; a line that does not parse, or holds a NUL byte, is skipped and counted, not
// stored. The file is UTF-8 unless a byte-order mark names UTF-16.
#include <cstdint>
#include <memory>
#include <string>

#include "rdf/UNTriplesParser.h"
#include "rdf/URdfLoader.h"
#include "rdf/URdfTerm.h"

namespace quill {

class TBlockTextReader;

class TLineRdfLoader : public TRdfLoader, protected TRdfSink {
public:
    // Lines per chunk: large enough that the thread parsing the next chunk is started and
    // joined a hundred times for a million lines, not a thousand.
    static constexpr int32_t ChunkSize = 10000;

    // Opens the file (raises EInOutError when it cannot be opened) and reads it as UTF-8.
    TLineRdfLoader(std::string FileName, bool Quads);
    ~TLineRdfLoader() override;

    void Load() override;
    bool HasNext() override;
    void LoadNext() override;
    void Reset() override;

protected:
    // Called before the first line of each pass (Load and Reset).
    virtual void StartPass() {}
    // Called once the last line of a pass has been parsed, before the rows are flushed.
    virtual void EndPass() {}

    std::unique_ptr<TBlockTextReader> FReader;

private:
    // Parses data lines until the chunk is full (unless All) or the file ends.
    void LoadLines(bool All);

    TNTriplesParser FParser;
    bool FDecodingLogged = false; // the bytes read as Windows-1252 are logged once per pass
};

} // namespace quill
