#include "rdf/USPOStrategy.h"

#include "rdf/UTripleTable.h"
#include "text/UStrUtils.h"

namespace quill {

std::string TSPOStrategy::GetFieldList() const
{
    std::string List = "subject,predicate,object";
    if (FFormat == "nquads")
        List += ",graph_name";
    return List;
}

void TSPOStrategy::Prepare()
{
    *FColumns = SplitString(GetFieldList(), ",");
}

int32_t TSPOStrategy::RecordCount()
{
    TSqliteStatement St = FTable->Database().Prepare("select count(1) from t_spo");
    return QueryCount(St);
}

void TSPOStrategy::LoadRows(int32_t Limit)
{
    FRows->clear();
    TSqliteStatement St = FTable->Database().Prepare("select " + GetFieldList() + " from t_spo limit ?1");
    St.BindInt64(1, Limit < 0 ? 0 : Limit);
    while (St.Step())
        FRows->push_back(St.RowTexts());
}

void TSPOStrategy::Open()
{
    FQuery->Open(FTable->Database().Prepare("select " + GetFieldList() + " from t_spo"));
}

void TSPOStrategy::Close()
{
    FQuery->Close();
}

} // namespace quill
