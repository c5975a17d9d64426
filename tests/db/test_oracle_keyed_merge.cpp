// "Update" and "Upsert" into an Oracle table whose key has no index: the rows of a batch go as
// one MERGE with the rows as its source. Without a server, the statements run against a small
// imitation of one that applies MERGE and UPDATE the way Oracle does (a refused statement
// changes nothing) and records what it was sent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "db/UDBConnection.h"
#include "db/UDBKinds.h"
#include "db/USqlCreator.h"
#include "db/oracle/UOracleWriter.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "tables/UTableStruct.h"
#include "tests/db/test_writer_support.h"

namespace quill {
namespace {

using test::RunWriter;
using test::TRow;
using ::testing::HasSubstr;

// One bound parameter; a Value of nullopt binds NULL.
struct TParamSlot {
    TFieldType Type = ftString;
    std::optional<std::string> Value;
};

// One table of an Oracle server, as far as keyed writes go. Values are texts, NULL is "<null>".
class TFakeOracle : public TDBConnection {
public:
    TFakeOracle() : TDBConnection("Oracle") {}

    // Columns are in table order, and Key is the index of the key column within them.
    std::vector<std::string> Columns;
    std::size_t Key = 0;
    std::vector<TRow> Table;
    // Returned by GetIndexes. The writer reads these to choose between batch MERGEs and one
    // statement per row.
    std::vector<TDBIndexInfo> Indexes;
    std::string Refuse;                // a value the server refuses, as a too long one
    std::vector<std::string> Executed; // every statement run, in order

    void Open() override {}
    void Close() override {}
    bool Connected() const override { return true; }
    std::string ServerVersion() override { return "fake"; }
    int64_t ExecSQL(const std::string& SQL) override { return Prepare(SQL)->Execute(); }
    std::unique_ptr<TDBStatement> Prepare(const std::string& SQL) override
    {
        return std::make_unique<TStatement>(*this, SQL);
    }
    std::unique_ptr<TDBQuery> OpenQuery(const std::string&) override { throw EQuillError("no queries here"); }
    // Start saves a copy of the table. Rollback restores it and Commit drops it; InTransaction is
    // true while a copy is held.
    void StartTransaction() override { FSaved = Table; }
    void Commit() override { FSaved.reset(); }
    void Rollback() override
    {
        if (FSaved)
            Table = *FSaved;
        FSaved.reset();
    }
    bool InTransaction() const override { return FSaved.has_value(); }
    std::vector<std::string> GetTableNames(const std::string&, const std::string&) override { return {}; }
    std::vector<TDBColumnInfo> GetColumns(const std::string&, const std::string&) override { return {}; }
    std::vector<TDBIndexInfo> GetIndexes(const std::string&, const std::string&) override { return Indexes; }

    // Counts the statements containing "USING (SELECT", the source form of the batch MERGE.
    int MergesOfSeveralRows() const
    {
        int N = 0;
        for (const auto& SQL : Executed)
            N += SQL.find("USING (SELECT") != std::string::npos;
        return N;
    }

private:
    // Hands the parsed names and bound slots to Run. The query and array paths throw, so the test
    // fails if the writer takes them.
    class TStatement : public TNamedParamStatement<TParamSlot> {
    public:
        TStatement(TFakeOracle& Conn, const std::string& SQL) : TNamedParamStatement(SQL), FConn(Conn) {}
        int64_t Execute() override { return FConn.Run(FSql, FNames, FParams); }
        std::unique_ptr<TDBQuery> Open() override { throw EQuillError("no queries here"); }
        TDBArrayResult ExecuteArray(const std::vector<std::string>&,
                                    const std::vector<std::vector<std::string>>&) override
        {
            throw EQuillError("array execution is not expected here");
        }

    private:
        TFakeOracle& FConn;
    };

