#include "db/oracle/UOracleTableCreator.h"

#include "db/oracle/UOracleDBHelper.h"
#include "platform/UStrings.h"

namespace quill {

TOracleTableCreator::TOracleTableCreator()
{
    Initialise();
}

std::unique_ptr<TDBHelper> TOracleTableCreator::CreateDBHelper() const
{
    return std::make_unique<TOracleDBHelper>();
}

std::string TOracleTableCreator::GetDefaultClause() const
{
    const std::string& Type = FFieldInfo.FieldType;
    const std::string& Default = FFieldInfo.DefaultValue;
    if (Type == "date")
        return " DEFAULT sysdate ";
    if (Type.find("timestamp") != std::string::npos)
        return " DEFAULT CURRENT_TIMESTAMP ";
    if (Type == "number(1)") {
        if (SameText(Default, "false"))
            return " DEFAULT 0 ";
        if (SameText(Default, "true"))
            return " DEFAULT 1 ";
        return " DEFAULT " + Default + " ";
    }
    // Quotes in the text are doubled, or a default such as O'Brien would break the statement.
    return " DEFAULT '" + FHelper->QuoteString(Default) + "' ";
}

void TOracleTableCreator::InitColumnTypes()
{
    FColumnTypes = {"binary_double",
                    "binary_float",
                    "blob",
                    "clob",
                    "char(255)",
                    "date",
                    "long",
                    "long raw",
                    "nclob",
                    "number",
                    "nvarchar2(255)",
                    "raw(2000)",
                    "timestamp",
                    "timestamp with local time zone",
                    "timestamp with time zone",
                    "varchar2(255)"};
    FDefaultColumnType = "nvarchar2(255)";
}

void TOracleTableCreator::InitLargeObjectTypes()
{
    FLargeObjectTypes = {"blob", "clob", "long", "long raw", "nclob"};
}

std::string TOracleTableCreator::NormalizeNameCase(const std::string& Name) const
{
    return UpperCase(Name);
}

} // namespace quill
