/*
 * Pivots a triple table into one row per subject, with one column per (predicate, datatype) pair,
 * optionally only for the subjects of one class. FillGroupTable groups the triples by subject into
 * a TRdfGrouping that can be shared between strategies, and EnsureGroupTable rebuilds it only when
 * the table's version changes. Prepare and ReadPairs turn the grouping's pairs into column names
 * and datatypes, and RecordCount counts the subjects. BuildSource maps whatever column list is
 * current back to pair numbers and hands a TRelationalRowSource to LoadRows or to the query, which
 * steps through the subjects building each row. The pair list and the count are each cached
 * against the table version and the class.
 */
#include "rdf/URelationalStrategy.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <unordered_map>

#include "platform/UStrings.h"
#include "rdf/URdfUtil.h"
#include "rdf/UTripleTable.h"

namespace quill {

namespace {

// Term ids and triple indices are uint32_t, so the largest value is kept free as the "no value"
// mark for ordinals, pairs and first rows.
constexpr uint32_t None = std::numeric_limits<uint32_t>::max();

uint64_t PairKey(uint32_t Predicate, uint32_t Datatype)
{
    // The predicate goes in the high 32 bits and the datatype in the low ones, so distinct pairs
    // never share a key; predicate 3 with datatype 7 gives 12884901895.
    return static_cast<uint64_t>(Predicate) << 32 | Datatype;
}

// The pivot: one row per subject of the grouping (of the class, when a filter is given), each
// column the objects of its pair joined by "," in file order.
class TRelationalRowSource : public TRdfRowSource {
public:
    // ColumnPairs: the pair number of each column after the subject, or None for a column no
    // subject has. Filter: one flag per term id, or empty for every subject.
    TRelationalRowSource(std::shared_ptr<const TRdfGrouping> Grouping, const TTripleTable& Table,
                         const std::vector<uint32_t>& ColumnPairs, std::vector<uint8_t> Filter, bool Filtered,
                         std::size_t Limit)
        : FGrouping(std::move(Grouping)), FTable(Table), FFilter(std::move(Filter)), FFiltered(Filtered), FLimit(Limit),
          FRow(ColumnPairs.size() + 1), FHas(ColumnPairs.size() + 1)
    {
        // Pair number to the first output column that shows it, or -1 when no column does.
        FPairColumn.assign(FGrouping->Pairs.size(), -1);
        for (std::size_t i = 0; i < ColumnPairs.size(); ++i) {
            const uint32_t Pair = ColumnPairs[i];
            // A column whose pair is unknown stays empty in every row.
            if (Pair == None)
                continue;
            int32_t& Column = FPairColumn[Pair];
            // A second column for the same pair is not filled again; it is copied from the first
            // one after the row is built.
            if (Column < 0)
                Column = static_cast<int32_t>(i + 1);
            else
                FCopies.emplace_back(i + 1, static_cast<std::size_t>(Column));
        }
    }

    bool Step() override
    {
        const TRdfGrouping& G = *FGrouping;
        // FNext walks every subject, but FProduced counts only the rows returned, so filtered-out
        // subjects do not use up the limit.
        while (FNext < G.Subjects.size() && FProduced < FLimit) {
            const std::size_t K = FNext++;
            if (FFiltered && !FFilter[G.Subjects[K]])
                continue;
            Build(K);
            ++FProduced;
            return true;
        }
        return false;
    }

    void Read(std::vector<std::string>& Values) const override
    {
        Values.resize(FRow.size());
        for (std::size_t i = 0; i < FRow.size(); ++i)
            Values[i].assign(FRow[i]);
    }

private:
    // The objects of each pair are joined by ',' in file order, because the grouping keeps each
    // subject's triples in file order; objects "a" then "b" give "a,b".
    void Build(std::size_t K)
    {
        const TRdfGrouping& G = *FGrouping;
        const auto& Triples = FTable.Triples();
        FRow[0].assign(FTable.Term(G.Subjects[K]));
        for (std::size_t c = 1; c < FRow.size(); ++c) {
            FRow[c].clear();
            FHas[c] = 0;
        }
        for (uint32_t i = G.Offsets[K]; i < G.Offsets[K + 1]; ++i) {
            const int32_t Column = FPairColumn[G.RowPairs[i]];
            if (Column < 0)
                continue;
            std::string& Field = FRow[static_cast<std::size_t>(Column)];
            // FHas records whether a value was already added, so an empty first object still gets
            // its separating comma.
            if (FHas[static_cast<std::size_t>(Column)])
                Field += ',';
            Field += FTable.Term(Triples[G.Rows[i]].Object);
            FHas[static_cast<std::size_t>(Column)] = 1;
        }
        for (const auto& [To, From] : FCopies)
            FRow[To] = FRow[From];
    }

