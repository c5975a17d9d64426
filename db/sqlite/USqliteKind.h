#pragma once
// The Sqlite kind: everything of it is made here (see TDBKind in db/UDBKinds.h).
#include "db/UDBKinds.h"

namespace quill {

class TSqliteKind final : public TDBKind {
public:
    std::string Name() const override { return "Sqlite"; }
    std::string ProviderName() const override { return "SQLite"; }
    std::unique_ptr<TDBConnection> CreateConnection() const override;
    std::unique_ptr<TDBLogonOption> CreateLogonOption() const override;
    std::unique_ptr<TDBDictionary> CreateDictionary() const override;
    std::unique_ptr<TDBHelper> CreateHelper() const override;
    std::unique_ptr<TTableCreator> CreateTableCreator() const override;
    std::unique_ptr<TUniDBWriter> CreateWriter() const override;
    std::unique_ptr<TDateFormatParser> CreateDateFormatParser() const override;
    // short type name = Sqlite column type, in the order of the Oracle table.
    const TFieldTypeMapEntries& FieldTypeMapEntries() const override;
};

// The one Sqlite kind of the table of kinds.
const TDBKind& SqliteKind();

} // namespace quill
