/*
 * Forwards to a lent table structure. The field names, the sample reading and the load type fall
 * back to an empty list, no action or none while no structure is set, and SetTableStruct hands the
 * same structure to the owned SQL builder.
 */
#include "db/UDBWriter.h"

#include "tables/UTableStruct.h"

namespace quill {

TDBWriter::TDBWriter() = default;

TDBWriter::~TDBWriter() = default;

const std::vector<std::string>& TDBWriter::GetFieldNames()
{
    // A function-local static, so the returned reference stays valid when no structure is set.
    static const std::vector<std::string> None;
    return FTableStruct != nullptr ? FTableStruct->Columns() : None;
}

bool TDBWriter::NeedReadSourceSample()
{
    return FTableStruct != nullptr && FTableStruct->HasAutoDetectDateFormat();
}

void TDBWriter::ReadSourceSample(const TSampleRows& SampleRows)
{
    if (FTableStruct != nullptr)
        FTableStruct->ReadSourceSample(SampleRows);
}

void TDBWriter::SetTableStruct(TTableStruct& Struct)
{
    FTableStruct = &Struct;
    FSqlCreator.SetTableStruct(Struct);
}

std::optional<TLoadType> TDBWriter::GetLoadType() const
{
    if (FTableStruct == nullptr)
        return std::nullopt;
    return FTableStruct->LoadType();
}

} // namespace quill
