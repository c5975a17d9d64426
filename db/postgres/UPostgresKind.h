#pragma once
// What the Postgres kind adds to the registries of the other layers: its classes under the
// names of the kind's naming convention (connection, logon option, dictionary, helper, table
// creator, writer, date format parser) and its column type table in the field type map (kind
// "Postgres"). Called by the classes of this folder before their first use, by the database
// object factory, and once at start-up by every program that links this unit; calling it again
// is harmless.
#include "tables/UDelphiFieldTypeMap.h"

namespace quill {

// short type name = Postgres column type, in the order of the Oracle table.
const TFieldTypeMapEntries& PostgresFieldTypeMapEntries();
// Registers the classes and the type table; cheap after the first call.
void RegisterPostgresKind();

} // namespace quill
