#include "db/sqlite/USqliteConnection.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>

#include "db/UDBKinds.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill {

namespace {

bool Has(const std::string& Upper, const char* Word)
{
    return Upper.find(Word) != std::string::npos;
}

class TSqliteQuery : public TDBQuery {
public:
    TSqliteQuery(std::shared_ptr<TSqliteStatement> Stmt, std::vector<std::string> DeclTypes)
        : FStmt(std::move(Stmt)), FDeclTypes(std::move(DeclTypes))
    {
        FDeclTypes.resize(static_cast<std::size_t>(FStmt->ColumnCount()));
    }
    ~TSqliteQuery() override
    {
        try {
            FStmt->Reset();
        } catch (...) {
            // The error was raised to the reader already when the step failed.
        }
    }

    int FieldCount() const override { return FStmt->ColumnCount(); }
    std::string FieldName(int Index) const override { return FStmt->ColumnName(Index); }
    TFieldType FieldType(int Index) const override { return SqliteFieldTypeOfDeclType(FieldDBType(Index)); }
    std::string FieldDBType(int Index) const override
    {
        CheckIndex(Index);
        return FDeclTypes[static_cast<std::size_t>(Index)];
    }

    bool Fetch() override
    {
        // A done statement would start over on the next step; a forward-only query must not.
        if (FEof)
            return false;
        FOnRow = FStmt->Step();
        FEof = !FOnRow;
        return FOnRow;
    }
    bool IsNull(int Index) const override
    {
        CheckRow(Index);
        return FStmt->ColumnIsNull(Index);
    }
    std::string AsText(int Index) const override
    {
        CheckRow(Index);
        return FStmt->ColumnText(Index);
    }

private:
    void CheckIndex(int Index) const
    {
        if (Index < 0 || Index >= FieldCount())
            throw EQuillError("Field index out of range: " + IntToStr(Index));
    }
    void CheckRow(int Index) const
    {
        CheckIndex(Index);
        if (!FOnRow)
            throw EQuillError("No current row");
    }

