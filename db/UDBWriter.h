#pragma once
// The data writer that stores converted rows into a database table (the destination structure
// names it and its columns). It owns the SQL builder; the structure is lent by the destination
// options before every run.
#include <optional>
#include <string>
#include <vector>

#include "db/USqlCreator.h"
#include "engine/UDataWriter.h"
#include "tables/ULoadType.h"

namespace quill {

class TTableStruct;

class TDBWriter : public TDataWriter {
public:
    TDBWriter();
    ~TDBWriter() override;
    TDBWriter(const TDBWriter&) = delete;
    TDBWriter& operator=(const TDBWriter&) = delete;

    // The destination columns (the structure's columns, in write order); an empty list before a
    // structure is set.
    const std::vector<std::string>& GetFieldNames() override;
    bool NeedInitBySourceTableStruct() override { return false; }
    // Only "auto detect" date columns need to see the source's first rows.
    bool NeedReadSourceSample() override;
    void ReadSourceSample(const TSampleRows& SampleRows) override;

    std::string ClassName() const override { return "TDBWriter"; }

    // Keeps the structure (lent; it must outlive the runs) and hands it to the SQL builder.
    void SetTableStruct(TTableStruct& Struct);
    TTableStruct* TableStruct() const { return FTableStruct; }
    // None while no structure is set.
    std::optional<TLoadType> GetLoadType() const;
    TSqlCreator& SqlCreator() { return FSqlCreator; }

protected:
    TTableStruct* FTableStruct = nullptr;
    TSqlCreator FSqlCreator;
};

} // namespace quill
