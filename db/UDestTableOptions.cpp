/*
 * Keeps the table destination settings of a session: the table name, the load type with its update
 * key, and whether rows go to the table or to an SQL file. SaveToFile and LoadFromIni use the same
 * keys, and loading also accepts the older "Table" and "SaveToSql" keys.
 */
#include "db/UDestTableOptions.h"

#include "platform/UIniFile.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill {

void TDestTableOptions::SaveToFile(const std::string& FileName, const std::string& Section)
{
    TIniFile Ini(FileName);
    Ini.WriteString(Section, "DestTable", FDestTable);
    Ini.WriteInteger(Section, "LoadType", static_cast<int>(FLoadType));
    // For a load type without a key, UpdateKey is not written, and LoadFromIni reads whatever
    // UpdateKey the section already holds.
    if (IsKeyedLoadType(FLoadType))
        Ini.WriteString(Section, "UpdateKey", FUpdateKey);
    Ini.WriteString(Section, "SaveTo", FSaveTo);
    Ini.WriteString(Section, "SaveToSqlFile", FSaveToSqlFile);
    Ini.WriteString(Section, "SqlToSqlEncoding", FSqlToSqlEncoding);
    UpdateSessionIniFile(Ini);
}

void TDestTableOptions::LoadFromIni(const TIniFile& Ini, const std::string& Section)
{
    FDestTable = Ini.ReadString(Section, "DestTable", "");
    if (FDestTable.empty())
        FDestTable = Ini.ReadString(Section, "Table", "");
    // A load type the program does not know must not run as Append: a second run would double
    // the rows of a session meant to replace or update them.
    const std::string LoadType = Trim(Ini.ReadString(Section, "LoadType", ""));
    if (LoadType.empty()) {
        FLoadType = TLoadType::Append;
    } else {
        // Text that is not a number becomes -1 and goes to LoadTypeOfIndex like any other index;
        // an index it cannot map raises instead of falling back.
        const std::optional<TLoadType> Found = LoadTypeOfIndex(StrToIntDef(LoadType, -1));
        if (!Found)
            throw EQuillError("Invalid LoadType: " + LoadType +
                              " (0 Append, 1 Replace, 2 Update, 3 Upsert) in section [" + Section + "] of " +
                              Ini.FileName());
        FLoadType = *Found;
    }
    FUpdateKey = Ini.ReadString(Section, "UpdateKey", "");
    FSaveTo = Ini.ReadString(Section, "SaveTo", SaveToDatabaseTable);
    // The older truth key SaveToSql, when true, overrides any SaveTo value with the SQL-file
    // target.
    if (Ini.ReadBool(Section, "SaveToSql", false))
        FSaveTo = SaveToSqlFile;
    FSaveToSqlFile = Ini.ReadString(Section, "SaveToSqlFile", "");
    FSqlToSqlEncoding = Ini.ReadString(Section, "SqlToSqlEncoding", "");
}

bool TDestTableOptions::IsSame(const TDataConvertModel& Other) const
{
    auto* O = dynamic_cast<const TDestTableOptions*>(&Other);
    // All six saved values must match, and a model of another class is never the same.
    return O != nullptr && O->FDestTable == FDestTable && O->FLoadType == FLoadType && O->FUpdateKey == FUpdateKey &&
           O->FSaveTo == FSaveTo && O->FSaveToSqlFile == FSaveToSqlFile && O->FSqlToSqlEncoding == FSqlToSqlEncoding;
}

} // namespace quill
