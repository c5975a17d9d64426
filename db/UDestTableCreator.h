#pragma once
// Creates the destination table of an import from its source: the proposal (inferred field
// types mapped to the destination kind's column types, names cleaned by the kind's table
// creator) is what the Create Table dialog starts from; the command line creates it as it is.
//
//   TDestTableCreator Creator(DestFactory);
//   Creator.SetSourceOptions(&Source);
//   Creator.ProposeTable();               // reads the source's sample
//   Creator.SetTableName("person");       // else the source's name
//   Creator.CreateProposedTable();        // runs CREATE TABLE; GetSqlText() tells what ran
#include <memory>
#include <string>

#include "db/UTableCreateHelper.h"
#include "db/UTableInfo.h"

namespace quill {

class TDBObjectFactory;
class TSourceOptions;
class TSourceSetOptions;
class TTableCreator;

class TDestTableCreator {
public:
    // The factory is lent and must outlive this object; its SQL executor runs the statements.
    explicit TDestTableCreator(TDBObjectFactory& Factory);
    ~TDestTableCreator();
    TDestTableCreator(const TDestTableCreator&) = delete;
    TDestTableCreator& operator=(const TDestTableCreator&) = delete;

    void SetSchema(const std::string& Schema) { FSchema = Schema; }
    // Lent; must outlive the proposal.
    void SetSourceOptions(TSourceOptions* Options) { FSourceOptions = Options; }

    // The helper gets the schema, the source's name as table name and the mapped columns, after
    // the source re-read its sample and inferred its field types. Raises what the source raises.
    void ProposeTable();
    // The proposal for a set of sources loaded into one table (N-to-1): every item's proposal,
    // joined. Columns come in order of first appearance; a column proposed with different types
    // gets the longer of two lengths of one type, else the kind's large-text type, so that no
    // file's values are refused. The table name is the first item's. Leaves the set configured
    // for its last item. Raises EQuillError for a set without items.
    void ProposeTableForSet(TSourceSetOptions& Set);
    void SetTableName(const std::string& Name) { FHelper.FTableName = Name; }
    std::string GetTableName() const { return FHelper.FTableName; }

    // The proposal as a table definition: the table name as the helper holds it, each column
    // name cleaned by the creator and made unique (without regard to case), an empty type
    // replaced by the creator's default column type.
    std::unique_ptr<TTableInfo> GetProposedTableInfo() const;
    // Builds and runs the statements of the proposal; the CREATE TABLE run's answer. Raises
    // EQuillError for an invalid table name or no columns, and what the database raises.
    bool CreateProposedTable();
    // The statements built by the last CreateProposedTable.
    std::string GetSqlText() const;

    TTableCreateHelper& Helper() { return FHelper; }
    TTableCreator& Creator() { return *FCreator; }
    const std::string& DBKind() const { return FDBKind; }

private:
    TDBObjectFactory& FFactory;
    std::string FDBKind;
    std::string FSchema;
    TSourceOptions* FSourceOptions = nullptr;
    std::unique_ptr<TTableCreator> FCreator;
    TTableCreateHelper FHelper;
    std::unique_ptr<TTableInfo> FTableInfo;
};

} // namespace quill
