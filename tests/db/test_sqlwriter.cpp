// SQL script output: file layout, load types, encodings, the ".bak" copy, and Sqlite scripts
// run for real.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "db/UDBKinds.h"
#include "db/USqlScript.h"
#include "db/USqlWriter.h"
#include "db/sqlite/USqliteTableCreator.h"
#include "engine/UConvertItem.h"
#include "engine/UGridDataConverter.h"
#include "platform/UQuillError.h"
#include "platform/USqlite.h"
#include "tables/UTableStruct.h"
#include "tests/engine/test_loop_fixtures.h"
#include "tests/support/UTestSupport.h"

namespace quill {
namespace {

using test::ReadFileBytes;
using test::TTempDir;

struct TScript {
    TTempDir Dir;
    TTableStruct Struct;
    TSqlWriter Writer;
    std::string FileName;

    TScript(const std::vector<std::string>& Columns, const std::string& LoadType, const std::string& Key = "",
            const std::string& Kind = "Oracle")
    {
        DBKinds(); // the kinds' date format parsers
        Struct.SetDBType(Kind);
        // Only the Oracle kind gets a schema. That is why the Oracle scripts name "SALES"."ORDERS"
        // and the Sqlite ones name the table alone.
        Struct.SetSchemaName(Kind == "Oracle" ? "SALES" : "");
        Struct.SetTableName("ORDERS");
        Struct.SetColumns(Columns);
        // value() throws std::bad_optional_access for an unknown load type name, which fails the
        // test at construction.
        Struct.SetLoadType(FindLoadType(LoadType).value());
        Struct.SetUpdateKey(Key);
        Writer.SetDestStruct(Struct);
        FileName = Dir.File("out/orders.sql");
        Writer.SetFileName(FileName);
    }

