#pragma once
// Runs the SQL window's statements and fetches on a thread of its own, so the window repaints
// and Stop works while the database is busy. The runner owns the open cursor of a result; rows
// come back in blocks through queued signals, never the whole result at once.
//
// One connection is used by one thread at a time: every job holds the connection's use lock
// (ConnectionUseLock) while it runs. Window code that uses the same connection on the window
// thread (the browser, grid edits) takes the lock with a short wait and tells the user when a
// statement is still running.
#include <QObject>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/UFieldType.h"

namespace quill {
class TDBConnection;
class TDBQuery;
} // namespace quill

namespace quill::ui {

// The lock that serialises the threads using Conn (made on first use, kept for the process).
std::timed_mutex& ConnectionUseLock(const TDBConnection& Conn);

// One row of a result as the grid shows it (bytes as hexadecimal), kept compact: every value is
// its UTF-8 text behind a 4-byte length (all ones for NULL) in one string, so a million rows
// cost little more than their text.
class TSqlRow {
public:
    void Append(std::string_view Value);
    void AppendNull();
    bool IsNull(int Column) const;
    // Empty for NULL and for a column the row does not have.
    QString Value(int Column) const;
    // Replaces one value; nullopt stores NULL.
    void Set(int Column, const std::optional<std::string>& Value);

private:
    // Offset of the length of Column, or npos.
    std::size_t Find(int Column) const;
    std::string FBytes;
};
using TSqlRowBlock = std::shared_ptr<std::vector<TSqlRow>>;

struct TSqlRunStatement {
    std::string Text;
    int Line = 0;
};

// Whether a statement returns rows, by its first word (select, with, pragma, values, show,
// explain, table).
bool IsQueryStatement(const std::string& Text);

class TSqlRunner : public QObject {
    Q_OBJECT
public:
    static constexpr int PageRows = 1000;

    explicit TSqlRunner(TDBConnection& Conn, QObject* Parent = nullptr);
    // Stops what runs and waits for the thread.
    ~TSqlRunner() override;

    // Runs the statements in order; the first failing one stops the run. When the last one is a
    // query its cursor stays open for the grid (QueryOpened, then a first page of rows);
    // CountRecords counts its rows first. Any cursor of an earlier run is closed.
    // AfterOpen runs on the runner's thread with the field names of the last query once it is
    // open, before QueryOpened.
    void RunScript(std::vector<TSqlRunStatement> Statements, bool CountRecords,
                   std::function<void(const std::vector<std::string>& FieldNames)> AfterOpen = {});
    // The next Count rows of the open cursor (RowsFetched); All: every remaining row, in pages.
    void FetchMore(int Count);
    void FetchAll();
    // Stops the run or fetch in progress: between statements and rows by a flag, inside a
    // statement through the connection's cancel. The window thread calls it.
    void Stop();
    bool Busy() const { return FBusy.load(); }
    TDBConnection& Connection() const { return FConn; }

signals:
    void Started();
    // The running total of rows affected crossed a multiple of 1000.
    void Progress(qlonglong TotalAffected);
    void StatementFailed(const QString& Message, int Line);
    // RecordCount is -1 when the rows were not counted.
    void QueryOpened(const QStringList& Names, const QVector<int>& FieldTypes, qlonglong RecordCount);
    void RowsFetched(const quill::ui::TSqlRowBlock& Rows, bool AtEnd);
    void FetchFailed(const QString& Message);
    // LastIsQuery: the grid shows the result of the last statement.
    void ScriptDone(qlonglong TotalAffected, bool LastIsQuery, bool Stopped);
    void FetchDone(bool Stopped);
    // No job is running or waiting any more.
    void Idle();

private:
    // Runs Job on the worker thread under the connection's lock, Busy meanwhile.
    void Post(std::function<void()> Job);
    // On the worker thread: reads up to Count rows (all when Count < 0) and sends them.
    void DoFetch(long long Count);
    TSqlRow ReadRow() const;

    TDBConnection& FConn;
    QThread FThread;
    QObject* FWorker = nullptr; // lives in FThread
    std::atomic<bool> FStop{false};
    std::atomic<bool> FBusy{false};
    std::atomic<int> FPending{0};
    // Worker-thread state.
    std::unique_ptr<TDBQuery> FCursor;
    std::vector<TFieldType> FTypes;
};

} // namespace quill::ui

Q_DECLARE_METATYPE(quill::ui::TSqlRowBlock)