    std::shared_ptr<TSqliteStatement> FStmt;
    std::vector<std::string> FDeclTypes;
    bool FOnRow = false;
    bool FEof = false;
};

// An INSERT whose rows are one VALUES tuple at its end ("insert into T (a, b) values (:a, :b)"),
// as the batched writer sends, split into the text up to VALUES and the tuple's text between its
// parameters, each parameter given as its slot (from Slot). Empty when the statement has another
// shape, a parameter outside the tuple, or one Slot does not know.
struct TValuesInsert {
    std::string Head;                    // up to and including VALUES
    std::vector<std::string> Pieces;     // the tuple's text between its parameters
    std::vector<std::size_t> PieceSlots; // the slot of the parameter after each piece but the last
};

std::optional<TValuesInsert> SplitValuesInsert(const std::string& SQL,
                                               const std::function<int(const std::string&)>& Slot)
{
    const std::string Upper = UpperCase(SQL);
    const std::size_t N = SQL.size();
    std::size_t Values = std::string::npos;
    int Depth = 0;
    for (std::size_t I = 0; I < N;) {
        const char C = SQL[I];
        if (C == '(')
            ++Depth;
        else if (C == ')')
            --Depth;
        else if (C == ':' || C == '?' || C == '@' || C == '$')
            if (Values == std::string::npos)
                return std::nullopt; // a parameter before the tuple
        if (Depth == 0 && Upper.compare(I, 6, "VALUES") == 0 && (I == 0 || !IsSqlParamNameChar(SQL[I - 1])) &&
            (I + 6 >= N || !IsSqlParamNameChar(SQL[I + 6]))) {
            if (Values != std::string::npos)
                return std::nullopt;
            Values = I;
            I += 6;
            continue;
        }
        I = SkipSqlQuoteOrComment(SQL, I);
    }
    if (Values == std::string::npos || !StartsText("INSERT", TrimLeft(Upper)))
        return std::nullopt;
    std::size_t Open = Values + 6;
    while (Open < N && std::isspace(static_cast<unsigned char>(SQL[Open])))
        ++Open;
    if (Open >= N || SQL[Open] != '(')
        return std::nullopt;
    TValuesInsert Result;
    Result.Head = SQL.substr(0, Values + 6);
    std::string Piece = "(";
    Depth = 1;
    std::size_t I = Open + 1;
    while (I < N && Depth > 0) {
        const char C = SQL[I];
        if (C == '(' || C == ')') {
            Depth += C == '(' ? 1 : -1;
            Piece += C;
            ++I;
        } else if (C == ':' && I + 1 < N && IsSqlParamNameChar(SQL[I + 1])) {
            std::size_t J = I + 1;
            while (J < N && IsSqlParamNameChar(SQL[J]))
                ++J;
            const int At = Slot(SQL.substr(I + 1, J - I - 1));
            if (At < 0)
                return std::nullopt;
            Result.Pieces.push_back(Piece);
            Result.PieceSlots.push_back(static_cast<std::size_t>(At));
            Piece.clear();
            I = J;
        } else if (C == '?' || C == '@' || C == '$') {
            return std::nullopt;
        } else {
            const std::size_t Next = SkipSqlQuoteOrComment(SQL, I);
            Piece.append(SQL, I, Next - I);
            I = Next;
        }
    }
    if (Depth != 0)
        return std::nullopt;
    for (; I < N; ++I)
        if (!std::isspace(static_cast<unsigned char>(SQL[I])) && SQL[I] != ';')
            return std::nullopt;
    Result.Pieces.push_back(Piece);
    return Result;
}

struct TSqliteParam {
    std::vector<int> Indexes; // every spelling's position in the statement
    TFieldType Type = ftString;
    std::optional<std::string> Value;
};

class TSqliteDBStatement : public TNamedParamStatement<TSqliteParam> {
public:
    TSqliteDBStatement(TSqliteConnection& Conn, const std::string& SQL)
        : TNamedParamStatement(SQL), FConn(Conn),
          FStmt(std::make_shared<TSqliteStatement>(Conn.SqliteDatabase().Prepare(SQL)))
    {
        // SQLite tells ":id" from ":ID"; names here are one parameter whatever their case, so
        // every spelling is bound.
        const std::vector<std::string> Spellings = ParseSqlParamNames(SQL, false);
        for (std::size_t p = 0; p < FNames.size(); ++p) {
            std::vector<int>& Indexes = FParams[p].Indexes;
            for (const auto& Spelling : Spellings) {
                const int Index = FStmt->ParameterIndex(":" + Spelling);
                if (SameText(Spelling, FNames[p]) && std::find(Indexes.begin(), Indexes.end(), Index) == Indexes.end())
                    Indexes.push_back(Index);
            }
        }
    }

    int64_t Execute() override
    {
        FStmt->Reset();
        BindAll();
        FStmt->Execute();
        return FConn.SqliteDatabase().Changes();
    }

    std::unique_ptr<TDBQuery> Open() override
    {
        FStmt->Reset();
        BindAll();
        if (FDeclTypes.empty())
            for (int i = 0; i < FStmt->ColumnCount(); ++i)
                FDeclTypes.push_back(FStmt->ColumnDeclType(i));
        return std::make_unique<TSqliteQuery>(FStmt, FDeclTypes);
    }

