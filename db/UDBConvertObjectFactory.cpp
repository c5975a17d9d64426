/*
 * Builds a kind's database writer or date format parser by mapping the kind to a class name and
 * creating that class by name. Writers get the factory's lent connection, and the no-argument
 * CreateWriter reads the kind from that connection.
 */
#include "db/UDBConvertObjectFactory.h"

#include "db/UDBConnection.h"
#include "db/UDBKinds.h"
#include "db/URttiUtil.h"
#include "db/UUniDBWriter.h"
#include "formats/UDateFormatParserRegistry.h"
#include "platform/UQuillError.h"

namespace quill {

std::unique_ptr<TUniDBWriter> TDBConvertObjectFactory::CreateWriter() const
{
    if (FConnection == nullptr)
        throw EQuillError("TDBConvertObjectFactory.CreateWriter: no connection");
    return CreateWriter(FConnection->ProviderName());
}

std::unique_ptr<TUniDBWriter> TDBConvertObjectFactory::CreateWriter(const std::string& Kind) const
{
    // Called before any kind name is resolved; its result is discarded.
    DBKinds();
    auto Writer = TRttiUtil::CreateObjectByName<TUniDBWriter>(DBKindClassName(Kind, "Writer"), "TDBWriter");
    Writer->SetConnection(FConnection);
    return Writer;
}

std::unique_ptr<TDateFormatParser> TDBConvertObjectFactory::CreateDateFormatParser(const std::string& Kind)
{
    DBKinds();
    return quill::CreateDateFormatParser(DateFormatParserClassName(NormalizeDBKind(Kind)));
}

} // namespace quill
