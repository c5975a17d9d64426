/*
 * Masks passwords in text and collects the passwords to mask. MaskPasswords first replaces each
 * known password literally, longest first. It then masks the value of any key/value pair whose key
 * contains "password". KnownPasswords gathers the destination logon's password and the passwords
 * of every saved logon of every kind. Its result can go straight to MaskPasswords, which skips the
 * empty entries it may hold.
 */
#include "ui/UPasswordMask.h"

#include <algorithm>
#include <regex>

#include "app/UDBConvertApp.h"
#include "db/UDBKinds.h"
#include "db/UDBLogon.h"
#include "db/UDBLogonOption.h"
#include "platform/USettingsStore.h"

namespace quill::ui {

std::string MaskPasswords(const std::string& Text, const std::vector<std::string>& Passwords)
{
    std::string Result = Text;
    // Example: with "ab" and "abc", "abc" comes first, so "abcd" becomes "******d" rather than
    // "******cd".
    std::vector<std::string> Sorted = Passwords;
    // Longer first, so a password that contains another one is masked whole.
    std::sort(Sorted.begin(), Sorted.end(),
              [](const std::string& A, const std::string& B) { return A.size() > B.size(); });
    for (const std::string& Password : Sorted) {
        if (Password.empty())
            continue;
        std::size_t Pos = 0;
        while ((Pos = Result.find(Password, Pos)) != std::string::npos) {
            Result.replace(Pos, Password.size(), PasswordMask);
            // Skips past the mask just written, so a password that occurs inside the mask is not
            // found in it again and the loop ends.
            Pos += std::char_traits<char>::length(PasswordMask);
        }
    }
    // Example: in "db_password = 'x y'" the first group keeps "db_password = " and the quoted
    // value is the second, giving "db_password = ******"; an unquoted value stops at whitespace, a
    // quote, a comma or a semicolon.
    static const std::regex Pair(R"re(([A-Za-z_]*password[A-Za-z_]*\s*[=:]\s*)("[^"\r\n]*"|'[^'\r\n]*'|[^\s"',;]+))re",
                                 std::regex::icase);
    return std::regex_replace(Result, Pair, std::string("$1") + PasswordMask);
}

std::vector<std::string> KnownPasswords()
{
    std::vector<std::string> Passwords;
    // Each source is read in its own try block, so a failure finding the app's destination does
    // not stop the saved logons from being read; the result may be partial or empty.
    try {
        if (TApp::HasInstance()) {
            if (auto* App = dynamic_cast<TDBConvertApp*>(&TApp::GetInstance()))
                if (TDBObjectFactory* Dest = App->DestDBObjectFactory())
                    Passwords.push_back(Dest->GetDBLogon().LogonOption().Password);
        }
    } catch (const std::exception&) {
    }
    try {
        const TSettingsStore Store;
        for (const TDBKind* Kind : DBKinds()) {
            auto Option = Kind->CreateLogonOption();
            for (const std::string& Name : GetSavedLogonNames(*Option, Store)) {
                // One unreadable saved logon skips only that logon's two passwords.
                try {
                    Option->LoadFromRegistry(Store, Name);
                    Passwords.push_back(Option->Password);
                    Passwords.push_back(Option->SSHOption.SSHPassword);
                } catch (const std::exception&) {
                    // a stored password that cannot be deciphered shows nothing readable
                }
            }
        }
    } catch (const std::exception&) {
    }
    return Passwords;
}

} // namespace quill::ui
