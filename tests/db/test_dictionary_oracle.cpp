// The Oracle dictionary over a scripted connection: which catalog statements it runs, what it
// binds, and how it reads the rows back.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "db/UDBConnection.h"
#include "db/UDBHelper.h"
#include "db/UDBKinds.h"
#include "db/oracle/UOracleDBDictionary.h"
#include "platform/UQuillError.h"

namespace quill {
namespace {

using TRows = std::vector<std::vector<std::string>>;

// Answers a statement with the rows scripted for the first key its text contains, and records
// every statement run with its bound values.
class TScriptedConnection : public TDBConnection {
public:
    // One Open call: the statement text and the parameter values bound at that moment.
    struct TRun {
        std::string SQL;
        std::map<std::string, std::string> Params;
    };

    TScriptedConnection() : TDBConnection("Oracle") {}

    // Pairs a key substring with its rows, searched in order, so the first key a statement
    // contains wins. The order matters when one text holds two keys.
    std::vector<std::pair<std::string, TRows>> Script;
    std::vector<TRun> Runs;
    // When set, every Open throws an ORA-00942 style error after recording the run.
    bool Fail = false;

    void Open() override {}
    void Close() override {}
    bool Connected() const override { return true; }
    std::string ServerVersion() override { return "test"; }
    // Does nothing and returns 0. Only statements opened as queries reach Runs.
    int64_t ExecSQL(const std::string&) override { return 0; }
    std::unique_ptr<TDBStatement> Prepare(const std::string& SQL) override
    {
        return std::make_unique<TStatement>(*this, SQL);
    }
    // Goes through Prepare, so direct queries are recorded and scripted too.
    std::unique_ptr<TDBQuery> OpenQuery(const std::string& SQL) override { return Prepare(SQL)->Open(); }
    void StartTransaction() override {}
    void Commit() override {}
    void Rollback() override {}
    bool InTransaction() const override { return false; }
    // The connection's own catalog calls return nothing. Any table information the dictionary
    // returns therefore comes from its own statements.
    std::vector<std::string> GetTableNames(const std::string&, const std::string&) override { return {}; }
    std::vector<TDBColumnInfo> GetColumns(const std::string&, const std::string&) override { return {}; }
    std::vector<TDBIndexInfo> GetIndexes(const std::string&, const std::string&) override { return {}; }

private:
    class TQuery : public TDBQuery {
    public:
        explicit TQuery(TRows Rows) : FRows(std::move(Rows)) {}
        // Reports the width of the first row, or 0 columns for an empty result.
        int FieldCount() const override { return FRows.empty() ? 0 : static_cast<int>(FRows[0].size()); }
        std::string FieldName(int i) const override { return "F" + std::to_string(i); }
        TFieldType FieldType(int) const override { return ftString; }
        std::string FieldDBType(int) const override { return "VARCHAR2"; }
        // FRow starts at -1, so the first Fetch moves to row 0. For two rows, Fetch returns true,
        // true, then false.
        bool Fetch() override { return ++FRow < static_cast<int>(FRows.size()); }
        // An empty cell counts as NULL, so a scripted "" stands for a NULL column value.
        bool IsNull(int i) const override { return AsText(i).empty(); }
        std::string AsText(int i) const override
        {
            return FRows[static_cast<std::size_t>(FRow)][static_cast<std::size_t>(i)];
        }

    private:
        TRows FRows;
        int FRow = -1;
    };

    class TStatement : public TDBStatement {
    public:
        TStatement(TScriptedConnection& C, std::string SQL) : FConn(C), FSql(std::move(SQL)) {}
        const std::string& SQL() const override { return FSql; }
        // The parameter names are parsed from the :name markers in the statement text.
        std::vector<std::string> ParamNames() const override { return ParseSqlParamNames(FSql); }
        void SetParamType(const std::string&, TFieldType) override {}
        // Binding a name the text does not contain throws. A dictionary that binds owner to a
        // statement without :owner therefore fails the test.
        void SetParam(const std::string& Name, const std::string& Value) override
        {
            bool Known = false;
            for (const auto& N : ParamNames())
                Known = Known || N == Name;
            if (!Known)
                throw EQuillError("Parameter '" + Name + "' not found");
            FParams[Name] = Value;
        }
        // Erasing makes a NULL-bound parameter look the same as an unbound one in Runs.
        void SetParamNull(const std::string& Name) override { FParams.erase(Name); }
        void ClearParams() override { FParams.clear(); }
        int64_t Execute() override { return 0; }
        std::unique_ptr<TDBQuery> Open() override
        {
            // The run is recorded before the Fail check, so failing calls still show up in Runs.
            FConn.Runs.push_back({FSql, FParams});
            if (FConn.Fail)
                throw EQuillError("ORA-00942: table or view does not exist");
            // An unmatched statement gets an empty result rather than an error.
            for (const auto& [Key, Rows] : FConn.Script)
                if (FSql.find(Key) != std::string::npos)
                    return std::make_unique<TQuery>(Rows);
            return std::make_unique<TQuery>(TRows{});
        }
        TDBArrayResult ExecuteArray(const std::vector<std::string>&,
                                    const std::vector<std::vector<std::string>>&) override
        {
            return {};
        }

