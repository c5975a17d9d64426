#pragma once
// The saved settings of one logon: the password part common to every logon (TLogonOption) and
// the SSH settings a database logon may carry (TSSHConnectionOption). Passwords are plain text in
// memory and always stored enciphered (UPasswordCipher) with the encrypted flag set.
#include <cstdint>
#include <string>

#include "platform/UNameValueList.h"

namespace quill {

class TIniFile;
class TSettingsStore;

struct TSSHConnectionOption {
    std::string SSHHost;
    int32_t SSHPort = 22;
    std::string SSHUserName;
    bool SSHSavePassword = false;
    std::string SSHPassword;
    bool SSHPasswordEncrypted = true;
};

class TLogonOption {
public:
    virtual ~TLogonOption() = default;

    std::string Password;
    bool SavePassword = false;
    // As read from storage; a stored password is deciphered only when this is set.
    bool PasswordEncrypted = false;
    // Set by Validate.
    std::string ErrorMessage;

    // --- virtual operations ---
    // The settings-store key that holds one subkey per saved logon.
    virtual std::string GetRegistryKey() const = 0;
    // Whether the settings suffice for a logon; otherwise ErrorMessage says what is missing.
    virtual bool Validate() = 0;
    // The values of the saved logon Name (a subkey of GetRegistryKey).
    virtual void LoadFromRegistry(const TSettingsStore& Store, const std::string& Name);
    virtual void SaveToRegistry(TSettingsStore& Store, const std::string& Name) const;
    // The keys of one INI section (session and batch files).
    virtual void LoadFromIni(const TIniFile& Ini, const std::string& Section);
    virtual void SaveToIni(TIniFile& Ini, const std::string& Section) const;
    virtual std::string GetTypeName() const = 0;
    // Name=value pairs of the command line (names without regard to case).
    virtual void LoadFromCmdParams(const TNameValueList& Params) = 0;
    virtual std::string GetCmdParamsText() const = 0;
    virtual std::string GetDescription() const { return std::string(); }

    // --- conveniences over the virtual operations ---
    // The user's settings store.
    void LoadFromRegistry(const std::string& Name);
    void SaveToRegistry(const std::string& Name) const;
    // Reads FileName (a missing file gives the defaults).
    void LoadFromIni(const std::string& FileName, const std::string& Section);
    // Updates Section of FileName, creating the file when missing. A file that then holds a
    // password is readable by its owner only (mode 0600), already while it is written.
    void SaveToIni(const std::string& FileName, const std::string& Section) const;

    // The settings-store subkey of a saved logon name ("\" written "//"), and back ("//" and
    // "_$slash$_" read as "\").
    static std::string EncodeRegistryName(const std::string& Name);
    static std::string DecodeRegistryName(const std::string& KeyName);

protected:
    TLogonOption() = default;
    TLogonOption(const TLogonOption&) = default;
    TLogonOption& operator=(const TLogonOption&) = default;

    // GetRegistryKey + "\" + EncodeRegistryName(Name).
    std::string LogonKey(const std::string& Name) const;
    // Enciphered for storage; "" stays "".
    static std::string StoredPassword(const std::string& Plain);
    // The plain text of a stored password: deciphered when Encrypted and not empty.
    static std::string ReadStoredPassword(const std::string& Stored, bool Encrypted);
};

} // namespace quill