    // The source rows of a statement: a MERGE of several rows binds b1, b2, ... row by row;
    // a one-row statement binds "p_" + column + "_0".
    int64_t Run(const std::string& SQL, const std::vector<std::string>& Names, const std::vector<TParamSlot>& Params)
    {
        Executed.push_back(SQL);
        const std::size_t N = Columns.size();
        std::vector<TRow> Rows;
        for (std::size_t i = 0; i < Names.size(); ++i) {
            std::size_t Row = 0, Column = N;
            // For a "b" name with 3 columns, b5 gives At 4, then row 4 / 3 = 1 and column 4 % 3 =
            // 1.
            if (Names[i][0] == 'b') {
                const std::size_t At = std::stoul(Names[i].substr(1)) - 1;
                Row = At / N;
                Column = At % N;
            } else {
                // A one-row name is matched to its column through MakeParamName, and always lands
                // in row 0.
                for (std::size_t c = 0; c < N; ++c)
                    if (Names[i] == TSqlCreator::MakeParamName(Columns[c]))
                        Column = c;
            }
            if (Column == N)
                throw EQuillError("unknown parameter " + Names[i]);
            if (Rows.size() <= Row)
                Rows.resize(Row + 1, TRow(N, "<null>"));
            Rows[Row][Column] = Params[i].Value.value_or("<null>");
        }
        // The refused value is checked before any row changes, so a refused statement leaves the
        // table as it was.
        for (const auto& Row : Rows)
            for (const auto& V : Row)
                if (V == Refuse)
                    throw EQuillError("ORA-12899: value too large for column (actual: 99, maximum: 10)");
        // Two source rows with the same non-NULL key refuse the whole statement, as the server
        // does.
        for (std::size_t a = 0; a < Rows.size(); ++a)
            for (std::size_t b = a + 1; b < Rows.size(); ++b)
                if (Rows[a][Key] != "<null>" && Rows[a][Key] == Rows[b][Key])
                    throw EQuillError("ORA-30926: unable to get a stable set of rows in the source tables");
        // Only a statement with a WHEN NOT MATCHED part inserts unmatched rows.
        const bool Inserts = SQL.find("WHEN NOT MATCHED") != std::string::npos;
        int64_t Changed = 0;
        for (const auto& Source : Rows) {
            bool Matched = false;
            for (auto& Target : Table) {
                // A NULL key never matches. Every target row with an equal key is replaced by the
                // whole source row.
                if (Source[Key] == "<null>" || Target[Key] != Source[Key])
                    continue;
                Matched = true;
                Target = Source;
                ++Changed;
            }
            if (!Matched && Inserts) {
                Table.push_back(Source);
                ++Changed;
            }
        }
        // Returns the number of rows updated plus the number inserted.
        return Changed;
    }

    std::optional<std::vector<TRow>> FSaved;
};

struct TLogLines {
    TMemoryLogAppender Lines;
    // Attaches a memory appender for the life of the object. The destructor detaches it so the
    // logger keeps no pointer to it.
    TLogLines() { TLog::Logger().AddAppender(&Lines); }
    ~TLogLines() { TLog::Logger().RemoveAppender(&Lines); }
};

// PEOPLE (ID number key, NAME text, NOTE large text) with an Oracle writer over the imitation.
struct TPeople {
    explicit TPeople(const std::string& LoadType)
    {
        DBKinds();
        Server.Columns = {"ID", "NAME", "NOTE"};
        Struct.SetDBType("Oracle");
        Struct.SetTableName("PEOPLE");
        Struct.SetColumns(Server.Columns);
        Struct.FieldTypes() = {{"ID", ftInteger}, {"NAME", ftString}, {"NOTE", ftOraClob}};
        // The load type name matches regardless of case ("upsert" works). value() throws if the
        // name is unknown.
        Struct.SetLoadType(FindLoadType(LoadType).value());
        Struct.SetUpdateKey("ID");
        // The writer keeps a pointer to Server. Members are destroyed in reverse order, so the
        // writer goes before the server.
        Writer.SetConnection(&Server);
        Writer.SetTableStruct(Struct);
    }

