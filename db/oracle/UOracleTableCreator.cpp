/*
 * Supplies the Oracle details to the generic table creator: the column type list and its default,
 * the large-object types, DEFAULT clauses for each kind of column, and upper-case names. The
 * constructor calls Initialise, and GetDefaultClause reads the current column from FFieldInfo and
 * quotes text through FHelper.
 */
#include "db/oracle/UOracleTableCreator.h"

#include <algorithm>

#include "db/oracle/UOracleDBHelper.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "text/UStrUtils.h"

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
    // Date and timestamp columns always default to the current time, whatever DefaultValue holds.
    // Any type containing "timestamp" counts, including the time-zone forms.
    if (Type == "date")
        return " DEFAULT sysdate ";
    if (Type.find("timestamp") != std::string::npos)
        return " DEFAULT CURRENT_TIMESTAMP ";
    // Boolean columns turn "true" or "false", in any case, into 1 or 0. Other defaults fall
    // through to the numeric check.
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
    // Quotes in the text are doubled, or a default such as O'Brien would break the statement.
    return " DEFAULT '" + FHelper->QuoteString(Default) + "' ";
}

bool TOracleTableCreator::IsNumericColumnType(const std::string& Type) const
{
    // A "(" is appended so a type without parentheses is kept whole: "NUMBER(10,2)" gives "number"
    // and "double precision" stays as it is.
    const std::string Base = LowerCase(Trim(StrBefore(Type + "(", "(")));
    for (const char* Name : {"number", "integer", "int", "smallint", "float", "decimal", "numeric", "real",
                             "double precision", "binary_double", "binary_float"})
        if (Base == Name)
            return true;
    return false;
}

bool TOracleTableCreator::IsTruthColumnType(const std::string& Type) const
{
    std::string Compact = LowerCase(Type);
    // Blanks are removed so "number (1)" matches as well.
    Compact.erase(std::remove(Compact.begin(), Compact.end(), ' '), Compact.end());
    return Compact == "number(1)";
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
    // The type used for columns that get no other type.
    FDefaultColumnType = "nvarchar2(255)";
}

void TOracleTableCreator::InitLargeObjectTypes()
{
    FLargeObjectTypes = {"blob", "clob", "long", "long raw", "nclob"};
}

std::string TOracleTableCreator::NormalizeNameCase(const std::string& Name) const
{
    // Oracle stores unquoted identifiers in upper case, so names are upper-cased to match that
    // form.
    return UpperCase(Name);
}

} // namespace quill
