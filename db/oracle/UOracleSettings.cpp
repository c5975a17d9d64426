/*
 * Keeps the NLS_DATE_LANGUAGE setting in a file-local string guarded by a mutex. Load fills it
 * from config.ini and Save writes it back.
 */
#include "db/oracle/UOracleSettings.h"

#include <filesystem>
#include <mutex>

#include "logging/ULog.h"
#include "platform/UFolders.h"
#include "platform/UIniFile.h"

namespace quill {

namespace {

std::mutex SettingsLock;
std::string NlsDateLanguageValue;

} // namespace

void TOracleSettings::Load()
{
    Load(GetConfigIniPath());
}

void TOracleSettings::Load(const std::string& IniFileName)
{
    std::string Value;
    try {
        // A missing file leaves the value empty.
        if (std::filesystem::exists(IniFileName)) {
            TIniFile Ini(IniFileName);
            Value = Ini.ReadString("Oracle", "NLS_DATE_LANGUAGE", "");
            if (Value.empty())
                Value = Ini.ReadString("Load", "NLS_DATE_LANGUAGE", "");
        }
    } catch (const std::exception& E) {
        TLog::Logger().Error(std::string("TOracleSettings.Load: ") + E.what());
        // A read error resets the value, so a partly read value is not kept.
        Value.clear();
    }
    // The lock covers only the assignment; file access happens without it.
    std::lock_guard<std::mutex> Guard(SettingsLock);
    NlsDateLanguageValue = Value;
}

void TOracleSettings::Save()
{
    Save(GetConfigIniPath());
}

void TOracleSettings::Save(const std::string& IniFileName)
{
    TIniFile Ini(IniFileName);
    // NlsDateLanguage takes SettingsLock itself, so Save must not hold that mutex when it calls
    // it, because std::mutex is not recursive.
    Ini.WriteString("Oracle", "NLS_DATE_LANGUAGE", NlsDateLanguage());
    Ini.UpdateFile();
}

std::string TOracleSettings::NlsDateLanguage()
{
    std::lock_guard<std::mutex> Guard(SettingsLock);
    return NlsDateLanguageValue;
}

void TOracleSettings::SetNlsDateLanguage(const std::string& Value)
{
    std::lock_guard<std::mutex> Guard(SettingsLock);
    NlsDateLanguageValue = Value;
}

} // namespace quill
