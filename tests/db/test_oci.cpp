// The Oracle kind without a server or client: connect strings, session modes, field types, the
// message for a missing client library, and the client's tnsnames.ora aliases.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "db/oracle/UOciLib.h"
#include "db/oracle/UOracleConnection.h"
#include "db/oracle/UOracleUtils.h"
#include "platform/UQuillError.h"
#include "tests/support/UTestSupport.h"

namespace quill {
namespace {

// Sets an environment variable for the life of the object, then restores it.
class TEnvVar {
public:
    // Value nullopt unsets the variable.
    TEnvVar(const char* Name, const std::optional<std::string>& Value) : FName(Name)
    {
        // Copies the old value, if any, before setenv runs, because setenv may overwrite the
        // storage that getenv points into.
        if (const char* Old = std::getenv(Name))
            FOld = Old;
        if (Value)
            setenv(Name, Value->c_str(), 1);
        else
            unsetenv(Name);
    }
    ~TEnvVar()
    {
        // An empty FOld means the variable was unset before, so it is unset again.
        if (FOld)
            setenv(FName, FOld->c_str(), 1);
        else
            unsetenv(FName);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* FName;
    std::optional<std::string> FOld;
};

TEST(OracleConnectString, DescriptorFromHostPortSidAliasUnchanged)
{
    // host:port:SID becomes a TCP descriptor.
    EXPECT_EQ(OracleConnectString("dbhost:1521:ORCL"),
              "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=dbhost)(PORT=1521))(CONNECT_DATA=(SID=ORCL)))");
    // Blanks around each part are trimmed.
    EXPECT_EQ(OracleConnectString(" 10.0.0.5 : 1522 : T1 "),
              "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=10.0.0.5)(PORT=1522))(CONNECT_DATA=(SID=T1)))");
    // Text without the two-colon form passes through unchanged as an alias or net name.
    EXPECT_EQ(OracleConnectString("ORCL"), "ORCL");
    EXPECT_EQ(OracleConnectString("sales.example.com"), "sales.example.com");
    // A part that would change the descriptor, or one that is missing, is refused.
    for (const char* Bad : {"::ORCL", "h:port:S", "h:1521:", "h:1521:S)(X=Y", "h(x):1521:S"})
        EXPECT_THROW(OracleConnectString(Bad), EQuillError) << Bad;
}

TEST(OracleSessionMode, ConnectModeOption)
{
    // The mode names match regardless of case. cmNormal and an empty text both give the default
    // mode.
    EXPECT_EQ(OracleSessionMode("cmSysDBA"), oci::OCI_SYSDBA);
    EXPECT_EQ(OracleSessionMode("cmsysoper"), oci::OCI_SYSOPER);
    EXPECT_EQ(OracleSessionMode("cmNormal"), oci::OCI_DEFAULT);
    EXPECT_EQ(OracleSessionMode(""), oci::OCI_DEFAULT);
}

// Maps an OCI type and its described precision and scale to a field type.
TEST(OracleFieldTypes, DescribedTypes)
{
    struct TCase {
        oci::ub2 Type;
        int Precision, Scale;
        TFieldType Expected;
    } Cases[] = {
        {oci::SQLT_NUM, 9, 0, ftInteger},
        {oci::SQLT_NUM, 18, 0, ftLargeint},
        {oci::SQLT_NUM, 0, -127, ftFloat},
        {oci::SQLT_NUM, 10, 2, ftFloat},
        {oci::SQLT_NUM, 38, 10, ftFMTBcd},
        {oci::SQLT_CHR, 0, 0, ftString},
        {oci::SQLT_DAT, 0, 0, ftDateTime},
        {oci::SQLT_TIMESTAMP, 0, 6, ftTimeStamp},
        {oci::SQLT_TIMESTAMP_TZ, 0, 6, ftTimeStampOffset},
        {oci::SQLT_CLOB, 0, 0, ftOraClob},
        {oci::SQLT_BLOB, 0, 0, ftOraBlob},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(OracleFieldType(C.Type, C.Precision, C.Scale), C.Expected) << C.Type << " " << C.Precision;
    EXPECT_EQ(OracleTypeName(oci::SQLT_CHR), "VARCHAR2");
}

TEST(OracleClient, MissingLibraryNamesInstantClientAndLoaderText)
{
    // When the client library can be loaded here the missing-library path cannot be reached, so
    // the test is skipped.
    if (void* Lib = dlopen("libclntsh.so", RTLD_NOW)) {
        dlclose(Lib);
        GTEST_SKIP() << "an Oracle client is installed here";
    }
    test::TTempDir Home;
    // ORACLE_HOME points at an empty folder, so looking for the library under $ORACLE_HOME/lib
    // fails as well.
    TEnvVar OracleHome("ORACLE_HOME", Home.Path());
    TOracleConnection Conn;
    Conn.SetServer("ORCL");
    Conn.SetUsername("scott");
    try {
        Conn.Open();
        FAIL() << "opened without a client";
    } catch (const EQuillError& E) {
        const std::string Message = E.what();
        EXPECT_NE(Message.find("Oracle Instant Client"), std::string::npos) << Message;
        EXPECT_NE(Message.find("LD_LIBRARY_PATH"), std::string::npos) << Message;
        // dlerror's own words are kept, for every name tried.
        EXPECT_NE(Message.find("libclntsh.so: cannot open shared object file"), std::string::npos) << Message;
        // Each library name tried appears followed by ": " and its loader error.
        for (const auto& Name : oci::OciLibraryNames())
            EXPECT_NE(Message.find(Name + ": "), std::string::npos) << Name << " in " << Message;
        // The path under ORACLE_HOME's lib folder is among the attempts.
        EXPECT_NE(Message.find(Home.Path() + "/lib/libclntsh.so"), std::string::npos) << Message;
    }
    // A failed Open leaves the connection closed, and running SQL on it throws.
    EXPECT_FALSE(Conn.Connected());
    EXPECT_THROW(Conn.ExecSQL("select 1 from dual"), EQuillError);
    // A malformed server text is reported as such, before any library is needed.
    Conn.SetServer("dbhost:1521:");
    try {
        Conn.Open();
        FAIL();
    } catch (const EQuillError& E) {
        // The malformed server text is reported by its expected form, not by a library error.
        EXPECT_NE(std::string(E.what()).find("host:port:SID"), std::string::npos) << E.what();
    }
}

TEST(OracleClient, LoadMessageNamesEachLibraryOnce)
{
    // The message lists each attempt as "name: error", joined by "; " after "tried:", then says
    // how to install the client.
    EXPECT_EQ(oci::OciLoadErrorMessage({{"libclntsh.so", "libclntsh.so: cannot open shared object file"},
                                        {"/opt/ic/lib/libclntsh.so", "wrong ELF class: ELFCLASS32"}}),
              "Can not load the Oracle client library; tried: libclntsh.so: cannot open shared object file; "
              "/opt/ic/lib/libclntsh.so: wrong ELF class: ELFCLASS32. Oracle access needs Oracle Instant Client: "
              "install it and add its folder to LD_LIBRARY_PATH.");
}

// A failed call is named before Oracle's text; a status without a record in the handle still
// names the call.
TEST(OracleClient, FailedCallIsNamedBeforeOraclesText)
{
    // ErrorGet is replaced so that no client is needed. It gives one record, code 942 with
    // Oracle's text, and OCI_NO_DATA for any later record.
    oci::TOciApi Api;
    Api.ErrorGet = [](void*, oci::ub4 Record, oci::OraText*, oci::sb4* Code, oci::OraText* Buffer, oci::ub4 Size,
                      oci::ub4) -> oci::sword {
        if (Record > 1)
            return oci::OCI_NO_DATA;
        *Code = 942;
        // The trailing newline written here is missing from the expected message, so OciCheck
        // drops it.
        std::snprintf(reinterpret_cast<char*>(Buffer), Size, "ORA-00942: table or view does not exist\n");
        return oci::OCI_SUCCESS;
    };
    // The error handle only has to be a non-null pointer; the stub never reads it.
    int Handle = 0;
    auto* Err = reinterpret_cast<oci::OCIError*>(&Handle);
    struct TCase {
        oci::sword Status;
        const char* Call;
        const char* Expected;
    } Cases[] = {
        {oci::OCI_ERROR, "OCIStmtExecute", "OCIStmtExecute: ORA-00942: table or view does not exist"},
        {oci::OCI_INVALID_HANDLE, "OCIStmtFetch2", "OCIStmtFetch2: OCI: invalid handle"},
        {oci::OCI_SUCCESS, "OCIStmtExecute", nullptr},
        {oci::OCI_SUCCESS_WITH_INFO, "OCIStmtExecute", nullptr},
    };
    for (const auto& C : Cases) {
        try {
            oci::OciCheck(Api, Err, C.Status, C.Call);
            EXPECT_EQ(C.Expected, nullptr) << C.Status;
        } catch (const EQuillError& E) {
            // ASSERT stops the loop at a case that threw when it should not have, before the
            // message is compared.
            ASSERT_NE(C.Expected, nullptr) << E.what();
            EXPECT_EQ(std::string(E.what()), C.Expected);
        }
    }
}

TEST(OracleClient, AliasesOfTnsNames)
{
    // Only the top-level names are returned, in file order; entries nested inside parentheses are
    // not.
    EXPECT_EQ(ParseTnsNames(test::ReadFileBytes(test::DataFile("db/tnsnames.ora"))),
              (std::vector<std::string>{"ORCL", "ORCL.SALES", "test-db", "TEST2"}));
    EXPECT_EQ(ParseTnsNames("A.world=(x=(y=z))\nB = (DESCRIPTION=(A=1))"), (std::vector<std::string>{"A", "B"}));

    test::TTempDir Dir;
    Dir.Write("tnsnames.ora", test::ReadFileBytes(test::DataFile("db/tnsnames.ora")));
    TEnvVar TnsAdmin("TNS_ADMIN", Dir.Path());
    // With TNS_ADMIN set to a folder holding tnsnames.ora, that file is the one used.
    EXPECT_EQ(GetTnsNamesFile(), Dir.File("tnsnames.ora"));
    std::vector<std::string> List = {"stale"};
    // When the file is found, the list is replaced: "stale" is gone and only the four aliases
    // remain.
    GetOCIAliases(List);
    EXPECT_EQ(List.size(), 4u);
    EXPECT_EQ(List.front(), "ORCL");
}

TEST(OracleClient, HomeLookupAndNoConfiguration)
{
    test::TTempDir Home;
    // TNS_ADMIN points at a folder that does not exist, so the lookup falls back to ORACLE_HOME.
    TEnvVar TnsAdmin("TNS_ADMIN", Home.File("nowhere"));
    {
        TEnvVar OracleHome("ORACLE_HOME", Home.Path());
        EXPECT_EQ(GetOracleHome(), Home.Path());
        EXPECT_EQ(GetTnsNamesFile(), Home.Path() + "/network/admin/tnsnames.ora");
        // An empty Oracle home has no SQL*Loader.
        EXPECT_FALSE(IsSqlLoaderInstalled());
    }
    TEnvVar NoHome("ORACLE_HOME", std::nullopt);
    std::vector<std::string> List = {"kept"};
    // With no home and no usable TNS_ADMIN there is no file, and the list is left as it was.
    GetOCIAliases(List);
    EXPECT_EQ(List, std::vector<std::string>{"kept"});
}

} // namespace
} // namespace quill