    TFakeOracle Server;
    TTableStruct Struct;
    TOracleWriter Writer;
};

TEST(OracleKeyedMerge, SameTableAsRowByRowWithTheLastRowOfAKeyWinning)
{
    // Keys 1 and 2 come twice; 2 is in the table already. Row by row, each later row of a key
    // overwrites the earlier one, NULL included.
    const std::vector<TRow> Rows = {{"1", "Ann", "n1"},   {"2", "Bob", "n2"},  {"01", "Ann B", ""},  {"3", "Cy", "n3"},
                                    {"2", "Bob C", "n5"}, {"", "Nobody", "x"}, {"", "Nobody 2", "y"}};
    // Upsert: rows with keys 1, 2 are one MERGE, and "01" repeats key 1 and starts the second. Key
    // 2 updates "old" and then becomes "Bob C", and "01" is stored as 1. The empty NOTE stores
    // NULL, and each empty key is inserted, matching nothing.
    const std::vector<TRow> Upserted = {{"2", "Bob C", "n5"},
                                        {"1", "Ann B", "<null>"},
                                        {"3", "Cy", "n3"},
                                        {"<null>", "Nobody", "x"},
                                        {"<null>", "Nobody 2", "y"}};
    // Update inserts nothing, so only the existing key 2 changes, to its last row.
    const std::vector<TRow> Updated = {{"2", "Bob C", "n5"}};
    struct TCase {
        const char* LoadType;
        std::vector<TDBIndexInfo> Indexes;
        int Merges; // MERGE statements of several rows
        const std::vector<TRow>* Expected;
    } Cases[] = {
        {"Upsert", {}, 2, &Upserted},
        // An index that does not lead with the key does not help the look-up.
        {"upsert", {{"PEOPLE_NAME", false, {"NAME", "ID"}}}, 2, &Upserted},
        {"Upsert", {{"PEOPLE_ID", true, {"ID"}}}, 0, &Upserted},
        {"Update", {}, 2, &Updated},
        {"Update", {{"PEOPLE_ID", false, {"id"}}}, 0, &Updated},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.LoadType) + (C.Indexes.empty() ? " without an index" : " with an index"));
        TPeople D(C.LoadType);
        auto& Server = D.Server;
        Server.Table = {{"2", "old", "old"}};
        Server.Indexes = C.Indexes;
        TLogLines Log;
        const auto Result = RunWriter(D.Writer, Rows);
        EXPECT_TRUE(Result.Failures.empty()) << Result.Failures.front().Message;
        EXPECT_EQ(Server.Table, *C.Expected);
        EXPECT_EQ(Server.MergesOfSeveralRows(), C.Merges);
        // MergesBatches is true exactly when batch MERGEs were used.
        EXPECT_EQ(D.Writer.MergesBatches(), C.Merges > 0);
        if (C.Merges > 0) {
            EXPECT_THAT(Log.Lines.GetText(), HasSubstr("no index on ID; the rows are merged by key"));
            EXPECT_THAT(Log.Lines.GetText(), HasSubstr("2 MERGE statements stored the rows of \"PEOPLE\"."));
        }
    }
}

TEST(OracleKeyedMerge, RefusedRowsAreReportedOneByOne)
{
    TPeople D("Upsert");
    auto& Server = D.Server;
    Server.Refuse = "far too long";
    // The one MERGE of all four rows is refused whole. The writer then sends each row alone, so
    // only row 3 fails and the others are stored.
    const std::vector<TRow> Rows = {{"1", "a", ""}, {"2", "b", ""}, {"3", "far too long", "c"}, {"4", "d", ""}};
    TLogLines Log;
    const auto Result = RunWriter(D.Writer, Rows);
    ASSERT_EQ(Result.Failures.size(), 1u);
    const auto& Failure = Result.Failures[0];
    // The failure names the refused row by its position, 3.
    EXPECT_EQ(Failure.Message, "Write error at index:  3");
    EXPECT_EQ(Failure.Refused.Count, 1);
    // The refused row is reported without being the current record.
    EXPECT_FALSE(Failure.Refused.CurrentRecord);
    EXPECT_THAT(Failure.Refused.BadRecords, HasSubstr("far too long"));
    EXPECT_THAT(Failure.Refused.ErrorText, HasSubstr("At: 3, ORA-12899"));
    const std::vector<TRow> Stored = {{"1", "a", "<null>"}, {"2", "b", "<null>"}, {"4", "d", "<null>"}};
    EXPECT_EQ(Server.Table, Stored);
    EXPECT_THAT(Log.Lines.GetText(), HasSubstr("A MERGE of 4 rows was refused (ORA-12899"));
    EXPECT_THAT(Log.Lines.GetText(), HasSubstr("1 refused ones were replaced by one statement per row"));
}

