#include "db/postgres/UPostgresTableCreator.h"

#include <cstdlib>

#include "db/postgres/UPostgresDBHelper.h"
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
            return false; // no hexadecimal, inf or nan: they are no literals here
    return true;
}

bool IsNumericType(const std::string& Lower)
{
    return Lower == "bigint" || Lower == "integer" || Lower == "smallint" || Lower == "double precision" ||
           Lower == "real" || StartsText("numeric", Lower);
}

} // namespace

TPostgresTableCreator::TPostgresTableCreator()
{
    Initialise();
}

std::unique_ptr<TDBHelper> TPostgresTableCreator::CreateDBHelper() const
{
    return std::make_unique<TPostgresDBHelper>();
}

std::string TPostgresTableCreator::GetDefaultClause() const
{
    const std::string Type = LowerCase(Trim(FFieldInfo.FieldType));
    const std::string& Default = FFieldInfo.DefaultValue;
    if (Type == "date")
        return " DEFAULT CURRENT_DATE ";
    if (StartsText("timestamp", Type))
        return " DEFAULT CURRENT_TIMESTAMP ";
    if (StartsText("time", Type))
        return " DEFAULT CURRENT_TIME ";
    if (Type == "boolean") {
        if (SameText(Default, "true") || Default == "1")
            return " DEFAULT true ";
        if (SameText(Default, "false") || Default == "0")
            return " DEFAULT false ";
    }
    if (IsNumericType(Type) && IsNumberLiteral(Default))
        return " DEFAULT " + Default + " ";
    return " DEFAULT '" + FHelper->QuoteString(Default) + "' ";
}

void TPostgresTableCreator::InitColumnTypes()
{
    FColumnTypes = {"bigint",  "boolean", "bytea", "date",      "double precision", "integer",
                    "numeric", "text",    "time",  "timestamp", "timestamptz",      "varchar(255)"};
    FDefaultColumnType = "text";
}

void TPostgresTableCreator::InitLargeObjectTypes()
{
    FLargeObjectTypes = {"bytea"};
}

} // namespace quill
