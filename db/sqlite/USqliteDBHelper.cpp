/*
 * Gives the Sqlite dialect its name quoting, merge statement and row limit, by passing to shared
 * helpers or appending text.
 */
#include "db/sqlite/USqliteDBHelper.h"

#include "platform/UStrings.h"

namespace quill {

std::string TSqliteDBHelper::QuoteName(const std::string& Name) const
{
    return QuoteIdentifier(Name);
}

void TSqliteDBHelper::GetMergeSQL(const std::string& Schema, const std::string& Table, std::string& SQL,
                                  const std::vector<std::string>& Values, const std::vector<std::string>& FieldNames,
                                  const std::string& KeyField) const
{
    // The UPDATE-then-INSERT pair comes from GetUpdateThenInsertSQL; this kind only selects that
    // form.
    GetUpdateThenInsertSQL(Schema, Table, SQL, Values, FieldNames, KeyField);
}

std::string TSqliteDBHelper::AddRowLimit(const std::string& SQL, int Count) const
{
    // Appended at the very end: "select 1" with Count 10 becomes "select 1 LIMIT 10".
    return SQL + " LIMIT " + std::to_string(Count);
}

} // namespace quill
