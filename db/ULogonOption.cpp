/*
 * Saves and restores the password part of a logon, either in the settings store (one subkey per
 * saved logon name under GetRegistryKey) or in one INI section, turning the plain text held in
 * memory into enciphered text on storage and back. The overloads taking only a name or a file name
 * open the store or INI file themselves and forward to the virtual overloads, so a subclass that
 * overrides those to add its own keys is reached from either entry. Every save writes the
 * encrypted flag as set, so the next load deciphers what it finds.
 */
#include "db/ULogonOption.h"

#include "db/UPasswordCipher.h"
#include "engine/UDataConvertModel.h"
#include "platform/UIniFile.h"
#include "platform/USettingsStore.h"
#include "platform/UStrings.h"

namespace quill {

std::string TLogonOption::EncodeRegistryName(const std::string& Name)
{
    // Each backslash becomes two slashes, so "srv\inst" is stored under the subkey "srv//inst".
    return StringReplaceAll(Name, "\\", "//");
}

std::string TLogonOption::DecodeRegistryName(const std::string& KeyName)
{
    // Both spellings map back to a backslash, though EncodeRegistryName only ever writes "//".
    return StringReplaceAll(StringReplaceAll(KeyName, "//", "\\"), "_$slash$_", "\\");
}

std::string TLogonOption::LogonKey(const std::string& Name) const
{
    return GetRegistryKey() + "\\" + EncodeRegistryName(Name);
}

std::string TLogonOption::StoredPassword(const std::string& Plain)
{
    return Plain.empty() ? std::string() : EncryptPassword(Plain);
}

std::string TLogonOption::ReadStoredPassword(const std::string& Stored, bool Encrypted)
{
    // An empty stored text stays empty whatever the flag says, so an empty password is never
    // handed to the cipher.
    return Encrypted && !Stored.empty() ? DecryptPassword(Stored) : Stored;
}

void TLogonOption::LoadFromRegistry(const TSettingsStore& Store, const std::string& Name)
{
    const std::string Key = LogonKey(Name);
    SavePassword = Store.ReadInteger(Key, "Save Password", 0) != 0;
    PasswordEncrypted = Store.ReadInteger(Key, "PasswordEncrypted", 0) != 0;
    // The flag is read before the password because it decides whether the stored text is
    // deciphered.
    Password = ReadStoredPassword(Store.ReadString(Key, "Password"), PasswordEncrypted);
}

void TLogonOption::SaveToRegistry(TSettingsStore& Store, const std::string& Name) const
{
    const std::string Key = LogonKey(Name);
    Store.WriteInteger(Key, "Save Password", SavePassword ? 1 : 0);
    // The flag is 1 even when no password is written, which is harmless because an empty text is
    // never deciphered.
    Store.WriteInteger(Key, "PasswordEncrypted", 1);
    // The store keeps the password only when the user asked to save it; otherwise an empty text
    // overwrites any earlier one.
    Store.WriteString(Key, "Password", SavePassword ? StoredPassword(Password) : std::string());
}

void TLogonOption::LoadFromIni(const TIniFile& Ini, const std::string& Section)
{
    SavePassword = Ini.ReadBool(Section, "SavePassword", false);
    PasswordEncrypted = Ini.ReadBool(Section, "PasswordEncrypted", false);
    Password = ReadStoredPassword(Ini.ReadString(Section, "Password", ""), PasswordEncrypted);
}

void TLogonOption::SaveToIni(TIniFile& Ini, const std::string& Section) const
{
    // A session or batch file must be able to log on unattended, so the password goes in
    // whatever the save flag says (enciphered, in a file only its owner may read).
    Ini.WriteBool(Section, "SavePassword", SavePassword);
    Ini.WriteBool(Section, "PasswordEncrypted", true);
    Ini.WriteString(Section, "Password", StoredPassword(Password));
}

void TLogonOption::LoadFromRegistry(const std::string& Name)
{
    const TSettingsStore Store;
    LoadFromRegistry(Store, Name);
}

void TLogonOption::SaveToRegistry(const std::string& Name) const
{
    TSettingsStore Store;
    SaveToRegistry(Store, Name);
}

void TLogonOption::LoadFromIni(const std::string& FileName, const std::string& Section)
{
    const TIniFile Ini(FileName);
    LoadFromIni(Ini, Section);
}

void TLogonOption::SaveToIni(const std::string& FileName, const std::string& Section) const
{
    TIniFile Ini(FileName);
    SaveToIni(Ini, Section);
    // Called only after the section has been written, on the same INI object.
    UpdateSessionIniFile(Ini);
}

} // namespace quill
