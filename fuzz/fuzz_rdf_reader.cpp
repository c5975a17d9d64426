// Bytes -> a file with the extension of one RDF format -> the RDF reader in both data modes ->
// every row and field read. Bad input may raise EQuillError (the message the user sees); any
// other exception, a crash, a hang or a sanitizer report is a defect.
// QUILL_FUZZ_FILE names the file and so the format ("input.ttl", "input.nq" ...).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/UFuzzSupport.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "rdf/URdfFileStructCache.h"
#include "rdf/URdfReader.h"

#ifndef QUILL_FUZZ_FILE
#error "QUILL_FUZZ_FILE must name the input file, e.g. \"input.ttl\""
#endif

namespace {

void ReadAllRows(const std::string& FileName, const char* Mode)
{
    using namespace quill;
    TRdfReader Reader;
    Reader.SetFileName(FileName);
    Reader.SetDataMode(RdfDataModeFromText(Mode));
    Reader.Open();
    if (!Reader.IsRecordCountUnknown() && Reader.GetRecordCount() > 0)
        Reader.GotoIndex(1);
    std::string Value;
    while (Reader.HasNext() && (Reader.IsRecordCountUnknown() || Reader.GetRecNo() <= Reader.GetRecordCount())) {
        for (int32_t i = 0; i < Reader.GetFieldCount(); ++i) {
            Reader.GetFieldName(i, Value);
            Reader.GetFieldValue(i, Value);
        }
        Reader.Next();
    }
    Reader.Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    using namespace quill;
    const std::string FileName = fuzz::WriteInput(QUILL_FUZZ_FILE, Data, Size);
    for (const char* Mode : {"S-P-O", "Relational"}) {
        // The cache keys on the file's name; every input is a new file.
        TRdfFileStructCache::Clear();
        try {
            ReadAllRows(FileName, Mode);
        } catch (const EQuillError&) {
        }
    }
    TRdfFileStructCache::Clear();
    return 0;
}
