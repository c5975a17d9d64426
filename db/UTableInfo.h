#pragma once
// A table definition: what the dictionary reads from a live table and what the Create Table
// dialog hands to the table creator. Truth values are stored as "-1" (true) and "0" (false).
#include <string>
#include <vector>

#include "platform/UNameValueList.h"

namespace quill {

inline constexpr const char* TruthTrue = "-1";
inline constexpr const char* TruthFalse = "0";

struct TTableInfo {
    std::string SchemaName;
    std::string TableName;
    std::vector<std::string> FieldNames; // in column order
    TNameValueList FieldTypes;           // column = type text
    TNameValueList NotNulls;             // column = "-1" / "0"
    TNameValueList PrimaryKeys;          // column = "-1" for primary-key columns
    TNameValueList AutoIncs;             // column = "-1" for auto-increment columns
    TNameValueList Defaults;             // column = default expression text
    TNameValueList IndexColumns;         // index name = its columns joined by ","
    TNameValueList IndexTypes;           // index name = "UNIQUE" / "NON_UNIQUE"; the dictionary
                                         // also enters every column with "No"
};

} // namespace quill