    TDBArrayResult ExecuteArray(const std::vector<std::string>& Names,
                                const std::vector<std::vector<std::string>>& Rows) override
    {
        std::vector<TSqliteParam*> Targets;
        for (const auto& Name : Names)
            Targets.push_back(&Param(Name));
        // Parameters the rows do not cover keep the values set on the statement.
        std::vector<char> Covered(FParams.size(), 0);
        for (const TSqliteParam* T : Targets)
            Covered[static_cast<std::size_t>(T - FParams.data())] = 1;
        for (const auto& Row : Rows)
            if (Row.size() != Names.size())
                throw EQuillError("Array execution: a row has " + IntToStr(static_cast<long long>(Row.size())) +
                                  " values for " + IntToStr(static_cast<long long>(Names.size())) + " parameters");

        TSqliteDatabase& Db = FConn.SqliteDatabase();
        // Outside a transaction the rows go in as one, which is both the documented behaviour
        // and far faster than a commit per row.
        const bool Own = !Db.InTransaction();
        if (Own)
            Db.BeginTransaction();
        TDBArrayResult Result;
        try {
            // The rows outlive the loop, so their texts are bound where they lie instead of
            // being copied twice per value; the bindings are cleared before returning.
            FStmt->Reset();
            FStmt->ClearBindings();
            for (std::size_t p = 0; p < FParams.size(); ++p)
                if (!Covered[p])
                    for (int Index : FParams[p].Indexes)
                        BindValue(*FStmt, Index, FParams[p].Type, FParams[p].Value ? &*FParams[p].Value : nullptr,
                                  false);
            // Whole groups of rows go in with one statement of as many VALUES tuples: SQLite's
            // cost is mostly per statement. A group the database refuses is undone by SQLite
            // (the statement fails as a whole) and its rows go in one by one, so every refused
            // row is known and every other one stored once.
            const std::size_t Group = MultiRowGroup(Rows.size());
            std::size_t r = 0;
            // The parameters the rows do not cover are bound once for every tuple of a group.
            if (Group > 1)
                for (std::size_t k = 0; k < Group; ++k)
                    for (std::size_t p = 0; p < FParams.size(); ++p)
                        if (!Covered[p])
                            BindValue(*FMulti, static_cast<int>(k * FParams.size() + p) + 1, FParams[p].Type,
                                      FParams[p].Value ? &*FParams[p].Value : nullptr, false);
            for (; Group > 1 && r + Group <= Rows.size(); r += Group) {
                FMulti->Reset();
                for (std::size_t k = 0; k < Group; ++k) {
                    const int Base = static_cast<int>(k * FParams.size());
                    for (std::size_t i = 0; i < Targets.size(); ++i)
                        BindValue(*FMulti, Base + static_cast<int>(Targets[i] - FParams.data()) + 1, Targets[i]->Type,
                                  &Rows[r + k][i], true);
                }
                try {
                    FMulti->Execute();
                    Result.RowsAffected += Db.Changes();
                } catch (const ESqliteError& E) {
                    if (!E.IsRowError())
                        throw;
                    FMulti->Reset();
                    ExecuteRowsOneByOne(Targets, Rows, r, r + Group, Result);
                }
            }
            if (Group > 1) {
                FMulti->Reset();
                FMulti->ClearBindings();
            }
            ExecuteRowsOneByOne(Targets, Rows, r, Rows.size(), Result);
            FStmt->Reset();
            FStmt->ClearBindings();
            if (Own)
                Db.Commit();
        } catch (...) {
            FStmt->Reset();
            FStmt->ClearBindings();
            if (FMulti) {
                FMulti->Reset();
                FMulti->ClearBindings();
            }
            if (Own && Db.InTransaction()) {
                try {
                    Db.Rollback();
                } catch (...) {
                    // The first error is the one worth reporting.
                }
            }
            throw;
        }
        return Result;
    }

private:
    void BindAll()
    {
        for (const auto& P : FParams)
            for (int Index : P.Indexes)
                BindValue(*FStmt, Index, P.Type, P.Value ? &*P.Value : nullptr, false);
    }

    // Static: the caller keeps Value alive and unchanged until the next step or reset.
    static void BindValue(TSqliteStatement& Stmt, int Index, TFieldType Type, const std::string* Value, bool Static)
    {
        // Values travel as text, so a missing value arrives as "": it is stored as NULL, as
        // Oracle does, and never satisfies NOT NULL.
        if (Value == nullptr || Value->empty())
            Stmt.BindNull(Index);
        else if (Type == ftBlob || Type == ftOraBlob || Type == ftGraphic)
            Stmt.BindBlob(Index, Value->data(), Value->size());
        else if (Static)
            Stmt.BindTextStatic(Index, *Value);
        else
            Stmt.BindText(Index, *Value);
    }

