#pragma once
// One row per subject with one column per (predicate, datatype) pair, the objects of a subject
// for that pair joined by ",". An optional class value keeps only the subjects that have a class
// statement of that class (rdf:type, "a", "@type" or a typed node, as the loader recorded it).
//
// The triples are grouped once by subject (in order of first appearance, each subject's triples
// in file order) and every (predicate, datatype) pair gets a number; a row is then made from one
// subject's triples alone, so a subject yields exactly one row whatever datatypes, languages or
// graphs its predicates carry. Columns and rows follow the order of first appearance in the
// file, so a file gives the same column names on every run.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rdf/URdfDataModeStrategy.h"

namespace quill {

// The triples of one table content grouped by subject: worked out once, read by every query.
struct TRdfGrouping {
    // Subject ids in order of first appearance.
    std::vector<uint32_t> Subjects;
    // The triples of subject k are Rows[Offsets[k]] .. Rows[Offsets[k + 1] - 1], in file order;
    // RowPairs[i] is the pair number of triple Rows[i].
    std::vector<uint32_t> Offsets;
    std::vector<uint32_t> Rows;
    std::vector<uint32_t> RowPairs;
    // The (predicate id, datatype id) of each pair number, numbered in order of first appearance.
    std::vector<std::pair<uint32_t, uint32_t>> Pairs;
};

// The grouping of one table, shared by every relational strategy over it; a query keeps the
// grouping it was opened with, so that one reader's regrouping can never change the rows under
// another reader's open query.
struct TRdfGroupState {
    bool Filled = false;
    int64_t Version = 0;
    std::shared_ptr<const TRdfGrouping> Grouping;
};

class TRelationalStrategy : public TRdfDataModeStrategy {
public:
    // SharedGroup: the grouping of the table shared with the other strategies over it (lent);
    // null keeps one of its own.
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
    // Groups the table's triples anew (into a new grouping: open queries keep theirs).
    void FillGroupTable();

    void SetClassType(const std::string& ClassType) { FClassType = ClassType; }
    const std::string& ClassType() const { return FClassType; }
    // The datatype (or language tag) of each entry of the column list; "" for subject.
    const std::vector<std::string>& ColumnDatatypes() const { return FColumnDatatypes; }

private:
    // Which subject ids are of the class (one flag per term id); empty when no class is set.
    std::vector<uint8_t> ClassSubjects() const;
    // The pivot's rows; Limit < 0 means no limit.
    std::unique_ptr<TRdfRowSource> BuildSource(int64_t Limit);
    // FillGroupTable unless the table is unchanged since the last fill.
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
