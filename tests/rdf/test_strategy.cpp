// The row strategies over a triple table filled by hand: S-P-O rows, the relational pivot, the
// class filter and the SQL safety of names and values taken from the data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rdf/URelationalStrategy.h"
#include "rdf/USPOStrategy.h"
#include "rdf/UTripleTable.h"

namespace quill {
namespace {

using TStrings = std::vector<std::string>;

class StrategyTest : public ::testing::Test {
protected:
    void Add(const std::string& S, const std::string& P, const std::string& O, const std::string& G = "",
             const std::string& D = "")
    {
        Table.Append(S, P, O, G, D);
    }
    // A class statement, as a loader records it.
    void AddType(const std::string& S, const std::string& Cls)
    {
        Add(S, "type", Cls);
        Table.AppendClass(S, Cls);
    }

    // Every row of the data query, as the file structure reads it.
    TRdfRows ReadAll(TRdfDataModeStrategy& Strategy)
    {
        TRdfRows Result;
        Strategy.Open();
        TStrings Values;
        while (Query.HasRow()) {
            Query.ReadValues(Values);
            Result.push_back(Values);
            Query.Next();
        }
        Strategy.Close();
        return Result;
    }

    TTripleTable Table;
    TRdfDataQuery Query;
    TStrings Classes, Columns;
    TRdfRows Rows;
    TSPOStrategy Spo{Classes, Columns, Rows, Table, Query};
    TRelationalStrategy Rel{Classes, Columns, Rows, Table, Query};
};

TEST_F(StrategyTest, SPOGivesOneRowPerTripleInFileOrder)
{
    Add("s2", "p", "b", "g1");
    Add("s1", "p", "a", "g2");
    Add("s1", "p", "a", "g2"); // stored twice, handed out twice

    Spo.SetFormat("ntriples");
    Spo.Prepare();
    EXPECT_EQ(Columns, (TStrings{"subject", "predicate", "object"}));
    EXPECT_EQ(Spo.RecordCount(), 3);
    EXPECT_EQ(ReadAll(Spo), (TRdfRows{{"s2", "p", "b"}, {"s1", "p", "a"}, {"s1", "p", "a"}}));

    Spo.SetFormat("nquads");
    Spo.Prepare();
    EXPECT_EQ(Columns, (TStrings{"subject", "predicate", "object", "graph_name"}));
    Spo.LoadRows(2);
    EXPECT_EQ(Rows, (TRdfRows{{"s2", "p", "b", "g1"}, {"s1", "p", "a", "g2"}}));
}

TEST_F(StrategyTest, RelationalGivesOneRowPerSubjectInFileOrder)
{
    Add("B", "type", "Person");
    Add("B", "name", "Bob");
    Add("A", "name", "Ann");
    Add("A", "age", "40");
    Add("A", "name", "Anna");

    Rel.Prepare();
    EXPECT_EQ(Columns, (TStrings{"subject", "type", "name", "age"}));
    EXPECT_EQ(Rel.RecordCount(), 2);
    // A's two names in file order; B has no age: an empty field.
    const TRdfRows Expected{{"B", "Person", "Bob", ""}, {"A", "", "Ann,Anna", "40"}};
    EXPECT_EQ(ReadAll(Rel), Expected);
    Rel.LoadRows(1);
    EXPECT_EQ(Rows, TRdfRows{Expected[0]});
}

TEST_F(StrategyTest, RelationalKeepsOneRowWhenPredicateHasSeveralDatatypesOrGraphs)
{
    const std::string Int = "http://www.w3.org/2001/XMLSchema#integer";
    Add("s", "age", "1", "g1", Int);
    Add("s", "age", "one", "g1");
    Add("s", "label", "x", "g1", "en");
    Add("s", "label", "y", "g2", "en"); // same pair in another graph: grouped, not a second row
    Add("t", "age", "2", "g2", Int);

    Rel.Prepare();
    EXPECT_EQ(Columns, (TStrings{"subject", "age", "age", "label"}));
    EXPECT_EQ(Rel.ColumnDatatypes(), (TStrings{"", Int, "", "en"}));
    EXPECT_EQ(ReadAll(Rel), (TRdfRows{{"s", "1", "one", "x,y"}, {"t", "2", "", ""}}));
}

TEST_F(StrategyTest, ClassFilterKeepsTheSubjectsOfTheClass)
{
    // The class value carries an apostrophe, and a predicate is an SQL keyword. Subject d only
    // has the class as an object, in no class statement: it is no instance.
    const std::string Cls = "http://ex.org/O'Brien's";
    AddType("a", Cls);
    Add("a", "select", "1");
    AddType("b", "http://ex.org/Other");
    Add("b", "where", "2");
    Add("c", "select", "3");
    AddType("c", Cls);
    Add("d", "domain", Cls);

    Rel.SetClassType(Cls);
    Rel.Prepare();
    EXPECT_EQ(Columns, (TStrings{"subject", "type", "select"}));
    EXPECT_EQ(Rel.RecordCount(), 2);
    EXPECT_EQ(ReadAll(Rel), (TRdfRows{{"a", Cls, "1"}, {"c", Cls, "3"}}));

    Rel.SetClassType("");
    Rel.Prepare();
    EXPECT_EQ(Columns, (TStrings{"subject", "type", "select", "where", "domain"}));
    EXPECT_EQ(Rel.RecordCount(), 4);
    EXPECT_EQ(ReadAll(Rel).size(), 4u);
}

TEST_F(StrategyTest, ColumnNamesFromDataAreSafeAliases)
{
    struct TCase {
        const char* Predicate;
        const char* Alias;
    };
    const TCase Cases[] = {
        {"http://ex.org/voc#Group", "as_group"},
        {"index", "as_index"},
        {"FROM", "as_from"},
        {"http://ex.org/date-of.birth", "date_of_birth"},
        {"select", "select"},
        {"say\"hi", "say\"hi"},
        {"foaf:name", "foaf_name"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(TRelationalStrategy::GetColumnName(C.Predicate), C.Alias) << C.Predicate;

    // Every one of them works inside the pivot statement.
    for (const auto& C : Cases)
        Add("s", C.Predicate, C.Alias);
    Rel.Prepare();
    const TRdfRows Got = ReadAll(Rel);
    ASSERT_EQ(Got.size(), 1u);
    ASSERT_EQ(Got[0].size(), std::size(Cases) + 1);
    for (std::size_t i = 0; i < std::size(Cases); ++i)
        EXPECT_EQ(Got[0][i + 1], Cases[i].Alias);
}

TEST_F(StrategyTest, RelationalCopesWithManySubjectsAndPredicates)
{
    // 100 predicate columns: more than SQLite lets one statement join tables.
    for (int s = 0; s < 1000; ++s)
        for (int p = 0; p < (s == 0 ? 100 : 2); ++p)
            Add("s" + std::to_string(s), "p" + std::to_string(p), std::to_string(s * 1000 + p));
    Rel.Prepare();
    ASSERT_EQ(Columns.size(), 101u);
    EXPECT_EQ(Rel.RecordCount(), 1000);
    Rel.LoadRows(100);
    ASSERT_EQ(Rows.size(), 100u);
    EXPECT_EQ(Rows[0][100], "99");
    EXPECT_EQ(Rows[99], [] {
        TStrings R(101);
        R[0] = "s99";
        R[1] = "99000";
        R[2] = "99001";
        return R;
    }());
}

TEST_F(StrategyTest, RelationalFollowsTableChangesBetweenStatements)
{
    Add("a", "p", "1");
    Rel.Prepare();
    Rel.LoadRows(10);
    EXPECT_EQ(Rows, (TRdfRows{{"a", "1"}}));
    Table.Clear();
    Add("b", "p", "2");
    Rel.LoadRows(10); // the grouped copy is rebuilt for the new content
    EXPECT_EQ(Rows, (TRdfRows{{"b", "2"}}));
}

} // namespace
} // namespace quill
