// SQL generation: parameter names, statements per load type, date expressions and literals.
#include <gtest/gtest.h>

#include "db/UDBKinds.h"
#include "db/USqlCreator.h"
#include "platform/UQuillError.h"
#include "tables/UTableStruct.h"

namespace quill {
namespace {

// A destination SALES.ORDERS of a kind with the given columns.
struct TDest {
    // Holds the destination's schema, table, columns, load type and key; the tests below change
    // its field types, date formats and NULL texts after construction and then expect the creator
    // to see them.
    TTableStruct Struct;
    TSqlCreator Creator;

    // Kind defaults to Oracle, whose output is the quoted SALES-qualified SQL with to_date
    // wrappers; the Sqlite cases show a different shape.
    explicit TDest(const std::vector<std::string>& Columns, const std::string& LoadType = "Append",
                   const std::string& Key = "", const std::string& Kind = "Oracle")
    {
        // Called before any statement is built so that the date format handling of the kinds is
        // ready for the date cases.
        DBKinds(); // the kinds' date format parsers
        Struct.SetDBType(Kind);
        Struct.SetSchemaName("SALES");
        Struct.SetTableName("ORDERS");
        Struct.SetColumns(Columns);
        // The lookup ignores case, as "upsert" further down shows; an unknown name makes value()
        // fail here, before any SQL is built.
        Struct.SetLoadType(FindLoadType(LoadType).value());
        Struct.SetUpdateKey(Key);
        Creator.SetTableStruct(Struct);
    }
};

TEST(SqlCreator, ParamNames)
{
    // A blank becomes an underscore, the name gets the prefix "p_", and "_0" is appended.
    EXPECT_EQ(TSqlCreator::MakeParamName("Order Date"), "p_Order_Date_0");
    // Each punctuation mark becomes an underscore, and the body is cut to 26 characters: 2 + 26 +
    // 2 gives 30 characters in all.
    EXPECT_EQ(TSqlCreator::MakeParamName("a.b-c:d\"e\\f?g|h`i~j!k@l#m$n%o^p&q*r(s)t[u]v<w>x'y"),
              "p_a_b_c_d_e_f_g_h_i_j_k_l_m__0");
    // The slash and everything after it are dropped, so "per cent/ratio" keeps only "per cent".
    EXPECT_EQ(TSqlCreator::MakeParamName("per cent/ratio"), "p_per_cent_0");
    // CR and LF are removed outright rather than turned into underscores.
    EXPECT_EQ(TSqlCreator::MakeParamName("two\r\nlines"), "p_twolines_0");
    EXPECT_EQ(TSqlCreator::MakeParamName(std::string(40, 'c')), "p_" + std::string(26, 'c') + "_0");

    // All four names map to the same parameter once punctuation is replaced and case is ignored.
    // Each later one therefore gets another "_001" appended until it no longer collides with an
    // earlier name.
    TDest D({"Order Date", "Order-Date", "Order.Date", "order date"});
    D.Creator.PrepareColumns();
    const std::vector<std::string> Expected = {"p_Order_Date_0", "p_Order_Date_0_001", "p_Order_Date_0_001_001",
                                               "p_order_date_0_001_001_001"};
    EXPECT_EQ(D.Creator.ParamNames(), Expected);
}

TEST(SqlCreator, LongParamNamesStayUniqueWithin30Characters)
{
    // The bodies differ only in their 41st character, so all three map to the same 30-character
    // name.
    const std::string Long(40, 'x');
    TDest D({Long + "1", Long + "2", Long + "3"});
    D.Creator.PrepareColumns();
    // To make room for a 4-character "_NNN" counter within 30 characters, the body is cut back to
    // 24 x's. Later collisions then count upwards: _001, _002.
    const std::string Kept = "p_" + std::string(24, 'x');
    const std::vector<std::string> Expected = {"p_" + std::string(26, 'x') + "_0", Kept + "_001", Kept + "_002"};
    EXPECT_EQ(D.Creator.ParamNames(), Expected);
    for (const auto& Name : D.Creator.ParamNames())
        EXPECT_EQ(Name.size(), 30u);
    // A name that already ends in a counter gets that counter raised (009 to 010) instead of
    // another suffix appended.
    EXPECT_EQ(TSqlCreator::MakeUniqueName(Kept + "_009", 30, 4), Kept + "_010");
}

TEST(SqlCreator, InsertStatements)
{
    TDest D({"ID", "Order Date"});
    // The write statement binds the "p_" names, while GetParamInsertSQL binds the raw column
    // names, blanks included.
    EXPECT_EQ(D.Creator.GetWriteSQL(),
              "insert into \"SALES\".\"ORDERS\" (\"ID\",\"Order Date\") \n  values (:p_ID_0,:p_Order_Date_0) ");
    EXPECT_EQ(D.Creator.GetParamInsertSQL(),
              "insert into \"SALES\".\"ORDERS\" (\"ID\",\"Order Date\") \n  values (:ID,:Order Date) ");
    EXPECT_EQ(D.Creator.GetTruncateSQL(), "truncate table \"SALES\".\"ORDERS\"");
    EXPECT_EQ(D.Creator.GetDeleteSQL(), "delete from \"SALES\".\"ORDERS\"");

    // Sqlite drops the schema even though SALES is set, and a Replace load still writes a plain
    // insert.
    TDest Lite({"ID"}, "Replace", "", "Sqlite");
    EXPECT_EQ(Lite.Creator.GetWriteSQL(), "insert into \"ORDERS\" (\"ID\") \n  values (:p_ID_0) ");
}

TEST(SqlCreator, UpdateWithTheKeyAnywhere)
{
    struct TCase {
        const char* Key;
        const char* Expected;
    } Cases[] = {
        {"A", "update \"SALES\".\"ORDERS\" set \"B\"=:p_B_0,\"C\"=:p_C_0\nwhere \"A\"=:p_A_0 "},
        {"b", "update \"SALES\".\"ORDERS\" set \"A\"=:p_A_0,\"C\"=:p_C_0\nwhere \"B\"=:p_B_0 "},
        {"C", "update \"SALES\".\"ORDERS\" set \"A\"=:p_A_0,\"B\"=:p_B_0\nwhere \"C\"=:p_C_0 "},
    };
    // The key column moves to the where clause and the rest keep their order in the set list. The
    // key "b" matches column B regardless of case, and the statement uses the column's own
    // spelling.
    for (const auto& C : Cases) {
        TDest D({"A", "B", "C"}, "Update", C.Key);
        EXPECT_EQ(D.Creator.GetWriteSQL(), C.Expected) << C.Key;
    }
}

TEST(SqlCreator, UpsertIsTheKindsMerge)
{
    // For the Oracle kind an upsert becomes a MERGE over dual: the key goes into ON, non-key
    // columns into UPDATE SET, and every column into the INSERT.
    TDest D({"ID", "NAME"}, "upsert", "ID");
    EXPECT_EQ(D.Creator.GetWriteSQL(), "MERGE INTO \"SALES\".\"ORDERS\" USING dual ON (\"ID\"=:p_ID_0)\n"
                                       "WHEN MATCHED THEN UPDATE SET \"NAME\"=:p_NAME_0\n"
                                       "WHEN NOT MATCHED THEN INSERT (\"ID\",\"NAME\")\n"
                                       "VALUES (:p_ID_0,:p_NAME_0)");
}

TEST(SqlCreator, KeyProblemsAreRefusedBeforeAnythingRuns)
{
    struct TCase {
        std::vector<std::string> Columns;
        const char* LoadType;
        const char* Key;
        const char* MessagePart;
    } Cases[] = {
        {{"A", "B"}, "Update", "ID", "\"ID\" is not one of the destination columns"},
        {{"A", "B"}, "Upsert", "ID", "\"ID\" is not one of the destination columns"},
        {{"A", "B"}, "Update", "", "needs an update key column"},
        {{"ID"}, "Update", "ID", "nothing to update"},
    };
    // Each case must throw EQuillError whose message contains MessagePart. A missing throw is
    // reported through ADD_FAILURE, and any other exception type escapes the catch and fails the
    // test.
    for (const auto& C : Cases) {
        TDest D(C.Columns, C.LoadType, C.Key);
        try {
            D.Creator.GetWriteSQL();
            ADD_FAILURE() << C.LoadType << " " << C.Key << ": no error";
        } catch (const EQuillError& E) {
            EXPECT_NE(std::string(E.what()).find(C.MessagePart), std::string::npos) << E.what();
        }
    }
    // An upsert of the key alone is valid: insert when missing, nothing to update.
    TDest KeyOnly({"ID"}, "Upsert", "ID");
    // With no non-key column, the WHEN MATCHED branch is left out entirely instead of producing an
    // empty SET.
    EXPECT_EQ(KeyOnly.Creator.GetWriteSQL(), "MERGE INTO \"SALES\".\"ORDERS\" USING dual ON (\"ID\"=:p_ID_0)\n"
                                             "WHEN NOT MATCHED THEN INSERT (\"ID\")\nVALUES (:p_ID_0)");
}

TEST(SqlCreator, DateExpressions)
{
    struct TCase {
        const char* Column;
        TFieldType Type;
        const char* Format;
        const char* Expression;
    } Cases[] = {
        {"D1", ftDateTime, "YYYY-MM-DD HH24:MI:SS", "to_date(:p_D1_0,'YYYY-MM-DD HH24:MI:SS')"},
        {"D2", ftDateTime, "YYYY-MM-DD HH24:MI:SS.FF3",
         "TO_DATE(to_char(TO_TIMESTAMP(:p_D2_0,'YYYY-MM-DD HH24:MI:SS.FF3'),'YYYY-MM-DD HH24:MI:SS'),'YYYY-MM-DD "
         "HH24:MI:SS')"},
        {"D3", ftTimeStamp, "YYYY-MM-DD HH24:MI:SS.FF3", "to_timestamp(:p_D3_0,'YYYY-MM-DD HH24:MI:SS.FF3')"},
        {"D4", ftTimeStamp, "YYYY-MM-DD HH24:MI:SS TZH:TZM",
         "TO_TIMESTAMP(to_char(TO_TIMESTAMP_TZ(:p_D4_0,'YYYY-MM-DD HH24:MI:SS TZH:TZM'),'YYYY-MM-DD HH24:MI:SS.FF6'),"
         "'YYYY-MM-DD HH24:MI:SS.FF6')"},
        {"D5", ftTimeStampOffset, "YYYY-MM-DD HH24:MI:SS TZH:TZM",
         "to_timestamp_tz(:p_D5_0,'YYYY-MM-DD HH24:MI:SS TZH:TZM')"},
        {"D6", ftDate, "dd/mm/yyyy", "to_date(:p_D6_0,'DD/MM/YYYY')"},
        {"D7", ftDateTime, "Auto Detect", ":p_D7_0"},
        {"D8", ftDateTime, "", ":p_D8_0"},
    };
    std::vector<std::string> Columns;
    for (const auto& C : Cases)
        Columns.push_back(C.Column);
    TDest D(Columns);
    // The types and formats are set on Struct after construction, and PrepareColumns must then be
    // called so the expressions reflect them.
    for (const auto& C : Cases) {
        D.Struct.FieldTypes()[C.Column] = C.Type;
        D.Struct.DateFormats().SetValue(C.Column, C.Format);
    }
    D.Creator.PrepareColumns();
    for (std::size_t i = 0; i < Columns.size(); ++i)
        EXPECT_EQ(D.Creator.GetValueExpr(static_cast<int>(i)), Cases[i].Expression) << Cases[i].Column;

    // Sqlite dates are ISO text: a plain parameter.
    TDest Lite({"D"}, "Append", "", "Sqlite");
    // For Sqlite the format is ignored and the column stays a plain parameter.
    Lite.Struct.FieldTypes()["D"] = ftDateTime;
    Lite.Struct.DateFormats().SetValue("D", "yyyy-mm-dd hh24:mi:ss");
    Lite.Creator.PrepareColumns();
    EXPECT_EQ(Lite.Creator.GetValueExpr(0), ":p_D_0");
}

TEST(SqlCreator, ColumnClassesFromFieldTypesOrFromTheSample)
{
    // Classes follow the field types: the integer is numeric, the timestamp is a date, blob and
    // memo are LOBs, and the string is none of these.
    TDest Typed({"N", "D", "B", "M", "S"});
    Typed.Struct.FieldTypes() = {{"N", ftInteger}, {"D", ftTimeStamp}, {"B", ftBlob}, {"M", ftMemo}, {"S", ftString}};
    Typed.Creator.PrepareColumns();
    EXPECT_EQ(Typed.Creator.NumericColumns(), std::vector<std::string>{"N"});
    EXPECT_EQ(Typed.Creator.DateColumns(), std::vector<std::string>{"D"});
    EXPECT_EQ(Typed.Creator.LobColumns(), (std::vector<std::string>{"B", "M"}));
    EXPECT_TRUE(Typed.Creator.HasBinaryLob());

    // Script output without a live table: dates and numbers come from the source sample.
    TDest Sampled({"N", "D", "S"});
    // With no field types set, the two sample rows decide the classes: "12" and "3.5" make N
    // numeric, and the timestamps make D a date column with the format shown.
    Sampled.Creator.ReadSourceSample({{"12", "2020-01-02 03:04:05", "x"}, {"3.5", "2020-01-03 00:00:00", "y"}});
    Sampled.Creator.PrepareColumns();
    EXPECT_EQ(Sampled.Creator.NumericColumns(), std::vector<std::string>{"N"});
    EXPECT_EQ(Sampled.Creator.DateColumns(), std::vector<std::string>{"D"});
    EXPECT_EQ(Sampled.Creator.GetValueExpr(1), "to_date(:p_D_0,'YYYY-MM-DD HH24:MI:SS')");

    // A source's numeric field types take the place of the sample's numbers.
    Sampled.Creator.SetFieldTypes({{"S", ftFloat}, {"N", ftString}});
    Sampled.Creator.PrepareColumns();
    EXPECT_EQ(Sampled.Creator.NumericColumns(), std::vector<std::string>{"S"});
}

// Columns T (text), N (number), D (date), B (boolean); T has the NULL text "(none)".
struct TLiteralDest : TDest {
    // Every Literals case below uses this fixture, with column indexes 0 to 3 for T, N, D and B.
    TLiteralDest() : TDest({"T", "N", "D", "B"})
    {
        Struct.FieldTypes() = {{"T", ftString}, {"N", ftFloat}, {"D", ftDateTime}, {"B", ftBoolean}};
        Struct.DateFormats().SetValue("D", "YYYY-MM-DD HH24:MI:SS");
        Struct.NullValues().SetValue("T", "(none)");
        Creator.PrepareColumns();
    }
};

TEST(SqlCreator, Literals)
{
    struct TCase {
        int Column;
        const char* Value;
        const char* Literal;
    } Cases[] = {
        {0, "O'Brien", "'O''Brien'"},
        {0, "Tom'&Jerry", "'Tom''&Jerry'"}, // kept exactly: no ampersand is taken out
        {0, "it'&s", "'it''&s'"},
        {0, "A&B", "'A&B'"},
        {0, "", "null"},       // as the database path stores it
        {0, "null", "'null'"}, // a text "null" is data
        {0, "(null)", "'(null)'"},
        {0, "(NONE)", "null"}, // the column's own NULL text
        {0, " ", "' '"},
        {0, "two\nlines", "'two\nlines'"},
        {1, "(12)", "12"},
        {1, "N/A", "null"},
        {1, "nan", "null"},
        {1, "NULL", "null"},
        {1, "--", "null"},
        {1, "", "null"},
        {1, " 42 ", "42"},
        {1, "-3.5e2", "-3.5e2"},
        {1, "$12.50", "12.50"},
        {2, "1900-01-01", "null"},
        {2, "1899-12-31 00:00:00", "null"},
        {2, "  ", "null"},
        {2, "N/A", "null"},
        {2, "SYSDATE", "sysdate"},
        {2, "2020-01-02 03:04:05", "to_date('2020-01-02 03:04:05','YYYY-MM-DD HH24:MI:SS')"},
        {3, "Yes", "1"},
        {3, "0", "0"},
        {3, "", "null"},
        {3, " ", "null"},
    };
    // A fresh destination is built for each value, because the first numeric value fixes how later
    // numbers are read.
    for (const auto& C : Cases) {
        TLiteralDest D; // number shapes are per run: a fresh one per value
        // Worked examples: "$12.50" becomes 12.50, "(12)" becomes 12, "(NONE)" matches "(none)"
        // regardless of case and becomes null, and 1900-01-01 counts as null.
        EXPECT_EQ(D.Creator.SubstituteValue(C.Column, C.Value), C.Literal) << C.Column << ": " << C.Value;
    }
}

TEST(SqlCreator, ValuesThatAreNoNumbersNeverReachTheScript)
{
    // Text that does not read as a number throws EQuillError instead of being written as a
    // literal; the same applies to "maybe" in the boolean column.
    for (const char* Value : {"abc", "1; drop table x", "12 13", "0x1G"}) {
        TLiteralDest D;
        EXPECT_THROW(D.Creator.SubstituteValue(1, Value), EQuillError) << Value;
    }
    TLiteralDest D;
    EXPECT_THROW(D.Creator.SubstituteValue(3, "maybe"), EQuillError);
}

TEST(SqlCreator, NumberShapeIsFixedByTheFirstValue)
{
    TLiteralDest D;
    // The first value "1,5" fixes the comma as the decimal mark, so in "1.234,5" the dot is read
    // as grouping and the result is 1234.5.
    EXPECT_EQ(D.Creator.SubstituteValue(1, "1,5"), "1.5"); // comma decimals
    EXPECT_EQ(D.Creator.SubstituteValue(1, "1.234,5"), "1234.5");
    // A trailing minus is moved to the front.
    EXPECT_EQ(D.Creator.SubstituteValue(1, "12-"), "-12");
    // Calling PrepareColumns again clears the fixed shape, so "1,234,567" is read with commas as
    // grouping.
    D.Creator.PrepareColumns(); // a new run detects again
    EXPECT_EQ(D.Creator.SubstituteValue(1, "1,234,567"), "1234567");
}

TEST(SqlCreator, RowsAreBuiltByPosition)
{
    // p_Order_Date_0 is the start of p_Order_Date_0_001, and a value may look like a parameter.
    TDest D({"Order Date", "Order-Date", "Note"});
    // The template keeps one slot per column, and Text fills the slots by position. Because no
    // parameter names are searched in the text, neither a prefix such as p_Order_Date_0 nor a
    // value that looks like a parameter gets replaced.
    const TSqlTemplate Template = D.Creator.GetWriteTemplate();
    std::vector<std::string> Slots(3);
    // This overload writes the literal into the given slot instead of returning it.
    D.Creator.SubstituteValue(0, "first", Slots[0]);
    D.Creator.SubstituteValue(1, ":p_Note_0", Slots[1]);
    D.Creator.SubstituteValue(2, "last", Slots[2]);
    EXPECT_EQ(Template.Text(Slots), "insert into \"SALES\".\"ORDERS\" (\"Order Date\",\"Order-Date\",\"Note\") \n"
                                    "  values ('first',':p_Note_0','last') ");
    // The key of an update fills both of its places.
    TDest U({"ID", "NAME"}, "Update", "ID");
    const TSqlTemplate UpdateTemplate = U.Creator.GetWriteTemplate();
    EXPECT_EQ(UpdateTemplate.SlotCount(), 2u);
    // Slots follow column order, not statement order: slot 0 (ID, value 7) lands in the where
    // clause and slot 1 (NAME) in the set list.
    EXPECT_EQ(UpdateTemplate.Text({"7", "'x'"}), "update \"SALES\".\"ORDERS\" set \"NAME\"='x'\nwhere \"ID\"=7 ");
}

TEST(SqlCreator, DateLiteralKeepsItsWrapper)
{
    TDest D({"D"});
    D.Struct.FieldTypes()["D"] = ftTimeStamp;
    D.Struct.DateFormats().SetValue("D", "YYYY-MM-DD HH24:MI:SS TZH:TZM");
    const TSqlTemplate Template = D.Creator.GetWriteTemplate();
    // The literal carries the whole date wrapper for the column's format, with the quoted text in
    // place of the parameter.
    EXPECT_EQ(Template.Text({D.Creator.SubstituteValue(0, "2020-01-02 03:04:05 +01:00")}),
              "insert into \"SALES\".\"ORDERS\" (\"D\") \n  values (TO_TIMESTAMP(to_char(TO_TIMESTAMP_TZ("
              "'2020-01-02 03:04:05 +01:00','YYYY-MM-DD HH24:MI:SS TZH:TZM'),'YYYY-MM-DD HH24:MI:SS.FF6'),"
              "'YYYY-MM-DD HH24:MI:SS.FF6')) ");
    // A null value replaces the wrapper entirely, leaving a bare null.
    EXPECT_EQ(Template.Text({D.Creator.SubstituteValue(0, "-")}),
              "insert into \"SALES\".\"ORDERS\" (\"D\") \n  values (null) ");
}

} // namespace
} // namespace quill
