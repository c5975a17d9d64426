// The database writer against real Sqlite database files: load types, the batched and the
// row-by-row strategy, value conversion and the error reporting of both.
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "db/UBatchOperateExecutor.h"
#include "db/UDBConvertObjectFactory.h"
#include "db/URttiUtil.h"
#include "db/USqlWriter.h"
#include "db/oracle/UOracleWriter.h"
#include "db/sqlite/USqliteDBHelper.h"
#include "db/sqlite/USqliteWriter.h"
#include "platform/UQuillError.h"
#include "tests/db/test_writer_support.h"

using namespace quill;
using namespace quill::test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class WriterTest : public ::testing::Test {
protected:
    void SetUp() override { Writer.SetConnection(&D.Conn); }
    TRunResult Run(const std::vector<TRow>& Rows, int Refusals = -1)
    {
        Writer.SetTableStruct(D.Struct);
        return RunWriter(Writer, Rows, Refusals);
    }

    TSqliteDest D;
    TSqliteWriter Writer;
};

std::vector<TRow> NumberedRows(int Count)
{
    std::vector<TRow> Rows;
    for (int i = 1; i <= Count; ++i)
        Rows.push_back({std::to_string(i), "name" + std::to_string(i)});
    return Rows;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Load types

struct TLoadTypeCase {
    const char* LoadType;
    const char* Setup; // extra statement before the run (an index), or ""
    const char* Expected;
};

class LoadTypeTest : public WriterTest, public ::testing::WithParamInterface<TLoadTypeCase> {};

TEST_P(LoadTypeTest, WritesTheRowsOfTheLoadType)
{
    const auto& C = GetParam();
    D.Exec("create table T (ID integer, NAME varchar(20))");
    if (*C.Setup)
        D.Exec(C.Setup);
    D.Exec("insert into T values (1, 'old1'), (2, 'old2')");
    D.Bind("T", C.LoadType, "ID");
    const auto R = Run({{"2", "new2"}, {"3", "new3"}});
    EXPECT_TRUE(R.Failures.empty()) << R.Failures[0].Message;

    std::string Content;
    for (const auto& Row : D.Query("select ID, NAME from T order by ID, NAME"))
        Content += Row[0] + "=" + Row[1] + " ";
    EXPECT_EQ(Content, C.Expected);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, LoadTypeTest,
                         ::testing::Values(TLoadTypeCase{"Append", "", "1=old1 2=new2 2=old2 3=new3 "},
                                           TLoadTypeCase{"REPLACE", "", "2=new2 3=new3 "},
                                           // Row 3 has no match: an update changes only existing rows.
                                           TLoadTypeCase{"Update", "", "1=old1 2=new2 "},
                                           TLoadTypeCase{"Upsert", "", "1=old1 2=new2 3=new3 "},
                                           TLoadTypeCase{"upsert", "create unique index T_ID on T (ID)",
                                                         "1=old1 2=new2 3=new3 "}));

TEST_F(WriterTest, ChoosesTheStrategyByLoadTypeAndBinaryColumns)
{
    D.Exec("create table T (ID integer, NAME varchar(20))");
    D.Exec("create table B (ID integer, DATA blob)");
    const struct {
        const char* Table;
        const char* LoadType;
        const char* Expected;
    } Cases[] = {
        // A load type outside the four cannot reach a writer any more: the session file refuses it.
        {"T", "Append", "batch_operate"}, {"T", "replace", "batch_operate"}, {"T", "Update", "one_by_one"},
        {"T", "Upsert", "one_by_one"},    {"B", "Append", "one_by_one"},
    };
    for (const auto& C : Cases) {
        D.Bind(C.Table, C.LoadType, "ID");
        Writer.SetTableStruct(D.Struct);
        Writer.BeforeWork();
        EXPECT_STREQ(WriteTypeName(Writer.WriteType()), C.Expected) << C.Table << " " << C.LoadType;
        Writer.AfterWork();
    }
}

TEST_F(WriterTest, BlobTableIsLoadedRowByRowWithItsBytes)
{
    D.Exec("create table B (ID integer, DATA blob)");
    D.Bind("B", "Append");
    const auto R = Run({{"1", std::string("a\0b", 3)}});
    ASSERT_TRUE(R.Failures.empty());
    EXPECT_EQ(D.Value("select length(DATA) || typeof(DATA) from B"), "3blob");
}

TEST_F(WriterTest, UpdateWithoutKeyAmongColumnsFailsBeforeWriting)
{
    D.Exec("create table T (ID integer, NAME varchar(20))");
    D.Bind("T", "Update", "ID", {"NAME"});
    Writer.SetTableStruct(D.Struct);
    EXPECT_THROW(Writer.BeforeWork(), EQuillError);
}

TEST_F(WriterTest, ReplaceThatCannotStartLeavesTheTableAsItWas)
{
    D.Exec("create table T (ID integer, NAME varchar(20))");
    D.Exec("insert into T values (1, 'keep')");
    // A mapped column the table does not have: the statement is refused.
    D.Bind("T", "Replace", "", {"ID", "MISSING"});
    Writer.SetTableStruct(D.Struct);
    EXPECT_THROW(Writer.BeforeWork(), EQuillError);
    EXPECT_EQ(D.Value("select count(*) from T"), "1");
}

TEST_F(WriterTest, RefusesAnEmptyDestination)
{
    D.Struct.Clear();
    Writer.SetTableStruct(D.Struct);
    try {
        Writer.BeforeWork();
        FAIL();
    } catch (const EQuillError& E) {
        EXPECT_STREQ(E.what(), "FieldNames is not init.");
    }
}

TEST_F(WriterTest, OracleWriterRefusesBFileColumnsBeforeAnythingIsWritten)
{
    D.Exec("create table T (ID integer, F BFILE)");
    D.Exec("insert into T values (1, null)");
    D.Bind("T", "Replace");
    TOracleWriter Oracle;
    Oracle.SetConnection(&D.Conn);
    Oracle.SetTableStruct(D.Struct);
    try {
        Oracle.BeforeWork();
        FAIL();
    } catch (const EQuillError& E) {
        EXPECT_STREQ(E.what(), "BFILE is not supported now.");
    }
    EXPECT_TRUE(Oracle.Aborted());
    EXPECT_EQ(D.Value("select count(*) from T"), "1");
}

TEST_F(WriterTest, FactoryMakesTheWriterOfTheConnectionsKind)
{
    TDBConvertObjectFactory Factory;
    Factory.SetConnection(&D.Conn);
    auto W = Factory.CreateWriter();
    EXPECT_EQ(W->ClassName(), "TSqliteWriter");
    EXPECT_EQ(W->Connection(), &D.Conn);
    EXPECT_EQ(Factory.CreateWriter("Oracle")->ClassName(), "TOracleWriter");
    try {
        Factory.CreateWriter("Microsoft SQL Server");
        FAIL();
    } catch (const EQuillError& E) {
        EXPECT_STREQ(E.what(), "Can not find class type: UMsSqlWriter.TMsSqlWriter");
    }
    TRttiUtil::RegisterClass<TSqlWriter, TDataWriter>("UWrongWriter.TWrongWriter", "TSqlWriter");
    try {
        Factory.CreateWriter("Wrong");
        FAIL();
    } catch (const EQuillError& E) {
        EXPECT_STREQ(E.what(), "Cast Error: TObject to TDBWriter, Real type: TSqlWriter");
    }
}

// ---------------------------------------------------------------------------------------------
// Batches and their errors

TEST(BatchSizeTest, ShrinksWithTheColumnWeight)
{
    const struct {
        int Plain, Dates, Lobs, Expected;
    } Cases[] = {
        {19, 0, 0, 1000}, {20, 0, 0, 800}, {14, 3, 0, 800}, {15, 5, 0, 600}, {25, 0, 0, 600}, {0, 0, 6, 500},
        {35, 0, 0, 400},  {40, 0, 0, 300}, {45, 0, 0, 200}, {0, 0, 10, 100}, {2, 0, 0, 1000},
    };
    for (const auto& C : Cases) {
        std::vector<TFieldType> Types(static_cast<std::size_t>(C.Plain), ftString);
        Types.insert(Types.end(), static_cast<std::size_t>(C.Dates), ftDateTime);
        Types.insert(Types.end(), static_cast<std::size_t>(C.Lobs), ftMemo);
        EXPECT_EQ(TBatchOperateExecutor::CalcBatchSize(Types), C.Expected)
            << C.Plain << "/" << C.Dates << "/" << C.Lobs;
    }
}

namespace {

// Rows per batch of a narrow table on the Sqlite kind (the weight-based 1000, taken twenty times).
const int Batch = TSqliteDBHelper().GetArrayBatchSize(1000);

std::string Index(int Row)
{
    return "Write error at index:  " + std::to_string(Row);
}

} // namespace

TEST_F(WriterTest, FailingRowsAreReportedPerBatchAndEveryOtherRowIsStoredOnce)
{
    ASSERT_EQ(Batch, 20000);
    D.Exec("create table T (ID integer primary key, NAME varchar(20) not null)");
    D.Bind("T", "Append");
    auto Rows = NumberedRows(Batch * 5 / 2);
    const int Second = Batch * 3 / 2, Last = Batch * 12 / 5;
    Rows[2][1] = "";                                    // row 3: NULL into NOT NULL
    Rows[static_cast<std::size_t>(Second - 1)][1] = ""; // in the second batch
    Rows[static_cast<std::size_t>(Last - 1)][1] = "";   // in the last, partial batch
    const auto R = Run(Rows);

    // Two full batches and a half one. Sqlite writes a full batch while the next one fills, so a
    // batch's failures surface with the Write of the row that fills the batch after it; the
    // final flush reports the batch still being written and the last one together.
    ASSERT_EQ(R.Failures.size(), 2u);
    EXPECT_EQ(R.Failures[0].AtRow, 2 * Batch - 1);
    EXPECT_EQ(R.Failures[0].Message, Index(3));
    EXPECT_EQ(R.Failures[1].AtRow, -1);
    EXPECT_EQ(R.Failures[1].Message, Index(Second) + "\n" + Index(Last));
    EXPECT_EQ(R.Failures[1].Refused.Count, 2);
    EXPECT_EQ(R.Failures[1].Refused.BadRecords,
              "\"" + std::to_string(Second) + "\",\"\"\r\n\"" + std::to_string(Last) + "\",\"\"");
    EXPECT_EQ(R.FailedRows(), 3);

    EXPECT_EQ(R.Failures[0].Refused.BadRecords, "\"3\",\"\"");
    EXPECT_THAT(R.Failures[0].Refused.ErrorText, HasSubstr("At: 3, "));
    EXPECT_THAT(R.Failures[0].Refused.ErrorText, HasSubstr("NOT NULL"));
    EXPECT_THAT(R.Failures[0].Refused.ErrorText, HasSubstr("insert into \"T\" (\"ID\",\"NAME\") \n  values (3,null)"));

    const std::string Stored = std::to_string(Batch * 5 / 2 - 3);
    EXPECT_EQ(D.Value("select count(*) || '/' || count(distinct ID) from T"), Stored + "/" + Stored);
    EXPECT_EQ(
        D.Value("select count(*) from T where ID in (3, " + std::to_string(Second) + ", " + std::to_string(Last) + ")"),
        "0");
}

TEST_F(WriterTest, FailedBatchDoesNotShiftTheNextRowsNumbers)
{
    D.Exec("create table T (ID integer primary key, NAME varchar(20) not null)");
    D.Bind("T", "Append");
    auto Rows = NumberedRows(2 * Batch + 1);
    Rows[static_cast<std::size_t>(Batch) - 1][1] = ""; // the row that completes the first batch
    Rows[static_cast<std::size_t>(Batch)][1] = "";     // the first row of the next batch
    const auto R = Run(Rows);
    ASSERT_EQ(R.Failures.size(), 2u);
    EXPECT_EQ(R.Failures[0].Message, Index(Batch));
    EXPECT_EQ(R.Failures[1].Message, Index(Batch + 1));
    EXPECT_EQ(R.Failures[0].AtRow, 2 * Batch - 1);
    EXPECT_EQ(R.Failures[1].AtRow, -1);
    const std::string Stored = std::to_string(2 * Batch - 1);
    EXPECT_EQ(D.Value("select count(*) || '/' || count(distinct ID) || '/' || max(ID) from T"),
              Stored + "/" + Stored + "/" + std::to_string(2 * Batch + 1));
}

TEST_F(WriterTest, ErrorListStopsAfterFiftyEntries)
{
    D.Exec("create table T (ID integer, NAME varchar(20) not null)");
    D.Bind("T", "Append");
    auto Rows = NumberedRows(70);
    for (int i = 0; i < 60; ++i)
        Rows[static_cast<std::size_t>(i)][1] = "";
    const auto R = Run(Rows);
    ASSERT_EQ(R.Failures.size(), 1u);
    EXPECT_EQ(R.Failures[0].Refused.Count, 60);
    const std::string& Text = R.Failures[0].Refused.ErrorText;
    EXPECT_THAT(Text, HasSubstr("At: 50, "));
    EXPECT_THAT(Text, ::testing::Not(HasSubstr("At: 51, ")));
    EXPECT_THAT(Text, ::testing::EndsWith("Write Error Count>50\n"));
    EXPECT_EQ(Text.find("Write Error Count>50"), Text.rfind("Write Error Count>50"));
    // Every refused row is a bad record all the same.
    EXPECT_EQ(std::count(R.Failures[0].Refused.BadRecords.begin(), R.Failures[0].Refused.BadRecords.end(), '\n'), 59);
    EXPECT_EQ(D.Value("select count(*) from T"), "10");
}

TEST_F(WriterTest, NoRowAfterTheRefusalThatPassesTheAllowanceIsStored)
{
    D.Exec("create table T (ID integer primary key, NAME varchar(20) not null)");
    D.Bind("T", "Append");
    // One refusal allowed: 30 rows with 5 NOT NULL violations, all in one batch.
    auto Rows = NumberedRows(30);
    for (int Bad : {3, 7, 12, 20, 25})
        Rows[static_cast<std::size_t>(Bad - 1)][1] = "";
    const auto R = Run(Rows, 1);
    ASSERT_EQ(R.Failures.size(), 1u);
    EXPECT_EQ(R.Failures[0].Message, "Write error at index:  3 7");
    EXPECT_EQ(R.FailedRows(), 2);
    EXPECT_EQ(R.UnwrittenRows(), 23);
    EXPECT_EQ(R.Failures[0].Refused.BadRecords, "\"3\",\"\"\r\n\"7\",\"\"");
    EXPECT_EQ(D.Value("select group_concat(ID, ' ') from (select ID from T order by ID)"), "1 2 4 5 6");
    EXPECT_FALSE(D.Conn.InTransaction());

    // Appending again into the same keys (1 2 4 5 6 are there): three refusals allowed, the
    // fourth (row 5) passes; row 3 before it is stored, nothing after it.
    auto Again = NumberedRows(40);
    const auto R2 = Run(Again, 3);
    EXPECT_EQ(R2.Failures[0].Message, "Write error at index:  1 2 4 5");
    EXPECT_EQ(R2.UnwrittenRows(), 35);
    EXPECT_EQ(D.Value("select group_concat(ID, ' ') from (select ID from T order by ID)"), "1 2 3 4 5 6");

    // Without a limit every good row is stored, whatever was refused.
    const auto R3 = Run(Again);
    EXPECT_EQ(R3.FailedRows(), 6);
    EXPECT_EQ(R3.UnwrittenRows(), 0);
    EXPECT_EQ(D.Value("select count(*) from T"), "40");
}

TEST_F(WriterTest, RowsFilledWhileTheBatchThatPassesTheAllowanceWasWrittenAreNotStored)
{
    D.Exec("create table T (ID integer primary key, NAME varchar(20) not null)");
    D.Bind("T", "Append");
    // The first batch is written while the second fills; its refusal at row 3 passes the
    // allowance of none, which surfaces as the second batch is sent: neither the rest of the
    // first batch nor any row of the second is stored, and all of them count as not written.
    auto Rows = NumberedRows(2 * Batch + 10);
    Rows[2][1] = "";
    const auto R = Run(Rows, 0);
    ASSERT_EQ(R.Failures.size(), 1u);
    EXPECT_EQ(R.Failures[0].AtRow, 2 * Batch - 1);
    EXPECT_EQ(R.Failures[0].Message, Index(3));
    EXPECT_EQ(R.FailedRows(), 1);
    EXPECT_EQ(R.UnwrittenRows(), 2 * Batch - 3);
    EXPECT_EQ(D.Value("select group_concat(ID, ' ') from (select ID from T order by ID)"), "1 2");
    EXPECT_FALSE(D.Conn.InTransaction());

    // A refusal within the allowance leaves the next batch to be written as usual.
    D.Exec("delete from T");
    const auto R2 = Run(Rows, 1);
    ASSERT_EQ(R2.Failures.size(), 1u);
    EXPECT_EQ(R2.UnwrittenRows(), 0);
    const std::string Stored = std::to_string(2 * Batch + 9);
    EXPECT_EQ(D.Value("select count(*) || '/' || count(distinct ID) from T"), Stored + "/" + Stored);
}

TEST_F(WriterTest, KeyWithoutIndexGetsOneForTheRunOnly)
{
    const std::string Indexes = "select count(*) from sqlite_master where type = 'index'";
    for (const char* LoadType : {"Upsert", "Update"}) {
        SCOPED_TRACE(LoadType);
        D.Exec("drop table if exists T");
        D.Exec("create table T (ID integer, NAME varchar(20))");
        D.Exec("insert into T values (1, 'a'), (2, 'b')");
        D.Bind("T", LoadType, "ID");
        Writer.SetTableStruct(D.Struct);
        EXPECT_FALSE(Writer.KeyHasIndex());

        // While the run goes on, the key has an index; afterwards it is gone.
        Writer.BeforeWork();
        EXPECT_EQ(Writer.RunIndex(), "quill_run_key_T");
        EXPECT_TRUE(Writer.KeyHasIndex());
        for (const auto& Row : std::vector<TRow>{{"2", "new2"}, {"3", "new3"}}) {
            Writer.BeginRecord();
            for (std::size_t i = 0; i < Row.size(); ++i)
                Writer.SetValue(static_cast<int32_t>(i), Row[i]);
            Writer.Write();
        }
        Writer.Flush();
        Writer.AfterWork();
        EXPECT_EQ(D.Value(Indexes), "0");
        EXPECT_EQ(D.Value("select group_concat(ID || NAME, ' ') from (select * from T order by ID)"),
                  std::string(LoadType) == "Upsert" ? "1a 2new2 3new3" : "1a 2new2");
    }

    // A run that ends without AfterWork (it failed) leaves no index behind either.
    {
        TSqliteWriter Failing;
        Failing.SetConnection(&D.Conn);
        Failing.SetTableStruct(D.Struct);
        Failing.BeforeWork();
        EXPECT_EQ(D.Value(Indexes), "1");
    }
    EXPECT_EQ(D.Value(Indexes), "0");

    // A key that has an index already (or is the row id) gets none.
    D.Exec("create index T_ID on T (ID)");
    Writer.BeforeWork();
    EXPECT_EQ(Writer.RunIndex(), "");
    Writer.AfterWork();
    EXPECT_EQ(D.Value(Indexes), "1");
}

TEST_F(WriterTest, RunWithoutRowsExecutesNothing)
{
    D.Exec("create table T (ID integer, NAME varchar(20))");
    D.Bind("T", "Append");
    const auto R = Run({});
    EXPECT_TRUE(R.Failures.empty());
    EXPECT_EQ(D.Value("select count(*) from T"), "0");
}

TEST_F(WriterTest, RowByRowFailureRaisesAtOnceAndTheOtherRowsAreCommitted)
{
    D.Exec("create table T (ID integer primary key, NAME varchar(20) not null)");
    D.Exec("insert into T values (1, 'a'), (2, 'b'), (3, 'c')");
    D.Bind("T", "Upsert", "ID");
    const auto R = Run({{"1", "x"}, {"2", ""}, {"4", "y"}});
    ASSERT_EQ(R.Failures.size(), 1u);
    EXPECT_EQ(R.Failures[0].AtRow, 1);
    EXPECT_THAT(R.Failures[0].Message, HasSubstr("NOT NULL"));
    EXPECT_FALSE(D.Conn.InTransaction());
    EXPECT_EQ(D.Value("select group_concat(ID || NAME, ' ') from (select * from T order by ID)"), "1x 2b 3c 4y");
}

// ---------------------------------------------------------------------------------------------
// Values

class ValueTest : public WriterTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ValueTest, ConvertsValuesTheSameWayInBothStrategies)
{
    D.Exec("create table T (ID integer, N integer, F real, D date, S varchar(10), B boolean)");
    D.Bind("T", GetParam(), "ID");
    D.Struct.NullValues().SetValue("S", "NA");
    const std::string Long(5000, 'x');
    const auto R = Run({
        {"1", "(12)", "1,234", "1900-01-01", "null", "yes"},
        {"2", "9007199254740993", " 2.5 ", "2020-03-04", "(null)", "0"},
        {"3", "N/A", "-", "", "na", "false"},
        {"4", "12345678901234567890", "1e3", "-", Long, ""},
    });
    ASSERT_TRUE(R.Failures.empty()) << R.Failures[0].Message;
    ASSERT_TRUE(R.SetValueErrors.empty()) << R.SetValueErrors[0];
    const auto Rows = D.Query("select N, typeof(N), F, D, S, B from T order by ID");
    ASSERT_EQ(Rows.size(), 4u);
    // "null" in a text is data; only the column's NULL text ("NA") is NULL.
    EXPECT_THAT(Rows[0], ElementsAre("12", "integer", "1234.0", "<null>", "null", "1"));
    // Beyond 2^53 a double would change the last digit.
    EXPECT_THAT(Rows[1], ElementsAre("9007199254740993", "integer", "2.5", "2020-03-04", "(null)", "0"));
    EXPECT_THAT(Rows[2], ElementsAre("<null>", "null", "<null>", "<null>", "<null>", "0"));
    // A number beyond 64 bits is left to the database; a long text is stored whole (Sqlite does
    // not enforce the declared length).
    EXPECT_EQ(Rows[3][1], "real");
    EXPECT_EQ(Rows[3][2], "1000.0");
    EXPECT_EQ(Rows[3][4].size(), 5000u);
}

