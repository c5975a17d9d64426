/*
 * Decides whether a query's rows can be edited in place and writes the statement that stores an
 * edit. AnalyseEditTarget runs before the query. ParseSingleTableSelect, helped by TopLevel and
 * HasWord, checks the text is one plain select from one table. The catalog, reached through Conn,
 * then confirms the table and gives its columns and primary key, and for a keyless SQLite or
 * Oracle table the query is rewritten to read the row id first. CheckEditTargetColumns must then
 * get the field names of that rewritten query. BuildEditUpdateSQL writes one update per edited
 * column, with the key values as parameters.
 */
#include "db/USqlEditTarget.h"

#include <algorithm>
#include <cctype>

#include "db/UDBConnection.h"
#include "db/UDBHelper.h"
#include "platform/UStrings.h"

namespace quill {

namespace {

// The result name of the added row id column; it becomes Target.RowIdColumn, which makes
// CheckEditTargetColumns skip the first field and BuildEditUpdateSQL write the key unquoted.
const char* const RowIdAlias = "quill_rowid";

bool IsSpace(char C)
{
    return static_cast<unsigned char>(C) <= ' ';
}

// The text with quoted parts and parenthesised parts blanked, so that keywords are found only at
// the top level of the statement; lower-cased.
std::string TopLevel(const std::string& Sql)
{
    std::string Out = LowerCase(Sql);
    int Depth = 0;
    for (std::size_t i = 0; i < Out.size(); ++i) {
        const char C = Out[i];
        if (C == '\'' || C == '"') {
            // Only the inside of a quote is blanked, and characters are overwritten, never
            // removed, so positions found in the result serve unchanged as positions in Sql; an
            // unclosed quote blanks to the end.
            std::size_t End = i + 1;
            while (End < Out.size() && Out[End] != C)
                ++End;
            for (std::size_t k = i + 1; k < End && k < Out.size(); ++k)
                Out[k] = ' ';
            i = End;
            continue;
        }
        // Parentheses stay but their content is blanked, so in "select a from t where x in (select
        // b from u)" the inner "select" and "from" are not seen; a surplus ")" leaves Depth at 0.
        if (C == '(')
            ++Depth;
        else if (C == ')')
            Depth = std::max(0, Depth - 1);
        else if (Depth > 0)
            Out[i] = ' ';
    }
    return Out;
}

bool HasWord(const std::string& Top, const char* Word)
{
    const std::string W(Word);
    std::size_t At = 0;
    while ((At = Top.find(W, At)) != std::string::npos) {
        // Only a whole word counts: a letter, digit or "_" on either side rejects the match, so
        // "order" inside "border" is not found.
        const bool Before = At == 0 || (!std::isalnum(static_cast<unsigned char>(Top[At - 1])) && Top[At - 1] != '_');
        const std::size_t End = At + W.size();
        const bool After = End >= Top.size() ||
                           (!std::isalnum(static_cast<unsigned char>(Top[End])) && Top[End] != '_');
        if (Before && After)
            return true;
        At = End;
    }
    return false;
}

// One identifier as the catalog names it: quoted names exactly, unquoted ones folded.
std::string CatalogName(const std::string& Part, const std::string& ProviderName)
{
    // Quotes dropped and "" turned into one quote, case kept: "My""Tab" gives My"Tab.
    if (Part.size() >= 2 && Part.front() == '"' && Part.back() == '"') {
        std::string Inner = Part.substr(1, Part.size() - 2);
        std::string Out;
        for (std::size_t i = 0; i < Inner.size(); ++i) {
            Out += Inner[i];
            if (Inner[i] == '"' && i + 1 < Inner.size() && Inner[i + 1] == '"')
                ++i;
        }
        return Out;
    }
    // Unquoted names are folded as the catalog stores them: upper case for Oracle, lower case for
    // PostgreSQL, as written for any other provider.
    if (ProviderName == "Oracle")
        return UpperCase(Part);
    if (ProviderName == "PostgreSQL")
        return LowerCase(Part);
    return Part;
}

} // namespace

bool ParseSingleTableSelect(const std::string& Sql, const std::string& ProviderName, std::string& Schema,
                            std::string& Table, std::string& SelectList, std::string& TableText)
{
    const std::string Top = TopLevel(Sql);
    std::size_t i = 0;
    while (i < Top.size() && IsSpace(Top[i]))
        ++i;
    if (Top.compare(i, 6, "select") != 0 || (i + 6 < Top.size() && !IsSpace(Top[i + 6])))
        return false;
    // Any of these words at the top level makes the result read-only, even when it names a column;
    // inside quotes or parentheses they were blanked and do not count.
    for (const char* Word : {"distinct", "unique", "group", "having", "union", "intersect", "except", "minus", "join",
                             "connect", "pivot", "unpivot", "into", "for"})
        if (HasWord(Top, Word))
            return false;
    // " from " at the top level
    std::size_t From = std::string::npos;
    // The first "from" after "select" with a space of any kind on each side ends the select list;
    // a "from" ending the text has no table after it and is not taken.
    for (std::size_t At = i + 6; (At = Top.find("from", At)) != std::string::npos; At += 4) {
        if (IsSpace(Top[At - 1]) && At + 4 < Top.size() && IsSpace(Top[At + 4])) {
            From = At;
            break;
        }
    }
    if (From == std::string::npos)
        return false;
    // Cut from Sql, not Top, so the list keeps its case and quoted text.
    SelectList = Trim(Sql.substr(i + 6, From - i - 6));
    if (SelectList.empty())
        return false;
    // the table: identifiers joined by ".", each plain or quoted
    std::size_t p = From + 4;
    while (p < Sql.size() && IsSpace(Sql[p]))
        ++p;
    const std::size_t TableStart = p;
    std::vector<std::string> Parts;
    while (p < Sql.size()) {
        std::string Part;
        if (Sql[p] == '"') {
            std::size_t End = p + 1;
            while (End < Sql.size()) {
                // The name is read from Sql, since Top has quoted names blanked; "" is stepped
                // over as a pair, and a quoted name with no closing quote makes the text not
                // editable.
                if (Sql[End] == '"' && (End + 1 >= Sql.size() || Sql[End + 1] != '"'))
                    break;
                End += Sql[End] == '"' ? 2u : 1u;
            }
            if (End >= Sql.size())
                return false;
            Part = Sql.substr(p, End + 1 - p);
            p = End + 1;
        } else {
            std::size_t End = p;
            while (End < Sql.size() &&
                   (std::isalnum(static_cast<unsigned char>(Sql[End])) || Sql[End] == '_' || Sql[End] == '$' ||
                    Sql[End] == '#' || static_cast<unsigned char>(Sql[End]) >= 0x80))
                ++End;
            // No identifier here, as with "(select ..." or a bind variable, means the source is no
            // plain table name.
            if (End == p)
                return false;
            Part = Sql.substr(p, End - p);
            p = End;
        }
        Parts.push_back(CatalogName(Part, ProviderName));
        // Parts are joined by "." with no blanks around it; "hr.emp" gives two parts, while
        // "db.hr.emp" gives three and is refused below.
        if (p < Sql.size() && Sql[p] == '.') {
            ++p;
            continue;
        }
        break;
    }
    if (Parts.empty() || Parts.size() > 2)
        return false;
    TableText = Sql.substr(TableStart, p - TableStart);
    // what may follow the table: nothing, or a filter, an order or a limit (no alias, no second
    // table)
    std::string Rest = Trim(Top.substr(p));
    if (!Rest.empty() && Rest.back() == ';')
        Rest = Trim(Rest.substr(0, Rest.size() - 1));
    if (!Rest.empty()) {
        bool Known = false;
        for (const char* Start : {"where", "order", "limit", "offset", "fetch"})
            if (Rest.compare(0, std::string(Start).size(), Start) == 0 &&
                (Rest.size() == std::string(Start).size() || IsSpace(Rest[std::string(Start).size()])))
                Known = true;
        if (!Known)
            return false;
    }
    Table = Parts.back();
    Schema = Parts.size() == 2 ? Parts.front() : std::string();
    return true;
}

TSqlEditTarget AnalyseEditTarget(TDBConnection& Conn, std::string& Sql)
{
    TSqlEditTarget Target;
    std::string SelectList, TableText;
    if (!ParseSingleTableSelect(Sql, Conn.ProviderName(), Target.Schema, Target.Table, SelectList, TableText)) {
        Target.Reason = "The result is read-only: only a plain select from one table can be edited.";
        return Target;
    }
    // The table must be among the names the catalog lists as "TABLE" in that schema, compared
    // without regard to case.
    const std::vector<std::string> Tables = Conn.GetTableNames(Target.Schema, "TABLE");
    if (std::none_of(Tables.begin(), Tables.end(), [&](const std::string& T) { return SameText(T, Target.Table); })) {
        Target.Reason = "The result is read-only: " + Target.Table + " is not a table.";
        return Target;
    }
    for (const TDBColumnInfo& Column : Conn.GetColumns(Target.Schema, Target.Table)) {
        Target.TableColumns.push_back(Column.Name);
        if (Column.PrimaryKey)
            Target.KeyColumns.push_back(Column.Name);
    }
    if (!Target.KeyColumns.empty()) {
        Target.Editable = true;
        return Target;
    }
    const std::string& Provider = Conn.ProviderName();
    // Only SQLite and Oracle get the row id fallback; any other keyless table stays read-only.
    if (Provider != "SQLite" && Provider != "Oracle") {
        Target.Reason = "The result is read-only: the table " + Target.Table + " has no primary key.";
        return Target;
    }
    // rows are found again by their row id, read as the first column
    const std::string RowId = Provider == "Oracle" ? "ROWID" : "rowid";
    // Example: "select * from emp" on Oracle becomes "select emp.ROWID quill_rowid, emp.* from
    // emp"; a bare "*" is qualified so it can follow another column.
    const std::size_t ListAt = Sql.find(SelectList);
    const std::string List = SelectList == "*" ? TableText + ".*" : SelectList;
    Sql = Sql.substr(0, ListAt) + TableText + "." + RowId + " " + RowIdAlias + ", " + List +
          Sql.substr(ListAt + SelectList.size());
    // The key is the pseudo-column itself, ROWID or rowid, while RowIdColumn is the name it has in
    // the result.
    Target.KeyColumns = {RowId};
    Target.RowIdColumn = RowIdAlias;
    Target.Editable = true;
    return Target;
}

void CheckEditTargetColumns(TSqlEditTarget& Target, const std::vector<std::string>& FieldNames)
{
    if (!Target.Editable)
        return;
    const std::vector<std::string>& TableColumns = Target.TableColumns;
    auto InTable = [&](const std::string& Name) {
        return std::any_of(TableColumns.begin(), TableColumns.end(),
                           [&](const std::string& C) { return SameText(C, Name); });
    };
    // With a row id the first field is the added column and is skipped. Fields are matched to
    // table columns without regard to case, so a computed or renamed column makes the result
    // read-only.
    for (std::size_t i = Target.RowIdColumn.empty() ? 0 : 1; i < FieldNames.size(); ++i)
        if (!InTable(FieldNames[i])) {
            Target.Editable = false;
            Target.Reason = "The result is read-only: its column " + FieldNames[i] + " is not a column of " +
                            Target.Table + ".";
            return;
        }
    // The row id is the first field by construction, so only primary key columns need to be looked
    // for.
    if (!Target.RowIdColumn.empty())
        return;
    for (const std::string& Key : Target.KeyColumns)
        if (std::none_of(FieldNames.begin(), FieldNames.end(),
                         [&](const std::string& F) { return SameText(F, Key); })) {
            Target.Editable = false;
            Target.Reason = "The result is read-only: it lacks the key column " + Key + " of " + Target.Table + ".";
            return;
        }
}

std::string BuildEditUpdateSQL(const TSqlEditTarget& Target, const TDBHelper& Helper, const std::string& Column)
{
    std::string Sql = "update " + Helper.QuoteTableName(Target.Schema, Target.Table) + " set " +
                      Helper.QuoteName(Column) + " = :v where ";
    for (std::size_t k = 0; k < Target.KeyColumns.size(); ++k) {
        if (k > 0)
            Sql += " and ";
        const std::string& Key = Target.KeyColumns[k];
        // The row id name is written as it is, not through QuoteName. Keys ID and REV give "...
        // where ID = :k0 and REV = :k1", so key values are bound in KeyColumns order.
        Sql += (Target.RowIdColumn.empty() ? Helper.QuoteName(Key) : Key) + " = :k" + std::to_string(k);
    }
    return Sql;
}

} // namespace quill
