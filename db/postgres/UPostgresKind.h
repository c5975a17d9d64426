#pragma once
// The Postgres kind: everything of it is made here (see TDBKind in db/UDBKinds.h).
#include "db/UDBKinds.h"

namespace quill {

class TPostgresKind final : public TDBKind {
public:
    std::string Name() const override { return "Postgres"; }
    std::string ProviderName() const override { return "PostgreSQL"; }
    std::unique_ptr<TDBConnection> CreateConnection() const override;
    std::unique_ptr<TDBLogonOption> CreateLogonOption() const override;
    std::unique_ptr<TDBDictionary> CreateDictionary() const override;
    std::unique_ptr<TDBHelper> CreateHelper() const override;
    std::unique_ptr<TTableCreator> CreateTableCreator() const override;
    std::unique_ptr<TUniDBWriter> CreateWriter() const override;
    std::unique_ptr<TDateFormatParser> CreateDateFormatParser() const override;
    // short type name = Postgres column type, in the order of the Oracle table.
    const TFieldTypeMapEntries& FieldTypeMapEntries() const override;
};

// The one Postgres kind of the table of kinds.
const TDBKind& PostgresKind();

} // namespace quill