    // Rows [From, To) with the statement itself, each refused row noted in Result.
    void ExecuteRowsOneByOne(const std::vector<TSqliteParam*>& Targets,
                             const std::vector<std::vector<std::string>>& Rows, std::size_t From, std::size_t To,
                             TDBArrayResult& Result)
    {
        TSqliteDatabase& Db = FConn.SqliteDatabase();
        for (std::size_t r = From; r < To; ++r) {
            FStmt->Reset();
            for (std::size_t i = 0; i < Targets.size(); ++i)
                for (int Index : Targets[i]->Indexes)
                    BindValue(*FStmt, Index, Targets[i]->Type, &Rows[r][i], true);
            try {
                FStmt->Execute();
                Result.RowsAffected += Db.Changes();
            } catch (const ESqliteError& E) {
                if (!E.IsRowError())
                    throw;
                Result.Errors.push_back({r, E.what()});
            }
        }
    }

    // The rows per multi-row statement for an array of Count rows: 1 when the statement is not a
    // plain INSERT … VALUES of one tuple (or the array is too short to gain). The statement of a
    // whole group is prepared once, on first use; parameters are numbered, so a group holds at
    // most 999 of them (SQLite's lowest limit). A refused group is only undone as a whole when
    // the refusal aborts the statement: with a trigger, or a conflict clause that fails without
    // undoing the statement or rolls the transaction back, the rows go one by one.
    std::size_t MultiRowGroup(std::size_t Count)
    {
        constexpr std::size_t MaxRows = 64, MaxParams = 999;
        if (!FMultiTried && Count >= 2) {
            FMultiTried = true;
            const std::size_t P = FParams.size();
            const std::optional<TValuesInsert> Split = P == 0
                                                           ? std::nullopt
                                                           : SplitValuesInsert(FSql, [this](const std::string& Name) {
                                                                 for (std::size_t p = 0; p < FNames.size(); ++p)
                                                                     if (SameText(FNames[p], Name))
                                                                         return static_cast<int>(p);
                                                                 return -1;
                                                             });
            const std::size_t Rows = P == 0 ? 0 : std::min(MaxRows, MaxParams / P);
            const bool Atomic = FConn.SqliteDatabase().QueryValue(
                                    "select count(*) from sqlite_master where type = 'trigger' or (type = 'table' and "
                                    "(upper(sql) like '%FAIL%' or upper(sql) like '%ROLLBACK%'))") == "0";
            if (Split && Rows >= 2 && Atomic) {
                std::string SQL = Split->Head + " ";
                for (std::size_t k = 0; k < Rows; ++k) {
                    if (k > 0)
                        SQL += ",";
                    for (std::size_t i = 0; i < Split->PieceSlots.size(); ++i)
                        SQL += Split->Pieces[i] + "?" + std::to_string(k * P + Split->PieceSlots[i] + 1);
                    SQL += Split->Pieces.back();
                }
                try {
                    FMulti = std::make_unique<TSqliteStatement>(FConn.SqliteDatabase().Prepare(SQL));
                    FMultiRows = Rows;
                } catch (const std::exception&) {
                    // Not a statement SQLite takes with several tuples: the rows go one by one.
                    FMulti.reset();
                }
            }
        }
        return FMulti && Count >= FMultiRows ? FMultiRows : 1;
    }

    TSqliteConnection& FConn;
    std::shared_ptr<TSqliteStatement> FStmt;
    std::vector<std::string> FDeclTypes;
    std::unique_ptr<TSqliteStatement> FMulti;
    std::size_t FMultiRows = 1;
    bool FMultiTried = false;
};

} // namespace