    private:
        TScriptedConnection& FConn;
        std::string FSql;
        std::map<std::string, std::string> FParams;
    };
};

class OracleDictionary : public ::testing::Test {
protected:
    // FConn is declared before FDict, so the dictionary is destroyed before the connection it
    // points to.
    void SetUp() override
    {
        FDict.SetConnection(&FConn);
        FDict.SetHelper(CreateDBHelper("Oracle"));
    }
    TScriptedConnection FConn;
    TOracleDBDictionary FDict;
};

TEST_F(OracleDictionary, CatalogStatementTexts)
{
    EXPECT_EQ(TOracleDBDictionary::SchemasSQL(),
              "select username from sys.all_users  union all  select 'PUBLIC' username from dual  order by 1");
    EXPECT_EQ(TOracleDBDictionary::CurrentSchemaSQL(),
              "select SYS_CONTEXT('USERENV','CURRENT_SCHEMA') CURRENT_SCHEMA from dual");
    EXPECT_EQ(TOracleDBDictionary::FieldDBTypesSQL(true),
              "SELECT COLUMN_NAME,DATA_TYPE FROM ALL_TAB_COLUMNS WHERE TABLE_NAME=:table_name  and OWNER=:owner "
              " order by COLUMN_ID");
    // Without a schema the current schema is meant, never every schema holding that name.
    EXPECT_NE(TOracleDBDictionary::TableColumnsSQL(false).find("OWNER=SYS_CONTEXT('USERENV','CURRENT_SCHEMA')"),
              std::string::npos);
    // Every catalog statement binds :table_name. It binds :owner exactly when it is built with a
    // schema.
    for (bool WithSchema : {false, true}) {
        for (const std::string& SQL :
             {TOracleDBDictionary::FieldDBTypesSQL(WithSchema), TOracleDBDictionary::TableColumnsSQL(WithSchema),
              TOracleDBDictionary::TableIndexesSQL(WithSchema), TOracleDBDictionary::PrimaryKeysSQL(WithSchema)}) {
            EXPECT_NE(SQL.find(":table_name"), std::string::npos) << SQL;
            EXPECT_EQ(SQL.find(":owner") != std::string::npos, WithSchema) << SQL;
        }
    }
}

TEST_F(OracleDictionary, NamesAreDequotedAndBoundCaseSensitive)
{
    // Worked: "\"Sales\"" is quoted, so Sales is bound with its case kept and no owner. Unquoted
    // SALES is bound as written. " \"Hr\" " is trimmed and dequoted to Hr, while the unquoted
    // table keeps its doubled quote after trimming. Inside quotes, "a""b" collapses to a"b.
    struct TCase {
        const char* Schema;
        const char* Table;
        const char* Owner; // nullptr: not bound
        const char* Bound;
    } Cases[] = {
        {"", "\"Sales\"", nullptr, "Sales"},
        {"", "SALES", nullptr, "SALES"},
        {" \"Hr\" ", " O'Brien\"\"s ", "Hr", "O'Brien\"\"s"},
        {"HR", "\"a\"\"b\"", "HR", "a\"b"},
    };
    for (const auto& C : Cases) {
        FConn.Runs.clear();
        FDict.GetFieldDBTypes(C.Schema, C.Table);
        ASSERT_EQ(FConn.Runs.size(), 1u);
        const auto& Run = FConn.Runs[0];
        EXPECT_EQ(Run.Params.at("table_name"), C.Bound) << C.Table;
        EXPECT_EQ(Run.Params.count("owner") == 1, C.Owner != nullptr);
        if (C.Owner) {
            EXPECT_EQ(Run.Params.at("owner"), C.Owner);
        }
        // The bound value must not appear anywhere in the statement text, so names are bound
        // rather than pasted.
        EXPECT_EQ(Run.SQL.find(C.Bound), std::string::npos) << "pasted: " << Run.SQL;
    }
}

TEST_F(OracleDictionary, TableInfoFromTheThreeStatements)
{
    // CHAR_LENGTH matches the column statement, all_ind_columns the index statement and
    // all_constraints the primary-key statement. Column rows are name, type, character length,
    // precision, scale, nullable and default.
    FConn.Script = {
        {"CHAR_LENGTH",
         {{"ID", "NUMBER", "0", "", "", "N", ""},
          {"PRICE", "NUMBER", "0", "10", "2", "Y", "0"},
          {"NAME", "VARCHAR2", "40", "", "", "Y", "'x'"},
          {"MADE", "DATE", "0", "", "", "Y", "sysdate"}}},
        {"all_ind_columns", {{"ID", "PK_T", "UNIQUE"}, {"NAME", "IX_T", "NONUNIQUE"}, {"MADE", "IX_T", "NONUNIQUE"}}},
        {"all_constraints", {{"ID"}}},
    };
    auto Info = FDict.GetTableInfo("HR", "T");
    ASSERT_EQ(FConn.Runs.size(), 3u);
    EXPECT_EQ(Info->SchemaName, "HR");
    EXPECT_EQ(Info->FieldNames, (std::vector<std::string>{"ID", "PRICE", "NAME", "MADE"}));
    // Worked: NUMBER with an empty precision and scale gives "number(,)". The values 10 and 2 give
    // "number(10,2)", VARCHAR2 with length 40 gives "varchar2(40)", and DATE gives "date", all in
    // lower case.
    EXPECT_EQ(Info->FieldTypes.Value("ID"), "number(,)");
    EXPECT_EQ(Info->FieldTypes.Value("PRICE"), "number(10,2)");
    EXPECT_EQ(Info->FieldTypes.Value("NAME"), "varchar2(40)");
    EXPECT_EQ(Info->FieldTypes.Value("MADE"), "date");
    // A nullable flag of "N" is stored as "-1" and "Y" as "0".
    EXPECT_EQ(Info->NotNulls.Value("ID"), "-1");
    EXPECT_EQ(Info->NotNulls.Value("NAME"), "0");
    EXPECT_EQ(Info->Defaults.Value("NAME"), "'x'");
    // Index rows are column, index name and uniqueness. IX_T's columns are joined in row order,
    // and NONUNIQUE is stored as NON_UNIQUE.
    EXPECT_EQ(Info->IndexColumns.Value("IX_T"), "NAME,MADE");
    EXPECT_EQ(Info->IndexTypes.Value("IX_T"), "NON_UNIQUE");
    EXPECT_EQ(Info->IndexTypes.Value("PK_T"), "UNIQUE");
    // PRICE is in no index, so the list holds "No" under the column's own name.
    EXPECT_EQ(Info->IndexTypes.Value("PRICE"), "No");
    EXPECT_EQ(Info->PrimaryKeys.Value("ID"), "-1");
    EXPECT_FALSE(Info->PrimaryKeys.Contains("NAME"));
}

TEST_F(OracleDictionary, SchemasAndCurrentSchemaErrors)
{
    FConn.Script = {{"all_users", {{"HR"}, {"PUBLIC"}}}, {"CURRENT_SCHEMA", {{" HR "}}}};
    EXPECT_EQ(FDict.GetSchemas(), (std::vector<std::string>{"HR", "PUBLIC"}));
    // The scripted " HR " comes back trimmed.
    EXPECT_EQ(FDict.GetCurrentSchema(), "HR");
    FConn.Fail = true;
    // The current schema is a convenience: an error gives "". Other lookups pass it on.
    EXPECT_EQ(FDict.GetCurrentSchema(), "");
    EXPECT_THROW(FDict.GetSchemas(), EQuillError);
    EXPECT_THROW(FDict.GetTableInfo("", "T"), EQuillError);
    // Unlike GetSchemas and GetTableInfo, GetFieldNames returns an empty list on the failing
    // connection instead of throwing.
    EXPECT_TRUE(FDict.GetFieldNames("", "T").empty());
    // These statements are built without the connection: the schema is trimmed and quoted, and
    // with no schema the table has no prefix.
    EXPECT_EQ(FDict.GetSelectAllSQL(" HR ", "T"), "select * from \"HR\".\"T\"");
    EXPECT_EQ(FDict.GetDropTableSQL("", "T"), "drop table \"T\"");
    // A query containing PIVOT is refused for record counting.
    EXPECT_FALSE(FDict.CanCountRecordsFor("select * from t PIVOT (x)"));
}

} // namespace
} // namespace quill
