// The layers include only themselves and the layers below them, and a database kind's folder is
// included only from inside it: every `#include "..."` of the sources is read and each one that
// breaks the order is named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/UTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Innermost first; app/main.cpp sits above all of them.
const std::vector<std::string> Layers = {"platform", "logging",  "text", "formats", "tables", "engine",
                                         "rdf",      "sessions", "db",   "app",     "ui"};

int RankOf(const std::string& Folder)
{
    for (std::size_t i = 0; i < Layers.size(); ++i)
        if (Layers[i] == Folder)
            return static_cast<int>(i);
    return -1;
}

std::vector<std::string> SplitPath(const std::string& Path)
{
    std::vector<std::string> Parts;
    for (const auto& Part : fs::path(Path))
        Parts.push_back(Part.string());
    return Parts;
}

// "db/oracle" for a file or include inside a kind folder of db, else "".
std::string KindFolder(const std::vector<std::string>& Parts)
{
    return Parts.size() >= 3 && Parts[0] == "db" ? Parts[0] + "/" + Parts[1] : std::string();
}

// One line per include of a source file under Root that breaks the layering:
// "<file>: #include "<header>" (<why>)".
std::vector<std::string> LayeringViolations(const fs::path& Root)
{
    static const std::regex Include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> Violations;
    for (const std::string& Layer : Layers) {
        const fs::path Folder = Root / Layer;
        if (!fs::is_directory(Folder))
            continue;
        for (const auto& Entry : fs::recursive_directory_iterator(Folder)) {
            const std::string Ext = Entry.path().extension().string();
            if (!Entry.is_regular_file() || (Ext != ".h" && Ext != ".cpp"))
                continue;
            const std::string File = fs::relative(Entry.path(), Root).generic_string();
            const std::vector<std::string> FileParts = SplitPath(File);
            const int FileRank = File == "app/main.cpp" ? static_cast<int>(Layers.size()) : RankOf(Layer);
            std::ifstream In(Entry.path());
            std::string Line;
            while (std::getline(In, Line)) {
                std::smatch Match;
                if (!std::regex_search(Line, Match, Include))
                    continue;
                const std::string Header = Match[1];
                const std::vector<std::string> HeaderParts = SplitPath(Header);
                const int HeaderRank = HeaderParts.size() > 1 ? RankOf(HeaderParts[0]) : -1;
                const std::string Prefix = File + ": #include \"" + Header + "\"";
                if (HeaderRank > FileRank)
                    Violations.push_back(Prefix + " (" + HeaderParts[0] + " is above " + Layer + ")");
                const std::string HeaderKind = KindFolder(HeaderParts);
                if (!HeaderKind.empty() && HeaderKind != KindFolder(FileParts))
                    Violations.push_back(Prefix + " (the kind folder " + HeaderKind + " is used only by itself)");
            }
        }
    }
    return Violations;
}

std::string Joined(const std::vector<std::string>& Lines)
{
    std::string Text;
    for (const auto& Line : Lines)
        Text += Line + "\n";
    return Text;
}

TEST(Layering, FindsEveryIncludeOfAHigherLayerOrAnotherKind)
{
    quill::test::TTempDir Dir;
    const fs::path Root = Dir.File("src");
    Dir.Write("src/tables/UA.h",
              "#pragma once\n#include \"formats/UB.h\"\n#include <vector>\n  #  include \"engine/UC.h\"\n");
    Dir.Write("src/engine/UC.cpp", "#include \"engine/UC.h\"\n#include \"tables/UA.h\"\n// #include \"app/UApp.h\"\n");
    Dir.Write("src/db/UKinds.cpp", "#include \"db/sqlite/USqliteKind.h\"\n#include \"db/UDBKinds.h\"\n");
    Dir.Write("src/db/sqlite/USqliteKind.cpp",
              "#include \"db/sqlite/USqliteKind.h\"\n#include \"db/oracle/UOciLib.h\"\n");
    Dir.Write("src/app/main.cpp", "#include \"ui/UWindowHooks.h\"\n#include \"app/UApp.h\"\n");
    Dir.Write("src/app/UApp.cpp", "#include \"ui/UWindowHooks.h\"\n");
    Dir.Write("src/tests/test.cpp", "#include \"ui/UWindow.h\"\n");
    std::vector<std::string> Found = LayeringViolations(Root);
    std::sort(Found.begin(), Found.end());
    EXPECT_EQ(Joined(Found),
              "app/UApp.cpp: #include \"ui/UWindowHooks.h\" (ui is above app)\n"
              "db/UKinds.cpp: #include \"db/sqlite/USqliteKind.h\" (the kind folder db/sqlite is used only by itself)\n"
              "db/sqlite/USqliteKind.cpp: #include \"db/oracle/UOciLib.h\" (the kind folder db/oracle is used only "
              "by itself)\n"
              "tables/UA.h: #include \"engine/UC.h\" (engine is above tables)\n");
}

TEST(Layering, SourcesIncludeOnlyLowerLayers)
{
    const char* Source = std::getenv("QUILL_SOURCE_DIR");
    ASSERT_NE(Source, nullptr) << "QUILL_SOURCE_DIR names the source tree";
    ASSERT_TRUE(fs::is_regular_file(fs::path(Source) / "app" / "main.cpp")) << Source;
    const std::vector<std::string> Found = LayeringViolations(Source);
    EXPECT_TRUE(Found.empty()) << Joined(Found);
}

} // namespace
