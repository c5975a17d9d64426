/*
 * Gives the shared table creator its Postgres rules: the helper used for quoting, the column types
 * offered, the large-object type, and how a column default is written into CREATE TABLE. The two
 * type tests decide whether a default goes in as a bare literal or as quoted text.
 */
#include "db/postgres/UPostgresTableCreator.h"

#include "db/postgres/UPostgresDBHelper.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "text/UStrUtils.h"

namespace quill {

TPostgresTableCreator::TPostgresTableCreator()
{
    // Called in this constructor, where the object is already a TPostgresTableCreator, so any
    // virtual call made during it reaches this class's overrides.
    Initialise();
}

std::unique_ptr<TDBHelper> TPostgresTableCreator::CreateDBHelper() const
{
    return std::make_unique<TPostgresDBHelper>();
}

std::string TPostgresTableCreator::GetDefaultClause() const
{
    // Date and time columns get the current moment, whatever default was given. The order of the
    // tests matters: "timestamp" and "timestamptz" also start with "time", so they must be tested
    // first.
    const std::string Type = LowerCase(Trim(FFieldInfo.FieldType));
    const std::string& Default = FFieldInfo.DefaultValue;
    if (Type == "date")
        return " DEFAULT CURRENT_DATE ";
    if (StartsText("timestamp", Type))
        return " DEFAULT CURRENT_TIMESTAMP ";
    if (StartsText("time", Type))
        return " DEFAULT CURRENT_TIME ";
    // Truth and number defaults are pasted as they stand, so only those literals may pass.
    if (const std::string Bad = CheckDefaultValue(Type, Default); !Bad.empty())
        throw EQuillError(Bad);
    if (IsTruthColumnType(Type))
        return SameText(Default, "true") || Default == "1" ? " DEFAULT true " : " DEFAULT false ";
    if (IsNumericColumnType(Type))
        return " DEFAULT " + Default + " ";
    return " DEFAULT '" + FHelper->QuoteString(Default) + "' ";
}

bool TPostgresTableCreator::IsNumericColumnType(const std::string& Type) const
{
    // The size is cut off before matching. "numeric(10,2)" becomes "numeric(10,2)(" and then
    // "numeric". Appending "(" means a type with no size is cut at the end instead.
    const std::string Base = LowerCase(Trim(StrBefore(Type + "(", "(")));
    for (const char* Name : {"bigint", "integer", "int", "int2", "int4", "int8", "smallint", "double precision",
                             "float4", "float8", "real", "numeric", "decimal"})
        if (Base == Name)
            return true;
    return false;
}

bool TPostgresTableCreator::IsTruthColumnType(const std::string& Type) const
{
    const std::string Base = LowerCase(Trim(Type));
    return Base == "boolean" || Base == "bool";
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
