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

void TRdfDataQuery::Open(TSqliteStatement Statement)
{
    Close();
    FStatement = std::move(Statement);
    FHasRow = FStatement.Step();
}

void TRdfDataQuery::Close()
{
    FHasRow = false;
    // Finalising the statement ends its read of the tables before they are changed.
    FStatement = TSqliteStatement();
}

void TRdfDataQuery::Next()
{
    if (FHasRow)
        FHasRow = FStatement.Step();
}

void TRdfDataQuery::ReadValues(std::vector<std::string>& Values) const
{
    Values.clear();
    if (!FHasRow)
        return;
    const int Count = FStatement.ColumnCount();
    Values.reserve(static_cast<std::size_t>(Count));
    for (int i = 0; i < Count; ++i)
        Values.emplace_back(FStatement.ColumnTextView(i));
}

int32_t QueryCount(TSqliteStatement& Statement)
{
    if (!Statement.Step())
        return 0;
    const long long N = StrToIntDef(Statement.ColumnText(0), 0);
    if (N < 0)
        return 0;
    return N > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(N);
}

} // namespace quill
