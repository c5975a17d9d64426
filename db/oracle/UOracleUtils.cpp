/*
 * Finds the local Oracle client's tnsnames.ora through the ORACLE_HOME and TNS_ADMIN environment
 * variables and lists the aliases it defines. GetOCIAliases reads the file chosen by
 * GetTnsNamesFile in one piece and passes its text to ParseTnsNames. ParseTnsNames is a
 * single-pass scanner that tracks parenthesis depth, so only names at depth 0 become aliases.
 */
#include "db/oracle/UOracleUtils.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "logging/ULog.h"
#include "platform/UStrings.h"

namespace quill {

namespace {

bool FileExists(const std::filesystem::path& Path)
{
    std::error_code Ec;
    // The error_code overload keeps a missing or unreadable folder from throwing; any such error
    // reads as no file.
    return std::filesystem::is_regular_file(Path, Ec);
}

bool IsWordChar(char C)
{
    // Bytes from 0x80 up count as name characters, so UTF-8 letters in an alias are kept whole.
    return std::isalnum(static_cast<unsigned char>(C)) || C == '_' || C == '$' || C == '#' ||
           static_cast<unsigned char>(C) >= 0x80;
}

} // namespace

std::string GetOracleHomeValue(const std::string& Name)
{
    const char* Value = std::getenv(Name.c_str());
    return Value != nullptr ? Trim(Value) : std::string();
}

std::string GetOracleHome()
{
    return GetOracleHomeValue("ORACLE_HOME");
}

std::string GetTnsAdmin()
{
    return GetOracleHomeValue("TNS_ADMIN");
}

std::string GetTnsNamesFile()
{
    const std::string TnsAdmin = GetTnsAdmin();
    // Only the TNS_ADMIN candidate is checked for existence; the ORACLE_HOME path below is
    // returned without checking that the file is there.
    if (!TnsAdmin.empty() && FileExists(std::filesystem::path(TnsAdmin) / "tnsnames.ora"))
        return (std::filesystem::path(TnsAdmin) / "tnsnames.ora").string();
    const std::string Home = GetOracleHome();
    if (!Home.empty())
        return (std::filesystem::path(Home) / "network" / "admin" / "tnsnames.ora").string();
    return std::string();
}

std::vector<std::string> ParseTnsNames(const std::string& Text)
{
    std::vector<std::string> Aliases;
    std::string Alias;
    int Depth = 0;
    bool AfterDot = false;
    std::istringstream Lines(Text);
    std::string Line;
    while (std::getline(Lines, Line)) {
        // Whole-line comments are skipped before scanning, so their words never reach Alias.
        if (StartsText("#", Trim(Line)))
            continue;
        std::size_t i = 0;
        while (i < Line.size()) {
            const char C = Line[i];
            if (C == '#')
                break; // a comment to the end of the line
            if (IsWordChar(C)) {
                std::size_t j = i;
                while (j < Line.size() && IsWordChar(Line[j]))
                    ++j;
                const std::string Part = Line.substr(i, j - i);
                // Words inside parentheses (the descriptor's keys and values) are skipped but
                // still advance i; only depth-0 words join the alias.
                if (Depth == 0) {
                    if (AfterDot) {
                        if (!SameText(Part, "WORLD"))
                            Alias += "." + Part;
                    } else {
                        Alias += Part;
                    }
                    AfterDot = false;
                }
                i = j;
                continue;
            }
            if (Depth == 0) {
                if (C == '.')
                    AfterDot = true;
                else if (C == '-')
                    Alias += '-';
                else if (C == '=' || C == ',') {
                    // An "=" or "," closes the alias being built; an empty one, as after a closing
                    // parenthesis, is not pushed.
                    if (!Alias.empty())
                        Aliases.push_back(Alias);
                    Alias.clear();
                    AfterDot = false;
                }
            }
            if (C == '(')
                ++Depth;
            else if (C == ')' && Depth > 0)
                --Depth;
            ++i;
        }
    }
    return Aliases;
}

void GetOCIAliases(std::vector<std::string>& List)
{
    const std::string FileName = GetTnsNamesFile();
    if (FileName.empty())
        return;
    // List is cleared before the open, so a file that is named but cannot be opened leaves List
    // empty rather than unchanged.
    List.clear();
    try {
        std::ifstream In(FileName, std::ios::binary);
        if (!In)
            return;
        std::ostringstream Buffer;
        Buffer << In.rdbuf();
        List = ParseTnsNames(Buffer.str());
    } catch (const std::exception& E) {
        TLog::Logger().Debug("GetOCIAliases: " + std::string(E.what()));
    }
}

} // namespace quill