    std::shared_ptr<const TRdfGrouping> FGrouping;
    const TTripleTable& FTable;
    std::vector<uint8_t> FFilter;
    bool FFiltered;
    std::size_t FLimit;
    std::size_t FNext = 0;
    std::size_t FProduced = 0;
    std::vector<int32_t> FPairColumn;
    // Columns that show the same pair as an earlier one: (column, earlier column).
    std::vector<std::pair<std::size_t, std::size_t>> FCopies;
    std::vector<std::string> FRow;
    std::vector<uint8_t> FHas;
};

} // namespace

TRelationalStrategy::TRelationalStrategy(std::vector<std::string>& Classes, std::vector<std::string>& Columns,
                                         TRdfRows& Rows, TTripleTable& Table, TRdfDataQuery& Query,
                                         TRdfGroupState* SharedGroup)
    : TRdfDataModeStrategy(Classes, Columns, Rows, Table, Query), FGroup(SharedGroup ? SharedGroup : &FOwnGroup)
{
}

void TRelationalStrategy::Prepare()
{
    // The pairs are read again when the table has changed or the class filter is different.
    if (!FPairsKnown || FPairsVersion != FTable->Version() || FPairsClass != FClassType) {
        ReadPairs();
        FPairsVersion = FTable->Version();
        FPairsClass = FClassType;
        FPairsKnown = true;
    }
    // FColumns and FColumnDatatypes stay parallel: index 0 is the subject with no datatype, and
    // index i holds the predicate and datatype of the i-th pair.
    FColumns->clear();
    FColumnDatatypes.clear();
    FColumns->push_back("subject");
    FColumnDatatypes.emplace_back();
    for (const auto& [Predicate, Datatype] : FPairs) {
        FColumns->push_back(Predicate);
        FColumnDatatypes.push_back(Datatype);
    }
}

std::vector<uint8_t> TRelationalStrategy::ClassSubjects() const
{
    // An empty result means no filtering; callers index the flags only when a class is set.
    if (FClassType.empty())
        return {};
    // A triple that merely has the class as its object (an rdfs:domain, say) does not make its
    // subject an instance: only the class statements count.
    std::vector<uint8_t> Flags(FTable->TermCount(), 0);
    const TTripleTable::TTermId Class = FTable->FindTerm(FClassType);
    // A class that is not a term of the table has no instances, so every flag stays 0.
    if (Class == TTripleTable::NoTerm)
        return Flags;
    for (const TTripleTable::TClassRow& Row : FTable->ClassRows())
        if (Row.Class == Class)
            Flags[Row.Subject] = 1;
    return Flags;
}

void TRelationalStrategy::ReadPairs()
{
    EnsureGroupTable();
    const TRdfGrouping& G = *FGroup->Grouping;
    FPairs.clear();
    auto Add = [&](uint32_t Pair) {
        FPairs.emplace_back(std::string(FTable->Term(G.Pairs[Pair].first)),
                            std::string(FTable->Term(G.Pairs[Pair].second)));
    };
    if (FClassType.empty()) {
        // The grouping numbered the pairs in file order already.
        for (uint32_t Pair = 0; Pair < G.Pairs.size(); ++Pair)
            Add(Pair);
        return;
    }
    // The pairs of the class's subjects, in order of their first triple.
    const std::vector<uint8_t> Flags = ClassSubjects();
    // For each pair, the smallest triple index among the class's subjects, or None when none of
    // them has that pair.
    std::vector<uint32_t> First(G.Pairs.size(), None);
    for (std::size_t K = 0; K < G.Subjects.size(); ++K) {
        if (!Flags[G.Subjects[K]])
            continue;
        for (uint32_t i = G.Offsets[K]; i < G.Offsets[K + 1]; ++i)
            First[G.RowPairs[i]] = std::min(First[G.RowPairs[i]], G.Rows[i]);
    }
    std::vector<uint32_t> Order;
    for (uint32_t Pair = 0; Pair < First.size(); ++Pair)
        if (First[Pair] != None)
            Order.push_back(Pair);
    // Sorting by first triple index puts the columns in the order the class's data first uses
    // them, which is not always the grouping's order.
    std::sort(Order.begin(), Order.end(), [&](uint32_t A, uint32_t B) { return First[A] < First[B]; });
    for (const uint32_t Pair : Order)
        Add(Pair);
}

int32_t TRelationalStrategy::RecordCount()
{
    // The cached count holds only for the same table version and class.
    if (FCountKnown && FCountVersion == FTable->Version() && FCountClass == FClassType)
        return FCount;
    EnsureGroupTable();
    const TRdfGrouping& G = *FGroup->Grouping;
    std::size_t Count = G.Subjects.size();
    if (!FClassType.empty()) {
        const std::vector<uint8_t> Flags = ClassSubjects();
        Count = 0;
        for (const uint32_t Subject : G.Subjects)
            Count += Flags[Subject];
    }
    // The count, a size_t, passes through ClampCount before being stored as int32_t.
    FCount = ClampCount(Count);
    FCountVersion = FTable->Version();
    FCountClass = FClassType;
    FCountKnown = true;
    return FCount;
}

std::string TRelationalStrategy::GetColumnName(const std::string& Predicate)
{
    // '-' and '.' become '_', and the names group, index and from in any case get an as_ prefix; a
    // local name "my-prop.v" gives "my_prop_v", and "Index" gives "as_index".
    std::string Name = GetLocalName(Predicate);
    for (char& C : Name)
        if (C == '-' || C == '.')
            C = '_';
    const std::string Lower = LowerCase(Name);
    if (Lower == "group")
        return "as_group";
    if (Lower == "index")
        return "as_index";
    if (Lower == "from")
        return "as_from";
    return Name;
}

std::string TRelationalStrategy::QuoteIdentifier(const std::string& Name)
{
    // Wraps the name in double quotes and doubles any quote inside it: a"b becomes "a""b".
    return "\"" + StringReplaceAll(Name, "\"", "\"\"") + "\"";
}

void TRelationalStrategy::FillGroupTable()
{
    const auto& Triples = FTable->Triples();
    // Triple indices are stored as uint32_t and None is reserved, so a table of that many triples
    // cannot be grouped.
    if (Triples.size() >= None)
        throw std::length_error("Too many triples to group by subject");
    auto G = std::make_shared<TRdfGrouping>();
    const std::size_t Terms = FTable->TermCount();
    // Per term id: the subject's ordinal, and the first pair of the predicate (most predicates
    // come with one datatype only, so the map behind it is seldom asked).
    std::vector<uint32_t> Ordinal(Terms, None);
    std::vector<uint32_t> PredicatePair(Terms, None);
    std::unordered_map<uint64_t, uint32_t> OtherPairs;
    auto PairOf = [&](uint32_t Predicate, uint32_t Datatype) {
        uint32_t& First = PredicatePair[Predicate];
        if (First == None) {
            First = static_cast<uint32_t>(G->Pairs.size());
            G->Pairs.emplace_back(Predicate, Datatype);
            return First;
        }
        if (G->Pairs[First].second == Datatype)
            return First;
        const auto [It, Added] = OtherPairs.try_emplace(PairKey(Predicate, Datatype),
                                                        static_cast<uint32_t>(G->Pairs.size()));
        if (Added)
            G->Pairs.emplace_back(Predicate, Datatype);
        return It->second;
    };
    // Counting sort by subject ordinal: stable, so each subject keeps its triples in file order.
    std::vector<uint32_t> Cursor;
    // The first pass numbers subjects by first appearance, counts their triples, and numbers the
    // pairs in file order; the second pass's PairOf calls only look pairs up.
    for (const TTripleTable::TTriple& T : Triples) {
        uint32_t& K = Ordinal[T.Subject];
        if (K == None) {
            K = static_cast<uint32_t>(G->Subjects.size());
            G->Subjects.push_back(T.Subject);
            Cursor.push_back(0);
        }
        ++Cursor[K];
        PairOf(T.Predicate, T.Datatype);
    }
    G->Offsets.resize(G->Subjects.size() + 1);
    uint32_t Sum = 0;
    // Prefix sums turn the counts into offsets; subjects s1, s2, s1 give counts 2 and 1, offsets
    // 0, 2, 3, and Rows 0, 2, 1.
    for (std::size_t K = 0; K < Cursor.size(); ++K) {
        G->Offsets[K] = Sum;
        Sum += Cursor[K];
        Cursor[K] = G->Offsets[K];
    }
    G->Offsets[Cursor.size()] = Sum;
    G->Rows.resize(Triples.size());
    G->RowPairs.resize(Triples.size());
    for (uint32_t i = 0; i < Triples.size(); ++i) {
        const TTripleTable::TTriple& T = Triples[i];
        const uint32_t At = Cursor[Ordinal[T.Subject]]++;
        G->Rows[At] = i;
        G->RowPairs[At] = PairOf(T.Predicate, T.Datatype);
    }
    // A new grouping object is made rather than changing the old one, so a row source still
    // holding the old grouping keeps a consistent view.
    FGroup->Grouping = std::move(G);
}

void TRelationalStrategy::EnsureGroupTable()
{
    // An unchanged table needs no new grouping (the preview and the run then group only once).
    if (FGroup->Filled && FGroup->Grouping && FTable->Version() == FGroup->Version)
        return;
    FillGroupTable();
    FGroup->Version = FTable->Version();
    FGroup->Filled = true;
}

std::unique_ptr<TRdfRowSource> TRelationalStrategy::BuildSource(int64_t Limit)
{
    EnsureGroupTable();
    std::shared_ptr<const TRdfGrouping> G = FGroup->Grouping;
    std::unordered_map<uint64_t, uint32_t> PairNumbers;
    for (uint32_t Pair = 0; Pair < G->Pairs.size(); ++Pair)
        PairNumbers.emplace(PairKey(G->Pairs[Pair].first, G->Pairs[Pair].second), Pair);
    // Each column after the subject picks its (predicate, datatype) pair; a pair no subject has
    // (a column list from elsewhere) gives an empty column.
    std::vector<uint32_t> ColumnPairs;
    for (std::size_t i = 0; i < FColumns->size(); ++i) {
        // Only a "subject" at the first position is the subject column; the same name anywhere
        // else is looked up as a predicate.
        if ((*FColumns)[i] == "subject" && i == 0)
            continue;
        const TTripleTable::TTermId Predicate = FTable->FindTerm((*FColumns)[i]);
        // The datatype comes from the same index in FColumnDatatypes; a column past its end looks
        // up the empty string.
        const TTripleTable::TTermId Datatype = FTable->FindTerm(i < FColumnDatatypes.size() ? FColumnDatatypes[i]
                                                                                            : std::string());
        uint32_t Pair = None;
        // Either term missing from the table leaves the column at None, which the row source shows
        // as empty.
        if (Predicate != TTripleTable::NoTerm && Datatype != TTripleTable::NoTerm) {
            const auto It = PairNumbers.find(PairKey(Predicate, Datatype));
            if (It != PairNumbers.end())
                Pair = It->second;
        }
        ColumnPairs.push_back(Pair);
    }
    // The flag, not an empty filter vector, tells the source whether to filter.
    const bool Filtered = !FClassType.empty();
    return std::make_unique<TRelationalRowSource>(std::move(G), *FTable, ColumnPairs, ClassSubjects(), Filtered,
                                                  Limit < 0 ? std::numeric_limits<std::size_t>::max()
                                                            : static_cast<std::size_t>(Limit));
}

void TRelationalStrategy::LoadRows(int32_t Limit)
{
    FRows->clear();
    // A negative Limit becomes 0 and so yields no rows; only Open passes -1, which BuildSource
    // turns into no limit.
    std::unique_ptr<TRdfRowSource> Source = BuildSource(Limit < 0 ? 0 : Limit);
    while (Source->Step()) {
        FRows->emplace_back();
        // Each row is read into a fresh vector in FRows; the subject comes first, then one value
        // per column.
        Source->Read(FRows->back());
    }
}

void TRelationalStrategy::OpenLimited(int32_t Limit)
{
    FQuery->Open(BuildSource(Limit < 0 ? 0 : Limit));
}

void TRelationalStrategy::Open()
{
    FQuery->Open(BuildSource(-1));
}

void TRelationalStrategy::Close()
{
    FQuery->Close();
}

} // namespace quill
