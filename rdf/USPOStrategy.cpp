/*
 * Serves the triple table as flat rows of text. A row source walks the triples by index and looks
 * up the text of each id only when a row is read. Each row has three fields, or four with the
 * graph for the "nquads" format. LoadRows copies the first rows into the row list, while Open
 * hands the query a source over all triples.
 */
#include "rdf/USPOStrategy.h"

#include <algorithm>

#include "rdf/UTripleTable.h"
#include "text/UStrUtils.h"

namespace quill {

namespace {

// The rows of the table in order, the first Fields fields of each.
class TSPORowSource : public TRdfRowSource {
public:
    // FEnd caps the walk at the number of triples, so a Limit above the row count reads every row.
    TSPORowSource(const TTripleTable& Table, int Fields, std::size_t Limit)
        : FTable(Table), FFields(Fields), FEnd(std::min(Limit, Table.Triples().size()))
    {
    }

    bool Step() override
    {
        if (FNext >= FEnd)
            return false;
        FCurrent = FNext++;
        return true;
    }

    void Read(std::vector<std::string>& Values) const override
    {
        const TTripleTable::TTriple& T = FTable.Triples()[FCurrent];
        // Ids is in column order, so the first Fields entries give subject, predicate, object and,
        // with four fields, graph_name.
        const TTripleTable::TTermId Ids[] = {T.Subject, T.Predicate, T.Object, T.GraphName};
        Values.resize(static_cast<std::size_t>(FFields));
        for (int i = 0; i < FFields; ++i)
            Values[static_cast<std::size_t>(i)].assign(FTable.Term(Ids[i]));
    }

private:
    const TTripleTable& FTable;
    int FFields;
    std::size_t FEnd;
    std::size_t FNext = 0;
    std::size_t FCurrent = 0;
};

} // namespace

std::string TSPOStrategy::GetFieldList() const
{
    std::string List = "subject,predicate,object";
    if (FFormat == "nquads")
        List += ",graph_name";
    return List;
}

int TSPOStrategy::FieldCount() const
{
    return FFormat == "nquads" ? 4 : 3;
}

void TSPOStrategy::Prepare()
{
    *FColumns = SplitString(GetFieldList(), ",");
}

int32_t TSPOStrategy::RecordCount()
{
    return ClampCount(FTable->Triples().size());
}

void TSPOStrategy::LoadRows(int32_t Limit)
{
    FRows->clear();
    // The source stops after Limit rows: with Limit 2 and five triples, two rows are appended.
    TSPORowSource Source(*FTable, FieldCount(), Limit < 0 ? 0 : static_cast<std::size_t>(Limit));
    while (Source.Step()) {
        FRows->emplace_back();
        Source.Read(FRows->back());
    }
}

void TSPOStrategy::Open()
{
    // Reads every triple, without a limit.
    FQuery->Open(std::make_unique<TSPORowSource>(*FTable, FieldCount(), FTable->Triples().size()));
}

void TSPOStrategy::Close()
{
    FQuery->Close();
}

} // namespace quill
