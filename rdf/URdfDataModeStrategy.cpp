/*
 * Implements the mode name conversions, the row-by-row data query over a TRdfRowSource, and
 * clamping of counts to int32. The HasRow flag gates every access to the source: Next and
 * ReadValues touch it only while a row is current, so a closed or exhausted query reads nothing.
 */
#include "rdf/URdfDataModeStrategy.h"

#include <limits>

#include "platform/UStrings.h"

namespace quill {

const char* RdfDataModeText(TRdfDataMode Mode)
{
    return Mode == TRdfDataMode::Relational ? "Relational" : "S-P-O";
}

TRdfDataMode RdfDataModeFromText(std::string_view Text)
{
    return SameText(std::string(Text), "Relational") ? TRdfDataMode::Relational : TRdfDataMode::SPO;
}

void TRdfDataQuery::Open(std::unique_ptr<TRdfRowSource> Source)
{
    Close();
    FSource = std::move(Source);
    // A null source opens as an empty query rather than failing.
    FHasRow = FSource && FSource->Step();
}

void TRdfDataQuery::Close()
{
    FHasRow = false;
    FSource.reset();
}

void TRdfDataQuery::Next()
{
    if (FHasRow)
        FHasRow = FSource->Step();
}

void TRdfDataQuery::ReadValues(std::vector<std::string>& Values) const
{
    if (!FHasRow) {
        Values.clear();
        return;
    }
    FSource->Read(Values);
}

int32_t ClampCount(std::size_t Count)
{
    return Count > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                                 : static_cast<int32_t>(Count);
}

} // namespace quill
