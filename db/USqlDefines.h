#pragma once
// The substitution variables of the SQL window, as SQL*Plus users write them:
// - a line "DEFINE name = value [name2=value2 ...]" defines variables; a value may be enclosed in
//   double quotes to hold blanks. DEFINE lines are commands of the window, never statements;
// - "&&name" is replaced by the value of a defined variable (names compared without regard to
//   case); a reference to a name that is not defined stays as written;
// - "&name" (a single "&") is a macro whose value the window asks the user for, once per name
//   and run (see FindSqlMacros in USqlScript.h).
#include <functional>
#include <string>
#include <vector>

#include "platform/UNameValueList.h"

namespace quill {

class TDefinedValuesParser {
public:
    // Collects the DEFINE lines of Script into the defined values (emptied first) and returns
    // Script with those lines blanked, so that line numbers of the other statements stay.
    std::string CollectDefines(const std::string& Script);
    // Every "&&name" whose name is defined replaced by its value. Whole names only: with "tab"
    // defined, "&&table" is a reference to "table".
    std::string ReplaceDefinedValues(const std::string& Script) const;
    const TNameValueList& DefinedValues() const { return FDefinedValues; }

private:
    TNameValueList FDefinedValues;
};

// Whether a line is a DEFINE command (its first word is DEFINE, in any case).
bool IsDefineLine(const std::string& Line);

// The words of a command line: separated by characters with codes 1 to 32; a part in double
// quotes may hold blanks and loses its quotes ("" inside stands for one quote).
std::vector<std::string> SplitCommandWords(const std::string& Line);

// The distinct macro names of the statements of Script (first spelling kept), in text order,
// compared without regard to case.
std::vector<std::string> CollectSqlMacroNames(const std::string& Script);

// Text with every macro "&name" replaced by its value from Values (by name without regard to
// case); a macro without a value becomes an empty text, as an unanswered question gives.
std::string ReplaceSqlMacros(const std::string& Text, const TNameValueList& Values);

} // namespace quill
