#include "db/UDestTableOptions.h"

#include "platform/UIniFile.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill {

namespace {

const char* const LoadTypeNames[] = {"Append", "Replace", "Update", "Upsert"};

} // namespace

int TDestTableOptions::LoadTypeIndex(const std::string& LoadType)
{
    for (int i = 0; i < 4; ++i)
        if (SameText(LoadType, LoadTypeNames[i]))
            return i;
    return -1;
}

void TDestTableOptions::SaveToFile(const std::string& FileName, const std::string& Section)
{
    if (FLoadType.empty())
        FLoadType = "Replace";
    TIniFile Ini(FileName);
    Ini.WriteString(Section, "DestTable", FDestTable);
    const int Index = LoadTypeIndex(FLoadType);
    if (Index >= 0)
        Ini.WriteInteger(Section, "LoadType", Index);
    if (Index == 2 || Index == 3)
        Ini.WriteString(Section, "UpdateKey", FUpdateKey);
    Ini.WriteString(Section, "SaveTo", FSaveTo);
    Ini.WriteString(Section, "SaveToSqlFile", FSaveToSqlFile);
    Ini.WriteString(Section, "SqlToSqlEncoding", FSqlToSqlEncoding);
    UpdateSessionIniFile(Ini);
}

void TDestTableOptions::LoadFromFile(const std::string& FileName, const std::string& Section)
{
    TIniFile Ini(FileName);
    FDestTable = Ini.ReadString(Section, "DestTable", "");
    if (FDestTable.empty())
        FDestTable = Ini.ReadString(Section, "Table", "");
    // A load type the program does not know must not run as Append: a second run would double
    // the rows of a session meant to replace or update them.
    const std::string LoadType = Trim(Ini.ReadString(Section, "LoadType", ""));
    if (LoadType.empty()) {
        FLoadType = LoadTypeNames[0];
    } else {
        const long long Index = StrToIntDef(LoadType, -1);
        if (Index < 0 || Index > 3)
            throw EQuillError("Invalid LoadType: " + LoadType +
                              " (0 Append, 1 Replace, 2 Update, 3 Upsert) in section [" + Section + "] of " +
                              FileName);
        FLoadType = LoadTypeNames[Index];
    }
    FUpdateKey = Ini.ReadString(Section, "UpdateKey", "");
    FSaveTo = Ini.ReadString(Section, "SaveTo", SaveToDatabaseTable);
    if (Ini.ReadBool(Section, "SaveToSql", false))
        FSaveTo = SaveToSqlFile;
    FSaveToSqlFile = Ini.ReadString(Section, "SaveToSqlFile", "");
    FSqlToSqlEncoding = Ini.ReadString(Section, "SqlToSqlEncoding", "");
}

bool TDestTableOptions::IsSame(const TDataConvertModel& Other) const
{
    auto* O = dynamic_cast<const TDestTableOptions*>(&Other);
    return O != nullptr && O->FDestTable == FDestTable && O->FLoadType == FLoadType && O->FUpdateKey == FUpdateKey &&
           O->FSaveTo == FSaveTo && O->FSaveToSqlFile == FSaveToSqlFile && O->FSqlToSqlEncoding == FSqlToSqlEncoding;
}

} // namespace quill