// Rows 2 and 4 are refused. With allowance 0, row 2 is already too many, so the run stops and rows
// 3 to 5 stay unwritten. With 1, row 4 is the second refusal, so row 5 stays unwritten. With 2,
// rows 1, 3 and 5 are stored.
TEST(OracleKeyedMerge, NoRowAfterTheRefusalThatPassesTheAllowanceIsStored)
{
    TPeople D("Upsert");
    auto& Server = D.Server;
    Server.Refuse = "bad";
    Server.Table = {{"9", "kept", "<null>"}};
    const std::vector<TRow> Rows = {{"1", "a", ""}, {"2", "bad", ""}, {"3", "c", ""}, {"4", "bad", ""}, {"5", "e", ""}};
    struct TCase {
        int Allowance;
        std::vector<TRow> Stored;
        int Refused, Unwritten;
    } Cases[] = {
        {0, {{"9", "kept", "<null>"}, {"1", "a", "<null>"}}, 1, 3},
        {1, {{"9", "kept", "<null>"}, {"1", "a", "<null>"}, {"3", "c", "<null>"}}, 2, 1},
        {2, {{"9", "kept", "<null>"}, {"1", "a", "<null>"}, {"3", "c", "<null>"}, {"5", "e", "<null>"}}, 2, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Allowance);
        // The table is reset for each case because the runs share one server.
        Server.Table = {{"9", "kept", "<null>"}};
        const auto Result = RunWriter(D.Writer, Rows, C.Allowance);
        EXPECT_EQ(Server.Table, C.Stored);
        EXPECT_EQ(Result.FailedRows(), C.Refused);
        EXPECT_EQ(Result.UnwrittenRows(), C.Unwritten);
        // However the run ends, no transaction is left open.
        EXPECT_FALSE(Server.InTransaction());
    }
}

TEST(OracleKeyedMergeSQL, StatementTextAndBindingLayout)
{
    DBKinds();
    TTableStruct Struct;
    Struct.SetDBType("Oracle");
    Struct.SetSchemaName("HR");
    Struct.SetTableName("PEOPLE");
    Struct.SetColumns({"ID", "Born", "NOTE"});
    Struct.FieldTypes() = {{"ID", ftInteger}, {"Born", ftDateTime}, {"NOTE", ftOraClob}};
    Struct.DateFormats().SetValue("Born", "YYYY-MM-DD");
    // The key is matched to its column regardless of case: "id" finds "ID".
    Struct.SetUpdateKey("id");
    TSqlCreator Creator;
    Creator.SetTableStruct(Struct);
    // The first source row names its values c1..cN and later rows follow by UNION ALL. A date goes
    // through to_date with its format and a CLOB through TO_CLOB. The key is left out of the
    // UPDATE SET.
    const std::string Source = "MERGE INTO \"HR\".\"PEOPLE\" t\n"
                               "USING (SELECT :b1 c1,to_date(:b2,'YYYY-MM-DD') c2,TO_CLOB(:b3) c3 FROM dual\n"
                               "UNION ALL SELECT :b4,to_date(:b5,'YYYY-MM-DD'),TO_CLOB(:b6) FROM dual) s\n"
                               "ON (t.\"ID\"=s.c1)\n"
                               "WHEN MATCHED THEN UPDATE SET t.\"Born\"=s.c2,t.\"NOTE\"=s.c3";
    Struct.SetLoadType(TLoadType::Upsert);
    // GetWriteSQL is called after each change of load type, before MergeSQL.
    Creator.GetWriteSQL();
    EXPECT_EQ(TOracleKeyedBatchExecutor::MergeSQL(Creator, 2),
              Source + "\nWHEN NOT MATCHED THEN INSERT (\"ID\",\"Born\",\"NOTE\") VALUES (s.c1,s.c2,s.c3)");
    Struct.SetLoadType(TLoadType::Update);
    Creator.GetWriteSQL();
    const std::string Update = TOracleKeyedBatchExecutor::MergeSQL(Creator, 2);
    EXPECT_EQ(Update, Source);
    // Row r, column c is parameter b(r * columns + c + 1), in the order the statement names them.
    const std::vector<std::string> Names = {"b1", "b2", "b3", "b4", "b5", "b6"};
    EXPECT_EQ(ParseSqlParamNames(Update), Names);
    // Row 1, column 2 of 3 columns gives 1 * 3 + 2 + 1 = 6, that is "b6".
    EXPECT_EQ(TOracleKeyedBatchExecutor::BindName(1, 2, 3), "b6");
    // With only the key there is nothing to update: new keys are inserted, known ones kept.
    Struct.SetColumns({"ID"});
    Struct.SetLoadType(TLoadType::Upsert);
    Creator.GetWriteSQL();
    // With only the key column, the MERGE has no WHEN MATCHED part.
    EXPECT_EQ(TOracleKeyedBatchExecutor::MergeSQL(Creator, 1),
              "MERGE INTO \"HR\".\"PEOPLE\" t\nUSING (SELECT :b1 c1 FROM dual) s\nON (t.\"ID\"=s.c1)\n"
              "WHEN NOT MATCHED THEN INSERT (\"ID\") VALUES (s.c1)");
}

