#pragma once
// The ways into the Create Table dialog:
//
//   - the destination page of an import proposes a table from its source and lets the user edit
//     and create it:
//         TDestTableCreator Proposal(Factory);       // db/UDestTableCreator.h
//         Proposal.SetSchema(Schema);
//         Proposal.SetSourceOptions(&SourceOptions);
//         Proposal.ProposeTable();                   // or ProposeTableForSet(Set)
//         QString Table;
//         if (ShowCreateTableDlg(this, Factory, Proposal.Helper(), Table)) ... reload, select Table
//   - the database browser creates an empty table (TNewTableCreator::Execute) and shows the
//     structure of an existing one, read-only (ShowTableStructDlg).
//
// Every statement runs on the factory's connection through its SQL executor; the dialog is modal
// and the "Sql Message" window reports each creation attempt.
#include <QString>
#include <memory>
#include <string>

#include "db/UTableCreateHelper.h"
#include "db/UTableInfo.h"

class QWidget;

namespace quill {
class TDBDictionary;
class TDBObjectFactory;
class TTableCreator;
} // namespace quill

namespace quill::ui {

class TCreateTableDlg;

// Owns one dialog; the dictionary, the creator (with its executor) and the proposal are lent
// and must outlive the command.
class TCreateTableCommand {
public:
    TCreateTableCommand(TDBDictionary& Dictionary, TTableCreator& Creator, const TTableCreateHelper& Helper,
                        QWidget* Parent = nullptr);
    ~TCreateTableCommand();
    TCreateTableCommand(const TCreateTableCommand&) = delete;
    TCreateTableCommand& operator=(const TCreateTableCommand&) = delete;

    // The proposal in the dialog (the helper's schema preselected, its table name and mapped
    // columns), shown modally; 1 when the table was created, else 0.
    int ShowForNewTable();
    // A definition in the dialog, shown modally (read-only when the dialog is set so); 1 when a
    // table was created, else 0.
    int ShowTableInfo(const TTableInfo& Info);
    // The table name as typed, trimmed.
    std::string GetTableName() const;
    std::string GetSchemaName() const;
    TCreateTableDlg& Dialog() { return *FDialog; }

private:
    TDBDictionary& FDictionary;
    TTableCreator& FCreator;
    const TTableCreateHelper& FHelper;
    std::unique_ptr<TCreateTableDlg> FDialog;
};

// The destination page's Create Table: Proposal is what TDestTableCreator::ProposeTable made
// (schema, table name, column=type in source order). True when the table was created;
// CreatedTable is then its name as typed (trimmed) and, when given, CreatedSchema the schema
// chosen in the dialog (empty for kinds without schemas).
bool ShowCreateTableDlg(QWidget* Parent, TDBObjectFactory& Factory, const TTableCreateHelper& Proposal,
                        QString& CreatedTable, QString* CreatedSchema = nullptr);

// The browser's View Table Struct: the table's columns, keys and indexes as the dictionary reads
// them, read-only. Raises what the dictionary raises.
void ShowTableStructDlg(QWidget* Parent, TDBObjectFactory& Factory, const std::string& Schema,
                        const std::string& Table);

// The browser's Create Table: an empty dialog, Schema preselected (the current schema when
// empty). True when a table was created; CreatedTable is then its name.
class TNewTableCreator {
public:
    static bool Execute(QWidget* Parent, TDBObjectFactory& Factory, const std::string& Schema, QString& CreatedTable);
};

} // namespace quill::ui
