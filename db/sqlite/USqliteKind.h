#pragma once
// What the Sqlite kind adds to the registries of the lower layers: its column type table in the
// field type map (kind "Sqlite") and its date format parser. Called by the Sqlite classes of
// this folder before their first use, and once at start-up by every program that links this
// unit; calling it again is harmless.
#include "tables/UDelphiFieldTypeMap.h"

namespace quill {

// short type name = Sqlite column type, in the order of the Oracle table.
const TFieldTypeMapEntries& SqliteFieldTypeMapEntries();
// Registers the type table and the date format parser; cheap after the first call.
void RegisterSqliteKind();

} // namespace quill
