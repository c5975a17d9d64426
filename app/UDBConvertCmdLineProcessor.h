#pragma once
// The command line of the database conversion: logs on to the destination (logon parameters,
// else the session file's "TargetDB" section), then runs a workspace, one session, or an SQL
// script file. With create_table=yes a session's missing destination table is created from the
// source first.
#include <functional>
#include <string>

#include "app/UCmdLineProcessor.h"

namespace quill {

class TDBObjectFactory;

class TDBConvertCmdLineProcessor : public TCmdLineProcessor {
public:
    // Both lent; either may be absent.
    void SetSourceDBObjectFactory(TDBObjectFactory* Factory) { FSourceDBObjectFactory = Factory; }
    void SetDestDBObjectFactory(TDBObjectFactory* Factory) { FDestDBObjectFactory = Factory; }
    // Gives the destination factory of a database kind ("Oracle", "Sqlite"): the logon's kind
    // (the pair dbtype=, else the DBType of the session's "TargetDB" section) is only known here.
    // Without it the destination factory stays as set.
    using TDestFactoryProvider = std::function<TDBObjectFactory*(const std::string& DBKind)>;
    void SetDestFactoryProvider(TDestFactoryProvider Provider) { FDestFactoryProvider = std::move(Provider); }

    bool Process() override;

    bool LogonDatabases();
    bool HasLogonParams() const;
    bool SessionHasSection(const std::string& Name) const;
    void RunWorkspace();
    enum class TSessionRun { NotRun, Failed, Succeeded };
    // NotRun when the file is missing, not a session file, or could not be loaded or prepared.
    TSessionRun RunSession();
    void ExecuteSqlFile();

    const std::string& SessionFile() const { return FSessionFile; }
    TDBObjectFactory* DestDBObjectFactory() const { return FDestDBObjectFactory; }

private:
    // create_table=yes: the session's destination table, created from its source when missing.
    // False when it was missing and could not be created.
    bool CreateMissingDestTable();

    std::string FWorkspaceFile;
    std::string FSessionFile;
    std::string FSqlFile;
    std::string FSqlTarget;
    TDBObjectFactory* FSourceDBObjectFactory = nullptr;
    TDBObjectFactory* FDestDBObjectFactory = nullptr;
    TDestFactoryProvider FDestFactoryProvider;
};

} // namespace quill
