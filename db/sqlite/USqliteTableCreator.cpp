/*
 * Supplies Sqlite column details for table creation: the default clause chosen by the field's
 * declared type, which base type names count as numbers or truth values, and the column and
 * large-object type lists. Type checks compare only the upper-cased name before any parenthesis,
 * so "decimal(10,2)" counts as numeric.
 */
#include "db/sqlite/USqliteTableCreator.h"

#include "db/sqlite/USqliteDBHelper.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "text/UStrUtils.h"

namespace quill {

namespace {

// The base name of a declared type, upper case: "DECIMAL(10,2)" -> "DECIMAL".
std::string BaseType(const std::string& Type)
{
    // The added "(" lets StrBefore cut even a type without one: "TEXT" gives "TEXT", "decimal
    // (10,2)" gives "DECIMAL".
    return UpperCase(Trim(StrBefore(Type + "(", "(")));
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
    // Upper-cased and trimmed so the checks below ignore case; DATE must match exactly, while
    // TIMESTAMP may appear anywhere in the name.
    const std::string Type = UpperCase(Trim(FFieldInfo.FieldType));
    const std::string& Default = FFieldInfo.DefaultValue;
    // Tested first, so a DATE or TIMESTAMP column ignores DefaultValue entirely.
    if (Type == "DATE")
        return " DEFAULT (datetime('now','localtime')) ";
    if (Type.find("TIMESTAMP") != std::string::npos)
        return " DEFAULT (strftime('%Y-%m-%d %H:%M:%f','now','localtime')) ";
    // A truth column whose default is neither true nor false falls through to the number check,
    // since all three truth types are numeric too.
    if (IsTruthColumnType(Type)) {
        if (SameText(Default, "false"))
            return " DEFAULT 0 ";
        if (SameText(Default, "true"))
            return " DEFAULT 1 ";
    }
    if (IsNumericColumnType(Type)) {
        // Pasted as it stands, so only a number may pass.
        if (const std::string Bad = CheckDefaultValue(Type, Default); !Bad.empty())
            throw EQuillError(Bad);
        return " DEFAULT " + Default + " ";
    }
    // Any other type gets QuoteString's result inside single quotes.
    return " DEFAULT '" + FHelper->QuoteString(Default) + "' ";
}

bool TSqliteTableCreator::IsNumericColumnType(const std::string& Type) const
{
    const std::string Base = BaseType(Type);
    for (const char* Name : {"INTEGER", "INT", "BIGINT", "SMALLINT", "TINYINT", "REAL", "DOUBLE", "DOUBLE PRECISION",
                             "FLOAT", "NUMERIC", "DECIMAL", "BOOLEAN"})
        if (Base == Name)
            return true;
    return false;
}

bool TSqliteTableCreator::IsTruthColumnType(const std::string& Type) const
{
    const std::string Base = BaseType(Type);
    return Base == "INTEGER" || Base == "INT" || Base == "BOOLEAN";
}

void TSqliteTableCreator::InitColumnTypes()
{
    // TEXT is also the type used for anything not otherwise mapped.
    FColumnTypes = {"BLOB", "DATE", "INTEGER", "REAL", "TEXT", "TIMESTAMP"};
    FDefaultColumnType = "TEXT";
}

void TSqliteTableCreator::InitLargeObjectTypes()
{
    FLargeObjectTypes = {"BLOB"};
}

} // namespace quill
