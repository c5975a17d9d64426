/*
 * Exercises the settings store, which keeps backslash-separated keys and their named values in one
 * INI file under the home's config folder. Each test makes a temporary home before the store, and
 * the first test expects the store's file inside that home. Key paths and value names match
 * without regard to case, values keep their exact text and write order, and deleting a key removes
 * its whole subtree.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/USettingsStore.h"
#include "tests/support/UTestSupport.h"

using namespace quill;
using quill::test::TTempHome;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(SettingsStoreTest, LivesInTheConfigHome)
{
    TTempHome Home;
    TSettingsStore Store;
    EXPECT_EQ(Store.FileName(), Home.Path() + "/.config/Parvane/registry.ini");
    EXPECT_FALSE(Store.KeyExists("Software\\Parvane\\Quillmore"));
    // Nothing has been written yet, so the read falls back to the given default.
    EXPECT_EQ(Store.ReadString("Software\\Parvane\\Quillmore", "NotShowLaunch", "dflt"), "dflt");

    Store.WriteString("Software\\Parvane\\Quillmore", "NotShowLaunch", "0");
    // Another store object (another process) sees the change.
    EXPECT_EQ(TSettingsStore().ReadString("software\\parvane\\QUILLMORE", "notshowlaunch"), "0");
    // The store holds enciphered passwords: only its owner reads it.
    struct stat St;
    ASSERT_EQ(stat(Store.FileName().c_str(), &St), 0);
    // 077 keeps only the group and other permission bits: a mode of 0600 gives 0 and passes, while
    // 0644 gives 044 and fails.
    EXPECT_EQ(St.st_mode & 077, 0u);
}

TEST(SettingsStoreTest, ValuesAndTypes)
{
    TTempHome Home;
    TSettingsStore Store;
    const std::string Key = "Software\\Parvane\\OracleList\\scott@orcl";
    // Leading and trailing blanks must come back exactly as written.
    Store.WriteString(Key, "Server", "  host  ");
    Store.WriteInteger(Key, "SSHPort", 22);
    Store.WriteBool(Key, "Save Password", true);
    // An empty value still counts as an existing value.
    Store.WriteString(Key, "Password", "");
    EXPECT_EQ(Store.ReadString(Key, "Server"), "  host  ");
    EXPECT_EQ(Store.ReadInteger(Key, "SSHPort"), 22);
    EXPECT_TRUE(Store.ReadBool(Key, "Save Password"));
    EXPECT_TRUE(Store.ValueExists(Key, "Password"));
    // Names come back in the order they were written, not sorted.
    EXPECT_THAT(Store.GetValueNames(Key), ElementsAre("Server", "SSHPort", "Save Password", "Password"));
    // The lowercase name still deletes "Server".
    Store.DeleteValue(Key, "server");
    EXPECT_FALSE(Store.ValueExists(Key, "Server"));
    EXPECT_THAT(Store.GetValueNames(Key), ElementsAre("SSHPort", "Save Password", "Password"));
}

TEST(SettingsStoreTest, SubkeysAndDeletingASubtree)
{
    TTempHome Home;
    TSettingsStore Store;
    Store.WriteString("Software\\Parvane\\OracleList", "LastServer", "b");
    Store.WriteString("Software\\Parvane\\OracleList\\a", "Server", "1");
    Store.WriteString("Software\\Parvane\\OracleList\\b\\Deeper", "x", "1"); // b exists only through its subkey
    Store.WriteString("Software\\Parvane\\OracleList\\B", "Server", "2");
    Store.CreateKey("Software\\Parvane\\OracleListing"); // shares the prefix, is no subkey
    Store.WriteString("Software\\Parvane\\Quillmore\\1To1SessionList", "1", "/s.rif");

    // "B" matches the existing subkey "b", so it adds no third name, and the spelling written
    // first is the one listed.
    EXPECT_THAT(Store.GetKeyNames("Software\\Parvane\\OracleList"), ElementsAre("a", "b"));
    // Leading and trailing backslashes and the case of the path do not change which key is read.
    EXPECT_THAT(Store.GetKeyNames("\\software\\parvane\\"), ElementsAre("OracleList", "OracleListing", "Quillmore"));
    EXPECT_THAT(Store.GetKeyNames("Software\\Parvane\\OracleList\\a"), IsEmpty());
    EXPECT_TRUE(Store.KeyExists("Software\\Parvane\\OracleList\\b"));
    EXPECT_TRUE(Store.KeyExists("Software\\Parvane\\OracleListing"));
    // A prefix shared by key names is not itself a key.
    EXPECT_FALSE(Store.KeyExists("Software\\Parvane\\Oracle"));

    // Removes OracleList with all its subkeys, but leaves OracleListing, which only shares the
    // prefix, and the other subtrees.
    Store.DeleteKey("software\\parvane\\oraclelist");
    EXPECT_FALSE(Store.KeyExists("Software\\Parvane\\OracleList"));
    EXPECT_FALSE(Store.KeyExists("Software\\Parvane\\OracleList\\b\\Deeper"));
    EXPECT_THAT(Store.GetKeyNames("Software\\Parvane"), ElementsAre("OracleListing", "Quillmore"));
    EXPECT_EQ(Store.ReadString("Software\\Parvane\\Quillmore\\1To1SessionList", "1"), "/s.rif");
}
