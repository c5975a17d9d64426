#pragma once
// The triple table t_spo: every RDF format is loaded into it and the row strategies query it
// with SQL. It lives in a private in-memory SQLite database that it owns; further working
// tables (t_group, pivot copies) are created in the same database through Database(), so one
// statement can join them with t_spo.
//
// Columns, in order: subject, predicate, object, graph_name, object_datatype, all TEXT and
// nullable, stored whole (no length limit). Rows come back in insertion order (rowid order).
// Beside it, t_class (subject, class) lists the class statements the loader recognised.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/USqlite.h"

namespace quill {

class TTripleTable {
public:
    static constexpr const char* TableName = "t_spo";
    static constexpr int ColumnCount = 5;
    // "subject", "predicate", "object", "graph_name", "object_datatype".
    static const char* ColumnName(int Index);

    // Opens the in-memory database and creates t_spo in it.
    TTripleTable();
    ~TTripleTable();
    TTripleTable(const TTripleTable&) = delete;
    TTripleTable& operator=(const TTripleTable&) = delete;

    // The connection in which t_spo lives. Call Flush before running statements that need the
    // pending rows committed (reading them in the same connection sees them anyway) and before
    // opening a transaction of your own.
    TSqliteDatabase& Database() { return FDb; }

    // Appends one row; the texts are stored as given. Rows are inserted by one reused prepared
    // statement inside a transaction that stays open until Flush (or until 50,000 rows have
    // gathered), which is what makes bulk loading fast.
    void Append(std::string_view Subject, std::string_view Predicate, std::string_view Object,
                std::string_view GraphName, std::string_view Datatype);
    // Records that Subject is of class Class (a class statement, whose row is appended as
    // usual): the table t_class (subject, class) beside t_spo, emptied with it.
    void AppendClass(std::string_view Subject, std::string_view Class);
    // Commits the pending rows. Loaders call it at the end of every Load / LoadNext.
    void Flush();
    // Removes every row (commits pending rows first).
    void Clear();
    int64_t RowCount();
    // Changes with every Append and Clear: equal versions mean t_spo holds the same rows, so
    // what was worked out from it may be kept.
    int64_t Version() const { return FVersion; }
    // Every row, each as its five texts (NULL as empty text): for tests and small previews.
    std::vector<std::vector<std::string>> Rows();

private:
    TSqliteDatabase FDb;
    TSqliteStatement FInsert;
    TSqliteStatement FInsertClass;
    int64_t FPending = 0;
    int64_t FVersion = 0;
};

} // namespace quill
