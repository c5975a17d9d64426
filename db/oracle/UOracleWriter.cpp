/*
 * Chooses how the Oracle writer stores rows and implements the keyed MERGE executor it switches to
 * when the update key has no index. TOracleWriter::ChooseWriteType decides once per run and sets
 * FMergeBatches, which CreateExecutor then reads to build a TOracleKeyedBatchExecutor. That
 * executor's Prepare fixes the key column and rows per statement. ExecuteRows computes a key
 * identity per row, cuts the batch at repeated keys, and runs each piece through a cached prepared
 * MERGE, falling back to the inherited one-row statement when the server refuses it. The static
 * helpers build SQL and bind names without a connection.
 */
#include "db/oracle/UOracleWriter.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <unordered_set>

#include "db/UDBConnection.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "tables/UTableStruct.h"

namespace quill {

namespace {

// Index of the update key among the columns; Columns.size() when it is not one of them.
std::size_t KeyIndexOf(const std::vector<std::string>& Columns, const std::string& UpdateKey)
{
    // The key is trimmed and compared without regard to case, so " id " finds a column "ID"; an
    // empty key matches no column.
    const std::string Key = Trim(UpdateKey);
    for (std::size_t i = 0; i < Columns.size(); ++i)
        if (!Key.empty() && SameText(Columns[i], Key))
            return i;
    return Columns.size();
}

bool IsNameChar(char C)
{
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_' || C == '$' ||
           C == '#';
}

// The text of column Index's value expression before and after its parameter, so that the
// expression (a date conversion) can be written around another parameter. A text column
// bound as a large object takes its values as texts converted in the statement: a long value
// in a MERGE source cannot be bound as LONG data.
void SplitValueExpr(const TSqlCreator& Creator, std::size_t Index, std::string& Head, std::string& Tail)
{
    Head.clear();
    Tail.clear();
    if (IsMemoType(Creator.GetFieldType(static_cast<int>(Index)))) {
        Head = "TO_CLOB(";
        Tail = ")";
        return;
    }
    const std::string& Expr = Creator.GetValueExpr(static_cast<int>(Index));
    const std::string Param = ":" + Creator.GetParamName(static_cast<int>(Index));
    // An occurrence must end at a non-name character: with Param ":p1", the text ":p10" is skipped
    // and the search resumes one past At.
    for (std::size_t At = Expr.find(Param); At != std::string::npos; At = Expr.find(Param, At + 1)) {
        const std::size_t End = At + Param.size();
        if (End < Expr.size() && IsNameChar(Expr[End]))
            continue;
        // When no occurrence stands alone, Head and Tail stay empty and the parameter is written
        // bare.
        Head = Expr.substr(0, At);
        Tail = Expr.substr(End);
        return;
    }
}

// The type a MERGE parameter of a column is bound as.
TFieldType MergeParamType(TFieldType ColumnType)
{
    // Text large objects are bound as strings, matching the TO_CLOB(...) wrapper SplitValueExpr
    // writes around them.
    return IsMemoType(ColumnType) ? ftString : TDBWriteExecutor::ParamTypeOf(ColumnType);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TOracleWriter

TWriteType TOracleWriter::ChooseWriteType()
{
    // Reset on every call so that each early return below leaves the run unmerged.
    FMergeBatches = false;
    const TWriteType Type = ArrayOrRowWriteType();
    const std::optional<TLoadType> LoadType = GetLoadType();
    // Merging is only considered when the base choice is row by row, the table has no binary large
    // object and the load type is keyed; otherwise that choice stands.
    if (Type != TWriteType::OneByOne || FSqlCreator.HasBinaryLob() || !LoadType || !IsKeyedLoadType(*LoadType))
        return Type;
    const std::size_t Key = KeyIndexOf(GetFieldNames(), FTableStruct->UpdateKey());
    if (Key >= GetFieldNames().size())
        return Type; // preparing the statement says what is wrong with the key
    // An indexed key lets each one-row statement find its row directly, so the row-by-row writer
    // stays.
    if (KeyHasIndex())
        return Type;
    const TFieldType KeyType = FSqlCreator.GetFieldType(static_cast<int>(Key));
    // Only key types that KeyIdentity compares as the server does are merged; any other type would
    // cut statements at the wrong rows.
    if (!TOracleKeyedBatchExecutor::CanCompareKeys(KeyType)) {
        TLog::Logger().Info(std::string(LoadTypeName(FTableStruct->LoadType())) + " into " +
                            FSqlCreator.GetQuotedTableName() + ": no index on " + GetFieldNames()[Key] +
                            "; its values (" + FieldTypeName(KeyType) +
                            ") are compared by the server only, so the rows are written one by one.");
        return Type;
    }
    FMergeBatches = true;
    return TWriteType::BatchOperate;
}

bool TOracleWriter::KeyHasIndex()
{
    const std::string Key = Trim(FTableStruct->UpdateKey());
    try {
        // Only an index whose first column is the key counts; one holding the key in a later
        // position does not.
        for (const auto& Index : FConnection->GetIndexes(FTableStruct->SchemaName(), FTableStruct->TableName()))
            if (!Index.Columns.empty() && SameText(Index.Columns.front(), Key))
                return true;
        return false;
    } catch (const std::exception& E) {
        // Without an answer the statements per row stay, as they always worked.
        TLog::Logger().Debug(std::string("TOracleWriter.KeyHasIndex: ") + E.what());
        return true;
    }
}

std::unique_ptr<TDBWriteExecutor> TOracleWriter::CreateExecutor(TWriteType WriteType) const
{
    // FMergeBatches is set only by ChooseWriteType, so that call must come first for the merge
    // executor to be built.
    if (WriteType == TWriteType::BatchOperate && FMergeBatches)
        return std::make_unique<TOracleKeyedBatchExecutor>();
    return TUniDBWriter::CreateExecutor(WriteType);
}

void TOracleWriter::CheckBeforeWork()
{
    if (FTableStruct == nullptr)
        return;
    for (const auto& [Name, Type] : FTableStruct->FieldDBTypes().Items()) {
        // The test is an exact, case-sensitive match on the stored database type name.
        if (Type == "BFILE") {
            FAborted = true;
            throw EQuillError("BFILE is not supported now.");
        }
    }
}

// ---------------------------------------------------------------------------------------------
// TOracleKeyedBatchExecutor

bool TOracleKeyedBatchExecutor::CanCompareKeys(TFieldType KeyType)
{
    switch (KeyType) {
    case ftString:
    case ftWideString:
    case ftFixedChar:
    case ftFixedWideChar:
    case ftGuid:
    case ftFMTBcd: return true;
    default: return IsNumericType(KeyType);
    }
}

std::string TOracleKeyedBatchExecutor::KeyIdentity(TFieldType KeyType, const std::string& Value)
{
    // Oracle stores an empty text as NULL.
    if (Value.empty())
        return std::string();
    // Numbers go through double so that "1", "1.0" and "+1" give one identity: "n" followed by the
    // bytes of the double 1.0.
    if (IsNumericType(KeyType) || KeyType == ftFMTBcd) {
        // Equal numbers read as the same double; different ones may too, which only cuts early.
        const char* Begin = Value.data() + (Value[0] == '+' ? 1 : 0);
        const char* End = Value.data() + Value.size();
        double Number = 0;
        const auto [Ptr, Ec] = std::from_chars(Begin, End, Number);
        // A text that does not parse whole as a number, such as "12abc", falls through to the text
        // identity below.
        if (Ec == std::errc() && Ptr == End) {
            if (Number == 0)
                Number = 0; // -0 is 0
            // The "n" and "t" prefixes keep a number identity and a text identity from ever
            // matching each other.
            std::string Identity(1 + sizeof Number, 'n');
            std::memcpy(Identity.data() + 1, &Number, sizeof Number);
            return Identity;
        }
    }
    // A CHAR key is compared blank-padded, and a session may compare without regard to case.
    std::size_t Length = Value.size();
    // Only trailing blanks are stripped and the rest upper-cased: "ab " and "AB" both give "tAB".
    while (Length > 0 && Value[Length - 1] == ' ')
        --Length;
    return "t" + UpperCase(Value.substr(0, Length));
}

std::vector<std::size_t> TOracleKeyedBatchExecutor::CutAtRepeatedKeys(const std::vector<std::string>& Identities,
                                                                      std::size_t MaxRows)
{
    // A MaxRows of 0 is treated as 1, so every statement holds at least one row.
    MaxRows = std::max<std::size_t>(MaxRows, 1);
    std::vector<std::size_t> Lengths;
    std::unordered_set<std::string> Seen;
    std::size_t Length = 0;
    for (const auto& Identity : Identities) {
        // Example with MaxRows 3 and identities A, B, A, C, D, E: the second A cuts after 2, E
        // cuts after 3, and the last piece holds 1, giving [2, 3, 1].
        if (Length == MaxRows || (!Identity.empty() && Seen.count(Identity) > 0)) {
            Lengths.push_back(Length);
            Length = 0;
            Seen.clear();
        }
        ++Length;
        // Empty identities (NULL keys) are never remembered, so several NULL keys may share one
        // statement.
        if (!Identity.empty())
            Seen.insert(Identity);
    }
    if (Length > 0)
        Lengths.push_back(Length);
    return Lengths;
}

std::string TOracleKeyedBatchExecutor::BindName(std::size_t Row, std::size_t Column, std::size_t Columns)
{
    // Numbers run on across rows: with 3 columns, row 1 column 0 is b4 (1*3+0+1).
    return "b" + std::to_string(Row * Columns + Column + 1);
}

std::string TOracleKeyedBatchExecutor::MergeSQL(TSqlCreator& Creator, std::size_t Rows)
{
    const TTableStruct* Struct = Creator.TableStruct();
    if (Struct == nullptr)
        throw EQuillError("TOracleKeyedBatchExecutor: no table structure set");
    const std::vector<std::string>& Columns = Struct->Columns();
    const std::size_t N = Columns.size();
    const std::size_t Key = KeyIndexOf(Columns, Struct->UpdateKey());
    // The value expressions must match the columns one to one, since SplitValueExpr reads them by
    // column index.
    if (Key >= N || Creator.ValueExprs().size() != N)
        throw EQuillError("TOracleKeyedBatchExecutor: the key column or the value expressions are missing");
    const TDBHelper& Helper = Creator.Helper();
    std::vector<std::string> Heads(N), Tails(N);
    for (std::size_t c = 0; c < N; ++c)
        SplitValueExpr(Creator, c, Heads[c], Tails[c]);

    std::string SQL = "MERGE INTO " + Creator.GetQuotedTableName() + " t\nUSING (";
    for (std::size_t r = 0; r < Rows; ++r) {
        // Only the first SELECT names its columns c1..cN; UNION ALL takes its column names from
        // the first branch, so later rows carry bare parameters.
        SQL += r == 0 ? "SELECT " : "\nUNION ALL SELECT ";
        for (std::size_t c = 0; c < N; ++c) {
            if (c > 0)
                SQL += ',';
            SQL += Heads[c] + ":" + BindName(r, c, N) + Tails[c];
            if (r == 0)
                SQL += " c" + std::to_string(c + 1);
        }
        // Each row selects from dual because Oracle requires a FROM clause.
        SQL += " FROM dual";
    }
    const auto Source = [](std::size_t c) { return "s.c" + std::to_string(c + 1); };
    SQL += ") s\nON (t." + Helper.QuoteName(Columns[Key]) + "=" + Source(Key) + ")";
    std::string Set;
    for (std::size_t c = 0; c < N; ++c) {
        // The key is left out of UPDATE SET because Oracle refuses to update a column referenced
        // in the ON clause.
        if (c == Key)
            continue;
        if (!Set.empty())
            Set += ',';
        Set += "t." + Helper.QuoteName(Columns[c]) + "=" + Source(c);
    }
    // With the key as the only column there is nothing to update, and the WHEN MATCHED branch is
    // omitted.
    if (!Set.empty())
        SQL += "\nWHEN MATCHED THEN UPDATE SET " + Set;
    // Only Update lacks the insert branch; every other keyed load type inserts rows whose key is
    // not found.
    if (Struct->LoadType() != TLoadType::Update) {
        std::string Values;
        for (std::size_t c = 0; c < N; ++c)
            Values += (c > 0 ? "," : "") + Source(c);
        SQL += "\nWHEN NOT MATCHED THEN INSERT (" + Helper.QuoteNameList(Columns) + ") VALUES (" + Values + ")";
    }
    return SQL;
}

void TOracleKeyedBatchExecutor::Prepare()
{
    TBatchOperateExecutor::Prepare();
    const TTableStruct* Struct = FSqlCreator->TableStruct();
    FKey = KeyIndexOf(*FFieldNames, Struct->UpdateKey());
    if (FKey >= ColumnCount())
        throw EQuillError("TOracleKeyedBatchExecutor: the update key is not one of the columns");
    FKeyType = FFieldTypes[FKey];
    // Example: 9 columns give 4000 / 9 = 444 rows, then at most the batch size; 5000 columns would
    // give 0, raised to 1.
    const std::size_t Fit = MaxBinds / std::max<std::size_t>(ColumnCount(), 1);
    FRowsPerStatement = std::clamp<std::size_t>(Fit, 1, static_cast<std::size_t>(FBatchSize));
    // Statements prepared for an earlier run are dropped, since their SQL and parameter types
    // depend on the columns.
    FMergeStatements.clear();
    FMerges = 0;
    FRefusedMerges = 0;
    TLog::Logger().Info(std::string(LoadTypeName(Struct->LoadType())) + " into " + FSqlCreator->GetQuotedTableName() +
                        ": no index on " + (*FFieldNames)[FKey] + "; the rows are merged by key, up to " +
                        std::to_string(FRowsPerStatement) + " in one MERGE statement, without creating anything.");
}

void TOracleKeyedBatchExecutor::Finish()
{
    // The prepared statements are released here, but the counters are kept for the summary and the
    // accessors.
    FMergeStatements.clear();
    std::string Text = std::to_string(FMerges) + " MERGE statements stored the rows of " +
                       FSqlCreator->GetQuotedTableName();
    if (FRefusedMerges > 0)
        Text += "; " + std::to_string(FRefusedMerges) + " refused ones were replaced by one statement per row";
    TLog::Logger().Info(Text + ".");
}

TDBStatement& TOracleKeyedBatchExecutor::MergeStatement(std::size_t Rows)
{
    auto Found = FMergeStatements.find(Rows);
    if (Found != FMergeStatements.end())
        return *Found->second;
    // Statements of other lengths (after a repeated key) are seldom used again: a few are kept.
    if (FMergeStatements.size() >= 8) {
        for (auto It = FMergeStatements.begin(); It != FMergeStatements.end();)
            It = It->first == FRowsPerStatement ? std::next(It) : FMergeStatements.erase(It);
    }
    auto Statement = FConnection->Prepare(MergeSQL(*FSqlCreator, Rows));
    const std::size_t N = ColumnCount();
    for (std::size_t r = 0; r < Rows; ++r)
        for (std::size_t c = 0; c < N; ++c)
            Statement->SetParamType(BindName(r, c, N), MergeParamType(FFieldTypes[c]));
    return *FMergeStatements.emplace(Rows, std::move(Statement)).first->second;
}

void TOracleKeyedBatchExecutor::MergeRows(const std::vector<std::vector<std::string>>& Rows, std::size_t First,
                                          std::size_t Count)
{
    TDBStatement& Statement = MergeStatement(Count);
    const std::size_t N = ColumnCount();
    for (std::size_t r = 0; r < Count; ++r) {
        const auto& Row = Rows[First + r];
        for (std::size_t c = 0; c < N; ++c) {
            const std::string Name = BindName(r, c, N);
            // Empty values are bound as NULL, consistent with KeyIdentity treating an empty key as
            // NULL.
            if (Row[c].empty())
                Statement.SetParamNull(Name);
            else
                Statement.SetParam(Name, Row[c]);
        }
    }
    Statement.Execute();
    ++FMerges;
}

void TOracleKeyedBatchExecutor::WriteRowByRow(const std::vector<std::vector<std::string>>& Rows, std::size_t First,
                                              std::size_t Count, TDBArrayResult& Result)
{
    for (std::size_t r = First; r < First + Count; ++r) {
        // FStatement and FParamNames come from the inherited preparation and bind one row by its
        // own parameter names, not the bN names of the MERGE.
        for (std::size_t c = 0; c < FParamNames.size(); ++c) {
            if (Rows[r][c].empty())
                FStatement->SetParamNull(FParamNames[c]);
            else
                FStatement->SetParam(FParamNames[c], Rows[r][c]);
        }
        try {
            Result.RowsAffected += FStatement->Execute();
        } catch (const std::exception& E) {
            // A lost connection ends the whole batch; only refusals on a live connection are
            // recorded per row.
            if (!FConnection->Connected())
                throw;
            // The recorded index is the row's position in Rows, not its position within the piece.
            Result.Errors.push_back({r, E.what()});
        }
    }
}

TDBArrayResult TOracleKeyedBatchExecutor::ExecuteRows(const std::vector<std::vector<std::string>>& Rows)
{
    TDBArrayResult Result;
    if (Rows.empty())
        return Result;
    std::vector<std::string> Identities;
    Identities.reserve(Rows.size());
    for (const auto& Row : Rows)
        Identities.push_back(KeyIdentity(FKeyType, Row[FKey]));
    // The rows of a batch are stored together or not at all when nothing else holds a
    // transaction: a failed batch is then reported whole.
    const bool Own = !FConnection->InTransaction();
    if (Own)
        FConnection->StartTransaction();
    try {
        std::size_t First = 0;
        // First advances by each piece's length, so the pieces cover Rows in order without
        // overlap.
        for (const std::size_t Count : CutAtRepeatedKeys(Identities, FRowsPerStatement)) {
            try {
                MergeRows(Rows, First, Count);
            } catch (const std::exception& E) {
                // A refused statement changes nothing: its rows go one by one, so that each
                // refused row is reported with its own message.
                ++FRefusedMerges;
                TLog::Logger().Info("A MERGE of " + std::to_string(Count) + " rows was refused (" + Trim(E.what()) +
                                    "); its rows are written one by one.");
                // The fallback runs inside the same transaction as the merges before it, so a
                // later rollback undoes those rows too.
                WriteRowByRow(Rows, First, Count, Result);
            }
            First += Count;
        }
        if (Own)
            FConnection->Commit();
    } catch (...) {
        if (Own) {
            try {
                // The check avoids a second error when the failure has already ended the
                // transaction.
                if (FConnection->InTransaction())
                    FConnection->Rollback();
            } catch (...) {
                // The first error is the one to report.
            }
        }
        throw;
    }
    return Result;
}

} // namespace quill
