// Folder choice of an N-to-1 session: the scanner's filter and order, the folder choice keys,
// path naming, moving converted files, and the N-item source set over it.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/UDestSetOptions.h"
#include "engine/UFolderChoiceOptions.h"
#include "engine/UFolderScanner.h"
#include "engine/UItemMapOptions.h"
#include "engine/USourceSetOptions.h"
#include "platform/UIniFile.h"
#include "platform/UQuillError.h"
#include "tests/engine/test_options_fixture.h"
#include "tests/support/UTestSupport.h"

namespace fs = std::filesystem;

namespace quill {
namespace {

using test::TTempDir;

// Strips the folder and one separator from each path, for example "/tmp/x/a.ttl" with "/tmp/x"
// gives "a.ttl". Each path must start with the folder.
std::vector<std::string> Names(const std::vector<std::string>& Paths, const std::string& Folder)
{
    std::vector<std::string> Result;
    for (const auto& P : Paths)
        Result.push_back(P.substr(Folder.size() + 1));
    return Result;
}

TEST(FolderScanner, ExactExtensionFirstNonEmptyFileAndNameOrder)
{
    TTempDir Dir;
    Dir.Write("b.ttl", "<a> <b> <c> .\n");
    Dir.Write("a.ttl", "");
    Dir.Write("C.TTL", "<a> <b> <c> .\n");
    Dir.Write("d.ttlx", "x");
    Dir.Write("._DS_Store.ttl", "x");
    Dir.Write("e.nt", "x");
    Dir.Write("README", "x");
    fs::create_directory(Dir.File("folder.ttl"));

    struct TCase {
        const char* Filter;
        std::vector<std::string> Files;
        const char* First;
    } Cases[] = {
        {"*.ttl", {"a.ttl", "b.ttl"}, "b.ttl"},
        {"*.TTL", {"C.TTL"}, "C.TTL"},
        {"*.ttl;*.nt", {"a.ttl", "b.ttl", "e.nt"}, "b.ttl"},
        {" *.nt ; *.ttlx", {"d.ttlx", "e.nt"}, "d.ttlx"},
        {"*.*", {"C.TTL", "README", "a.ttl", "b.ttl", "d.ttlx", "e.nt"}, "C.TTL"},
        {"b*.ttl", {"b.ttl"}, "b.ttl"},
        {"*.nq", {}, ""},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Filter);
        TFolderScanner S;
        S.SetFolder(Dir.Path());
        S.SetFilter(C.Filter);
        S.Scan();
        EXPECT_EQ(Names(S.Files(), Dir.Path()), C.Files);
        EXPECT_EQ(S.Count(), static_cast<int32_t>(C.Files.size()));
        // An empty expectation means no non-empty file matched, and FirstFile then returns "".
        EXPECT_EQ(S.FirstFile(), *C.First ? Dir.File(C.First) : "");
    }
}

// The trailing "/" on the folder still yields names relative to Dir.Path(). A recursive scan lists
// a folder's own files first, then its subfolders in name order, depth first.
TEST(FolderScanner, RecursionVisitsSubfoldersAfterTheParentsFilesDepthFirst)
{
    TTempDir Dir;
    Dir.Write("z.nt", "x");
    fs::create_directories(Dir.File("b/inner"));
    fs::create_directories(Dir.File("a"));
    Dir.Write("b/inner/deep.nt", "x");
    Dir.Write("b/b.nt", "x");
    Dir.Write("a/a.nt", "");
    // The link points back to the root. Each file appears once in the expected list, so the link
    // is not followed.
    fs::create_directory_symlink(Dir.Path(), Dir.File("b/loop"));

    TFolderScanner S;
    S.SetFolder(Dir.Path() + "/");
    S.SetFilter("*.nt");
    S.Scan();
    EXPECT_EQ(Names(S.Files(), Dir.Path()), (std::vector<std::string>{"z.nt"}));

    S.Clear();
    EXPECT_EQ(S.Count(), 0);
    S.SetRecursive(true);
    S.Scan();
    EXPECT_EQ(Names(S.Files(), Dir.Path()), (std::vector<std::string>{"z.nt", "a/a.nt", "b/b.nt", "b/inner/deep.nt"}));
    EXPECT_EQ(S.FirstFile(), Dir.File("z.nt"));

    // A folder that does not exist scans to zero files and raises nothing.
    TFolderScanner Missing;
    Missing.SetFolder(Dir.File("none"));
    Missing.SetFilter("*.*");
    Missing.Scan();
    EXPECT_EQ(Missing.Count(), 0);
}

// The file-name-as-column flags are never saved, and loading resets them to false even when they
// were set beforehand.
TEST(FolderChoiceOptions, KeysRoundTripWithoutTheFileNameColumnFlags)
{
    TTempDir Dir;
    fs::create_directory(Dir.File("data"));
    Dir.Write("data/one.ttl", "x");
    std::string File = Dir.File("s.rin");

    TFolderChoiceOptions A;
    A.FDataFolder = Dir.File("data");
    A.FFilter = "*.ttl;*.nt";
    A.FRecursive = true;
    A.FMoveFiles = true;
    A.FMoveToFolder = Dir.File("done");
    A.FFileNameAsColumn = true;
    A.FWithoutExt = true;
    A.SaveToFile(File, "Load");
    TIniFile Ini(File);
    // ReadSection returns the key names in the order they were written.
    EXPECT_EQ(Ini.ReadSection("Load"),
              (std::vector<std::string>{"DataFolder", "Recursive", "Filter", "MoveFiles", "MoveToFolder"}));

    TFolderChoiceOptions B;
    B.FFileNameAsColumn = true;
    B.LoadFromFile(File, "Load");
    EXPECT_TRUE(B.IsSame(A));
    EXPECT_EQ(B.FMoveToFolder, A.FMoveToFolder);
    EXPECT_TRUE(B.FMoveFiles);
    EXPECT_FALSE(B.FFileNameAsColumn);
    EXPECT_FALSE(B.FWithoutExt);
    // Loading scans the folder.
    EXPECT_EQ(B.GetItemCount(), 1);
    EXPECT_EQ(B.GetRelativeNames(), (std::vector<std::string>{"one.ttl"}));
    EXPECT_EQ(B.FirstFile(), Dir.File("data/one.ttl"));

    // Unary "+" turns each captureless lambda into a plain function pointer, so the braced list
    // has a single element type.
    for (auto Change : {+[](TFolderChoiceOptions& O) { O.FDataFolder += "/"; },
                        +[](TFolderChoiceOptions& O) { O.FFilter = "*.TTL;*.nt"; },
                        +[](TFolderChoiceOptions& O) { O.FRecursive = false; }}) {
        TFolderChoiceOptions C;
        C.LoadFromFile(File, "Load");
        Change(C);
        EXPECT_FALSE(C.IsSame(A));
    }
}

// When Filter is missing, the older Ext key is used: "ttl" gives "*.ttl", while "all", an empty
// value or no key gives "*.*". A Filter key takes precedence over Ext.
TEST(FolderChoiceOptions, MissingFilterComesFromTheOlderExtKey)
{
    TTempDir Dir;
    struct TCase {
        const char* Lines;
        const char* Filter;
    } Cases[] = {
        {"Ext=ttl\n", "*.ttl"},
        {"Ext=all\n", "*.*"},
        {"Ext=\n", "*.*"},
        {"", "*.*"},
        {"Filter=*.nt\nExt=ttl\n", "*.nt"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Lines);
        TFolderChoiceOptions O;
        O.LoadFromFile(Dir.Write("s.rin", std::string("[Load]\n") + C.Lines), "Load");
        EXPECT_EQ(O.FFilter, C.Filter);
        EXPECT_EQ(O.GetItemCount(), 0); // no data folder: nothing is scanned
    }
}

// RelativeName strips the data folder or returns a foreign path unchanged. FullName collapses
// leading slashes and leaves paths already inside the folder alone. The table name is the relative
// name with only its last extension removed, so "person.v1.ttl" gives "person.v1", dotted folder
// names are kept, and README stays as is.
TEST(FolderChoiceOptions, RelativeFullAndTableNames)
{
    TFolderChoiceOptions O;
    O.FDataFolder = "/data/in";
    EXPECT_EQ(O.RelativeName("/data/in/sub/a.ttl"), "sub/a.ttl");
    EXPECT_EQ(O.RelativeName("/other/a.ttl"), "/other/a.ttl");
    EXPECT_EQ(O.FullName("sub/a.ttl"), "/data/in/sub/a.ttl");
    EXPECT_EQ(O.FullName("//a.ttl"), "/data/in/a.ttl");
    EXPECT_EQ(O.FullName("/data/in/a.ttl"), "/data/in/a.ttl");
    std::string Table;
    O.GetItemTableName("/data/in/sub.d/person.v1.ttl", Table);
    EXPECT_EQ(Table, "sub.d/person.v1");
    O.GetItemTableName("/data/in/sub.d/README", Table);
    EXPECT_EQ(Table, "sub.d/README");

    // A trailing "/" on the data folder does not produce a doubled separator.
    O.FDataFolder = "/data/in/";
    EXPECT_EQ(O.FullName("a.ttl"), "/data/in/a.ttl");
}

// AfterConvert does nothing until FMoveFiles is set. After that, an existing target is not
// overwritten and its source stays put, and a missing file ("gone.ttl") is passed over without an
// error.
TEST(FolderChoiceOptions, AfterConvertMovesFilesWhenAskedAndKeepsExistingTargets)
{
    TTempDir Dir;
    fs::create_directories(Dir.File("done"));
    std::string A = Dir.Write("a.ttl", "new a");
    std::string B = Dir.Write("b.ttl", "new b");
    Dir.Write("done/b.ttl", "earlier b");

    TFolderChoiceOptions O;
    O.FMoveToFolder = Dir.File("done");
    O.AfterConvert({A, B});
    EXPECT_TRUE(fs::exists(A)); // not asked to move

    O.FMoveFiles = true;
    O.AfterConvert({A, B, Dir.File("gone.ttl")});
    EXPECT_FALSE(fs::exists(A));
    EXPECT_EQ(test::ReadFileBytes(Dir.File("done/a.ttl")), "new a");
    EXPECT_EQ(test::ReadFileBytes(Dir.File("done/b.ttl")), "earlier b");
    EXPECT_TRUE(fs::exists(B));
}

// --- the N-item source set over a folder ---

class NItemSourceSetTest : public ::testing::Test {
protected:
    TTempDir Dir;
    TNItemSourceSetOptions* Set = nullptr;
    std::unique_ptr<TNItemSourceSetOptions> Owned;
    test::TTextTestSourceOptions* Item = nullptr;
    TFolderChoiceOptions* Choice = nullptr;

