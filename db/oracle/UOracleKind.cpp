/*
 * Makes every Oracle-specific object the program uses: connection, logon option, dictionary, SQL
 * helper, table creator, writer and date format parser. Each Create call returns a new instance
 * that the caller owns. It also supplies the generic-to-Oracle column type map and the TNS aliases
 * from GetOCIAliases. NLS_DATE_LANGUAGE is loaded from config.ini once, on first use, and written
 * back on change.
 */
#include "db/oracle/UOracleKind.h"

#include <mutex>

#include "db/oracle/UOracleConnection.h"
#include "db/oracle/UOracleDBDictionary.h"
#include "db/oracle/UOracleDBHelper.h"
#include "db/oracle/UOracleDBLogonOption.h"
#include "db/oracle/UOracleDateFormatParser.h"
#include "db/oracle/UOracleSettings.h"
#include "db/oracle/UOracleTableCreator.h"
#include "db/oracle/UOracleUtils.h"
#include "db/oracle/UOracleWriter.h"
#include "platform/UStrings.h"

namespace quill {

std::unique_ptr<TDBConnection> TOracleKind::CreateConnection() const
{
    return std::make_unique<TOracleConnection>();
}

std::unique_ptr<TDBLogonOption> TOracleKind::CreateLogonOption() const
{
    return std::make_unique<TOracleDBLogonOption>();
}

std::unique_ptr<TDBDictionary> TOracleKind::CreateDictionary() const
{
    return std::make_unique<TOracleDBDictionary>();
}

std::unique_ptr<TDBHelper> TOracleKind::CreateHelper() const
{
    return std::make_unique<TOracleDBHelper>();
}

std::unique_ptr<TTableCreator> TOracleKind::CreateTableCreator() const
{
    return std::make_unique<TOracleTableCreator>();
}

std::unique_ptr<TUniDBWriter> TOracleKind::CreateWriter() const
{
    return std::make_unique<TOracleWriter>();
}

std::unique_ptr<TDateFormatParser> TOracleKind::CreateDateFormatParser() const
{
    return std::make_unique<TOracleDateFormatParser>();
}

const TFieldTypeMapEntries& TOracleKind::FieldTypeMapEntries() const
{
    // A function-local static, built once on first use. Boolean maps to number(1), the type
    // TOracleTableCreator::IsTruthColumnType recognises for true/false defaults.
    static const TFieldTypeMapEntries Entries = {
        {"integer", "number"},
        {"largeint", "number"},
        {"bytes", "blob"},
        {"boolean", "number(1)"},
        {"string", "varchar2(255)"},
        {"datetime", "date"},
        {"date", "date"},
        {"time", "date"},
        {"float", "number"},
        {"blob", "blob"},
        {"widestring", "nvarchar2(255)"},
        {"memo", "clob"},
        {"unknown", "varchar2(255)"},
        {"timestamp", "timestamp"},
    };
    return Entries;
}

std::vector<std::string> TOracleKind::ServerAliases() const
{
    std::vector<std::string> Aliases;
    GetOCIAliases(Aliases);
    return Aliases;
}

namespace {

// The settings are read from config.ini when first asked for, as the other settings of the file.
void LoadSettingsOnce()
{
    static std::once_flag Loaded;
    // call_once runs Load only once, even with concurrent callers.
    std::call_once(Loaded, [] { TOracleSettings::Load(); });
}

} // namespace

std::string TOracleKind::GetSetting(const std::string& Name) const
{
    // Names other than NLS_DATE_LANGUAGE give empty text.
    if (!SameText(Name, "NLS_DATE_LANGUAGE"))
        return std::string();
    LoadSettingsOnce();
    return TOracleSettings::NlsDateLanguage();
}

void TOracleKind::SetSetting(const std::string& Name, const std::string& Value) const
{
    if (!SameText(Name, "NLS_DATE_LANGUAGE"))
        TDBKind::SetSetting(Name, Value);
    // The settings are loaded before the change, so a later lazy load cannot overwrite the value
    // set here.
    LoadSettingsOnce();
    const std::string Previous = TOracleSettings::NlsDateLanguage();
    TOracleSettings::SetNlsDateLanguage(Value);
    // If writing the file fails, the previous value is restored in memory so memory and file
    // agree, and the error is passed on.
    try {
        TOracleSettings::Save();
    } catch (...) {
        TOracleSettings::SetNlsDateLanguage(Previous);
        throw;
    }
}

const TDBKind& OracleKind()
{
    // The single instance, built on the first call.
    static const TOracleKind Kind;
    return Kind;
}

} // namespace quill
