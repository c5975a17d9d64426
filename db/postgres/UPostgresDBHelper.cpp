/*
 * Builds three pieces of Postgres SQL: the merge text comes from the base class's
 * update-then-insert statement, a row limit wraps the statement, and a date turns into text by
 * to_char.
 */
#include "db/postgres/UPostgresDBHelper.h"

#include "platform/UStrings.h"

namespace quill {

void TPostgresDBHelper::GetMergeSQL(const std::string& Schema, const std::string& Table, std::string& SQL,
                                    const std::vector<std::string>& Values, const std::vector<std::string>& FieldNames,
                                    const std::string& KeyField) const
{
    GetUpdateThenInsertSQL(Schema, Table, SQL, Values, FieldNames, KeyField);
}

std::string TPostgresDBHelper::AddRowLimit(const std::string& SQL, int Count) const
{
    // With Count 10, "select a from t order by a" becomes "SELECT * FROM (select a from t order by
    // a) AS quill_limited LIMIT 10"; Postgres requires an alias on a subquery in FROM.
    return "SELECT * FROM (" + SQL + ") AS quill_limited LIMIT " + std::to_string(Count);
}

std::string TPostgresDBHelper::GetDateToCharExpr(const std::string& Field, const std::string& Format) const
{
    return "to_char(" + QuoteName(Field) + ", '" + QuoteString(Format) + "')";
}

} // namespace quill
