/*
 * Supplies the portable defaults of the dialect helper and ReadTruth. QuoteTableName and
 * QuoteNameList build on the virtual QuoteName, so a kind's override changes them too.
 * GetUpdateThenInsertSQL composes a two-statement upsert from quoted names and caller-given value
 * expressions once KeyIndex has found the key.
 */
#include "db/UDBHelper.h"

#include <cstdlib>

#include "db/UDBText.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill {

// The text is trimmed; "true" or "false" in any case and empty text are read directly, otherwise
// the whole text must be a number, nonzero meaning true: " 1 " and "2.5" read true, "0.0", "yes"
// and "1x" read false.
bool ReadTruth(std::string_view Text)
{
    const std::string T = Trim(Text);
    if (SameText(T, "true"))
        return true;
    if (SameText(T, "false") || T.empty())
        return false;
    char* End = nullptr;
    const double Value = std::strtod(T.c_str(), &End);
    if (End == T.c_str() || *End != '\0')
        return false;
    return Value != 0;
}

bool TDBHelper::IsQuotedIdentifier(const std::string& Name)
{
    // Needs at least one character between the quotes, so "" alone is not a quoted identifier.
    if (Name.size() < 3 || Name.front() != '"' || Name.back() != '"')
        return false;
    for (std::size_t i = 1; i + 1 < Name.size(); ++i) {
        if (Name[i] != '"')
            continue;
        // An inner quote must be followed by a second one that is not the closing quote; "a"b"
        // fails here because b follows the first inner quote.
        if (i + 2 >= Name.size() || Name[i + 1] != '"')
            return false;
        ++i;
    }
    return true;
}

std::string TDBHelper::QuoteIdentifier(const std::string& Name)
{
    if (IsQuotedIdentifier(Name))
        return Name;
    return "\"" + StringReplaceAll(Name, "\"", "\"\"") + "\"";
}

std::string TDBHelper::QuoteString(const std::string& Text) const
{
    return StringReplaceAll(Text, "'", "''");
}

std::string TDBHelper::GetParamExpr(const std::string& ParamName, const std::string& /*DBType*/) const
{
    return ":" + ParamName;
}

std::string TDBHelper::GetLobParamExpr(const std::string& ParamName, const std::string& /*DBType*/) const
{
    return ":" + ParamName;
}

std::string TDBHelper::GetStringToDateFunction(TFieldType /*FieldType*/) const
{
    // A kind that needs the function must override this, otherwise the call raises; kinds that do
    // not need it get an empty text.
    if (NeedStringToDateFunction())
        throw EQuillError("Class: " + ClassName() + " Should implement GetStringToDateFunction");
    return std::string();
}

std::string TDBHelper::AddRowLimit(const std::string& SQL, int /*Count*/) const
{
    return SQL;
}

std::string TDBHelper::GetDateToCharExpr(const std::string& Field, const std::string& /*Format*/) const
{
    return QuoteName(Field);
}

std::string TDBHelper::GetNumberToCharExpr(const std::string& Field, const std::string& /*Format*/) const
{
    return QuoteName(Field);
}

bool TDBHelper::IsLoaderUsable(const TNameValueList& /*ConnectionOptions*/) const
{
    return false;
}

bool TDBHelper::CanCountRecords(const std::string& /*SQL*/) const
{
    return true;
}

std::string TDBHelper::QuoteTableName(const std::string& Schema, const std::string& Table) const
{
    std::string Result = QuoteName(Trim(Table));
    const std::string S = Trim(Schema);
    // The schema is dropped when it is blank after trimming or when the kind has no schemas.
    if (!S.empty() && UsesSchemas())
        Result = QuoteName(S) + "." + Result;
    return Result;
}

std::string TDBHelper::QuoteNameList(const std::vector<std::string>& List) const
{
    std::string Result;
    for (std::size_t i = 0; i < List.size(); ++i) {
        if (i > 0)
            Result += ',';
        Result += QuoteName(List[i]);
    }
    return Result;
}

void TDBHelper::GetUpdateThenInsertSQL(const std::string& Schema, const std::string& Table, std::string& SQL,
                                       const std::vector<std::string>& Values,
                                       const std::vector<std::string>& FieldNames, const std::string& KeyField) const
{
    const std::string QuotedTable = QuoteTableName(Schema, Table);
    // Found before any SQL is built, so a missing key raises and SQL is left untouched.
    const std::size_t Key = KeyIndex(FieldNames, KeyField, QuotedTable);
    // Positions past the end of Values read as empty text.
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
    // With the key as the only field there is nothing to update, so only the INSERT is written.
    // Fields ID, NAME with key ID and values :ID, :NAME give UPDATE "T" SET "NAME"=:NAME WHERE
    // "ID"=:ID; followed by the INSERT.
    if (!UpdateList.empty())
        SQL = "UPDATE " + QuotedTable + " SET " + UpdateList + "\nWHERE " + KeyCondition + ";\n";
    SQL += "INSERT INTO " + QuotedTable + " (" + InsertColumns + ")\nSELECT " + InsertValues +
           "\nWHERE NOT EXISTS (SELECT 1 FROM " + QuotedTable + " WHERE " + KeyCondition + ")";
}

std::size_t TDBHelper::KeyIndex(const std::vector<std::string>& FieldNames, const std::string& KeyField,
                                const std::string& Table)
{
    for (std::size_t i = 0; i < FieldNames.size(); ++i)
        if (SameText(FieldNames[i], KeyField))
            return i;
    throw EQuillError("The key column \"" + KeyField + "\" is not one of the columns written to " + Table +
                      "; choose a key among them.");
}

} // namespace quill
