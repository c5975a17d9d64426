#include "db/postgres/UPostgresDBHelper.h"

#include "platform/UStrings.h"

namespace quill {

void TPostgresDBHelper::GetMergeSQL(const std::string& Schema, const std::string& Table, std::string& SQL,
                                    const std::vector<std::string>& Values,
                                    const std::vector<std::string>& FieldNames, const std::string& KeyField) const
{
    const std::string QuotedTable = QuoteTableName(Schema, Table);
    const std::size_t Key = KeyIndex(FieldNames, KeyField, QuotedTable);
    auto ValueAt = [&Values](std::size_t i) { return i < Values.size() ? Values[i] : std::string(); };
    const std::string KeyCondition = QuoteName(FieldNames[Key]) + "=" + ValueAt(Key);
    std::string InsertColumns, InsertValues, UpdateList;
    for (std::size_t i = 0; i < FieldNames.size(); ++i) {
        const std::string Quoted = QuoteName(FieldNames[i]);
        if (i > 0) {
            InsertColumns += ',';
            InsertValues += ',';
        }
        InsertColumns += Quoted;
        InsertValues += ValueAt(i);
        if (i != Key) {
            if (!UpdateList.empty())
                UpdateList += ',';
            UpdateList += Quoted + "=" + ValueAt(i);
        }
    }
    SQL.clear();
    if (!UpdateList.empty())
        SQL = "UPDATE " + QuotedTable + " SET " + UpdateList + "\nWHERE " + KeyCondition + ";\n";
    SQL += "INSERT INTO " + QuotedTable + " (" + InsertColumns + ")\nSELECT " + InsertValues +
           "\nWHERE NOT EXISTS (SELECT 1 FROM " + QuotedTable + " WHERE " + KeyCondition + ")";
}

std::string TPostgresDBHelper::AddRowLimit(const std::string& SQL, int Count) const
{
    return "SELECT * FROM (" + SQL + ") AS quill_limited LIMIT " + std::to_string(Count);
}

std::string TPostgresDBHelper::GetDateToCharExpr(const std::string& Field, const std::string& Format) const
{
    return "to_char(" + QuoteName(Field) + ", '" + QuoteString(Format) + "')";
}

} // namespace quill