    void SetUp() override
    {
        fs::create_directory(Dir.File("in"));
        Dir.Write("in/1.csv", "A,B\na1,b1\n");
        Dir.Write("in/2.csv", "B,C,D\nb2,c2,d2\n");
        Dir.Write("in/3.csv", "A\na3\n");
        auto ItemOptions = std::make_unique<test::TTextTestSourceOptions>();
        auto ChoiceOptions = std::make_unique<TFolderChoiceOptions>();
        // The raw pointers stay valid after the unique_ptrs are moved into the set, because moving
        // a unique_ptr does not move the object it owns.
        Item = ItemOptions.get();
        Choice = ChoiceOptions.get();
        Choice->FDataFolder = Dir.File("in");
        Choice->FFilter = "*.csv";
        Choice->FFileNameAsColumn = true;
        Owned = std::make_unique<TNItemSourceSetOptions>("Rdf", std::move(ItemOptions), std::move(ChoiceOptions));
        Set = Owned.get();
        // Refresh scans the folder, so the three files are known before each test.
        Set->Refresh();
    }
};

// ConfigItem takes a 0-based index, so 1 means 2.csv, whose header is read into the item. Without
// MapColumns the earlier selection is cleared; with it, the selection is kept and the column names
// follow the selected names. Index 3 is past the end and throws.
TEST_F(NItemSourceSetTest, EachFileBringsItsOwnColumnsUnlessColumnsAreMapped)
{
    EXPECT_EQ(Item->FSetType, SetTypeNTo1);
    ASSERT_EQ(Set->GetItemCount(), 3);
    EXPECT_EQ(Set->SetDesc(), Dir.File("in"));

    Item->FSelectedIndexes = {0};
    Item->FSelectedNames = {"A"};
    Set->ConfigItem(1);
    EXPECT_EQ(Item->FSourceFile, Dir.File("in/2.csv"));
    EXPECT_TRUE(Item->FAddFileNameColumn);
    EXPECT_TRUE(Item->FSelectedNames.empty());
    EXPECT_EQ(Item->FColumnNames, (std::vector<std::string>{"B", "C", "D"}));

    Item->FMapColumns = true;
    Item->FSelectedIndexes = {0};
    Item->FSelectedNames = {"A"};
    Set->ConfigItem(2);
    EXPECT_EQ(Item->FSelectedNames, (std::vector<std::string>{"A"}));
    EXPECT_EQ(Item->FColumnNames, (std::vector<std::string>{"A"}));

    EXPECT_THROW(Set->ConfigItem(3), EQuillError);
    // IndexOfFile takes a relative name and returns -1 for a name not in the list.
    EXPECT_EQ(Set->IndexOfFile("2.csv"), 1);
    EXPECT_EQ(Set->IndexOfFile("9.csv"), -1);
}

// The N-to-1 map marks every item as part of an N-to-1 run and flags the first and last by index,
// so with three items only 0 is first and only 2 is last.
TEST_F(NItemSourceSetTest, ItemMapTellsTheDestinationWhichItemIsFirstAndLast)
{
    auto Dest = std::make_unique<test::TTestDestOptions>();
    test::TTestDestOptions* D = Dest.get();
    T1ItemDestSetOptions DestSet("Table", std::move(Dest));
    TNTo1ItemMapOptions Map;
    Map.SetSourceSet(Set);
    Map.SetDestSet(&DestSet);
    ASSERT_EQ(Map.GetItemCount(), 3);
    struct TCase {
        int Index;
        bool First, Last;
    } Cases[] = {{0, true, false}, {1, false, false}, {2, false, true}};
    for (const auto& C : Cases) {
        Map.ConfigItem(C.Index);
        EXPECT_TRUE(D->FIsNTo1Item);
        EXPECT_EQ(D->FIsFirstItem, C.First) << C.Index;
        EXPECT_EQ(D->FIsLastItem, C.Last) << C.Index;
    }
    T1To1ItemMapOptions Plain;
    // Two 1-to-1 maps compare equal, while a 1-to-1 map and an N-to-1 map do not.
    EXPECT_TRUE(Plain.IsSame(T1To1ItemMapOptions()));
    EXPECT_FALSE(Plain.IsSame(Map));
}

// The item's selection and MapColumns round-trip through the file. Loading also points the item at
// the folder's first file and reads its header.
TEST_F(NItemSourceSetTest, SaveAndLoadWithAndWithoutColumnSettings)
{
    std::string File = Dir.File("s.rin");
    Item->FSelectedIndexes = {1};
    Item->FSelectedNames = {"B"};
    Item->FMapColumns = true;
    Set->SaveToFile(File, "Load");

    auto Load = [&](const std::string& From) {
        auto L = std::make_unique<TNItemSourceSetOptions>("Rdf", std::make_unique<test::TTextTestSourceOptions>(),
                                                          std::make_unique<TFolderChoiceOptions>());
        L->LoadFromFile(From, "Load");
        return L;
    };
    auto Loaded = Load(File);
    auto& LItem = static_cast<test::TTextTestSourceOptions&>(Loaded->ItemOptions());
    EXPECT_TRUE(Loaded->IsSame(*Set));
    EXPECT_EQ(LItem.FSelectedNames, (std::vector<std::string>{"B"}));
    // The item options point at the folder's first file and have read it.
    EXPECT_EQ(LItem.FSourceFile, Dir.File("in/1.csv"));
    EXPECT_EQ(LItem.FColumnNames, (std::vector<std::string>{"A", "B"}));

    // An older file without column settings keeps the defaults.
    auto Old = Load(Dir.Write("old.rin", "[Load]\nDataFolder=" + Dir.File("in") + "\nExt=csv\nColumns=2\n"));
    auto& OItem = static_cast<test::TTextTestSourceOptions&>(Old->ItemOptions());
    EXPECT_TRUE(OItem.FSelectedIndexes.empty());
    EXPECT_EQ(Old->GetItemCount(), 3);

    // A folder without files still loads.
    auto Empty = Load(Dir.Write("empty.rin", "[Load]\nDataFolder=" + Dir.File("nothing") + "\nMapColumns=0\n"));
    EXPECT_EQ(Empty->GetItemCount(), 0);
}

} // namespace
} // namespace quill
