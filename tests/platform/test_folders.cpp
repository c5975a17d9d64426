/*
 * Tests how user folders are worked out from the home folder and the XDG variables. Each test runs
 * under a TTempHome whose Path is what GetHomeFolder is expected to return, so defaults can be
 * compared under it. The documents folder comes from the XDG_DOCUMENTS_DIR variable first, then
 * from user-dirs.dirs, then from the default. The app data folder is created on demand.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/UFolders.h"
#include "platform/UQuillError.h"
#include "tests/support/UTestSupport.h"

using namespace quill;
using quill::test::TTempHome;

namespace fs = std::filesystem;

TEST(FoldersTest, XdgVariablesDecide)
{
    TTempHome Home;
    // With no XDG variables set, the defaults are ~/.local/share and ~/.config.
    EXPECT_EQ(GetHomeFolder(), Home.Path());
    EXPECT_EQ(GetUserDataHome(), Home.Path() + "/.local/share");
    EXPECT_EQ(GetUserConfigHome(), Home.Path() + "/.config");

    setenv("XDG_DATA_HOME", (Home.Path() + "/data/").c_str(), 1);
    // A trailing slash is dropped: "<home>/data/" gives "<home>/data".
    EXPECT_EQ(GetUserDataHome(), Home.Path() + "/data");
    // Empty or relative values are ignored, as the XDG rules require.
    setenv("XDG_DATA_HOME", "relative/data", 1);
    // The empty config value falls back to ~/.config, just as the relative data value falls back.
    setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(GetUserDataHome(), Home.Path() + "/.local/share");
    EXPECT_EQ(GetUserConfigHome(), Home.Path() + "/.config");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(GetUserDataHome(), Home.Path() + "/.local/share");
}

TEST(FoldersTest, DocumentsFolder)
{
    TTempHome Home;
    EXPECT_EQ(GetDocumentsFolder(), Home.Path() + "/Documents");

    fs::create_directories(Home.Path() + "/.config");
    // $HOME in user-dirs.dirs is replaced by the home folder, and the surrounding quotes are
    // removed.
    quill::test::WriteFileBytes(Home.Path() + "/.config/user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                                                         "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                                         "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(GetDocumentsFolder(), Home.Path() + "/Dokumente");

    setenv("XDG_DOCUMENTS_DIR", "/srv/docs", 1);
    // The environment variable wins over the file.
    EXPECT_EQ(GetDocumentsFolder(), "/srv/docs");
}

TEST(FoldersTest, AppDataFolderIsCreated)
{
    TTempHome Home;
    std::string Folder = GetAppDataFolder("Quillmore");
    // Created under the data home, with a trailing slash, so callers can append file names
    // directly, as with config.ini below.
    EXPECT_EQ(Folder, Home.Path() + "/.local/share/Quillmore/");
    EXPECT_TRUE(fs::is_directory(Folder));
    EXPECT_EQ(GetAppDataFolder("Quillmore"), Folder); // an existing folder is fine
    EXPECT_EQ(GetConfigIniPath(), Folder + "config.ini");
}

TEST(FoldersTest, AppDataFolderThatCannotBeCreated)
{
    TTempHome Home;
    // The data home is a regular file, so nothing can be created below it.
    std::string Blocker = Home.Path() + "/blocker";
    quill::test::WriteFileBytes(Blocker, "x");
    setenv("XDG_DATA_HOME", Blocker.c_str(), 1);
    try {
        GetAppDataFolder("Quillmore");
        FAIL() << "no error";
    } catch (const EQuillError& E) {
        // The error message quotes the full path of the folder that could not be made.
        EXPECT_EQ(std::string(E.what()), "Cannot create \"" + Blocker + "/Quillmore\"");
    }
    // A regular file where the folder itself should be is no folder either.
    setenv("XDG_DATA_HOME", Home.Path().c_str(), 1);
    // The data home is now the temporary home, where "blocker" is a regular file, so the app
    // folder name itself is taken.
    EXPECT_THROW(GetAppDataFolder("blocker"), EQuillError);
}
