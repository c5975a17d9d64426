#include "rdf/ULineRdfLoader.h"

#include <limits>

#include "rdf/UTripleTable.h"
#include "text/UBlockTextReader.h"
#include "text/UFileLineCountCache.h"
#include "text/UStrUtils.h"

namespace quill {

TLineRdfLoader::TLineRdfLoader(std::string FileName, bool Quads)
    : TRdfLoader(std::move(FileName)), FReader(std::make_unique<TBlockTextReader>()), FParser(Quads, FFileName)
{
    FReader->Open(FFileName);
    FReader->SetEncodingName("UTF-8");
}

TLineRdfLoader::~TLineRdfLoader() = default;

void TLineRdfLoader::Load()
{
    int64_t Lines = TFileLineCountCache::GetLineCount(FFileName);
    FRecordCount = static_cast<int32_t>(std::min<int64_t>(Lines, std::numeric_limits<int32_t>::max()));
    FSkipped.Clear();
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
    StartPass();
    LoadNext();
}

void TLineRdfLoader::LoadLines(bool All)
{
    int32_t DataLines = 0;
    while ((All || DataLines < ChunkSize) && FReader->HasNext()) {
        FReader->Next();
        const std::string& Line = FReader->Line();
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
    if (!FReader->HasNext())
        FSkipped.LogSummary(FFileName);
}

} // namespace quill
