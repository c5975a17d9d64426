#pragma once
// The table part of a table destination: table, load type with its key, and where the rows go
// ("Database Table" or an SQL script file with its encoding).
#include <string>

#include "engine/UDataConvertModel.h"
#include "tables/ULoadType.h"

namespace quill {

inline constexpr const char* SaveToDatabaseTable = "Database Table";
inline constexpr const char* SaveToSqlFile = "SQL File";

class TDestTableOptions : public TDataConvertModel {
public:
    // "DestTable", "LoadType" (0 Append, 1 Replace, 2 Update, 3 Upsert), "UpdateKey" (for
    // Update and Upsert only), "SaveTo", "SaveToSqlFile", "SqlToSqlEncoding".
    void SaveToFile(const std::string& FileName, const std::string& Section) override;
    // The same keys; older sessions' "Table" and Boolean "SaveToSql" are understood. A missing
    // or empty load type is Append; any other text than 0 to 3 raises EQuillError
    // "Invalid LoadType: <text> (0 Append, 1 Replace, 2 Update, 3 Upsert) ...".
    void LoadFromIni(const TIniFile& Ini, const std::string& Section) override;
    bool IsSame(const TDataConvertModel& Other) const override;
    std::string ClassName() const override { return "TDestTableOptions"; }

    std::string FDestSchema;
    std::string FDestTable;
    // A new session replaces the table's rows.
    TLoadType FLoadType = TLoadType::Replace;
    std::string FUpdateKey;
    std::string FSaveTo = SaveToDatabaseTable;
    std::string FSaveToSqlFile;
    std::string FSqlToSqlEncoding;
};

} // namespace quill
