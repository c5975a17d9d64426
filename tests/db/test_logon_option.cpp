// Logon options: the INI, settings-store and command-line forms, and what they write into a
// connection.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "db/UDBConnection.h"
#include "db/UPasswordCipher.h"
#include "db/oracle/UOracleConnection.h"
#include "db/oracle/UOracleDBLogonOption.h"
#include "db/sqlite/USqliteConnection.h"
#include "db/sqlite/USqliteDBLogonOption.h"
#include "platform/UIniFile.h"
#include "platform/USettingsStore.h"
#include "tests/support/UTestSupport.h"

namespace quill {
namespace {

// Builds an Oracle option whose password contains "=", ";" and a double quote, with a non-default
// port. These exercise the quoting of the INI, settings-store and command-line forms.
TOracleDBLogonOption SampleOracle()
{
    TOracleDBLogonOption O;
    O.Username = "scott";
    O.Password = "ti=ger;\"x";
    O.SavePassword = true;
    O.Protocol = ProtocolTCP;
    O.Server = "dbhost";
    O.Port = "1522";
    O.Database = "ORCL";
    O.Mode = "SYSDBA";
    O.UseUnicode = "True";
    return O;
}

// Compares every top-level field. The SSH sub-options are checked separately where a test sets
// them.
void ExpectSameOracle(const TOracleDBLogonOption& A, const TOracleDBLogonOption& B)
{
    EXPECT_EQ(A.Username, B.Username);
    EXPECT_EQ(A.Password, B.Password);
    EXPECT_EQ(A.SavePassword, B.SavePassword);
    EXPECT_EQ(A.Protocol, B.Protocol);
    EXPECT_EQ(A.Server, B.Server);
    EXPECT_EQ(A.Port, B.Port);
    EXPECT_EQ(A.Database, B.Database);
    EXPECT_EQ(A.Mode, B.Mode);
    EXPECT_EQ(A.UseUnicode, B.UseUnicode);
    EXPECT_EQ(A.UseSSH, B.UseSSH);
}

TEST(LogonOptionIni, RoundTripKeysAndPrivateFile)
{
    test::TTempDir Dir;
    const std::string File = Dir.File("s.rif");
    TOracleDBLogonOption Saved = SampleOracle();
    Saved.SavePassword = false; // an INI section keeps the password whatever the flag
    // Saving writes every key of the section, DBType included, in the order checked below.
    Saved.SaveToIni(File, "TargetDB");

    TIniFile Ini(File);
    EXPECT_EQ(Ini.ReadSection("TargetDB"),
              (std::vector<std::string>{"SavePassword", "PasswordEncrypted", "Password", "UseUnicode", "UseSSH",
                                        "DBType", "Username", "Protocol", "Server", "Port", "Database", "Mode"}));
    // The password is stored enciphered. PasswordEncrypted=1 tells LoadFromIni to decipher it.
    EXPECT_EQ(Ini.ReadString("TargetDB", "Password", ""), EncryptPassword("ti=ger;\"x"));
    EXPECT_EQ(Ini.ReadString("TargetDB", "PasswordEncrypted", ""), "1");
    EXPECT_EQ(Ini.ReadString("TargetDB", "DBType", ""), "Oracle");
    struct stat St {};
    ASSERT_EQ(stat(File.c_str(), &St), 0);
    // The file is readable and writable by its owner only, since it holds the password.
    EXPECT_EQ(St.st_mode & 0777, 0600u);

    TOracleDBLogonOption Loaded;
    Loaded.LoadFromIni(File, "TargetDB");
    // Loading gives back every field, including the SavePassword flag that was stored as false.
    ExpectSameOracle(Loaded, Saved);
}

TEST(LogonOptionIni, DefaultsAndSshKeys)
{
    test::TTempDir Dir;
    const std::string File = Dir.Write("s.rif", "[TargetDB]\nUsername=u\nPassword=plain\nUseSSH=1\nSSHHost=gate\n"
                                                "SSHPasswordEncrypted=1\nSSHPassword=" +
                                                    EncryptPassword("ssh!") + "\n");
    TOracleDBLogonOption O;
    O.LoadFromIni(File, "TargetDB");
    // A section without Port reads the default "1521", and a missing SSHPort reads 22.
    EXPECT_EQ(O.Port, "1521");
    EXPECT_EQ(O.Password, "plain"); // not marked as enciphered
    EXPECT_TRUE(O.UseSSH);
    EXPECT_EQ(O.SSHOption.SSHHost, "gate");
    EXPECT_EQ(O.SSHOption.SSHPort, 22);
    // SSHPassword is deciphered because SSHPasswordEncrypted=1 marks it.
    EXPECT_EQ(O.SSHOption.SSHPassword, "ssh!");

    // A stored password that is no hex text cannot be read back.
    const std::string Bad = Dir.Write("bad.rif", "[TargetDB]\nPasswordEncrypted=1\nPassword=xyz!\n");
    // When PasswordEncrypted=1, a password that fails to decipher makes LoadFromIni throw
    // EQuillError.
    EXPECT_THROW(O.LoadFromIni(Bad, "TargetDB"), EQuillError);
}

TEST(LogonOptionRegistry, RoundTripSavedListAndLastUsed)
{
    test::TTempDir Dir;
    TSettingsStore Store(Dir.File("registry.ini"));
    TOracleDBLogonOption Saved = SampleOracle();
    Saved.UseSSH = true;
    Saved.SSHOption.SSHHost = "gate";
    Saved.SSHOption.SSHPort = 2222;
    Saved.SSHOption.SSHSavePassword = true;
    Saved.SSHOption.SSHPassword = "sshpw";
    EXPECT_EQ(Saved.GetRegistryKey(), "Software\\Parvane\\OracleList");
    // The logon name contains a backslash. In the store it becomes "//" (checked below), so it
    // does not split into nested keys.
    Saved.SaveToRegistry(Store, "scott@dom\\host");
    WriteLastLogonName(Saved, Store, "scott@dom\\host");
    // An extra LastTime subkey sits next to the saved logons. It must not be listed as one of
    // them.
    Store.CreateKey("Software\\Parvane\\OracleList\\LastTime");

    EXPECT_TRUE(Store.KeyExists("Software\\Parvane\\OracleList\\scott@dom//host"));
    // With SavePassword set, the store holds the enciphered password.
    EXPECT_EQ(Store.ReadString("Software\\Parvane\\OracleList\\scott@dom//host", "Password"),
              EncryptPassword(Saved.Password));
    // Saved names come back with their backslash restored, and LastTime is left out.
    EXPECT_EQ(GetSavedLogonNames(Saved, Store), std::vector<std::string>{"scott@dom\\host"});
    EXPECT_EQ(ReadLastLogonName(Saved, Store), "scott@dom\\host");

    TOracleDBLogonOption Loaded;
    Loaded.LoadFromRegistry(Store, "scott@dom\\host");
    ExpectSameOracle(Loaded, Saved);
    // The SSH fields are checked here because ExpectSameOracle does not compare them.
    EXPECT_EQ(Loaded.SSHOption.SSHPort, 2222);
    EXPECT_EQ(Loaded.SSHOption.SSHPassword, "sshpw");

    // Without the save flag no password reaches the store.
    Saved.SavePassword = false;
    Saved.SaveToRegistry(Store, "nosave");
    EXPECT_EQ(Store.ReadString("Software\\Parvane\\OracleList\\nosave", "Password"), "");
    Loaded.LoadFromRegistry(Store, "nosave");
    // Loading a logon saved without a password leaves Password empty.
    EXPECT_EQ(Loaded.Password, "");
    // A logon saved without UseUnicode reads "0".
    Store.DeleteValue("Software\\Parvane\\OracleList\\nosave", "UseUnicode");
    Loaded.LoadFromRegistry(Store, "nosave");
    // A logon entry without a UseUnicode value loads UseUnicode as "0".
    EXPECT_EQ(Loaded.UseUnicode, "0");
    // The "_$slash$_" form is also decoded to a backslash.
    EXPECT_EQ(TLogonOption::DecodeRegistryName("a_$slash$_b"), "a\\b");
}

TEST(LogonOptionCmd, PairsAndTextRoundTrip)
{
    // Each case adds Pairs in order and lists the fields expected afterwards, plus the server
    // text.
    struct TCase {
        std::vector<std::pair<std::string, std::string>> Pairs;
        const char* User;
        const char* Database;
        const char* Mode;
        const char* Unicode;
        const char* Protocol;
        const char* ServerText;
    } Cases[] = {
        {{{"ORACLE_USERNAME", " scott "},
          {"oracle_password", "pw"},
          {"oracle_database", "ORCL"},
          {"oracle_mode", "SYSDBA"},
          {"oracle_unicode", "TRUE"}},
         "scott",
         "ORCL",
         "sysdba",
         "true",
         ProtocolOCI,
         "ORCL"},
        {{{"username", "u"}, {"password", "p"}, {"database", "dbhost:1521:ORCL"}, {"mode", "Normal"}},
         "u",
         "dbhost:1521:ORCL",
         "Normal",
         "False",
         ProtocolTCP,
         "dbhost:1521:ORCL"},
        {{{"oracle_username", ""}, {"username", "fallback"}, {"unicode", "True"}},
         "fallback",
         "",
         "",
         "True",
         ProtocolOCI,
         ""},
    };
    for (const auto& C : Cases) {
        TNameValueList Params;
        // Case 1: key names match regardless of case, " scott " is trimmed, Mode and UseUnicode
        // are lowercased, and a bare alias gives the OCI protocol. Case 2: unprefixed keys work,
        // and a missing unicode pair gives "False". Case 3: an empty oracle_username falls back to
        // username.
        for (const auto& [N, V] : C.Pairs)
            Params.Add(N, V);
        TOracleDBLogonOption O;
        // The preset Server never appears in the server text: in all three cases that text comes
        // from the database value alone.
        O.Server = "ignored";
        O.LoadFromCmdParams(Params);
        EXPECT_EQ(O.Username, C.User);
        EXPECT_EQ(O.Database, C.Database);
        EXPECT_EQ(O.Mode, C.Mode);
        EXPECT_EQ(O.UseUnicode, C.Unicode);
        EXPECT_EQ(O.Protocol, C.Protocol);
        EXPECT_EQ(O.GetServerText(), C.ServerText) << C.Database;
    }
    TOracleDBLogonOption O = SampleOracle();
    // Each pair has a leading space and a quoted value. The password appears exactly as stored,
    // its quote included. With TCP, the database is written as server:port:database, which gives
    // "dbhost:1522:ORCL".
    EXPECT_EQ(O.GetCmdParamsText(), " oracle_username=\"scott\" oracle_password=\"ti=ger;\"x\" "
                                    "oracle_database=\"dbhost:1522:ORCL\" oracle_mode=\"SYSDBA\" "
                                    "oracle_unicode=\"True\"");
}

TEST(LogonOptionConnection, OracleSettingsWrittenAndReadBack)
{
    // Each case gives the option fields, then the server text, ConnectMode, CharLength and Direct
    // flag expected on the connection.
    struct TCase {
        const char* Protocol;
        const char* Server;
        const char* Database;
        const char* Mode;
        const char* UseUnicode;
        const char* ServerText;
        const char* ConnectMode;
        const char* CharLength;
        bool Direct;
    } Cases[] = {
        {ProtocolOCI, "", "ORCL", "Normal", "True", "ORCL", "cmNormal", "1", false},
        {ProtocolTCP, "dbhost", "ORCL", "sysdba", "false", "dbhost:1521:ORCL", "cmSysDBA", "0", true},
        // Two colons make the whole server text, whatever the protocol says.
        {ProtocolOCI, "other", "h:1:S", "SYSOPER", "TRUE", "h:1:S", "cmSysOper", "1", true},
        // No host to go to: the alias goes through the client instead of "::ORCL".
        {ProtocolTCP, "", "ORCL", "", "True", "ORCL", "cmNormal", "1", false},
    };
    for (const auto& C : Cases) {
        TOracleDBLogonOption O;
        O.Username = "scott";
        O.Password = "pw";
        O.Protocol = C.Protocol;
        O.Server = C.Server;
        O.Database = C.Database;
        O.Mode = C.Mode;
        O.UseUnicode = C.UseUnicode;
        TOracleConnection Conn;
        // Case 1: an OCI alias stays "ORCL", Normal gives cmNormal, "True" gives CharLength "1",
        // and Direct stays off. Case 2: TCP with a host gives "dbhost:1521:ORCL" with the default
        // port, a lower-case "sysdba" gives cmSysDBA, and "false" gives "0".
        O.WriteToConnection(Conn);
        EXPECT_EQ(Conn.Server(), C.ServerText);
        EXPECT_EQ(Conn.Username(), "scott");
        EXPECT_EQ(Conn.SpecificOptions().Value("ConnectMode"), C.ConnectMode);
        EXPECT_EQ(Conn.SpecificOptions().Value("CharLength"), C.CharLength);
        // Direct is on exactly in the cases whose server text is host:port:SID.
        EXPECT_EQ(Conn.SpecificOptions().Value("Direct") == "True", C.Direct) << C.ServerText;
        // The connection name is the user name, "@" and the server text.
        EXPECT_EQ(O.GetConnectionName(Conn), std::string("scott@") + C.ServerText);
    }

    TOracleConnection Conn;
    Conn.SetUsername("u");
    Conn.SetServer("dbhost:1522:XE");
    Conn.SpecificOptions().SetValue("ConnectMode", "cmSysOper");
    TOracleDBLogonOption O;
    // Reading back splits host:port:SID into TCP, server, port and database, and turns cmSysOper
    // into "sysoper".
    O.ReadFromConnection(Conn);
    EXPECT_EQ(O.Protocol, ProtocolTCP);
    EXPECT_EQ(O.Server, "dbhost");
    EXPECT_EQ(O.Port, "1522");
    EXPECT_EQ(O.Database, "XE");
    EXPECT_EQ(O.Mode, "sysoper");
    Conn.SetServer("ORCL");
    // A plain alias reads back as OCI, with the alias as the database.
    O.ReadFromConnection(Conn);
    EXPECT_EQ(O.Protocol, ProtocolOCI);
    EXPECT_EQ(O.Database, "ORCL");
}

TEST(LogonOptionValidate, MessagesAndDescription)
{
    TOracleDBLogonOption O;
    // The steps act on the same option one after another. Each message is the one for the first
    // field still missing, and an empty message means Validate succeeds.
    const std::pair<std::function<void()>, const char*> Steps[] = {
        {[&] {}, "Please enter Username."},
        {[&] { O.Username = "u"; }, "Please enter Password."},
        {[&] { O.Password = "p"; }, "Please choose Access file."},
        {[&] { O.Database = "ORCL"; }, ""},
    };
    for (const auto& [Change, Message] : Steps) {
        Change();
        // Validate returns true exactly when it leaves ErrorMessage empty.
        EXPECT_EQ(O.Validate(), std::string(Message).empty());
        EXPECT_EQ(O.ErrorMessage, Message);
    }
    O.UseSSH = true;
    // A set UseSSH is printed as -1.
    EXPECT_EQ(O.GetDescription(), "DBType: Oracle, UseSSH: -1, UseUnicode: True");
    EXPECT_EQ(O.GetTypeName(), "Oracle");
}

TEST(LogonOptionSqlite, FileLogonForms)
{
    test::TTempDir Dir;
    TSqliteDBLogonOption O;
    // An option without a database fails validation.
    EXPECT_FALSE(O.Validate());
    TNameValueList Params;
    Params.Add("database", " " + Dir.File("d.db") + " ");
    // The database value is trimmed of the blanks around it, as the later checks show.
    O.LoadFromCmdParams(Params);
    EXPECT_TRUE(O.Validate());
    // The Sqlite command text names its dbtype as well as the database.
    EXPECT_EQ(O.GetCmdParamsText(), " dbtype=\"Sqlite\" database=\"" + Dir.File("d.db") + "\"");
    EXPECT_EQ(O.GetRegistryKey(), "Software\\Parvane\\SqliteList");
    O.SaveToIni(Dir.File("s.rif"), "TargetDB");
    TSqliteDBLogonOption Loaded;
    Loaded.LoadFromIni(Dir.File("s.rif"), "TargetDB");
    EXPECT_EQ(Loaded.Database, Dir.File("d.db"));
    TSqliteConnection Conn;
    Loaded.WriteToConnection(Conn);
    EXPECT_EQ(Conn.Database(), Dir.File("d.db"));
    // For Sqlite both the connection's database and the connection name are the file path.
    EXPECT_EQ(Loaded.GetConnectionName(Conn), Dir.File("d.db"));
}

} // namespace
} // namespace quill
