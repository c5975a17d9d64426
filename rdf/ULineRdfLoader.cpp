#include "rdf/ULineRdfLoader.h"

#include <limits>

#include "rdf/UTripleTable.h"
#include "text/UBlockTextReader.h"
#include "text/UEncoding.h"
#include "text/UFileLineCountCache.h"
#include "text/UStrUtils.h"

namespace quill {

TLineRdfLoader::TLineRdfLoader(std::string FileName, bool Quads)
    : TRdfLoader(std::move(FileName)), FReader(std::make_unique<TBlockTextReader>()), FParser(Quads, FFileName)
{
    FReader->Open(FFileName);
    // UTF-8 unless a byte-order mark names UTF-16 (the mark itself never reaches a line).
    const std::string Encoding = EncodingOfBom(ReadFileBom(FFileName));
    FReader->SetEncodingName(Encoding.empty() ? std::string(EncUtf8) : Encoding);
    // A NUL byte is a broken statement, not the end of the file.
    FReader->SetKeepNul(true);
}

TLineRdfLoader::~TLineRdfLoader() = default;

void TLineRdfLoader::Load()
{
    int64_t Lines = TFileLineCountCache::GetLineCount(FFileName);
    FRecordCount = static_cast<int32_t>(std::min<int64_t>(Lines, std::numeric_limits<int32_t>::max()));
    FSkipped.Clear();
    FDecodingLogged = false;
    StartPass();
    LoadLines(FLoadAll);
}

bool TLineRdfLoader::HasNext()
{
    return FReader->HasNext();
}

void TLineRdfLoader::LoadNext()
{
    FTable->Clear();
    LoadLines(false);
}

void TLineRdfLoader::Reset()
{
    FReader->Reset();
    FSkipped.Clear();
    FDecodingLogged = false;
    StartPass();
    LoadNext();
}

void TLineRdfLoader::LoadLines(bool All)
{
    int32_t DataLines = 0;
    while ((All || DataLines < ChunkSize) && FReader->HasNext()) {
        const std::string_view Line = FReader->NextView();
        if (const std::size_t Nul = Line.find('\0'); Nul != std::string::npos) {
            // Even in a comment: a NUL byte is no text, and the line may have lost its end.
            ++DataLines;
            FSkipped.Add(FReader->LineNo(), FFileName + ":" + std::to_string(FReader->LineNo()) + ":" +
                                                std::to_string(Nul + 1) + ": NUL byte in the line");
            continue;
        }
        std::string_view Trimmed = TrimView(Line);
        if (Trimmed.empty() || Trimmed.front() == '#')
            continue;
        ++DataLines;
        if (!FParser.ParseLine(Line, FReader->LineNo(), *this))
            FSkipped.Add(FReader->LineNo(), FParser.ErrorMessage());
    }
    if (!FReader->HasNext())
        EndPass();
    FTable->Flush();
    if (!FReader->HasNext()) {
        FSkipped.LogSummary(FFileName);
        if (!FDecodingLogged) {
            FDecodingLogged = true;
            LogInvalidUtf8(FFileName, FReader->InvalidUtf8Bytes());
        }
    }
}

} // namespace quill
