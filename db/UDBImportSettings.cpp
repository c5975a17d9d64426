/*
 * Keeps the DBImport default field type, the one setting here, by passing reads and changes to the
 * field type map that holds the value. Save writes the map's current value to the DBImport section
 * of the config file and flushes it.
 */
#include "db/UDBImportSettings.h"

#include "platform/UFolders.h"
#include "platform/UIniFile.h"
#include "tables/UDelphiFieldTypeMap.h"

namespace quill {

void TDBImportSettings::Load()
{
    TDelphiFieldTypeMap::LoadDefaultFieldType();
}

void TDBImportSettings::Save()
{
    TIniFile Ini(GetConfigIniPath());
    Ini.WriteString("DBImport", "DefaultFieldType", TDelphiFieldTypeMap::DefaultFieldType());
    Ini.UpdateFile();
}

std::string TDBImportSettings::DefaultFieldType()
{
    return TDelphiFieldTypeMap::DefaultFieldType();
}

void TDBImportSettings::SetDefaultFieldType(const std::string& Value)
{
    TDelphiFieldTypeMap::SetDefaultFieldType(Value);
}

} // namespace quill