    // One whole pass over the rows: BeforeWork, then BeginRecord, SetValue by column index and
    // Write for each row, then AfterWork. A row shorter than the column list leaves the later
    // columns unset.
    void Run(const std::vector<std::vector<std::string>>& Rows)
    {
        Writer.BeforeWork();
        for (const auto& Row : Rows) {
            Writer.BeginRecord();
            for (std::size_t i = 0; i < Row.size(); ++i)
                Writer.SetValue(static_cast<int32_t>(i), Row[i]);
            Writer.Write();
        }
        Writer.AfterWork();
    }
};

TEST(SqlWriter, ReplaceScriptStartsWithDelete)
{
    TScript S({"NAME", "QTY"}, "Replace");
    // The sample rows are read but not written. The expected file holds only the two rows given to
    // Run, after the delete.
    ASSERT_TRUE(S.Writer.NeedReadSourceSample());
    S.Writer.ReadSourceSample({{"Ann", "3"}, {"Bob", "4"}});
    // The expected text shows "(12)" written as 12 and "N/A" as null. The NAME values are quoted
    // with their apostrophes doubled.
    S.Run({{"O'Brien", "(12)"}, {"Tom'&Jerry", "N/A"}});
    // SQL*Plus must not take "&Jerry" for a substitution variable: the value is kept as it came.
    EXPECT_EQ(ReadFileBytes(S.FileName),
              "SET DEFINE OFF\n"
              "delete from \"SALES\".\"ORDERS\";\n"
              "insert into \"SALES\".\"ORDERS\" (\"NAME\",\"QTY\") \n  values ('O''Brien',12) ;\n"
              "insert into \"SALES\".\"ORDERS\" (\"NAME\",\"QTY\") \n  values ('Tom''&Jerry',null) ;\n");
}

TEST(SqlWriter, UpdateAndUpsertScripts)
{
    // ID is the key: it goes into the where clause here and into the ON clause of the merge below.
    // Only NAME is in the set list.
    TScript U({"ID", "NAME"}, "Update", "ID");
    U.Run({{"1", "a"}});
    EXPECT_EQ(ReadFileBytes(U.FileName),
              "SET DEFINE OFF\nupdate \"SALES\".\"ORDERS\" set \"NAME\"='a'\nwhere \"ID\"='1' ;\n");

    TScript M({"ID", "NAME"}, "Upsert", "ID");
    M.Run({{"1", "a"}});
    EXPECT_EQ(ReadFileBytes(M.FileName), "SET DEFINE OFF\nMERGE INTO \"SALES\".\"ORDERS\" USING dual ON (\"ID\"='1')\n"
                                         "WHEN MATCHED THEN UPDATE SET \"NAME\"='a'\n"
                                         "WHEN NOT MATCHED THEN INSERT (\"ID\",\"NAME\")\nVALUES ('1','a');\n");
}

TEST(SqlWriter, MissingValuesAreNullNotParameters)
{
    // An empty text is NULL, as the database path stores it.
    TScript S({"A", "B"}, "Append");
    // The row gives only A. B is never set and comes out as the null literal, not as a bind
    // placeholder.
    S.Run({{"x"}});
    EXPECT_EQ(ReadFileBytes(S.FileName),
              "SET DEFINE OFF\ninsert into \"SALES\".\"ORDERS\" (\"A\",\"B\") \n  values ('x',null) ;\n");
}

TEST(SqlWriter, KeepsTheOldFileAndWritesTheEncoding)
{
    TScript S({"A"}, "Append");
    // The same writer runs twice, the second time with the encoding "Unicode". The first run's
    // bytes must survive as the ".bak" copy.
    S.Run({{"first"}});
    const std::string First = ReadFileBytes(S.FileName);
    S.Writer.SetEncoding("Unicode");
    S.Run({{"\xC3\xA4"}}); // ä
    EXPECT_EQ(ReadFileBytes(S.FileName + ".bak"), First);
    const std::string Bytes = ReadFileBytes(S.FileName);
    ASSERT_GE(Bytes.size(), 4u);
    // The file opens with the UTF-16LE byte order mark FF FE, then "S" as a two-byte unit: the
    // start of SET DEFINE OFF.
    EXPECT_EQ(Bytes.substr(0, 4), std::string("\xFF\xFE"
                                              "S\0",
                                              4));
    // The row's two-byte UTF-8 character is stored as a single 16-bit unit between two quote
    // units.
    EXPECT_NE(Bytes.find(std::string("'\0\xE4\0'\0", 6)), std::string::npos);
}

TEST(SqlWriter, RefusedUpdateLeavesTheOldFileAlone)
{
    TScript S({"A", "B"}, "Append");
    S.Run({{"1", "2"}});
    const std::string Before = ReadFileBytes(S.FileName);
    // After a good first run, the load type is switched to Update with key ID and BeforeWork
    // throws. The checks after it require the throw to come before any file is touched: the old
    // script stays as it was and no ".bak" appears.
    S.Struct.SetLoadType(TLoadType::Update);
    S.Struct.SetUpdateKey("ID");
    EXPECT_THROW(S.Writer.BeforeWork(), EQuillError);
    EXPECT_EQ(ReadFileBytes(S.FileName), Before);
    EXPECT_FALSE(std::filesystem::exists(S.FileName + ".bak"));
}

TEST(SqlWriter, BadNumberFailsOnlyItsRecord)
{
    TScript S({"N"}, "Append");
    // Marking N as an integer makes SetValue check the text as a number. The text that would close
    // the values list throws for that record only. The next BeginRecord starts over, so only the 5
    // reaches the file.
    S.Struct.FieldTypes()["N"] = ftInteger;
    S.Writer.BeforeWork();
    S.Writer.BeginRecord();
    EXPECT_THROW(S.Writer.SetValue(0, "1); drop table x; --"), EQuillError);
    S.Writer.BeginRecord();
    S.Writer.SetValue(0, "5");
    S.Writer.Write();
    S.Writer.AfterWork();
    EXPECT_EQ(ReadFileBytes(S.FileName), "SET DEFINE OFF\ninsert into \"SALES\".\"ORDERS\" (\"N\") \n  values (5) ;\n");
}

// Runs a script statement by statement, as the command line's script run does.
void RunScript(TSqliteDatabase& Db, const std::string& Script)
{
    // Each split statement is executed alone. A statement the splitter or the writer cuts wrongly
    // therefore fails here with an Sqlite error.
    for (const auto& Statement : SplitSqlScript(Script))
        Db.Exec(Statement.Text);
}

TEST(SqlWriter, SqliteScriptsRunForReal)
{
    TTableInfo Info;
    Info.TableName = "ORDERS";
    Info.FieldNames = {"ID", "NAME", "QTY", "DAY"};
    Info.FieldTypes.SetValue("ID", "INTEGER");
    Info.FieldTypes.SetValue("QTY", "REAL");
    Info.FieldTypes.SetValue("DAY", "DATE");
    TSqliteTableCreator Creator;
    Creator.SetTableInfo(&Info);
    // The table is built from the Sqlite creator's own SQL, so the scripts are run against the
    // column types it declares.
    Creator.BuildSql();
    TSqliteDatabase Db;
    Db.OpenMemory();
    Db.Exec(Creator.GetCreateSql());

    const std::vector<std::string> Columns = {"ID", "NAME", "QTY", "DAY"};
    const std::vector<std::vector<std::string>> Sample = {{"1", "a", "1.5", "2020-01-02 03:04:05"}};
    TScript Append(Columns, "Replace", "", "Sqlite");
    Append.Writer.ReadSourceSample(Sample);
    // The NAME value carries a semicolon, an ampersand, a slash line and a comment marker. The
    // splitter acts on each of these outside a quoted literal, so the value only survives the run
    // if the writer keeps it inside one.
    Append.Run({{"1", "O'Brien; &x\n/\n-- not a comment", "(12)", "2020-01-02 03:04:05"},
                {"2", "plain", "N/A", "1900-01-01"}});
    RunScript(Db, ReadFileBytes(Append.FileName));

    // The key is not unique in the table: the upsert must still update one and insert one.
    TScript Upsert(Columns, "Upsert", "ID", "Sqlite");
    Upsert.Writer.ReadSourceSample(Sample);
    // Row 2 exists from the Replace run and is updated. Row 3 is new, and its empty QTY and DAY
    // become nulls, which QueryRows reads back as empty texts.
    Upsert.Run({{"2", "changed", "7", "2021-05-06 07:08:09"}, {"3", "new", "", ""}});
    RunScript(Db, ReadFileBytes(Upsert.FileName));

    TScript KeyOnly({"ID"}, "Upsert", "ID", "Sqlite");
    // With the key as the only column there is nothing to set. The upsert must still insert row 4
    // and leave row 3 as the previous script left it.
    KeyOnly.Run({{"3"}, {"4"}});
    RunScript(Db, ReadFileBytes(KeyOnly.FileName));

    // QTY reads back as 12.0 and 7.0 because the column is REAL. Row 2's "N/A" quantity was
    // replaced by the upsert and never shows.
    const std::vector<std::vector<std::string>> Expected = {
        {"1", "O'Brien; &x\n/\n-- not a comment", "12.0", "2020-01-02 03:04:05"},
        {"2", "changed", "7.0", "2021-05-06 07:08:09"},
        {"3", "new", "", ""},
        {"4", "", "", ""},
    };
    EXPECT_EQ(Db.QueryRows("select ID, NAME, QTY, DAY from ORDERS order by ID"), Expected);
}

// A disk that takes Room more bytes, then reports it is full.
class TFillingSqlWriter : public TSqlWriter {
public:
    // Bytes still accepted. Once this reaches zero, every later call fails with ENOSPC.
    int64_t Room = 0;

protected:
    ssize_t WriteBytes(int Handle, const char* Data, std::size_t Size) override
    {
        if (Room <= 0) {
            errno = ENOSPC;
            return -1;
        }
        // A write larger than the room left is cut to that room and passed on. The caller
        // therefore sees a short write before the failing one, which is where a statement could be
        // split.
        const std::size_t N = std::min<std::size_t>(Size, static_cast<std::size_t>(Room));
        Room -= static_cast<int64_t>(N);
        return TSqlWriter::WriteBytes(Handle, Data, N);
    }
};

// A conversion item whose Prepare only hands the converter the given reader and writer. Its
// GetErrorsToAllow returns 0.
class TReadyItem : public TConvertItem {
public:
    TReadyItem(TDataReader& Reader, TDataWriter& Writer) : FReader(Reader), FWriter(Writer) {}
    void Prepare() override
    {
        FDataReader = &FReader;
        FDataWriter = &FWriter;
    }
    int32_t GetErrorsToAllow() override { return 0; }

private:
    TDataReader& FReader;
    TDataWriter& FWriter;
};

TEST(SqlWriter, FullDiskStopsTheRunWithEveryRowInTheScriptOrCounted)
{
    DBKinds(); // the kinds' date format parsers
    struct TCase {
        const char* Name;
        int Rows;
        int64_t Room;
    } Cases[] = {
        {"while writing", 5000, 150000},     // fails with a block in the middle of the run
        {"at the final flush", 1500, 70000}, // one block written, the last, partial one fails
    };
    // Each case gets its own temporary directory, reader and writer, so the room left by one case
    // never carries into the next.
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTempDir Dir;
        std::vector<std::vector<std::string>> Rows;
        for (int i = 1; i <= C.Rows; ++i)
            Rows.push_back({std::to_string(i), "name " + std::to_string(i)});
        looptest::TMemRowsReader Reader({"ID", "NAME"}, Rows, Dir.File("src_bad.txt"));
        TTableStruct Struct;
        Struct.SetDBType("Sqlite");
        Struct.SetTableName("T");
        Struct.SetColumns({"ID", "NAME"});
        Struct.SetLoadType(TLoadType::Append);
        TFillingSqlWriter Writer;
        Writer.Room = C.Room;
        Writer.SetDestStruct(Struct);
        Writer.SetFileName(Dir.File("out.sql"));
        TReadyItem Item(Reader, Writer);
        TGridDataConverter Converter;
        Converter.SetItem(&Item);
        try {
            // Execute must end with the write error. Reaching the next line means the full disk
            // went unnoticed.
            Converter.Execute();
            ADD_FAILURE() << "the run went on";
        } catch (const EQuillError& E) {
            EXPECT_THAT(std::string(E.what()), ::testing::HasSubstr("Can not write file: " + Writer.FileName() +
                                                                    " (No space left on device)"));
        }
        // AfterWork is still called after the failure. The script read back right after must end
        // on a whole statement.
        Writer.AfterWork();
        const std::string Script = ReadFileBytes(Writer.FileName());
        ASSERT_FALSE(Script.empty());
        EXPECT_EQ(Script.substr(Script.size() - 2), ";\n"); // no half statement
        const auto Statements = SplitSqlScript(Script);
        // The statements must be rows 1, 2, 3 and so on in order with none skipped, so the script
        // is an unbroken prefix of the input.
        for (std::size_t i = 0; i < Statements.size(); ++i)
            ASSERT_EQ(Statements[i].Text, "insert into \"T\" (\"ID\",\"NAME\") \n  values ('" + std::to_string(i + 1) +
                                              "','name " + std::to_string(i + 1) + "')")
                << i;
        // What is not in the script is counted: converted = the statements written.
        EXPECT_EQ(Converter.Status().FConverted, static_cast<int32_t>(Statements.size()));
        // Strictly fewer statements than rows, so each case really did hit the full disk.
        EXPECT_LT(Statements.size(), static_cast<std::size_t>(C.Rows));
    }
}

} // namespace
} // namespace quill