TFieldType SqliteFieldTypeOfDeclType(const std::string& DeclType)
{
    const std::string T = UpperCase(Trim(DeclType));
    if (T.empty())
        return ftMemo;
    if (Has(T, "BOOL"))
        return ftBoolean;
    if (Has(T, "INT"))
        return ftLargeint;
    if (Has(T, "DATETIME"))
        return ftDateTime;
    if (Has(T, "TIMESTAMP"))
        return ftTimeStamp;
    if (Has(T, "DATE"))
        return ftDate;
    if (Has(T, "TIME"))
        return ftTime;
    if (Has(T, "CLOB") || Has(T, "TEXT"))
        return ftMemo;
    if (Has(T, "CHAR"))
        return ftString;
    if (Has(T, "BLOB"))
        return ftBlob;
    if (Has(T, "REAL") || Has(T, "FLOA") || Has(T, "DOUB"))
        return ftFloat;
    if (Has(T, "NUMERIC") || Has(T, "DECIMAL"))
        return ftBCD;
    return ftMemo;
}

void SplitSqliteDeclType(const std::string& DeclType, TDBColumnInfo& Column)
{
    const std::string T = Trim(DeclType);
    const std::size_t Open = T.find('(');
    Column.DataLength = Column.DataPrecision = Column.DataScale = -1;
    if (Open == std::string::npos) {
        Column.DataType = T;
        return;
    }
    Column.DataType = Trim(T.substr(0, Open));
    const std::size_t Close = T.find(')', Open);
    const std::string Inner = T.substr(Open + 1, Close == std::string::npos ? std::string::npos : Close - Open - 1);
    const std::size_t Comma = Inner.find(',');
    const long long First = StrToIntDef(Trim(Inner.substr(0, Comma)), -1);
    const long long Second = Comma == std::string::npos ? -1 : StrToIntDef(Trim(Inner.substr(Comma + 1)), -1);
    const std::string Upper = UpperCase(Column.DataType);
    if (Comma == std::string::npos && (Has(Upper, "CHAR") || Has(Upper, "TEXT") || Has(Upper, "CLOB") ||
                                       Has(Upper, "BINARY") || Has(Upper, "BLOB"))) {
        Column.DataLength = First;
    } else {
        Column.DataPrecision = First;
        Column.DataScale = Second;
    }
}

TSqliteConnection::TSqliteConnection() : TDBConnection(DBProviderName("Sqlite")) {}

TSqliteConnection::~TSqliteConnection()
{
    try {
        Close();
    } catch (...) {
        // Closing never raises; a failed rollback leaves SQLite to roll back on close.
    }
}

TSqliteDatabase& TSqliteConnection::SqliteDatabase()
{
    if (!FDb.IsOpen())
        throw EQuillError("The database is not connected");
    return FDb;
}

void TSqliteConnection::Open()
{
    Close();
    if (Trim(Database()).empty())
        throw EQuillError("Please choose the database file.");
    {
        std::lock_guard<std::mutex> Guard(FHandleLock);
        FDb.Open(Database());
    }
    try {
        // Another program (or the SQL window) may hold the file for a moment.
        FDb.Exec("PRAGMA busy_timeout=5000");
        // A commit per batch of rows waits for the disk; NORMAL syncs once less per commit.
        // A crash of the program still cannot corrupt the file; a power loss at the wrong
        // moment can, with a small chance, in the rollback-journal mode. It holds for this
        // connection only, and the file's journal mode is left as it is.
        FDb.Exec("PRAGMA synchronous=NORMAL");
        // Proves the file is a database before anyone relies on it.
        FDb.QueryValue("select count(*) from sqlite_master");
    } catch (...) {
        std::lock_guard<std::mutex> Guard(FHandleLock);
        FDb.Close();
        throw;
    }
}

void TSqliteConnection::Close()
{
    if (!FDb.IsOpen())
        return;
    if (FDb.InTransaction()) {
        try {
            FDb.Rollback();
        } catch (...) {
            // Closing rolls back as well.
        }
    }
    std::lock_guard<std::mutex> Guard(FHandleLock);
    FDb.Close();
}

void TSqliteConnection::Cancel()
{
    std::lock_guard<std::mutex> Guard(FHandleLock);
    FDb.Interrupt();
}

std::string TSqliteConnection::ServerVersion()
{
    return SqliteDatabase().QueryValue("select sqlite_version()");
}