TEST_P(ValueTest, DatesAreStoredInOneIsoLayoutWhateverTheirSourceLayout)
{
    D.Exec("create table T (ID integer, D datetime, E date)");
    D.Bind("T", GetParam(), "ID");
    D.Struct.DateFormats().SetValue("D", "detect per record");
    D.Struct.DateFormats().SetValue("E", "dd/mm/yyyy");
    const auto R = Run({
        {"1", "2006-02-27T09:00:00", "13/03/1978"},
        // A value written otherwise than its column's format is read by its own layout.
        {"2", "Thu, 02 Jan 2020 10:20:30 +0100", "1978-03-14"},
        {"3", "31/02/2020", "01/01/2000"},
        {"4", "ISODate(\"2014-01-01T10:00:00.000Z\")", "5/1/2000"},
    });
    ASSERT_TRUE(R.Failures.empty()) << R.Failures[0].Message;
    ASSERT_EQ(R.SetValueErrors.size(), 1u);
    EXPECT_THAT(R.SetValueErrors[0], HasSubstr("'31/02/2020' is not a valid date"));
    EXPECT_THAT(D.Query("select ID, D, E from T order by ID"),
                ElementsAre(ElementsAre("1", "2006-02-27 09:00:00", "1978-03-13"),
                            ElementsAre("2", "2020-01-02 10:20:30+01:00", "1978-03-14"),
                            ElementsAre("4", "2014-01-01 10:00:00.000Z", "2000-01-05")));
}

