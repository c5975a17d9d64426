#pragma once
// The Oracle dialect: double-quoted names, ":name" parameters, TO_DATE / TO_TIMESTAMP /
// TO_TIMESTAMP_TZ conversions, MERGE ... USING dual for upserts, ROWNUM limits.
#include "db/UDBHelper.h"

namespace quill {

class TOracleDBHelper : public TDBHelper {
public:
    std::string QuoteName(const std::string& Name) const override;
    // MERGE INTO t USING dual ON (key=value) WHEN MATCHED ... WHEN NOT MATCHED ...; with only
    // the key column there is nothing to update and the WHEN MATCHED branch is left out.
    void GetMergeSQL(const std::string& Schema, const std::string& Table, std::string& SQL,
                     const std::vector<std::string>& Values, const std::vector<std::string>& FieldNames,
                     const std::string& KeyField) const override;
    std::string GetCurrentDateFunction() const override { return "sysdate"; }
    bool NeedStringToDateFunction() const override { return true; }
    std::string GetStringToDateFunction(TFieldType FieldType) const override;
    std::string GetTestSQL() const override { return "select sysdate from dual"; }
    // SQL*Plus would take "&name" in a text for a substitution variable.
    std::string GetScriptPrologue() const override { return "SET DEFINE OFF\n"; }
    // "select * from T" -> "select * from T where ROWNUM <= n"; a statement that already holds
    // "where" is wrapped as a subquery, since appending to its condition could change its meaning.
    std::string AddRowLimit(const std::string& SQL, int Count) const override;
    std::string GetDateToCharExpr(const std::string& Field, const std::string& Format) const override;
    std::string GetNumberToCharExpr(const std::string& Field, const std::string& Format) const override;
    // SQL*Loader is installed in the Oracle home and the connection goes through the client.
    bool IsLoaderUsable(const TNameValueList& ConnectionOptions) const override;
    // PIVOT and UNPIVOT queries cannot be wrapped in a count.
    bool CanCountRecords(const std::string& SQL) const override;
    bool SupportsReturning() const override { return true; }
    bool SupportsSequences() const override { return true; }
    std::string ClassName() const override { return "TOracleDBHelper"; }
};

// Whether $ORACLE_HOME/bin/sqlldr exists.
bool IsSqlLoaderInstalled();

} // namespace quill
