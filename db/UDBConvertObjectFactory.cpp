#include "db/UDBConvertObjectFactory.h"

#include <mutex>

#include "db/UDBConnection.h"
#include "db/UDBKinds.h"
#include "db/URttiUtil.h"
#include "db/oracle/UOracleWriter.h"
#include "db/sqlite/USqliteKind.h"
#include "db/sqlite/USqliteWriter.h"
#include "formats/UDateFormatParserRegistry.h"
#include "platform/UQuillError.h"

namespace quill {

void RegisterDBWriterClasses()
{
    // The kinds of this program are listed here rather than registering themselves, so that a
    // static library never drops a writer nobody names.
    static std::once_flag Once;
    std::call_once(Once, [] {
        TRttiUtil::RegisterClass<TOracleWriter, TUniDBWriter, TDBWriter>(DBKindClassName("Oracle", "Writer"),
                                                                        "TOracleWriter");
        TRttiUtil::RegisterClass<TSqliteWriter, TUniDBWriter, TDBWriter>(DBKindClassName("Sqlite", "Writer"),
                                                                        "TSqliteWriter");
    });
}

std::unique_ptr<TUniDBWriter> TDBConvertObjectFactory::CreateWriter() const
{
    if (FConnection == nullptr)
        throw EQuillError("TDBConvertObjectFactory.CreateWriter: no connection");
    return CreateWriter(FConnection->ProviderName());
}

std::unique_ptr<TUniDBWriter> TDBConvertObjectFactory::CreateWriter(const std::string& Kind) const
{
    RegisterDBWriterClasses();
    auto Writer = TRttiUtil::CreateObjectByName<TUniDBWriter>(DBKindClassName(Kind, "Writer"), "TDBWriter");
    Writer->SetConnection(FConnection);
    return Writer;
}

std::unique_ptr<TDateFormatParser> TDBConvertObjectFactory::CreateDateFormatParser(const std::string& Kind)
{
    const std::string Normalized = NormalizeDBKind(Kind);
    if (Normalized == "Sqlite")
        RegisterSqliteKind();
    return quill::CreateDateFormatParser(DateFormatParserClassName(Normalized));
}

} // namespace quill
