/*
 * Runs SQL statements and result fetches as queued jobs on a worker thread owned by TSqlRunner,
 * and reports back through signals. Post is the single entry for work: it counts pending jobs,
 * keeps Busy set until the queue drains, and runs each job under the connection's process-wide use
 * lock. RunScript executes statements in order and may leave the last query's cursor open in
 * FCursor with its column types in FTypes. FetchMore, FetchAll and the end of RunScript read that
 * cursor through DoFetch, which packs rows into compact TSqlRow blocks. Stop only sets a flag and
 * cancels the connection, and each job polls the flag between statements and rows.
 */
#include "ui/USqlRunner.h"

#include <QMetaObject>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "db/UDBConnection.h"
#include "logging/ULog.h"
#include "platform/UStrings.h"

namespace quill::ui {

std::timed_mutex& ConnectionUseLock(const TDBConnection& Conn)
{
    // The registry mutex guards only the map, so two threads asking for the same connection at
    // once still get one shared timed_mutex.
    static std::mutex RegistryLock;
    static std::map<const TDBConnection*, std::unique_ptr<std::timed_mutex>> Locks;
    std::lock_guard<std::mutex> Guard(RegistryLock);
    // Keyed by the connection's address; operator[] inserts an empty pointer the first time, which
    // the next line fills.
    auto& Lock = Locks[&Conn];
    if (!Lock)
        Lock = std::make_unique<std::timed_mutex>();
    return *Lock;
}

bool IsQueryStatement(const std::string& Text)
{
    // Skips spaces and control characters, then takes the run of letters as the first word, e.g. "
    // SELECT 1" gives "select"; a leading "(" or comment gives an empty word and so false.
    std::size_t i = 0;
    while (i < Text.size() && static_cast<unsigned char>(Text[i]) <= ' ')
        ++i;
    std::size_t End = i;
    while (End < Text.size() && std::isalpha(static_cast<unsigned char>(Text[End])))
        ++End;
    const std::string Word = LowerCase(Text.substr(i, End - i));
    for (const char* Query : {"select", "with", "pragma", "values", "show", "explain", "table"})
        if (Word == Query)
            return true;
    return false;
}

namespace {

bool IsBytesType(TFieldType Type)
{
    return Type == ftBytes || IsBinaryBlobType(Type);
}

std::string Hex(const std::string& Bytes)
{
    // Uppercase hexadecimal, two digits per byte, e.g. the bytes 0x0A 0xFF become "0AFF".
    return QByteArray(Bytes.data(), static_cast<qsizetype>(Bytes.size())).toHex().toUpper().toStdString();
}

} // namespace

namespace {
// The length that marks NULL, so a NULL costs four bytes and no payload.
constexpr uint32_t NullLength = 0xFFFFFFFFu;
} // namespace

void TSqlRow::Append(std::string_view Value)
{
    // The length is written in the machine's native byte order; Find reads it back the same way.
    const auto Length = static_cast<uint32_t>(Value.size());
    FBytes.append(reinterpret_cast<const char*>(&Length), sizeof Length);
    FBytes.append(Value);
}

void TSqlRow::AppendNull()
{
    FBytes.append(reinterpret_cast<const char*>(&NullLength), sizeof NullLength);
}

std::size_t TSqlRow::Find(int Column) const
{
    std::size_t At = 0;
    // Walks the entries one by one, e.g. after Append("ab") and AppendNull, column 0 is at 0 and
    // column 1 at 6; a column past the last entry leaves the loop and gives npos.
    for (int c = 0; At + sizeof(uint32_t) <= FBytes.size(); ++c) {
        if (c == Column)
            return At;
        uint32_t Length = 0;
        std::memcpy(&Length, FBytes.data() + At, sizeof Length);
        At += sizeof Length + (Length == NullLength ? 0 : Length);
    }
    return std::string::npos;
}

bool TSqlRow::IsNull(int Column) const
{
    const std::size_t At = Find(Column);
    uint32_t Length = 0;
    if (At != std::string::npos)
        std::memcpy(&Length, FBytes.data() + At, sizeof Length);
    // A missing column counts as not NULL, unlike Value, which returns empty for both.
    return At != std::string::npos && Length == NullLength;
}

QString TSqlRow::Value(int Column) const
{
    const std::size_t At = Find(Column);
    if (At == std::string::npos)
        return {};
    uint32_t Length = 0;
    std::memcpy(&Length, FBytes.data() + At, sizeof Length);
    if (Length == NullLength)
        return {};
    return QString::fromUtf8(FBytes.data() + At + sizeof Length, static_cast<qsizetype>(Length));
}

void TSqlRow::Set(int Column, const std::optional<std::string>& Value)
{
    const std::size_t At = Find(Column);
    if (At == std::string::npos)
        return;
    uint32_t Length = 0;
    std::memcpy(&Length, FBytes.data() + At, sizeof Length);
    TSqlRow Part;
    if (Value)
        Part.Append(*Value);
    else
        Part.AppendNull();
    // Swaps the whole old entry, length and payload, for the new one, so the columns after it move
    // but stay in order; a missing column leaves the row unchanged.
    FBytes.replace(At, sizeof Length + (Length == NullLength ? 0 : Length), Part.FBytes);
}

TSqlRunner::TSqlRunner(TDBConnection& Conn, QObject* Parent) : QObject(Parent), FConn(Conn)
{
    // Registered so TSqlRowBlock can travel in queued signals to the window thread.
    qRegisterMetaType<TSqlRowBlock>("quill::ui::TSqlRowBlock");
    FThread.setObjectName("SqlRunner");
    // FWorker has no parent so it can be moved to FThread; the destructor deletes it after the
    // thread has stopped.
    FWorker = new QObject;
    FWorker->moveToThread(&FThread);
    FThread.start();
}

TSqlRunner::~TSqlRunner()
{
    Stop();
    // the jobs still queued see the stop and end at once; the cursor belongs to the worker
    // thread and is closed there after them
    QMetaObject::invokeMethod(
        FWorker, [this] { FCursor.reset(); }, Qt::BlockingQueuedConnection);
    // Ends the worker's event loop and waits, so no job can still touch this object when it is
    // destroyed.
    FThread.quit();
    FThread.wait();
    delete FWorker;
}

void TSqlRunner::Post(std::function<void()> Job)
{
    // a Stop pressed for the job that runs also stops the jobs queued behind it
    if (FPending++ == 0)
        FStop = false;
    // Set before queuing, so a Stop from the window thread right after Post already sees a busy
    // runner.
    FBusy = true;
    QMetaObject::invokeMethod(
        FWorker,
        [this, Job = std::move(Job)] {
            {
                // Held only around the job itself and released before the pending count drops, so
                // Idle is emitted without holding the connection.
                std::lock_guard<std::timed_mutex> Guard(ConnectionUseLock(FConn));
                try {
                    Job();
                } catch (const std::exception& E) {
                    // every job reports its own failures; this is the last line of defence
                    TLog::Logger().Error(std::string("SQL window: ") + E.what());
                }
            }
            // Only the last job of a queued series clears Busy and emits Idle.
            if (--FPending == 0) {
                FBusy = false;
                emit Idle();
            }
        },
        Qt::QueuedConnection);
}

void TSqlRunner::Stop()
{
    // Nothing runs, so there is nothing to cancel, and a stale flag must not stop the next job.
    if (!FBusy)
        return;
    FStop = true;
    FConn.Cancel();
}

void TSqlRunner::RunScript(std::vector<TSqlRunStatement> Statements, bool CountRecords,
                           std::function<void(const std::vector<std::string>&)> AfterOpen)
{
    Post([this, Statements = std::move(Statements), CountRecords, AfterOpen = std::move(AfterOpen)] {
        emit Started();
        // An earlier result's cursor and column types are dropped before any statement of this run
        // executes.
        FCursor.reset();
        FTypes.clear();
        long long Total = 0;
        bool LastIsQuery = false;
        for (std::size_t s = 0; s < Statements.size(); ++s) {
            // Checked before each statement, so a stop between statements ends the run with
            // Stopped set.
            if (FStop) {
                emit ScriptDone(Total, false, true);
                return;
            }
            const TSqlRunStatement& St = Statements[s];
            const bool Last = s + 1 == Statements.size();
            try {
                if (IsQueryStatement(St.Text)) {
                    long long Count = -1;
                    if (Last && CountRecords) {
                        try {
                            // Counts by wrapping the statement as a subquery; only the last query
                            // is counted, and only when asked.
                            auto Q = FConn.OpenQuery("select count(*) from (" + St.Text + ") quill_count");
                            if (Q->Fetch())
                                Count = std::stoll(Q->AsText(0));
                        } catch (const std::exception& E) {
                            // a result that cannot be counted is shown without its count
                            TLog::Logger().Debug(std::string("Cannot count the rows: ") + E.what());
                            // A failure caused by Stop is passed to the outer handler so the run
                            // ends as stopped instead of going on.
                            if (FStop)
                                throw;
                        }
                    }
                    auto Q = FConn.OpenQuery(St.Text);
                    if (Q->FieldCount() == 0) {
                        // a statement that returns nothing after all (WITH ... INSERT)
                        while (Q->Fetch()) {
                        }
                        continue;
                    }
                    // A query that is not last is opened and closed without reading its rows.
                    if (!Last)
                        continue;
                    FCursor = std::move(Q);
                    QStringList Names;
                    QVector<int> Types;
                    for (int i = 0; i < FCursor->FieldCount(); ++i) {
                        Names << QString::fromStdString(FCursor->FieldName(i));
                        // FTypes keeps the column types of the cursor; ReadRow takes its column
                        // count from FTypes.
                        FTypes.push_back(FCursor->FieldType(i));
                        Types << static_cast<int>(FTypes.back());
                    }
                    LastIsQuery = true;
                    if (AfterOpen) {
                        try {
                            AfterOpen(FCursor->FieldNames());
                        } catch (const std::exception& E) {
                            TLog::Logger().Debug(std::string("SQL window: ") + E.what());
                        }
                    }
                    emit QueryOpened(Names, Types, Count);
                } else {
                    const int64_t Affected = FConn.ExecSQL(St.Text);
                    if (Affected > 0) {
                        const long long Before = Total;
                        Total += Affected;
                        // Progress fires when the running total crosses a multiple of 1000, e.g.
                        // 950 plus 100 gives 1050, and 1 > 0 emits 1050.
                        if (Total / 1000 > Before / 1000)
                            emit Progress(Total);
                    }
                }
            } catch (const std::exception& E) {
                // An error raised while stopping counts as a stop, not as a failed statement.
                if (FStop) {
                    emit ScriptDone(Total, false, true);
                    return;
                }
                // The first failure ends the run and reports the failing statement's Line.
                emit StatementFailed(QString::fromStdString(E.what()), St.Line);
                emit ScriptDone(Total, false, false);
                return;
            }
        }
        emit ScriptDone(Total, LastIsQuery, false);
        // The first page is read in the same job, so the grid gets rows right after QueryOpened.
        if (LastIsQuery)
            DoFetch(PageRows);
    });
}

void TSqlRunner::FetchMore(int Count)
{
    // Count 0 reads nothing and only emits FetchDone(false).
    Post([this, Count] { DoFetch(Count); });
}

void TSqlRunner::FetchAll()
{
    Post([this] { DoFetch(-1); });
}

TSqlRow TSqlRunner::ReadRow() const
{
    TSqlRow Row;
    // One value per column of the open cursor; binary columns become hexadecimal text, the rest
    // the cursor's text.
    const int N = static_cast<int>(FTypes.size());
    for (int i = 0; i < N; ++i) {
        if (FCursor->IsNull(i))
            Row.AppendNull();
        else if (IsBytesType(FTypes[static_cast<std::size_t>(i)]))
            Row.Append(Hex(FCursor->AsText(i)));
        else
            Row.Append(FCursor->AsText(i));
    }
    return Row;
}

void TSqlRunner::DoFetch(long long Count)
{
    if (!FCursor) {
        // Nothing is open, e.g. the last result was fully read, so the fetch ends at once without
        // rows.
        emit FetchDone(false);
        return;
    }
    try {
        long long Read = 0;
        while (Count < 0 || Read < Count) {
            auto Block = std::make_shared<std::vector<TSqlRow>>();
            // Rows go out in blocks of at most PageRows, e.g. Count 2500 sends 1000, 1000 and 500;
            // Count < 0 sends full pages until the end.
            const long long Want = Count < 0 ? PageRows : std::min<long long>(PageRows, Count - Read);
            bool AtEnd = false;
            while (static_cast<long long>(Block->size()) < Want) {
                if (FStop) {
                    // A stop sends the rows read so far with AtEnd false and keeps the cursor
                    // open, so a later fetch can go on.
                    emit RowsFetched(Block, false);
                    emit FetchDone(true);
                    return;
                }
                if (!FCursor->Fetch()) {
                    AtEnd = true;
                    break;
                }
                Block->push_back(ReadRow());
            }
            Read += static_cast<long long>(Block->size());
            if (AtEnd)
                FCursor.reset();
            emit RowsFetched(Block, AtEnd);
            if (AtEnd)
                break;
        }
    } catch (const std::exception& E) {
        // A failed fetch closes the cursor, and an empty AtEnd block tells the grid that no more
        // rows come.
        FCursor.reset();
        if (FStop) {
            emit RowsFetched(std::make_shared<std::vector<TSqlRow>>(), true);
            emit FetchDone(true);
            return;
        }
        emit FetchFailed(QString::fromStdString(E.what()));
        emit RowsFetched(std::make_shared<std::vector<TSqlRow>>(), true);
    }
    emit FetchDone(false);
}

} // namespace quill::ui
