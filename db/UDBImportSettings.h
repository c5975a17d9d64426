#pragma once
// The import settings of config.ini, section "DBImport": DefaultFieldType, the column type of
// text columns of new tables. The value itself is kept by the field type map
// (TDelphiFieldTypeMap::DefaultFieldType), which the table creators read; these operations load
// and save it with the other settings.
#include <string>

namespace quill {

class TDBImportSettings {
public:
    // Reads config.ini again (an unreadable file is logged and counts as empty).
    static void Load();
    // Writes the current value back to config.ini; raises EInOutError when it cannot be written.
    static void Save();

    static std::string DefaultFieldType();
    // Changes the value and writes it to config.ini when it differs (as Save).
    static void SetDefaultFieldType(const std::string& Value);
};

} // namespace quill