TEST_P(ValueTest, NullInALaterBatchReplacesAnEarlierValue)
{
    D.Exec("create table T (ID integer primary key, NAME varchar(20))"); // Upsert looks rows up by ID
    D.Bind("T", GetParam(), "ID");
    auto Rows = NumberedRows(Batch + 5);
    Rows[static_cast<std::size_t>(Batch) + 4][1] = ""; // an empty text is stored as NULL
    const auto R = Run(Rows);
    ASSERT_TRUE(R.Failures.empty());
    EXPECT_EQ(D.Value("select coalesce(NAME, '<null>') from T where ID = " + std::to_string(Batch + 5)), "<null>");
    EXPECT_EQ(D.Value("select NAME from T where ID = 5"), "name5");
}

TEST_P(ValueTest, NotANumberIsASetValueErrorNamingTheColumn)
{
    D.Exec("create table T (ID integer, N integer)");
    D.Bind("T", GetParam(), "ID");
    const auto R = Run({{"1", "abc"}, {"2", "7"}});
    ASSERT_EQ(R.SetValueErrors.size(), 1u);
    EXPECT_THAT(R.SetValueErrors[0], HasSubstr("SetValue N\n"));
    EXPECT_THAT(R.SetValueErrors[0], HasSubstr("'abc' is not a valid number"));
    EXPECT_EQ(D.Value("select group_concat(ID || ':' || N) from T"), "2:7");
}

INSTANTIATE_TEST_SUITE_P(Strategies, ValueTest, ::testing::Values("Append", "Upsert"));
