/*
 * Holds the destination schema of a session. The constructor asks the factory's dictionary for the
 * current schema, but only when the connection is already open. The schema is saved as
 * "DestSchema" and loaded from that key or the older "Schema" key.
 */
#include "db/UDestSchemaOptions.h"

#include "db/UDBConnection.h"
#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "logging/ULog.h"
#include "platform/UIniFile.h"

namespace quill {

TDestSchemaOptions::TDestSchemaOptions(TDBObjectFactory* Factory)
{
    if (Factory == nullptr)
        return;
    try {
        // Checking Connected first means an unconnected factory leaves the schema empty instead of
        // querying the dictionary.
        if (Factory->GetConnection().Connected())
            FDestSchema = Factory->GetDBDictionary().GetCurrentSchema();
    } catch (const std::exception& E) {
        TLog::Logger().Debug(std::string("TDestSchemaOptions, GetCurrentSchema: ") + E.what());
        // An exception from the dictionary leaves the schema empty instead of failing
        // construction; the error is logged only at debug level.
        FDestSchema.clear();
    }
}

void TDestSchemaOptions::SaveToFile(const std::string& FileName, const std::string& Section)
{
    TIniFile Ini(FileName);
    Ini.WriteString(Section, "DestSchema", FDestSchema);
    UpdateSessionIniFile(Ini);
}

void TDestSchemaOptions::LoadFromIni(const TIniFile& Ini, const std::string& Section)
{
    FDestSchema = Ini.ReadString(Section, "DestSchema", "");
    if (FDestSchema.empty())
        FDestSchema = Ini.ReadString(Section, "Schema", "");
}

bool TDestSchemaOptions::IsSame(const TDataConvertModel& Other) const
{
    auto* O = dynamic_cast<const TDestSchemaOptions*>(&Other);
    // A model of another class is never the same, even when it carries equal schema text.
    return O != nullptr && O->FDestSchema == FDestSchema;
}

} // namespace quill