int64_t TSqliteConnection::ExecSQL(const std::string& SQL)
{
    TSqliteDatabase& Db = SqliteDatabase();
    const int64_t Before = Db.TotalChanges();
    Db.Exec(SQL);
    return Db.TotalChanges() - Before;
}

std::unique_ptr<TDBStatement> TSqliteConnection::Prepare(const std::string& SQL)
{
    SqliteDatabase();
    return std::make_unique<TSqliteDBStatement>(*this, SQL);
}

std::unique_ptr<TDBQuery> TSqliteConnection::OpenQuery(const std::string& SQL)
{
    auto Stmt = Prepare(SQL);
    auto Query = Stmt->Open();
    return MakeOwningQuery(std::move(Stmt), std::move(Query));
}

void TSqliteConnection::StartTransaction()
{
    SqliteDatabase().BeginTransaction();
}

void TSqliteConnection::Commit()
{
    SqliteDatabase().Commit();
}

void TSqliteConnection::Rollback()
{
    SqliteDatabase().Rollback();
}

std::vector<std::string> TSqliteConnection::GetTableNames(const std::string& /*Schema*/, const std::string& TableType)
{
    TSqliteStatement St = SqliteDatabase().Prepare(
        "select name from sqlite_master where type=?1 and name not like 'sqlite\\_%' escape '\\' order by name");
    St.BindText(1, LowerCase(Trim(TableType)));
    std::vector<std::string> Names;
    while (St.Step())
        Names.push_back(St.ColumnText(0));
    return Names;
}

std::vector<TDBColumnInfo> TSqliteConnection::GetColumns(const std::string& /*Schema*/, const std::string& Table)
{
    TSqliteStatement St = SqliteDatabase().Prepare(
        "select name, type, \"notnull\", dflt_value, pk from pragma_table_info(?1) order by cid");
    St.BindText(1, Table);
    std::vector<TDBColumnInfo> Columns;
    while (St.Step()) {
        TDBColumnInfo C;
        C.Name = St.ColumnText(0);
        SplitSqliteDeclType(St.ColumnText(1), C);
        C.Nullable = St.ColumnInt64(2) == 0;
        C.Default = St.ColumnText(3);
        C.PrimaryKey = St.ColumnInt64(4) > 0;
        Columns.push_back(std::move(C));
    }
    return Columns;
}

std::vector<TDBIndexInfo> TSqliteConnection::GetIndexes(const std::string& /*Schema*/, const std::string& Table)
{
    TSqliteDatabase& Db = SqliteDatabase();
    TSqliteStatement List = Db.Prepare("select name, \"unique\", origin from pragma_index_list(?1) order by seq desc");
    List.BindText(1, Table);
    std::vector<TDBIndexInfo> Indexes;
    bool HasPkIndex = false;
    while (List.Step()) {
        TDBIndexInfo I;
        I.Name = List.ColumnText(0);
        I.Unique = List.ColumnInt64(1) != 0;
        HasPkIndex = HasPkIndex || List.ColumnText(2) == "pk";
        Indexes.push_back(std::move(I));
    }
    TSqliteStatement Cols = Db.Prepare("select name from pragma_index_info(?1) order by seqno");
    for (auto& I : Indexes) {
        Cols.Reset();
        Cols.BindText(1, I.Name);
        while (Cols.Step())
            I.Columns.push_back(Cols.ColumnText(0));
    }
    // An INTEGER PRIMARY KEY is the row id itself and has no index of its own, yet it is as
    // unique a key as any: it is listed as the unique index "PRIMARY" so update keys find it.
    if (!HasPkIndex) {
        TDBIndexInfo Pk;
        Pk.Name = "PRIMARY";
        Pk.Unique = true;
        TSqliteStatement PkCols = Db.Prepare("select name from pragma_table_info(?1) where pk > 0 order by pk");
        PkCols.BindText(1, Table);
        while (PkCols.Step())
            Pk.Columns.push_back(PkCols.ColumnText(0));
        if (!Pk.Columns.empty())
            Indexes.insert(Indexes.begin(), std::move(Pk));
    }
    return Indexes;
}

} // namespace quill
