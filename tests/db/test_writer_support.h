#pragma once
// A Sqlite destination file for the writer tests and a small driver that calls a writer the way
// the record loop does, collecting what the loop would report.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "db/UDBConnection.h"
#include "db/UDBTableStruct.h"
#include "db/UUniDBWriter.h"
#include "db/sqlite/USqliteConnection.h"
#include "tests/support/UTestSupport.h"

namespace quill::test {

using TRow = std::vector<std::string>;

// One failure of Write or Flush as the loop sees it.
struct TWriteFailure {
    int AtRow = -1; // 0-based row whose Write raised; -1 for the final flush
    std::string Message;
    TRefusedRows Refused;
};

struct TRunResult {
    std::vector<std::string> SetValueErrors;
    std::vector<TWriteFailure> Failures;
    int FailedRows() const
    {
        int N = 0;
        for (const auto& F : Failures)
            N += F.Refused.Count;
        return N;
    }
    int UnwrittenRows() const
    {
        int N = 0;
        for (const auto& F : Failures)
            N += F.Refused.Unwritten;
        return N;
    }
};

// Refusals: the run's error allowance as the loop hands it on (negative for none); the run
// stops, as the loop does, once the refused rows pass it.
inline TRunResult RunWriter(TUniDBWriter& Writer, const std::vector<TRow>& Rows, int Refusals = -1)
{
    TRunResult Result;
    Writer.SetRefusalsToAllow(Refusals);
    Writer.BeforeWork();
    auto Note = [&](int AtRow, const std::string& Message) {
        Result.Failures.push_back({AtRow, Message, Writer.Refused()});
        if (Refusals >= 0)
            Writer.SetRefusalsToAllow(std::max(0, Refusals - Result.FailedRows()));
    };
    for (std::size_t r = 0; r < Rows.size(); ++r) {
        if (Refusals >= 0 && Result.FailedRows() > Refusals)
            break;
        Writer.BeginRecord();
        bool Ok = true;
        for (std::size_t i = 0; i < Rows[r].size() && Ok; ++i) {
            try {
                Writer.SetValue(static_cast<int32_t>(i), Rows[r][i]);
            } catch (const std::exception& E) {
                Result.SetValueErrors.push_back(E.what());
                Ok = false;
            }
        }
        if (!Ok)
            continue;
        try {
            Writer.Write();
        } catch (const std::exception& E) {
            Note(static_cast<int>(r), E.what());
        }
    }
    try {
        Writer.Flush();
    } catch (const std::exception& E) {
        Note(-1, E.what());
    }
    Writer.AfterWork();
    return Result;
}

// A Sqlite database file in a temporary folder with a structure bound to it.
class TSqliteDest {
public:
    TSqliteDest()
    {
        Conn.SetDatabase(Dir.File("dest.db"));
        Conn.Open();
        Struct.SetConnection(&Conn);
    }
    ~TSqliteDest() { Conn.Close(); }

    void Exec(const std::string& SQL) { Conn.ExecSQL(SQL); }

    // Every row of a query; NULL reads as "<null>".
    std::vector<TRow> Query(const std::string& SQL)
    {
        std::vector<TRow> Rows;
        auto Q = Conn.OpenQuery(SQL);
        while (Q->Fetch()) {
            TRow Row;
            for (int i = 0; i < Q->FieldCount(); ++i)
                Row.push_back(Q->IsNull(i) ? std::string("<null>") : Q->AsText(i));
            Rows.push_back(Row);
        }
        return Rows;
    }
    std::string Value(const std::string& SQL)
    {
        auto Rows = Query(SQL);
        return Rows.empty() || Rows[0].empty() ? std::string() : Rows[0][0];
    }

    // The structure of Table as the destination options build it: all columns, or the mapped
    // ones in map order.
    void Bind(const std::string& Table, const std::string& LoadType, const std::string& Key = "",
              const std::vector<std::string>& Columns = {})
    {
        Struct.Clear();
        Struct.SetTableName(Table);
        Struct.SetLoadType(FindLoadType(LoadType).value());
        Struct.SetUpdateKey(Key);
        Struct.FillStruct();
        if (!Columns.empty())
            Struct.SetColumns(Columns);
    }

    TTempDir Dir;
    TSqliteConnection Conn;
    TDBTableStruct Struct;
};

} // namespace quill::test
