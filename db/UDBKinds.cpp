/*
 * Lists the database kinds once through the QUILL_DB_KINDS table and builds lookups and creation
 * on top of it. DBKinds keeps the list in a function-level static and registers each kind's
 * classes, date parser and column type table exactly once. Name lookups normalise the given text
 * and then compare without regard to case. The creation functions and CreateFieldTypeMap call
 * DBKinds before anything else, so the registries are filled before they are searched.
 */
#include "db/UDBKinds.h"

#include <mutex>

#include "db/UDBConnection.h"
#include "db/UDBDictionary.h"
#include "db/UDBHelper.h"
#include "db/UDBLogonOption.h"
#include "db/URttiUtil.h"
#include "db/UTableCreator.h"
#include "db/UUniDBWriter.h"
#include "db/UUniSqlExecutor.h"
#include "formats/UDateFormatParserRegistry.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"

// The kinds of this program, one line each. A kind's folder defines the accessor
// <Kind>Kind() (db/<kind>/U<Kind>Kind.cpp) and, when it needs libraries, its Kind.cmake.
#define QUILL_DB_KINDS(KIND)                                                                                           \
    KIND(Oracle)                                                                                                       \
    KIND(Sqlite)                                                                                                       \
    KIND(Postgres)

namespace quill {

// Declares each kind's accessor, one per line of the table, so that the list in DBKinds can take
// their addresses.
#define QUILL_DECLARE_DB_KIND(Name) const TDBKind& Name##Kind();
QUILL_DB_KINDS(QUILL_DECLARE_DB_KIND)
#undef QUILL_DECLARE_DB_KIND

namespace {

// Puts every class of a kind under its qualified name into the class registry, so that the
// classes are found by name like any other and a wrong base gives the cast error.
void RegisterKindClasses(const TDBKind& Kind)
{
    const std::string K = Kind.Name();
    // Captures K by reference, which holds because the lambda is called only inside this function.
    auto Register = [&K](const std::string& Role, std::vector<TRttiUtil::TCreator> Creators) {
        // The second argument is the unqualified class name, for Oracle's helper
        // "TOracleDBHelper".
        TRttiUtil::RegisterCreators(DBKindClassName(K, Role), "T" + K + Role, std::move(Creators));
    };
    // The stored creators keep a reference to Kind and call it later, so the kind object must
    // outlive the registry entries.
    Register("Connection", {TRttiUtil::CreatorAs<TDBConnection>([&Kind] { return Kind.CreateConnection(); })});
    Register("DBLogonOption", {TRttiUtil::CreatorAs<TDBLogonOption>([&Kind] { return Kind.CreateLogonOption(); })});
    Register("DBDictionary", {TRttiUtil::CreatorAs<TDBDictionary>([&Kind] { return Kind.CreateDictionary(); })});
    Register("DBHelper", {TRttiUtil::CreatorAs<TDBHelper>([&Kind] { return Kind.CreateHelper(); })});
    Register("TableCreator", {TRttiUtil::CreatorAs<TTableCreator>([&Kind] { return Kind.CreateTableCreator(); })});
    // Writer gets one creator per base, so creating it by name as a TUniDBWriter or as a TDBWriter
    // both find a creator.
    Register("Writer", {TRttiUtil::CreatorAs<TUniDBWriter>([&Kind] { return Kind.CreateWriter(); }),
                        TRttiUtil::CreatorAs<TDBWriter>([&Kind] { return Kind.CreateWriter(); })});
    RegisterDateFormatParserClass(DateFormatParserClassName(K), [&Kind] { return Kind.CreateDateFormatParser(); });
    TDelphiFieldTypeMap::RegisterKind(K, Kind.FieldTypeMapEntries());
}

template <typename TBase>
std::unique_ptr<TBase> CreateOfKind(const std::string& Kind, const std::string& Role, const std::string& BaseName)
{
    // Called only for its side effect: it makes sure the kinds' classes are registered before the
    // lookup by name.
    DBKinds();
    return TRttiUtil::CreateObjectByName<TBase>(DBKindClassName(Kind, Role), BaseName);
}

} // namespace

std::unique_ptr<TSqlExecutor> TDBKind::CreateSqlExecutor(TDBConnection& Connection) const
{
    return std::make_unique<TUniSqlExecutor>(&Connection);
}

void TDBKind::SetSetting(const std::string& Name, const std::string& /*Value*/) const
{
    // The base kind has no settings, so every name raises an error here and Value is never read.
    throw EQuillError("The database kind " + this->Name() + " has no setting " + Name);
}

const std::vector<const TDBKind*>& DBKinds()
{
#define QUILL_LIST_DB_KIND(Name) &Name##Kind(),
    // Built once, in table order; function-local static initialisation is thread-safe in C++.
    static const std::vector<const TDBKind*> Kinds = {QUILL_DB_KINDS(QUILL_LIST_DB_KIND)};
#undef QUILL_LIST_DB_KIND
    static std::once_flag Once;
    // call_once runs the registration once even when the first calls come from several threads at
    // the same time, and callers that arrive meanwhile wait for it to finish.
    std::call_once(Once, [] {
        for (const TDBKind* Kind : Kinds)
            RegisterKindClasses(*Kind);
    });
    return Kinds;
}

const TDBKind* FindDBKind(const std::string& Kind)
{
    const std::string K = NormalizeDBKind(Kind);
    // For example "sqlite" normalises to "Sqlite" and matches that kind's Name by SameText; a name
    // no kind has returns null.
    for (const TDBKind* Candidate : DBKinds())
        if (SameText(Candidate->Name(), K))
            return Candidate;
    return nullptr;
}

const TDBKind& DBKind(const std::string& Kind, const std::string& Role)
{
    if (const TDBKind* Found = FindDBKind(Kind))
        return *Found;
    // The message names the class Role would have had, for Kind "Foo" and Role "DBHelper" it is
    // "UFooDBHelper.TFooDBHelper".
    const std::string Name = DBKindClassName(Kind, Role);
    TLog::Logger().Error("Can not find class type: " + Name);
    throw EQuillError("Can not find class type: " + Name);
}

std::string NormalizeDBKind(const std::string& Kind)
{
    return NormalizeDBKindName(Kind);
}

std::string DBKindClassName(const std::string& Kind, const std::string& Role)
{
    const std::string K = NormalizeDBKind(Kind);
    // For "postgres" and "Writer": K is "Postgres", giving "UPostgresWriter.TPostgresWriter".
    return "U" + K + Role + ".T" + K + Role;
}

std::string DBProviderName(const std::string& Kind)
{
    if (const TDBKind* Found = FindDBKind(Kind))
        return Found->ProviderName();
    const std::string K = NormalizeDBKind(Kind);
    // Reached only for kinds that are not in the table, so their provider names come from these
    // fixed cases.
    if (K == "MsSql")
        return "SQL Server";
    if (K == "Mysql")
        return "MySQL";
    return K;
}

std::unique_ptr<TDBHelper> CreateDBHelper(const std::string& ProviderName)
{
    return CreateOfKind<TDBHelper>(ProviderName, "DBHelper", "TDBHelper");
}

std::unique_ptr<TTableCreator> CreateTableCreator(const std::string& DBType)
{
    return CreateOfKind<TTableCreator>(DBType, "TableCreator", "TTableCreator");
}

TDelphiFieldTypeMap CreateFieldTypeMap()
{
    // Makes sure every kind's column type table has been registered before the map is built.
    DBKinds();
    return TDelphiFieldTypeMap();
}

} // namespace quill
