/*
 * Keeps two pieces of process-wide state, each behind its own mutex: the registry of per-kind
 * column-type tables, which RegisterKind fills and each new map copies in its constructor, and the
 * cached DefaultFieldType setting, read from the config file on first use. A map picks one copied
 * table with SelectDBKind, then GetDBType shortens a field type name and looks it up there,
 * offering the string type to the default setting first. A kind registered after a map is built
 * never reaches that map, since the map holds its own copies.
 */
#include "tables/UDelphiFieldTypeMap.h"

#include <mutex>
#include <optional>

#include "logging/ULog.h"
#include "platform/UFolders.h"
#include "platform/UIniFile.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill {

namespace {

const char* const DefaultFieldTypeSection = "DBImport";
const char* const DefaultFieldTypeKey = "DefaultFieldType";

// The tables of the database kinds, added by the kinds' table of the database layer.
struct TKindRegistry {
    std::mutex Lock;
    std::vector<std::pair<std::string, TFieldTypeMapEntries>> Kinds;
};

TKindRegistry& KindRegistry()
{
    // A function-local static is built on its first call, so a registration made while another
    // file's statics are being initialised still finds the registry ready.
    static TKindRegistry Registry;
    return Registry;
}

struct TDefaultFieldTypeSetting {
    std::mutex Lock;
    std::optional<std::string> Value; // nothing until read
};

TDefaultFieldTypeSetting& DefaultSetting()
{
    static TDefaultFieldTypeSetting Setting;
    return Setting;
}

std::string ReadDefaultFieldTypeFromIni()
{
    try {
        TIniFile Ini(GetConfigIniPath());
        // A missing key gives "", which GetDBType treats as no setting.
        return Ini.ReadString(DefaultFieldTypeSection, DefaultFieldTypeKey, "");
    } catch (const EQuillError& E) {
        // A proposal of column types must not fail over an unreadable settings file.
        TLog::Logger().Error(std::string("TDelphiFieldTypeMap, cannot read DefaultFieldType: ") + E.what());
        // DefaultFieldType caches this empty result, so the file is not read again until
        // LoadDefaultFieldType or SetDefaultFieldType runs.
        return std::string();
    }
}

} // namespace

std::string NormalizeDBKindName(const std::string& Name)
{
    const std::string Lower = LowerCase(Name);
    // Checked in order, first match wins: "PostgreSQL" lowercases to "postgresql", which contains
    // "postgres" and gives "Postgres"; "Microsoft SQL Server" gives "MsSql". A name that matches
    // no rule is returned with its own case.
    static const std::pair<const char*, const char*> Rules[] = {
        {"postgres", "Postgres"}, {"sql server", "MsSql"}, {"mysql", "Mysql"}, {"sqlite", "Sqlite"}, {"dbf", "DBF"},
    };
    for (const auto& [Part, Kind] : Rules)
        if (Lower.find(Part) != std::string::npos)
            return Kind;
    return Name;
}

TDelphiFieldTypeMap::TDelphiFieldTypeMap()
{
    auto& Registry = KindRegistry();
    std::lock_guard<std::mutex> Guard(Registry.Lock);
    // The copy is made under the lock, so a map holds a consistent snapshot even while another
    // thread registers a kind.
    for (const auto& [Kind, Entries] : Registry.Kinds) {
        TNameValueList Table;
        for (const auto& [Name, Type] : Entries)
            Table.Add(Name, Type);
        FMaps.emplace_back(Kind, std::move(Table));
    }
}

void TDelphiFieldTypeMap::RegisterKind(const std::string& Kind, const TFieldTypeMapEntries& Entries)
{
    auto& Registry = KindRegistry();
    std::lock_guard<std::mutex> Guard(Registry.Lock);
    // A case-insensitive match replaces the entries in place, keeping the spelling and position of
    // the first registration.
    for (auto& [Name, Existing] : Registry.Kinds) {
        if (SameText(Name, Kind)) {
            Existing = Entries;
            return;
        }
    }
    Registry.Kinds.emplace_back(Kind, Entries);
}

bool TDelphiFieldTypeMap::SelectDBKind(const std::string& Kind)
{
    // Both sides are compared in lower case after normalising the request: "PostgreSQL 14" becomes
    // "postgres" and selects a table registered as "Postgres".
    const std::string Normalised = LowerCase(NormalizeDBKindName(Kind));
    for (std::size_t i = 0; i < FMaps.size(); ++i) {
        if (LowerCase(FMaps[i].first) == Normalised) {
            FCurrentMap = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

std::string TDelphiFieldTypeMap::ShortTypeName(const std::string& FieldTypeName)
{
    // Every "ft" is removed, not only the prefix: "ftDateTime" gives "datetime" and "ftFMTBcd"
    // gives "fmtbcd".
    return StringReplaceAll(LowerCase(FieldTypeName), "ft", "");
}

std::string TDelphiFieldTypeMap::GetDBType(const std::string& FieldTypeName) const
{
    if (FCurrentMap < 0)
        return std::string();
    const TNameValueList& Table = FMaps[static_cast<std::size_t>(FCurrentMap)].second;
    const std::string Short = ShortTypeName(FieldTypeName);
    // Only the string type consults the setting: with DefaultFieldType "varchar(100)", ftString
    // gives that text whatever table is selected, while ftWideString still looks up "widestring"
    // in the table.
    if (Short == "string") {
        std::string Default = DefaultFieldType();
        if (!Default.empty())
            return Default;
    }
    std::string Result = Table.Value(Short);
    // Falls back to the table's "unknown" row; the result stays empty when the table has no such
    // row either.
    if (Result.empty())
        Result = Table.Value("unknown");
    return Result;
}

std::string TDelphiFieldTypeMap::DefaultFieldType()
{
    auto& Setting = DefaultSetting();
    std::lock_guard<std::mutex> Guard(Setting.Lock);
    // The file is read while the lock is held, so concurrent first callers wait and the file is
    // read only once; an empty result is cached like any other value.
    if (!Setting.Value)
        Setting.Value = ReadDefaultFieldTypeFromIni();
    return *Setting.Value;
}

void TDelphiFieldTypeMap::LoadDefaultFieldType()
{
    // The file is read before the lock is taken, and the result then replaces whatever value was
    // cached.
    std::string Value = ReadDefaultFieldTypeFromIni();
    auto& Setting = DefaultSetting();
    std::lock_guard<std::mutex> Guard(Setting.Lock);
    Setting.Value = std::move(Value);
}

void TDelphiFieldTypeMap::SetDefaultFieldType(const std::string& Value)
{
    // The comparison may trigger the lazy read; an equal value skips the file write entirely.
    if (DefaultFieldType() == Value)
        return;
    TIniFile Ini(GetConfigIniPath());
    Ini.WriteString(DefaultFieldTypeSection, DefaultFieldTypeKey, Value);
    // If writing raises, the cache update below is never reached, so the previous value stays in
    // effect.
    Ini.UpdateFile();
    auto& Setting = DefaultSetting();
    std::lock_guard<std::mutex> Guard(Setting.Lock);
    Setting.Value = Value;
}

} // namespace quill
