#pragma once
// One row per subject with one column per (predicate, datatype) pair, the objects of a subject
// for that pair joined by ",". An optional class value keeps only the subjects that have a class
// statement of that class (rdf:type, "a", "@type" or a typed node, as the loader recorded it).
//
// The objects are grouped once into t_group (one row per subject, predicate and datatype, over
// all graphs) and the rows come from a single pivot over it, so a subject yields exactly one
// row whatever datatypes, languages or graphs its predicates carry. Columns and rows follow the
// order of first appearance in the file, so a file gives the same column names on every run.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rdf/URdfDataModeStrategy.h"

namespace quill {

// t_group and the numbers of its (predicate, datatype) pairs, worked out once per content of
// t_spo. Every relational strategy over one table shares it, so that one reader's regrouping
// can never change the rows under another reader's open query.
struct TRdfGroupState {
    bool Filled = false;
    int64_t Version = 0;
    std::unordered_map<std::string, int64_t> PairNumbers;  // predicate \0 datatype -> t_group.pair
};

class TRelationalStrategy : public TRdfDataModeStrategy {
public:
    // Creates t_group with its index in the table's database. SharedGroup: the grouping of the
    // table shared with the other strategies over it (lent); null keeps one of its own.
    TRelationalStrategy(std::vector<std::string>& Classes, std::vector<std::string>& Columns, TRdfRows& Rows,
                        TTripleTable& Table, TRdfDataQuery& Query, TRdfGroupState* SharedGroup = nullptr);

    // "subject" followed by the predicates of the pairs, in order of first appearance.
    void Prepare() override;
    // The number of distinct subjects (of the class, when one is set).
    int32_t RecordCount() override;
    void LoadRows(int32_t Limit) override;
    void Open() override;
    // The pivot of the first Limit subjects only.
    void OpenLimited(int32_t Limit) override;
    void Close() override;

    // The SQL alias of a predicate column: its local name with "-" and "." made "_", and
    // "group", "index", "from" (in any case) made "as_group", "as_index", "as_from". The result
    // still needs QuoteIdentifier to be safe in a statement.
    static std::string GetColumnName(const std::string& Predicate);
    // Name as an SQL identifier in double quotes, inner quotes doubled.
    static std::string QuoteIdentifier(const std::string& Name);
    // Regroups t_spo into t_group. Called by every statement build, since the table content may
    // have changed since the last one.
    void FillGroupTable();

    void SetClassType(const std::string& ClassType) { FClassType = ClassType; }
    const std::string& ClassType() const { return FClassType; }
    // The datatype (or language tag) of each entry of the column list; "" for subject.
    const std::vector<std::string>& ColumnDatatypes() const { return FColumnDatatypes; }

private:
    // The subjects of the rows, each with the position of its first triple: parameter ?1 is the
    // class when one is set.
    std::string GetClassFilterSql() const;
    // The pivot statement, prepared and bound; Limit < 0 means no limit.
    TSqliteStatement BuildStatement(int64_t Limit);
    // FillGroupTable unless t_spo is unchanged since the last fill.
    void EnsureGroupTable();
    // The (predicate, datatype) pairs of the rows' subjects into FPairs, in file order.
    void ReadPairs();

    std::string FClassType;
    std::vector<std::string> FColumnDatatypes;
    TRdfGroupState FOwnGroup;
    TRdfGroupState* FGroup;
    // What Prepare and RecordCount worked out, kept while t_spo and the class stay the same.
    std::vector<std::pair<std::string, std::string>> FPairs;
    bool FPairsKnown = false;
    int64_t FPairsVersion = 0;
    std::string FPairsClass;
    int32_t FCount = 0;
    bool FCountKnown = false;
    int64_t FCountVersion = 0;
    std::string FCountClass;
};

} // namespace quill
