// The column map of a table destination on a real Sqlite table: automatic mapping by name, by
// cleaned name and by position; choices kept when the table changes; the date format proposed
// when a date column is picked; the update key check.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTableWidget>
#include <memory>
#include <string>
#include <vector>

#include "db/UDBConnection.h"
#include "db/UDBConvertObjectFactory.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/UTableDestOptions.h"
#include "engine/USourceOptions.h"
#include "platform/UNameValueList.h"
#include "tests/support/UTestSupport.h"
#include "tests/ui/UUiTestSupport.h"
#include "ui/UConvertUIPackages.h"
#include "ui/USetTableDlg.h"
#include "ui/UTableFieldMapController.h"

using namespace quill;
using namespace quill::ui;
using quill::test::AnswerMessageBox;
using quill::test::TestApp;

namespace {

// A source that is nothing but its column names and first rows.
struct TColumnsSource : TSourceOptions {
    void CreateReader() override {}
    void PrepareReader() override {}
    void GetDesc(std::string& Text) override { Text = "columns"; }
    void GetShortName(std::string& Text) override { Text = "columns"; }
    void SetSource(const std::string&) override {}
    void SetParam(const std::string&, const std::string&) override {}
    void GetParam(const std::string&, std::string&) override {}
    std::string ClassName() const override { return "TColumnsSource"; }
};

// One row of the grid: include, file column, table field, format, NULLIF.
struct TRow {
    bool Include;
    std::string Source;
    std::string Field;
    std::string Format;
    std::string Null;
    bool operator==(const TRow&) const = default;
};

std::ostream& operator<<(std::ostream& Out, const TRow& R)
{
    return Out << "{" << R.Include << "," << R.Source << "," << R.Field << "," << R.Format << "," << R.Null << "}";
}

class TableFieldMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        Factory = CreateDBObjectFactory("Sqlite");
        TNameValueList Params;
        Params.Add("database", Dir.File("dest.db"));
        ASSERT_TRUE(Factory->GetDBLogon().LogonByCmdParams(Params));
        Convert.SetConnection(&Factory->GetConnection());
        Exec("create table ORDERS (ORDER_DATE date, NAME varchar(20), ID integer)");
        Exec("create table THREE (A integer, B integer, C integer)");
        Exec("create table FOUR (A integer, B integer, C integer, D integer)");
        Exec("create table ORDERS2 (ID integer, NAME varchar(30), NOTE varchar(10))");
        Options = std::make_unique<TTableDestOptions>(Factory.get(), &Convert);
        Package.Bind(Page);
        Controller.SetSourceOptions(&Source);
        Controller.SetDestOptions(Options.get());
        Controller.BindUIPackage(&Package);
        Page.show();
    }
    void TearDown() override { Factory->GetDBLogon().Logoff(); }
    void Exec(const std::string& SQL) { Factory->GetConnection().ExecSQL(SQL); }

    // The destination page chose Table (its structure rebuilt), and told the map.
    void ChooseTable(const std::string& Table)
    {
        Options->TableOptions().FDestTable = Table;
        Options->Refresh();
        Controller.DestChanged();
    }
    std::vector<TRow> Rows()
    {
        TTableFieldMapView& V = *Controller.TableView();
        std::vector<TRow> Result;
        for (int r = 0; r < V.RowCount(); ++r)
            Result.push_back({V.Included(r), V.SourceName(r).toStdString(), V.GetDestName(r).toStdString(),
                              V.DateFormat(r).toStdString(), V.NullValue(r).toStdString()});
        return Result;
    }

    quill::test::TTempHome Home;
    quill::test::TTempDir Dir;
    std::unique_ptr<TDBObjectFactory> Factory;
    TDBConvertObjectFactory Convert;
    std::unique_ptr<TTableDestOptions> Options;
    TColumnsSource Source;
    TSetTableDlg Page;
    TFieldMapUIPackage Package;
    TTableFieldMapController Controller;
};

} // namespace

TEST_F(TableFieldMapTest, AutoMapsByNameCleanedNameAndPosition)
{
    struct TCase {
        const char* Table;
        std::vector<std::string> Columns;
        std::vector<std::string> Fields; // expected Table Field per row
    };
    const TCase Cases[] = {
        {"ORDERS", {"Order.Date", "name", "id"}, {"ORDER_DATE", "NAME", "ID"}},
        {"ORDERS", {"x:y", "name"}, {"", "NAME"}},
        {"THREE", {"one", "two", "three"}, {"A", "B", "C"}}, // as many fields as rows: by position
        {"FOUR", {"one", "two", "three"}, {"", "", ""}},     // one field more: nothing to go by
        {"THREE", {"one", "b", "three"}, {"A", "B", "C"}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Table);
        Source.FColumnNames = Case.Columns;
        Source.FSampleRows = {Case.Columns};
        Controller.SourceChanged();
        ChooseTable(Case.Table);
        // A fresh source keeps nothing of the last case's rows.
        Controller.FieldMapView()->SetRowCount(0);
        Controller.SourceChanged();
        std::vector<std::string> Fields;
        for (const TRow& R : Rows()) {
            Fields.push_back(R.Field);
            EXPECT_TRUE(R.Include);
            EXPECT_EQ(R.Null, "NULL");
        }
        EXPECT_EQ(Fields, Case.Fields);
    }
}

