#pragma once
// A table as the conversion sees it: column names, a field type, a date format and a NULL text
// per column, and for a database table its schema, name, load type and the server's column
// types. Three operations settle per-column facts from the first rows of the source (the sample):
// field types for a table to be created, date formats of "auto detect" columns before loading,
// and date/number columns for SQL-script output.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/UNameValueList.h"
#include "tables/UFieldType.h"
#include "tables/ULoadType.h"
#include "tables/USampleRows.h"

namespace quill {

class TDateFormatParser;

// Column tests over a sample. Each is false when the sample is empty or Column lies beyond the
// first row. Empty values and "N/A" are skipped by the number tests; they need at least one value
// and stop at the first value that fails.
namespace SampleColumn {
// A value of 256 or more characters (UTF-8 code points) anywhere in the column.
bool IsMemoColumn(const TSampleRows& Rows, int Column);
// Every value is a signed 32-bit integer: optional sign and decimal digits, or $/0x hexadecimal.
bool IsIntegerColumn(const TSampleRows& Rows, int Column);
// Every value is a float under the user locale's decimal separator, or a signed 64-bit integer.
bool IsFloatColumn(const TSampleRows& Rows, int Column);
// Every value is a real-number literal with "." as decimal separator, whatever the locale.
bool IsNumericColumn(const TSampleRows& Rows, int Column);
// Whether a detected date format names a real date column: not "Cannot Detect", no spreadsheet
// serial number, and not the six-digit "yyyymm"/"yymmdd" that are better read as numbers.
bool IsDateQualifiedFormat(const std::string& Format);
// The date format every non-empty value of the column is written in, when they all share one
// date-qualified format; else "CANNOT DETECT". A column of mixed layouts is no date column: its
// values would be re-dated into one layout or refused.
std::string DateFormatOfEveryValue(TDateFormatParser& Parser, const TSampleRows& Rows, int Column);
} // namespace SampleColumn

class TTableStruct {
public:
    TTableStruct();
    virtual ~TTableStruct();
    TTableStruct(const TTableStruct&) = delete;
    TTableStruct& operator=(const TTableStruct&) = delete;

    // Empties the names, key and every list, and sets the load type to "Replace"; the database
    // kind and the date format parser stay.
    void Clear();
    // Chooses the date format parser of a database kind ("" = the base parser). Raises
    // EQuillError when no parser is registered for the kind; the structure is then unchanged.
    void SetDBType(const std::string& Name);
    const std::string& DBType() const { return FDBType; }
    // Replaces the columns the structure works on.
    void SetColumns(const std::vector<std::string>& Columns);

    // column=ftName per column, in column order. Raises EQuillError for a column without a type.
    TNameValueList GetFieldTypeList() const;
    // The column's type; raises EQuillError for a column without one.
    TFieldType GetFieldType(const std::string& Column) const;
    bool IsDateField(const std::string& Column) const;
    bool HasAutoDetectDateFormat() const;

    // Date formats of the "auto detect" columns, before rows are written to a database.
    void ReadSourceSample(const TSampleRows& SampleRows);
    // Date columns (with the database date format) and plain-number columns, for SQL-script output.
    void ReadSourceSampleForToFile(const TSampleRows& SampleRows);
    // A field type for every column: memo, date/time, timestamp, integer, float or string.
    void ReadSourceSampleForFieldTypes(const TSampleRows& SampleRows);

    // The structure's parser; always present. Owned by the structure and replaced by SetDBType,
    // so do not keep the reference across a SetDBType call.
    TDateFormatParser& DateFormatParser() const { return *FDateFormatParser; }

    // Index of Name in Columns (without regard to case), or -1.
    int IndexOfColumn(const std::string& Name) const;

    // column = date format ("auto detect" or a database format model)
    TNameValueList& DateFormats() { return FDateFormats; }
    const TNameValueList& DateFormats() const { return FDateFormats; }
    // column = text that stands for NULL
    TNameValueList& NullValues() { return FNullValues; }
    const TNameValueList& NullValues() const { return FNullValues; }
    // columns found by ReadSourceSampleForToFile to hold only numbers
    const std::vector<std::string>& NumericColumns() const { return FNumericColumns; }
    bool IsNumericColumn(const std::string& Column) const;
    // field names of the database table, in table order
    std::vector<std::string>& FieldNames() { return FFieldNames; }
    const std::vector<std::string>& FieldNames() const { return FFieldNames; }
    // field name = database type name
    TNameValueList& FieldDBTypes() { return FFieldDBTypes; }
    const TNameValueList& FieldDBTypes() const { return FFieldDBTypes; }
    // column name (case-sensitive) = field type
    std::map<std::string, TFieldType>& FieldTypes() { return FFieldTypes; }
    const std::map<std::string, TFieldType>& FieldTypes() const { return FFieldTypes; }
    const std::vector<std::string>& Columns() const { return FColumns; }

    const std::string& SchemaName() const { return FSchemaName; }
    void SetSchemaName(const std::string& Value) { FSchemaName = Value; }
    const std::string& TableName() const { return FTableName; }
    void SetTableName(const std::string& Value) { FTableName = Value; }
    TLoadType LoadType() const { return FLoadType; }
    void SetLoadType(TLoadType Value) { FLoadType = Value; }
    const std::string& UpdateKey() const { return FUpdateKey; }
    void SetUpdateKey(const std::string& Value) { FUpdateKey = Value; }

protected:
    std::string FDBType;
    TNameValueList FDateFormats;
    TNameValueList FNullValues;
    std::vector<std::string> FNumericColumns;
    std::vector<std::string> FFieldNames;
    TNameValueList FFieldDBTypes;
    std::map<std::string, TFieldType> FFieldTypes;
    std::vector<std::string> FColumns;
    std::unique_ptr<TDateFormatParser> FDateFormatParser;
    std::string FSchemaName;
    std::string FTableName;
    TLoadType FLoadType = TLoadType::Replace;
    std::string FUpdateKey;
};

} // namespace quill