TEST(OracleKeyedMergeSQL, RepeatedKeysStartTheNextStatement)
{
    using E = TOracleKeyedBatchExecutor;
    // Same key as the server compares it: numbers by value, texts without trailing blanks.
    EXPECT_EQ(E::KeyIdentity(ftInteger, "1"), E::KeyIdentity(ftInteger, "+1"));
    EXPECT_EQ(E::KeyIdentity(ftFloat, "1.50"), E::KeyIdentity(ftFloat, "1.5"));
    EXPECT_EQ(E::KeyIdentity(ftFloat, "-0"), E::KeyIdentity(ftFloat, "0"));
    EXPECT_NE(E::KeyIdentity(ftInteger, "12"), E::KeyIdentity(ftInteger, "1"));
    // Trailing blanks are dropped for ftFixedChar. Inner blanks still count for ftString, and an
    // empty text stays "".
    EXPECT_EQ(E::KeyIdentity(ftFixedChar, "ab  "), E::KeyIdentity(ftFixedChar, "ab"));
    EXPECT_NE(E::KeyIdentity(ftString, "a b"), E::KeyIdentity(ftString, "ab"));
    EXPECT_EQ(E::KeyIdentity(ftString, ""), "");
    EXPECT_TRUE(E::CanCompareKeys(ftString) && E::CanCompareKeys(ftLargeint));
    // Dates, CLOBs and unknown types cannot be compared this way.
    EXPECT_FALSE(E::CanCompareKeys(ftDateTime) || E::CanCompareKeys(ftOraClob) || E::CanCompareKeys(ftUnknown));

    struct TCase {
        std::vector<std::string> Keys;
        std::size_t MaxRows;
        std::vector<std::size_t> Lengths;
    } Cases[] = {
        {{"a", "b", "c"}, 10, {3}},
        {{"a", "b", "a", "c", "b"}, 10, {2, 3}},
        {{"a", "a", "a"}, 10, {1, 1, 1}},
        // NULL keys match nothing, not even each other.
        {{"", "", "a", ""}, 10, {4}},
        {{"a", "b", "c", "d", "e"}, 2, {2, 2, 1}},
        {{"a", "b"}, 0, {1, 1}},
        {{}, 10, {}},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(E::CutAtRepeatedKeys(C.Keys, C.MaxRows), C.Lengths) << ::testing::PrintToString(C.Keys);
}

} // namespace
} // namespace quill
