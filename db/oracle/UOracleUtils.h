#pragma once
// The local Oracle client: its home and TNS folder from the environment (ORACLE_HOME,
// TNS_ADMIN) and the net service names (aliases) of its tnsnames.ora. IsSqlLoaderInstalled is
// declared with the Oracle helper (UOracleDBHelper.h).
#include <string>
#include <vector>

#include "db/oracle/UOracleDBHelper.h"

namespace quill {

// The environment variable Name, or "".
std::string GetOracleHomeValue(const std::string& Name);
std::string GetOracleHome();
std::string GetTnsAdmin();

// The tnsnames.ora the client reads: $TNS_ADMIN/tnsnames.ora when it exists, else
// $ORACLE_HOME/network/admin/tnsnames.ora when there is a home; "" when neither.
std::string GetTnsNamesFile();

// The aliases defined by a tnsnames.ora text, in file order. Lines starting with "#" are
// comments; an alias is what stands before an "=" outside parentheses, with a ".WORLD" domain
// dropped ("ORCL.WORLD" -> "ORCL", "ORCL.SALES" stays); "A, B = (...)" defines two.
std::vector<std::string> ParseTnsNames(const std::string& Text);

// Replaces List with the aliases of GetTnsNamesFile(); leaves List unchanged when there is no
// file. An error while reading leaves what was found so far.
void GetOCIAliases(std::vector<std::string>& List);

} // namespace quill
