/*
 * Keeps the show-launch flag in file-level globals. The first ShowLaunch or an explicit Load fills
 * it from the settings store, and SetShowLaunch writes it through at once. The logon database kind
 * is read and written straight through on every call, with no caching.
 */
#include "ui/UAppSettings.h"

#include "platform/USettingsStore.h"

namespace quill::ui {

namespace {
bool GShowLaunch = true;
bool GLoaded = false;
constexpr const char* NotShowLaunchValue = "NotShowLaunch";
constexpr const char* LogonDBKindValue = "LogonDBKind";
} // namespace

void TAppSettings::Load()
{
    try {
        TSettingsStore Store;
        if (!Store.ValueExists(AppSettingsKey, NotShowLaunchValue)) {
            Store.WriteString(AppSettingsKey, NotShowLaunchValue, "");
            GShowLaunch = true;
        } else {
            const std::string Text = Store.ReadString(AppSettingsKey, NotShowLaunchValue);
            // Only these four spellings suppress the dialog; any other text, including the empty
            // value created above, leaves ShowLaunch true.
            GShowLaunch = !(Text == "-1" || Text == "1" || Text == "True" || Text == "true");
        }
    } catch (const std::exception&) {
        GShowLaunch = true;
    }
    GLoaded = true;
}

bool TAppSettings::ShowLaunch()
{
    if (!GLoaded)
        Load();
    return GShowLaunch;
}

void TAppSettings::SetShowLaunch(bool Value)
{
    GShowLaunch = Value;
    // Marked loaded so a later ShowLaunch does not re-read the store over the value just set.
    GLoaded = true;
    TSettingsStore().WriteString(AppSettingsKey, NotShowLaunchValue, Value ? "0" : "-1");
}

std::string TAppSettings::LogonDBKind()
{
    try {
        return TSettingsStore().ReadString(AppSettingsKey, LogonDBKindValue);
    } catch (const std::exception&) {
        return std::string();
    }
}

void TAppSettings::SetLogonDBKind(const std::string& Kind)
{
    TSettingsStore().WriteString(AppSettingsKey, LogonDBKindValue, Kind);
}

} // namespace quill::ui
