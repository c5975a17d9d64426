#include "db/UDestTableCreator.h"

#include <set>

#include "db/UDBObjectFactory.h"
#include "db/USqlCreator.h"
#include "db/USqlExecutor.h"
#include "db/UTableCreator.h"
#include "db/UUniSqlExecutor.h"
#include "engine/USourceOptions.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "tables/UTableStruct.h"

namespace quill {

TDestTableCreator::TDestTableCreator(TDBObjectFactory& Factory)
    : FFactory(Factory), FDBKind(Factory.GetDBType()), FCreator(TDBObjectFactory::CreateTableCreator(FDBKind))
{
    FCreator->SetExecutor(&FFactory.GetSqlExecutor());
}

TDestTableCreator::~TDestTableCreator() = default;

void TDestTableCreator::ProposeTable()
{
    if (FSourceOptions == nullptr)
        throw EQuillError("TDestTableCreator.ProposeTable: no source options.");
    FHelper.FSchemaName = FSchema;
    std::string Name = FSourceOptions->FObjectName;
    if (Name.empty())
        FSourceOptions->GetShortName(Name);
    FHelper.FTableName = Name;

    FSourceOptions->ReadStructure();
    TTableStruct& Struct = FSourceOptions->TableStruct();
    Struct.ReadSourceSampleForFieldTypes(FSourceOptions->FSampleRows);
    FHelper.MapFieldTypes(Struct.GetFieldTypeList(), FDBKind, &FCreator->Helper());
}

std::unique_ptr<TTableInfo> TDestTableCreator::GetProposedTableInfo() const
{
    auto Info = std::make_unique<TTableInfo>();
    Info->SchemaName = FHelper.FSchemaName;
    Info->TableName = FHelper.FTableName;
    std::set<std::string> Used;
    for (const auto& [Source, Type] : FHelper.FMappedColumns.Items()) {
        std::string Name = FCreator->NormalizeFieldName(Source);
        while (Used.count(LowerCase(Name)) > 0)
            Name = TSqlCreator::MakeUniqueName(Name, FCreator->MaxFieldNameLength(), 4);
        Used.insert(LowerCase(Name));
        Info->FieldNames.push_back(Name);
        Info->FieldTypes.Add(Name, Type.empty() ? FCreator->DefaultColumnType() : Type);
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
    if (Trim(FHelper.FTableName).empty())
        throw EQuillError("Please input Table Name");
    if (!Message.empty())
        throw EQuillError(Message);
    FTableInfo = GetProposedTableInfo();
    FTableInfo->TableName = Trim(FTableInfo->TableName);
    if (FTableInfo->FieldNames.empty())
        throw EQuillError("No Field, Please add");
    FCreator->SetTableInfo(FTableInfo.get());
    return ExecuteCreate(*FCreator);
}

std::string TDestTableCreator::GetSqlText() const { return FTableInfo ? FCreator->GetSqlText() : std::string(); }

} // namespace quill