TEST_F(TableFieldMapTest, ChoicesSurviveChangesOfThePage)
{
    Source.FColumnNames = {"id", "name", "note", "when"};
    Source.FSampleRows = {{"1", "Ann", "n", "2024-01-31"}};
    ChooseTable("ORDERS");
    Controller.SourceChanged();
    ASSERT_EQ(Rows(), (std::vector<TRow>{{true, "id", "ID", "", "NULL"},
                                         {true, "name", "NAME", "", "NULL"},
                                         {true, "note", "", "", "NULL"},
                                         {true, "when", "", "", "NULL"}}));
    // The user's own choices.
    TTableFieldMapView& V = *Controller.TableView();
    V.SetNullValue(0, "-");
    V.SetIncluded(2, false);
    V.SetDestName(3, "ORDER_DATE");
    V.SetDateFormat(3, "YYYY-MM-DD");
    const std::vector<TRow> Chosen = Rows();

    // Another edit of the page with the same table (load type, SQL file): nothing changes.
    ChooseTable("ORDERS");
    EXPECT_EQ(Rows(), Chosen);
    // The source read again with the same columns: nothing changes either.
    Controller.SourceChanged();
    EXPECT_EQ(Rows(), Chosen);

    // Another table: rows whose field it has too keep their choices, the others are mapped.
    ChooseTable("ORDERS2");
    EXPECT_EQ(Rows(), (std::vector<TRow>{{true, "id", "ID", "", "-"},
                                         {true, "name", "NAME", "", "NULL"},
                                         {true, "note", "NOTE", "", "NULL"},
                                         {true, "when", "", "", "NULL"}}));
    EXPECT_EQ(V.FieldChoices(), QStringList({"ID", "NAME", "NOTE"}));
    quill::test::SaveScreenshot(Page, "set_table_page_fieldmap");
}

TEST_F(TableFieldMapTest, PickingADateColumnProposesItsFormat)
{
    Source.FColumnNames = {"when", "name"};
    Source.FSampleRows = {{"2024-01-31", "Ann"}, {"2023-12-01", "Bob"}};
    ChooseTable("ORDERS");
    Controller.SourceChanged();
    TTableFieldMapView& V = *Controller.TableView();
    QTableWidget& Grid = *V.Grid();
    // As the user picks in the cell (the controller's events are on).
    Grid.item(0, TFieldMapView::colDest)->setText("ORDER_DATE");
    EXPECT_FALSE(V.DateFormat(0).isEmpty());
    EXPECT_EQ(V.DateFormat(0), QString::fromStdString(Controller.MatchDateFormat("ORDER_DATE", 0)));
    Grid.item(1, TFieldMapView::colDest)->setText("NAME");
    EXPECT_EQ(V.DateFormat(1), "");
}

TEST_F(TableFieldMapTest, UpdateKeyMustBeMappedByAnIncludedRow)
{
    Source.FColumnNames = {"id", "name"};
    Source.FSampleRows = {{"1", "Ann"}};
    ChooseTable("ORDERS");
    Controller.SourceChanged();
    struct TCase {
        TLoadType Load;
        const char* Key;
        bool IncludeId;
        const char* Message; // "" when accepted
    };
    const TCase Cases[] = {
        {TLoadType::Update, "ID", true, ""},
        {TLoadType::Update, "ID", false, "Please check Update Key: ID"},
        {TLoadType::Upsert, "id", true, "Please check Update Key: id"}, // compared exactly
        {TLoadType::Upsert, "", false, ""},
        {TLoadType::Append, "ID", false, ""}, // a leftover key does not bind an Append
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Key);
        Options->TableOptions().FLoadType = Case.Load;
        Options->TableOptions().FUpdateKey = Case.Key;
        Controller.TableView()->SetIncluded(0, Case.IncludeId);
        QString Shown;
        if (*Case.Message != 0)
            AnswerMessageBox(Shown);
        EXPECT_EQ(Controller.CheckOptions(), *Case.Message == 0);
        EXPECT_EQ(Shown.toStdString(), Case.Message);
    }
}
