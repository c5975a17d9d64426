#include "db/sqlite/USqliteTableCreator.h"

#include <cstdlib>

#include "db/sqlite/USqliteDBHelper.h"
#include "platform/UStrings.h"

namespace quill {

namespace {

// A plain decimal literal: optional sign, digits, optional fraction, optional exponent.
bool IsNumberLiteral(const std::string& Text)
{
    if (Text.empty())
        return false;
    char* End = nullptr;
    std::strtod(Text.c_str(), &End);
    if (End == Text.c_str() || *End != '\0')
        return false;
    for (char C : Text)
        if (!((C >= '0' && C <= '9') || C == '.' || C == '-' || C == '+' || C == 'e' || C == 'E'))
            return false; // no hexadecimal, inf or nan: they are not Sqlite literals
    return true;
}

} // namespace

TSqliteTableCreator::TSqliteTableCreator()
{
    Initialise();
}

std::unique_ptr<TDBHelper> TSqliteTableCreator::CreateDBHelper() const
{
    return std::make_unique<TSqliteDBHelper>();
}

std::string TSqliteTableCreator::GetDefaultClause() const
{
    const std::string Type = UpperCase(Trim(FFieldInfo.FieldType));
    const std::string& Default = FFieldInfo.DefaultValue;
    if (Type == "DATE")
        return " DEFAULT (datetime('now','localtime')) ";
    if (Type.find("TIMESTAMP") != std::string::npos)
        return " DEFAULT (strftime('%Y-%m-%d %H:%M:%f','now','localtime')) ";
    if (Type == "INTEGER" || Type == "REAL") {
        if (Type == "INTEGER" && SameText(Default, "false"))
            return " DEFAULT 0 ";
        if (Type == "INTEGER" && SameText(Default, "true"))
            return " DEFAULT 1 ";
        if (IsNumberLiteral(Default))
            return " DEFAULT " + Default + " ";
    }
    return " DEFAULT '" + FHelper->QuoteString(Default) + "' ";
}

void TSqliteTableCreator::InitColumnTypes()
{
    FColumnTypes = {"BLOB", "DATE", "INTEGER", "REAL", "TEXT", "TIMESTAMP"};
    FDefaultColumnType = "TEXT";
}

void TSqliteTableCreator::InitLargeObjectTypes()
{
    FLargeObjectTypes = {"BLOB"};
}

} // namespace quill
