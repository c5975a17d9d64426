/*
 * Proposes and creates a destination table from source options. ProposeTable reads the source's
 * structure and sample, infers field types and maps them to the destination kind's column types in
 * the helper. ProposeTableForSet repeats this for every item of a set and merges the column maps.
 * GetProposedTableInfo turns the helper's proposal into a table definition with cleaned, unique
 * names, and CreateProposedTable checks it and runs it through the kind's table creator. A
 * proposal must come first, or the definition has no columns and creation raises.
 */
#include "db/UDestTableCreator.h"

#include <set>
#include <utility>

#include "db/UDBObjectFactory.h"
#include "db/USqlCreator.h"
#include "db/USqlExecutor.h"
#include "db/UTableCreator.h"
#include "db/UUniSqlExecutor.h"
#include "engine/USourceOptions.h"
#include "engine/USourceSetOptions.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "rdf/URdfSourceOptions.h"
#include "tables/UTableStruct.h"

namespace quill {

TDestTableCreator::TDestTableCreator(TDBObjectFactory& Factory)
    : FFactory(Factory), FDBKind(Factory.GetDBType()), FCreator(TDBObjectFactory::CreateTableCreator(FDBKind))
{
    // The creator runs its statements through the factory's executor, which is why the factory
    // must outlive this object.
    FCreator->SetExecutor(&FFactory.GetSqlExecutor());
}

TDestTableCreator::~TDestTableCreator() = default;

void TDestTableCreator::ProposeTable()
{
    if (FSourceOptions == nullptr)
        throw EQuillError("TDestTableCreator.ProposeTable: no source options.");
    FHelper.FSchemaName = FSchema;
    std::string Name = FSourceOptions->FObjectName;
    // An empty object name falls back to the source's short name, which GetShortName writes into
    // Name.
    if (Name.empty())
        FSourceOptions->GetShortName(Name);
    FHelper.FTableName = Name;

    // The structure is re-read before the sample is applied, so the inferred types belong to the
    // current column list.
    FSourceOptions->ReadStructure();
    TTableStruct& Struct = FSourceOptions->TableStruct();
    Struct.ReadSourceSampleForFieldTypes(FSourceOptions->FSampleRows);
    // The object of a triple may be any literal or IRI, whatever the first rows held: typed from
    // the sample, the column would refuse or change the later values.
    if (const auto* Rdf = dynamic_cast<const TRdfSourceOptions*>(FSourceOptions);
        Rdf != nullptr && !SameText(Rdf->FDataMode, "Relational")) {
        // Each column is forced to memo only when present, since IndexOfColumn gives a negative
        // index for a missing one.
        for (const char* Column : {"object", "graph_name"})
            if (Struct.IndexOfColumn(Column) >= 0)
                Struct.FieldTypes()[Struct.Columns()[static_cast<std::size_t>(Struct.IndexOfColumn(Column))]] = ftMemo;
    }
    // Mapped with the creator's helper, so the column types are those of the destination kind.
    FHelper.MapFieldTypes(Struct.GetFieldTypeList(), FDBKind, &FCreator->Helper());
}

namespace {

// "VARCHAR(40)" -> ("VARCHAR", 40); a type without one length gives -1.
std::pair<std::string, long long> SplitLength(const std::string& Type)
{
    // rfind takes the last ")": "NUMBER(10)" gives Open 6, Close 9 and Inside "10"; "NUMBER(10,2)"
    // has a comma inside, so it yields -1.
    const std::size_t Open = Type.find('(');
    const std::size_t Close = Type.rfind(')');
    if (Open == std::string::npos || Close == std::string::npos || Close < Open)
        return {UpperCase(Trim(Type)), -1};
    const std::string Inside = Trim(Type.substr(Open + 1, Close - Open - 1));
    if (Inside.empty() || Inside.find_first_not_of("0123456789") != std::string::npos)
        return {UpperCase(Trim(Type)), -1};
    return {UpperCase(Trim(Type.substr(0, Open))), StrToIntDef(Inside, -1)};
}

} // namespace

void TDestTableCreator::ProposeTableForSet(TSourceSetOptions& Set)
{
    const int32_t Count = Set.GetItemCount();
    if (Count <= 0)
        throw EQuillError("There is no source file to propose a table from.");
    TNameValueList Joined;
    std::string FirstName;
    for (int32_t i = 0; i < Count; ++i) {
        // Each item is configured before its options are taken, so ItemOptions describes item i.
        Set.ConfigItem(i);
        SetSourceOptions(&Set.ItemOptions());
        ProposeTable();
        // Kept from the first item only, because every later ProposeTable overwrites
        // FHelper.FTableName.
        if (i == 0)
            FirstName = FHelper.FTableName;
        for (const auto& [Column, Type] : FHelper.FMappedColumns.Items()) {
            const int Index = Joined.IndexOfName(Column);
            if (Index < 0) {
                Joined.Add(Column, Type);
                continue;
            }
            const std::string& Earlier = Joined.ValueAt(static_cast<std::size_t>(Index));
            if (SameText(Earlier, Type))
                continue;
            const auto [EarlierBase, EarlierLength] = SplitLength(Earlier);
            const auto [Base, Length] = SplitLength(Type);
            std::string Wider = FCreator->Helper().GetClobTypeName();
            // VARCHAR(40) then VARCHAR(100) keeps VARCHAR(100); VARCHAR(40) then INTEGER, or two
            // different types without lengths, give the creator's large-text type.
            if (EarlierBase == Base && EarlierLength >= 0 && Length >= 0)
                Wider = Length > EarlierLength ? Type : Earlier;
            TLog::Logger().Debug("TDestTableCreator.ProposeTableForSet: " + Column + " is " + Earlier + " and " + Type +
                                 " => " + Wider);
            Joined.SetValue(Column, Wider);
        }
    }
    // After all items, the merged columns replace the last item's proposal and the first item's
    // table name is restored.
    FHelper.FMappedColumns = Joined;
    FHelper.FTableName = FirstName;
}

std::unique_ptr<TTableInfo> TDestTableCreator::GetProposedTableInfo() const
{
    auto Info = std::make_unique<TTableInfo>();
    Info->SchemaName = FHelper.FSchemaName;
    Info->TableName = FHelper.FTableName;
    std::set<std::string> Used;
    for (const auto& [Source, Type] : FHelper.FMappedColumns.Items()) {
        std::string Name = FCreator->NormalizeFieldName(Source);
        // Names are compared in lower case, so "Name" after "name" clashes; MakeUniqueName,
        // limited to the creator's maximum length, repeats until the name is unused.
        while (Used.count(LowerCase(Name)) > 0)
            Name = TSqlCreator::MakeUniqueName(Name, FCreator->MaxFieldNameLength(), 4);
        Used.insert(LowerCase(Name));
        Info->FieldNames.push_back(Name);
        Info->FieldTypes.Add(Name, Type.empty() ? FCreator->DefaultColumnType() : Type);
        // Every proposed column is nullable, without key, auto-increment or default.
        Info->NotNulls.Add(Name, TruthFalse);
        Info->PrimaryKeys.Add(Name, TruthFalse);
        Info->AutoIncs.Add(Name, TruthFalse);
        Info->Defaults.Add(Name, "");
    }
    return Info;
}

bool TDestTableCreator::CreateProposedTable()
{
    const std::string Message = FCreator->CheckTableName(Trim(FHelper.FTableName));
    // The check above runs first, but an empty name raises here before its message is used, so a
    // blank name always gets "Please input Table Name".
    if (Trim(FHelper.FTableName).empty())
        throw EQuillError("Please input Table Name");
    if (!Message.empty())
        throw EQuillError(Message);
    FTableInfo = GetProposedTableInfo();
    FTableInfo->TableName = Trim(FTableInfo->TableName);
    if (FTableInfo->FieldNames.empty())
        throw EQuillError("No Field, Please add");
    // The creator is given a pointer to FTableInfo, which this object owns until the next
    // CreateProposedTable replaces it.
    FCreator->SetTableInfo(FTableInfo.get());
    return ExecuteCreate(*FCreator);
}

std::string TDestTableCreator::GetSqlText() const
{
    // Empty until a CreateProposedTable has built a definition, even if it later failed in the
    // database.
    return FTableInfo ? FCreator->GetSqlText() : std::string();
}

} // namespace quill
