/*
 * Builds the Oracle forms of the SQL pieces the generic helper asks for: quoted names, a MERGE ...
 * USING dual upsert, conversion function names, ROWNUM row limits and to_char display expressions.
 * Name quoting is shared through QuoteName, which GetMergeSQL and both to_char builders call. The
 * other checks look only at their inputs or at the environment: whether the SQL*Loader executable
 * sits under ORACLE_HOME and whether a query contains PIVOT or UNPIVOT.
 */
#include "db/oracle/UOracleDBHelper.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/UStrings.h"

namespace quill {

std::string TOracleDBHelper::QuoteName(const std::string& Name) const
{
    return QuoteIdentifier(Name);
}

void TOracleDBHelper::GetMergeSQL(const std::string& Schema, const std::string& Table, std::string& SQL,
                                  const std::vector<std::string>& Values, const std::vector<std::string>& FieldNames,
                                  const std::string& KeyField) const
{
    const std::string QuotedTable = QuoteTableName(Schema, Table);
    const std::size_t Key = KeyIndex(FieldNames, KeyField, QuotedTable);
    std::string InsertColumns, InsertValues, UpdateList;
    for (std::size_t i = 0; i < FieldNames.size(); ++i) {
        const std::string Quoted = QuoteName(FieldNames[i]);
        // A field without a value gets empty text, so the column still takes its slot in the
        // INSERT and SET lists.
        const std::string& Value = i < Values.size() ? Values[i] : std::string();
        if (i > 0) {
            InsertColumns += ',';
            InsertValues += ',';
        }
        InsertColumns += Quoted;
        InsertValues += Value;
        // The key column is the ON condition, so it is left out of UPDATE SET. With FieldNames
        // {ID, NAME}, Values {1, 'x'} and key ID this gives MERGE INTO T USING dual ON ("ID"=1),
        // then UPDATE SET "NAME"='x', then INSERT ("ID","NAME") VALUES (1,'x').
        if (i != Key) {
            if (!UpdateList.empty())
                UpdateList += ',';
            UpdateList += Quoted + "=" + Value;
        }
    }
    const std::string& KeyValue = Key < Values.size() ? Values[Key] : std::string();
    // The values are pasted into the text as given, with no quoting added here.
    SQL = "MERGE INTO " + QuotedTable + " USING dual ON (" + QuoteName(FieldNames[Key]) + "=" + KeyValue + ")\n";
    if (!UpdateList.empty())
        SQL += "WHEN MATCHED THEN UPDATE SET " + UpdateList + "\n";
    SQL += "WHEN NOT MATCHED THEN INSERT (" + InsertColumns + ")\nVALUES (" + InsertValues + ")";
}

std::string TOracleDBHelper::GetStringToDateFunction(TFieldType FieldType) const
{
    switch (FieldType) {
    // Oracle DATE holds a time of day as well, so date, time and date-time fields all use to_date.
    // Types without a mapping give empty text.
    case ftDate:
    case ftTime:
    case ftDateTime: return "to_date";
    case ftTimeStamp: return "to_timestamp";
    case ftTimeStampOffset: return "to_timestamp_tz";
    default: return std::string();
    }
}

std::string TOracleDBHelper::AddRowLimit(const std::string& SQL, int Count) const
{
    // The search runs on the lower-cased text, so "WHERE" counts as well. Any occurrence causes
    // wrapping: "select * from T where A=1" with 5 becomes "select * from (select * from T where
    // A=1) where ROWNUM <= 5".
    if (LowerCase(SQL).find("where") == std::string::npos)
        return SQL + " where ROWNUM <= " + std::to_string(Count);
    return "select * from (" + SQL + ") where ROWNUM <= " + std::to_string(Count);
}

std::string TOracleDBHelper::GetDateToCharExpr(const std::string& Field, const std::string& Format) const
{
    const std::string Quoted = QuoteName(Field);
    // An empty format or "default" in any case leaves the column as it is.
    if (Format.empty() || LowerCase(Format) == "default")
        return Quoted;
    // The quoted name is repeated as an alias so the result column keeps its name:
    // to_char("D",'YYYY') "D".
    return "to_char(" + Quoted + ",'" + Format + "') " + Quoted;
}

std::string TOracleDBHelper::GetNumberToCharExpr(const std::string& Field, const std::string& Format) const
{
    const std::string Quoted = QuoteName(Field);
    if (Format.empty())
        return Quoted;
    // ltrim removes the leading blank that to_char keeps for the sign of a number.
    return "ltrim(to_char(" + Quoted + ",'" + Format + "')) " + Quoted;
}

bool TOracleDBHelper::IsLoaderUsable(const TNameValueList& ConnectionOptions) const
{
    // Only a Direct option equal to "false", in any case, allows the loader. WriteToConnection
    // sets Direct to "True" for a host:port:SID address.
    return IsSqlLoaderInstalled() && LowerCase(ConnectionOptions.Value("Direct")) == "false";
}

bool TOracleDBHelper::CanCountRecords(const std::string& SQL) const
{
    const std::string Lower = LowerCase(SQL);
    return Lower.find(" pivot") == std::string::npos && Lower.find(" unpivot") == std::string::npos;
}

bool IsSqlLoaderInstalled()
{
    const char* Home = std::getenv("ORACLE_HOME");
    // An unset or empty ORACLE_HOME means no loader.
    if (Home == nullptr || *Home == '\0')
        return false;
    std::error_code Ec;
    // The error_code overload makes a missing or unreadable path give false instead of throwing.
    return std::filesystem::is_regular_file(std::filesystem::path(Home) / "bin" / "sqlldr", Ec);
}

} // namespace quill
