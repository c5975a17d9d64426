#include "rdf/UTripleTable.h"

namespace quill {

namespace {

// Large enough that the commit cost vanishes, small enough that a caller who forgets Flush does
// not hold an ever-growing transaction.
constexpr int64_t MaxPendingRows = 50000;

const char* const ColumnNames[TTripleTable::ColumnCount] = {"subject", "predicate", "object", "graph_name",
                                                           "object_datatype"};

} // namespace

const char* TTripleTable::ColumnName(int Index)
{
    return Index >= 0 && Index < ColumnCount ? ColumnNames[Index] : "";
}

TTripleTable::TTripleTable()
{
    FDb.OpenMemory();
    // Nothing here needs to survive a crash: no journal, no syncing. Large pages split less
    // often, which makes bulk inserts markedly faster; they must be set before the first table.
    FDb.Exec("PRAGMA page_size=65536; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA temp_store=MEMORY");
    FDb.Exec("create table t_spo (subject text, predicate text, object text, graph_name text, "
             "object_datatype text);"
             "create table t_class (subject text, class text)");
    FInsert = FDb.Prepare("insert into t_spo (subject, predicate, object, graph_name, object_datatype) "
                          "values (?1, ?2, ?3, ?4, ?5)");
    FInsertClass = FDb.Prepare("insert into t_class (subject, class) values (?1, ?2)");
}

TTripleTable::~TTripleTable()
{
    try {
        Flush();
    } catch (...) {
        // The rows die with the database anyway.
    }
}

void TTripleTable::Append(std::string_view Subject, std::string_view Predicate, std::string_view Object,
                          std::string_view GraphName, std::string_view Datatype)
{
    ++FVersion;
    if (FPending == 0 && !FDb.InTransaction())
        FDb.BeginTransaction();
    // The texts only need to live until the Step below.
    FInsert.BindTextStatic(1, Subject);
    FInsert.BindTextStatic(2, Predicate);
    FInsert.BindTextStatic(3, Object);
    FInsert.BindTextStatic(4, GraphName);
    FInsert.BindTextStatic(5, Datatype);
    FInsert.Step();
    FInsert.Reset();
    if (++FPending >= MaxPendingRows)
        Flush();
}

void TTripleTable::AppendClass(std::string_view Subject, std::string_view Class)
{
    ++FVersion;
    if (FPending == 0 && !FDb.InTransaction())
        FDb.BeginTransaction();
    FInsertClass.BindTextStatic(1, Subject);
    FInsertClass.BindTextStatic(2, Class);
    FInsertClass.Step();
    FInsertClass.Reset();
    if (++FPending >= MaxPendingRows)
        Flush();
}

void TTripleTable::Flush()
{
    if (FPending == 0)
        return;
    FPending = 0;
    // Someone else may have ended the transaction through Database().
    if (FDb.InTransaction())
        FDb.Commit();
}

void TTripleTable::Clear()
{
    ++FVersion;
    Flush();
    FDb.Exec("delete from t_spo; delete from t_class");
}

int64_t TTripleTable::RowCount()
{
    TSqliteStatement St = FDb.Prepare("select count(*) from t_spo");
    St.Step();
    return St.ColumnInt64(0);
}

std::vector<std::vector<std::string>> TTripleTable::Rows()
{
    return FDb.QueryRows("select subject, predicate, object, graph_name, object_datatype from t_spo");
}

} // namespace quill
