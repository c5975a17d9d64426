#include "rdf/URelationalStrategy.h"

#include <unordered_set>

#include "platform/UStrings.h"
#include "rdf/URdfUtil.h"
#include "rdf/UTripleTable.h"

namespace quill {

namespace {

// The subjects with a class statement of the class ?1: a triple that merely has the class as
// its object (an rdfs:domain, say) does not make its subject an instance.
constexpr const char* ClassSubjectsSql = "subject in (select subject from t_class where class = ?1)";

} // namespace

TRelationalStrategy::TRelationalStrategy(std::vector<std::string>& Classes, std::vector<std::string>& Columns,
                                         TRdfRows& Rows, TTripleTable& Table, TRdfDataQuery& Query,
                                         TRdfGroupState* SharedGroup)
    : TRdfDataModeStrategy(Classes, Columns, Rows, Table, Query), FGroup(SharedGroup ? SharedGroup : &FOwnGroup)
{
    FTable->Database().Exec(
        "create table if not exists t_group (subject text, predicate text, object text, graph_name text, "
        "object_datatype text, pair integer);"
        "create index if not exists t_group_key on t_group (subject, predicate, object_datatype)");
}

void TRelationalStrategy::Prepare()
{
    FTable->Flush();
    if (!FPairsKnown || FPairsVersion != FTable->Version() || FPairsClass != FClassType) {
        ReadPairs();
        FPairsVersion = FTable->Version();
        FPairsClass = FClassType;
        FPairsKnown = true;
    }
    FColumns->clear();
    FColumnDatatypes.clear();
    FColumns->push_back("subject");
    FColumnDatatypes.emplace_back();
    for (const auto& [Predicate, Datatype] : FPairs) {
        FColumns->push_back(Predicate);
        FColumnDatatypes.push_back(Datatype);
    }
}

void TRelationalStrategy::ReadPairs()
{
    // One pass in file order, remembering the pairs seen: a GROUP BY would sort every triple.
    TSqliteDatabase& Db = FTable->Database();
    std::unordered_set<std::string> Subjects;
    if (!FClassType.empty()) {
        TSqliteStatement Of = Db.Prepare("select distinct subject from t_class where class = ?1 and subject is not null");
        Of.BindText(1, FClassType);
        while (Of.Step())
            Subjects.emplace(Of.ColumnTextView(0));
    }
    FPairs.clear();
    std::unordered_set<std::string> Seen;
    std::string Key;
    TSqliteStatement St =
        Db.Prepare("select subject, ifnull(predicate, ''), ifnull(object_datatype, '') from t_spo order by rowid");
    while (St.Step()) {
        if (!FClassType.empty() && (St.ColumnIsNull(0) || Subjects.count(std::string(St.ColumnTextView(0))) == 0))
            continue;
        const std::string_view Predicate = St.ColumnTextView(1);
        const std::string_view Datatype = St.ColumnTextView(2);
        Key.assign(Predicate);
        Key += '\0';
        Key += Datatype;
        if (Seen.insert(Key).second)
            FPairs.emplace_back(std::string(Predicate), std::string(Datatype));
    }
}

int32_t TRelationalStrategy::RecordCount()
{
    FTable->Flush();
    if (FCountKnown && FCountVersion == FTable->Version() && FCountClass == FClassType)
        return FCount;
    std::string Sql = "select count(distinct subject) from t_spo";
    if (!FClassType.empty())
        Sql += " where " + std::string(ClassSubjectsSql);
    TSqliteStatement St = FTable->Database().Prepare(Sql);
    if (!FClassType.empty())
        St.BindText(1, FClassType);
    FCount = QueryCount(St);
    FCountVersion = FTable->Version();
    FCountClass = FClassType;
    FCountKnown = true;
    return FCount;
}

std::string TRelationalStrategy::GetClassFilterSql() const
{
    std::string Sql = "select subject, min(rowid) as first_row from t_spo";
    if (!FClassType.empty())
        Sql += " where " + std::string(ClassSubjectsSql);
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
    TSqliteStatement Ins = Db.Prepare("insert into t_group (subject, predicate, object, graph_name, object_datatype, pair) "
                                      "values (?1, ?2, ?3, '', ?4, ?5)");
    // Each (predicate, datatype) pair gets a number, so that the pivot compares integers
    // instead of two texts per column and row.
    FGroup->PairNumbers.clear();
    std::string Key;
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
            Key = Predicate;
            Key += '\0';
            Key += Datatype;
            auto& Numbers = FGroup->PairNumbers;
            const auto Number = Numbers.emplace(Key, static_cast<int64_t>(Numbers.size())).first->second;
            Ins.BindInt64(5, Number);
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
    // An unchanged t_spo needs no new grouping (the preview and the run then group only once).
    if (FGroup->Filled && FTable->Version() == FGroup->Version)
        return;
    FillGroupTable();
    FGroup->Version = FTable->Version();
    FGroup->Filled = true;
}

TSqliteStatement TRelationalStrategy::BuildStatement(int64_t Limit)
{
    EnsureGroupTable();
    // One pass over t_group grouped by subject; each column picks the one t_group row of its
    // (predicate, datatype) pair. A chain of self-joins would hit SQLite's limit of 64 tables per
    // join for files with many predicates.
    const bool HasClass = !FClassType.empty();
    std::string Sql = "select ts.subject";
    std::string Key;
    for (std::size_t i = 0; i < FColumns->size(); ++i) {
        if ((*FColumns)[i] == "subject" && i == 0)
            continue;
        Key = (*FColumns)[i];
        Key += '\0';
        if (i < FColumnDatatypes.size())
            Key += FColumnDatatypes[i];
        const auto It = FGroup->PairNumbers.find(Key);
        // A pair no subject has (a column list from elsewhere) gives an empty column.
        const std::string Number = It == FGroup->PairNumbers.end() ? std::string("-1") : std::to_string(It->second);
        Sql += ", max(case when g.pair = " + Number + " then g.object end) as " +
               QuoteIdentifier(GetColumnName((*FColumns)[i]));
    }
    // A limited read (the preview, the sample) groups only the subjects it shows.
    std::string Subjects = GetClassFilterSql();
    if (Limit >= 0)
        Subjects += " order by first_row limit " + std::to_string(Limit);
    Sql += " from (" + Subjects + ") ts left outer join t_group g on g.subject = ts.subject"
           " group by ts.first_row order by ts.first_row";
    if (Limit >= 0)
        Sql += " limit " + std::to_string(Limit);
    TSqliteStatement St = FTable->Database().Prepare(Sql);
    if (HasClass)
        St.BindText(1, FClassType);
    return St;
}

void TRelationalStrategy::LoadRows(int32_t Limit)
{
    FRows->clear();
    TSqliteStatement St = BuildStatement(Limit < 0 ? 0 : Limit);
    while (St.Step())
        FRows->push_back(St.RowTexts());
}

void TRelationalStrategy::OpenLimited(int32_t Limit)
{
    FQuery->Open(BuildStatement(Limit < 0 ? 0 : Limit));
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
