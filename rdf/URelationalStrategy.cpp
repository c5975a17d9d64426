#include "rdf/URelationalStrategy.h"

#include <sqlite3.h>

#include "platform/UStrings.h"
#include "rdf/URdfUtil.h"
#include "rdf/UTripleTable.h"

namespace quill {

TRelationalStrategy::TRelationalStrategy(std::vector<std::string>& Classes, std::vector<std::string>& Columns,
                                         TRdfRows& Rows, TTripleTable& Table, TRdfDataQuery& Query)
    : TRdfDataModeStrategy(Classes, Columns, Rows, Table, Query)
{
    FTable->Database().Exec(
        "create table if not exists t_group (subject text, predicate text, object text, graph_name text, "
        "object_datatype text);"
        "create index if not exists t_group_key on t_group (subject, predicate, object_datatype)");
}

void TRelationalStrategy::Prepare()
{
    FColumns->clear();
    FColumnDatatypes.clear();
    FColumns->push_back("subject");
    FColumnDatatypes.emplace_back();
    std::string Sql = "select ifnull(predicate, ''), ifnull(object_datatype, '') from t_spo";
    if (!FClassType.empty())
        Sql += " where subject in (select subject from t_spo where object = ?1)";
    Sql += " group by 1, 2 order by min(rowid)";
    TSqliteStatement St = FTable->Database().Prepare(Sql);
    if (!FClassType.empty())
        St.BindText(1, FClassType);
    while (St.Step()) {
        FColumns->push_back(St.ColumnText(0));
        FColumnDatatypes.push_back(St.ColumnText(1));
    }
}

int32_t TRelationalStrategy::RecordCount()
{
    std::string Sql = "select count(distinct subject) from t_spo";
    if (!FClassType.empty())
        Sql += " where object = ?1";
    TSqliteStatement St = FTable->Database().Prepare(Sql);
    if (!FClassType.empty())
        St.BindText(1, FClassType);
    return QueryCount(St);
}

std::string TRelationalStrategy::GetClassFilterSql() const
{
    std::string Sql = "select subject, min(rowid) as first_row from t_spo";
    if (!FClassType.empty())
        Sql += " where object = ?1";
    return Sql + " group by subject";
}

std::string TRelationalStrategy::GetColumnName(const std::string& Predicate)
{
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
    return "\"" + StringReplaceAll(Name, "\"", "\"\"") + "\"";
}

void TRelationalStrategy::FillGroupTable()
{
    TSqliteDatabase& Db = FTable->Database();
    FTable->Flush();
    Db.Exec("delete from t_group");
    // The objects of one group are joined in file order; SQLite's group_concat leaves its order
    // open, so the grouping is done here over rows sorted with rowid as the last key.
    TSqliteStatement Sel = Db.Prepare(
        "select subject, ifnull(predicate, ''), object, ifnull(object_datatype, '') from t_spo "
        "order by subject, 2, 4, rowid");
    TSqliteStatement Ins = Db.Prepare(
        "insert into t_group (subject, predicate, object, graph_name, object_datatype) values (?1, ?2, ?3, '', ?4)");
    Db.BeginTransaction();
    try {
        std::string Subject, Predicate, Datatype, Objects;
        bool HasGroup = false, HasObject = false, SubjectNull = false;
        auto FlushGroup = [&] {
            if (!HasGroup)
                return;
            if (SubjectNull)
                Ins.BindNull(1);
            else
                Ins.BindText(1, Subject);
            Ins.BindText(2, Predicate);
            if (HasObject)
                Ins.BindText(3, Objects);
            else
                Ins.BindNull(3);
            Ins.BindText(4, Datatype);
            Ins.Step();
            Ins.Reset();
        };
        while (Sel.Step()) {
            const bool RowSubjectNull = Sel.ColumnIsNull(0);
            const std::string_view S = Sel.ColumnTextView(0);
            const std::string_view P = Sel.ColumnTextView(1);
            const std::string_view D = Sel.ColumnTextView(3);
            if (!HasGroup || RowSubjectNull != SubjectNull || S != Subject || P != Predicate || D != Datatype) {
                FlushGroup();
                HasGroup = true;
                SubjectNull = RowSubjectNull;
                Subject.assign(S);
                Predicate.assign(P);
                Datatype.assign(D);
                Objects.clear();
                HasObject = false;
            }
            if (Sel.ColumnIsNull(2))
                continue;
            if (HasObject)
                Objects += ',';
            Objects += Sel.ColumnTextView(2);
            HasObject = true;
        }
        FlushGroup();
        Db.Commit();
    } catch (...) {
        if (Db.InTransaction())
            Db.Rollback();
        throw;
    }
}

void TRelationalStrategy::EnsureGroupTable()
{
    FTable->Flush();
    // Every insert and delete of the connection counts, so an unchanged total means t_spo is
    // as it was when t_group was last filled (the preview and the run then group only once).
    if (FGroupFilled && sqlite3_total_changes64(FTable->Database().Handle()) == FGroupStamp)
        return;
    FillGroupTable();
    FGroupStamp = sqlite3_total_changes64(FTable->Database().Handle());
    FGroupFilled = true;
}

TSqliteStatement TRelationalStrategy::BuildStatement(int64_t Limit)
{
    EnsureGroupTable();
    // One pass over t_group grouped by subject; each column picks the one t_group row of its
    // (predicate, datatype) pair. A chain of self-joins would hit SQLite's limit of 64 tables per
    // join for files with many predicates.
    const bool HasClass = !FClassType.empty();
    std::string Sql = "select ts.subject";
    int Param = HasClass ? 2 : 1;
    for (std::size_t i = 0; i < FColumns->size(); ++i) {
        if ((*FColumns)[i] == "subject" && i == 0)
            continue;
        Sql += ", max(case when g.predicate = ?" + std::to_string(Param) + " and g.object_datatype = ?" +
               std::to_string(Param + 1) + " then g.object end) as " + QuoteIdentifier(GetColumnName((*FColumns)[i]));
        Param += 2;
    }
    Sql += " from (" + GetClassFilterSql() + ") ts left outer join t_group g on g.subject = ts.subject"
           " group by ts.first_row order by ts.first_row";
    if (Limit >= 0)
        Sql += " limit " + std::to_string(Limit);
    TSqliteStatement St = FTable->Database().Prepare(Sql);
    if (HasClass)
        St.BindText(1, FClassType);
    Param = HasClass ? 2 : 1;
    for (std::size_t i = 0; i < FColumns->size(); ++i) {
        if ((*FColumns)[i] == "subject" && i == 0)
            continue;
        St.BindText(Param, (*FColumns)[i]);
        St.BindText(Param + 1, i < FColumnDatatypes.size() ? FColumnDatatypes[i] : std::string());
        Param += 2;
    }
    return St;
}

void TRelationalStrategy::LoadRows(int32_t Limit)
{
    FRows->clear();
    TSqliteStatement St = BuildStatement(Limit < 0 ? 0 : Limit);
    while (St.Step())
        FRows->push_back(St.RowTexts());
}

void TRelationalStrategy::Open()
{
    FQuery->Open(BuildStatement(-1));
}

void TRelationalStrategy::Close()
{
    FQuery->Close();
}

} // namespace quill
