/*
 * Helpers of the database layer: name-based field lookup for any TDBQuery, built on its virtual
 * FieldCount, FieldName and AsText; a scanner that finds ":name" parameters in SQL while stepping
 * over quoted text and comments; a query wrapper that keeps its prepared statement alive as long
 * as it lives; and the test for large-object field types.
 */
#include "db/UDBConnection.h"

#include <cctype>

#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill {

void RaiseParamNotFound(const std::string& Name)
{
    throw EQuillError("Parameter '" + Name + "' not found");
}

std::vector<std::string> TDBQuery::FieldNames() const
{
    std::vector<std::string> Names;
    for (int i = 0; i < FieldCount(); ++i)
        Names.push_back(FieldName(i));
    return Names;
}

int TDBQuery::FieldIndex(const std::string& Name) const
{
    // Names compare with SameText and the first match wins; -1 when none matches, which FieldText
    // turns into an error.
    for (int i = 0; i < FieldCount(); ++i)
        if (SameText(FieldName(i), Name))
            return i;
    return -1;
}

std::string TDBQuery::FieldText(const std::string& Name) const
{
    const int Index = FieldIndex(Name);
    if (Index < 0)
        throw EQuillError("Field '" + Name + "' not found");
    return AsText(Index);
}

bool IsSqlParamNameChar(char C)
{
    return std::isalnum(static_cast<unsigned char>(C)) || C == '_' || C == '$' || C == '#' ||
           static_cast<unsigned char>(C) >= 0x80;
}

std::size_t SkipSqlQuoteOrComment(const std::string& SQL, std::size_t I)
{
    const std::size_t N = SQL.size();
    const char C = SQL[I];
    // For 'it''s' the first scan stops after 'it', and the next quote opens a run that ends after
    // s', so the doubled quote never ends the scan early.
    if (C == '\'' || C == '"') {
        // A doubled quote inside stays inside, so scanning to the next quote and going on from
        // there handles it as two adjacent quoted runs.
        const std::size_t End = SQL.find(C, I + 1);
        // An unterminated quote or comment runs to the end of the text, so nothing after it is
        // taken as a parameter.
        return End == std::string::npos ? N : End + 1;
    }
    if (C == '-' && I + 1 < N && SQL[I + 1] == '-') {
        const std::size_t End = SQL.find('\n', I);
        return End == std::string::npos ? N : End + 1;
    }
    if (C == '/' && I + 1 < N && SQL[I + 1] == '*') {
        const std::size_t End = SQL.find("*/", I + 2);
        return End == std::string::npos ? N : End + 2;
    }
    return I + 1;
}

std::vector<std::string> ParseSqlParamNames(const std::string& SQL, bool Distinct)
{
    std::vector<std::string> Names;
    const std::size_t n = SQL.size();
    std::size_t i = 0;
    while (i < n) {
        if (SQL[i] != ':') {
            i = SkipSqlQuoteOrComment(SQL, i);
            continue;
        }
        // A double colon and ":=" are not parameters; both characters are skipped.
        if (i + 1 < n && (SQL[i + 1] == ':' || SQL[i + 1] == '=')) {
            i += 2;
            continue;
        }
        std::size_t j = i + 1;
        while (j < n && IsSqlParamNameChar(SQL[j]))
            ++j;
        // A colon not followed by a name character adds nothing.
        if (j > i + 1) {
            std::string Name = SQL.substr(i + 1, j - i - 1);
            bool Seen = false;
            // With Distinct, names repeat case-insensitively: ":A" then ":a" gives one name, the
            // first spelling.
            if (Distinct)
                for (const auto& Existing : Names)
                    Seen = Seen || SameText(Existing, Name);
            if (!Seen)
                Names.push_back(std::move(Name));
        }
        i = j;
    }
    return Names;
}

namespace {

class TOwningQuery : public TDBQuery {
public:
    // The statement is taken along so that it lives as long as the query that reads from it.
    TOwningQuery(std::unique_ptr<TDBStatement> Stmt, std::unique_ptr<TDBQuery> Query)
        : FStmt(std::move(Stmt)), FQuery(std::move(Query))
    {
    }
    // The query goes before its statement.
    ~TOwningQuery() override { FQuery.reset(); }
    int FieldCount() const override { return FQuery->FieldCount(); }
    std::string FieldName(int Index) const override { return FQuery->FieldName(Index); }
    TFieldType FieldType(int Index) const override { return FQuery->FieldType(Index); }
    std::string FieldDBType(int Index) const override { return FQuery->FieldDBType(Index); }
    bool Fetch() override { return FQuery->Fetch(); }
    bool IsNull(int Index) const override { return FQuery->IsNull(Index); }
    std::string AsText(int Index) const override { return FQuery->AsText(Index); }

private:
    std::unique_ptr<TDBStatement> FStmt;
    std::unique_ptr<TDBQuery> FQuery;
};

} // namespace

std::unique_ptr<TDBQuery> MakeOwningQuery(std::unique_ptr<TDBStatement> Statement, std::unique_ptr<TDBQuery> Query)
{
    return std::make_unique<TOwningQuery>(std::move(Statement), std::move(Query));
}

bool IsLobFieldType(TFieldType Type)
{
    // Only these seven types count as large objects; every other type gives false.
    switch (Type) {
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftOraBlob:
    case ftOraClob:
    case ftWideMemo: return true;
    default: return false;
    }
}

} // namespace quill
