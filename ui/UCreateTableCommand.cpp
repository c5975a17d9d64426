/*
 * Opens the Create Table dialog in three ways, all built on TCreateTableCommand, which owns one
 * dialog and lends it the dictionary, the table creator and the proposal. Each entry point makes a
 * creator for the factory's database type that runs on the factory's SQL executor. It then builds
 * a command, fills the dialog and shows it modally. A result flag of 1 means a table was created.
 */
#include "ui/UCreateTableCommand.h"

#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "db/UTableCreator.h"
#include "platform/UStrings.h"
#include "ui/UCreateTableDlg.h"

namespace quill::ui {

namespace {

std::unique_ptr<TTableCreator> CreatorFor(TDBObjectFactory& Factory)
{
    // A fresh creator is made for each call and given the factory's executor by address; the
    // dialog later runs its statements through Executor().
    auto Creator = TDBObjectFactory::CreateTableCreator(Factory.GetDBType());
    Creator->SetExecutor(&Factory.GetSqlExecutor());
    return Creator;
}

} // namespace

TCreateTableCommand::TCreateTableCommand(TDBDictionary& Dictionary, TTableCreator& Creator,
                                         const TTableCreateHelper& Helper, QWidget* Parent)
    : FDictionary(Dictionary), FCreator(Creator), FHelper(Helper), FDialog(std::make_unique<TCreateTableDlg>(Parent))
{
    // The dialog takes its type list, visible columns and index tab from the creator here, so this
    // must come before any rows are filled.
    FDialog->SetTableCreatorForDialog(&FCreator);
}

TCreateTableCommand::~TCreateTableCommand() = default;

int TCreateTableCommand::ShowForNewTable()
{
    // The schemas are set up first. The helper's schema is preselected, and the dictionary's
    // current schema is used when it is empty or not listed.
    FDialog->SetupSchemaList(FDictionary, FHelper.FSchemaName);
    FDialog->SetTableName(FHelper.FTableName);
    FDialog->FillProposedColumns(FHelper.FMappedColumns);
    FDialog->exec();
    // The return value of exec is ignored; the dialog's flag separates a created table (1) from a
    // cancel or a failed creation (0).
    return FDialog->ModalResultFlag();
}

int TCreateTableCommand::ShowTableInfo(const TTableInfo& Info)
{
    FDialog->SetupSchemaList(FDictionary, Info.SchemaName);
    FDialog->ShowTableInfo(Info);
    FDialog->exec();
    return FDialog->ModalResultFlag();
}

std::string TCreateTableCommand::GetTableName() const
{
    // For example, "  Orders " comes back as "Orders".
    return Trim(FDialog->GetTableName());
}

std::string TCreateTableCommand::GetSchemaName() const
{
    return FDialog->GetSchemaName();
}

bool ShowCreateTableDlg(QWidget* Parent, TDBObjectFactory& Factory, const TTableCreateHelper& Proposal,
                        QString& CreatedTable, QString* CreatedSchema)
{
    auto Creator = CreatorFor(Factory);
    TCreateTableCommand Command(Factory.GetDBDictionary(), *Creator, Proposal, Parent);
    // Any result other than 1, meaning a cancel or a failed creation, returns false and leaves
    // CreatedTable untouched.
    if (Command.ShowForNewTable() != 1)
        return false;
    CreatedTable = QString::fromStdString(Command.GetTableName());
    if (CreatedSchema != nullptr)
        *CreatedSchema = QString::fromStdString(Command.GetSchemaName());
    return true;
}

void ShowTableStructDlg(QWidget* Parent, TDBObjectFactory& Factory, const std::string& Schema, const std::string& Table)
{
    auto Creator = CreatorFor(Factory);
    TDBDictionary& Dictionary = Factory.GetDBDictionary();
    std::unique_ptr<TTableInfo> Info = Dictionary.GetTableInfo(Schema, Table);
    // Names missing from the dictionary's info are filled from the arguments, so the dialog shows
    // the requested schema and table.
    if (Info->SchemaName.empty())
        Info->SchemaName = Schema;
    if (Info->TableName.empty())
        Info->TableName = Table;
    // The helper is empty because the command needs one to borrow, but ShowTableInfo never reads
    // it.
    TTableCreateHelper Helper;
    TCreateTableCommand Command(Dictionary, *Creator, Helper, Parent);
    // The dialog is set view-only before it is shown, so OK just closes it; nothing is edited or
    // created.
    Command.Dialog().SetViewOnly(true);
    Command.ShowTableInfo(*Info);
}

bool TNewTableCreator::Execute(QWidget* Parent, TDBObjectFactory& Factory, const std::string& Schema,
                               QString& CreatedTable)
{
    auto Creator = CreatorFor(Factory);
    TTableCreateHelper Helper;
    // Only the schema is preset; an empty Schema makes the dialog fall back to the current schema.
    Helper.FSchemaName = Schema;
    Helper.FTableName.clear();
    TCreateTableCommand Command(Factory.GetDBDictionary(), *Creator, Helper, Parent);
    if (Command.ShowForNewTable() != 1)
        return false;
    CreatedTable = QString::fromStdString(Command.GetTableName());
    return true;
}

} // namespace quill::ui
