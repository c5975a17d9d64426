// Convert sessions and items: saving with a backup, the recent lists, loading, the rows window
// and the column count check.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/UConvertItem.h"
#include "engine/UConvertMiscOptions.h"
#include "engine/UConvertRowsSelectOptions.h"
#include "engine/UConvertSession.h"
#include "engine/UTaskSession.h"
#include "platform/USettingsStore.h"
#include "tests/engine/test_session_fixtures.h"
#include "tests/support/UTestSupport.h"

namespace quill {
namespace {

using namespace looptest;

TEST(ConvertSession, SaveKeepsABackupAndTheRecentListAndLoadsBackTheSame)
{
    test::TTempHome Home;
    test::TTempDir Dir;
    const std::string Src = Dir.Write("one.csv", "A,B\nr1,a\n");
    TTestModelFactory Factory;
    auto Session = Factory.OneToOne(Src);
    EXPECT_FALSE(Session->IsBlank()); // it has a destination and an item
    const std::string File = Dir.File("s.rif");

    // The value differs between the two saves so the backup can be told apart from the current
    // file.
    Session->Misc().FErrorsToAllow = 7;
    Session->SaveToFile(File);
    const std::string First = test::ReadFileBytes(File);
    // The first save has no earlier file to back up, so no .bak is made.
    EXPECT_FALSE(std::filesystem::exists(File + ".bak"));
    Session->Misc().FErrorsToAllow = 9;
    Session->SaveToFile(File);
    // The second save keeps the first save's bytes in the .bak.
    EXPECT_EQ(test::ReadFileBytes(File + ".bak"), First);
    EXPECT_EQ(Session->FileName(), File);

    // A fresh session of the same type; LoadFromFile fills in the source, destination and misc
    // options.
    auto Loaded = Factory.NewSession(TConvertTypeOptions::CreateByConvertType("RdfToTable"));
    Loaded->LoadFromFile(File);
    EXPECT_TRUE(Loaded->IsSame(*Session));
    EXPECT_EQ(Loaded->Misc().FErrorsToAllow, 9);
    EXPECT_EQ(Loaded->SourceSet().ItemOptions().FColumnNames, (std::vector<std::string>{"A", "B"}));
    // The source part is the source options' GetDesc, so it carries the " (lines)" suffix.
    EXPECT_EQ(Loaded->Description(), "From : " + Src + " (lines)\nTo : To Table: T1");
    Loaded->Misc().FErrorsToAllow = 1;
    // Changing one misc value makes IsSame false, so misc options take part in the comparison.
    EXPECT_FALSE(Loaded->IsSame(*Session));

    // The key path ends with the list name that NewSession sets for 1-to-1 sessions.
    EXPECT_EQ(Session->RecentList().KeyPath(), "Software\\Parvane\\Quillmore\\1To1SessionList");
    EXPECT_EQ(Session->RecentList().Items(), std::vector<std::string>{File});

    // CreateNew keeps the convert type but starts from default options and no file name.
    auto Fresh = Session->CreateNew();
    auto* FreshSession = dynamic_cast<TConvertSession*>(Fresh.get());
    ASSERT_NE(FreshSession, nullptr);
    EXPECT_EQ(FreshSession->ConvertType().ConvertType, "RdfToTable");
    EXPECT_EQ(FreshSession->Misc().FErrorsToAllow, 50);
    EXPECT_TRUE(Fresh->FileName().empty());
}

TEST(ConvertSession, MissingConvertTypeComesFromTheExtension)
{
    test::TTempHome Home;
    test::TTempDir Dir;
    Dir.Write("data/a.csv", "A,B\nr1,a\n");
    // The file names source and destination types but no convert type; its section name matches
    // the "Load" section of the session file setting.
    const std::string File = Dir.Write(
        "old.rin", "[Load]\nSourceType=RdfSet\nDestType=Table\nDataFolder=" + Dir.File("data") + "\nFilter=*.csv\n");
    TTestModelFactory Factory;
    auto Type = TConvertTypeOptions::CreateFromSessionFile(File);
    ASSERT_TRUE(Type);
    auto Session = Factory.NewSession(std::move(Type));
    Session->LoadFromFile(File);
    // The ".rin" extension settles the type as the N-to-1 one.
    EXPECT_EQ(Session->ConvertType().ConvertType, "RdfSetToTable");
    EXPECT_EQ(Session->GetItemCount(), 1);
    // Loading also records the file in the N-to-1 recent list, under the first entry's key.
    EXPECT_EQ(TSettingsStore().ReadString("Software\\Parvane\\Quillmore\\NTo1SessionList", "a"), File);
}

TEST(RecentFileList, MostRecentFirstWithinItsSize)
{
    test::TTempHome Home;
    TRecentFileList List("Software\\Parvane\\Quillmore\\TestList", 3);
    for (const char* Name : {"/s/a.rif", "/s/b.rif", "/s/c.rif", "/s/a.rif"})
        List.Add(Name);
    EXPECT_EQ(List.Items(), (std::vector<std::string>{"/s/a.rif", "/s/c.rif", "/s/b.rif"}));
    List.Add("/s/d.rif"); // full: the least recent goes
    EXPECT_EQ(List.Items(), (std::vector<std::string>{"/s/d.rif", "/s/a.rif", "/s/c.rif"}));
    // A path differing only in case is a new entry, so "/s/c.rif" is pushed out.
    List.Add("/S/A.rif"); // paths compare exactly
    EXPECT_EQ(List.Items().front(), "/S/A.rif");
    EXPECT_EQ(List.Items().size(), 3u);
}

// Prepares the item of a 1-to-1 session over a file of Records records with a rows window.
struct TPreparedItem {
    test::TTempDir Dir;
    TTestModelFactory Factory;
    std::unique_ptr<TConvertSession> Session;

    // Writes a header "A,B" and Records lines "r1,v", "r2,v" and so on, then asks for a partial
    // load: skip Skip rows and load at most Load.
    TPreparedItem(int Records, int Skip, int Load)
    {
        std::string Text = "A,B\n";
        for (int I = 1; I <= Records; ++I)
            Text += "r" + std::to_string(I) + ",v\n";
        Session = Factory.OneToOne(Dir.Write("src.csv", Text));
        Session->RowsSelect().FLoadRowsType = "PART";
        Session->RowsSelect().FSkipRows = Skip;
        Session->RowsSelect().FLoadRows = Load;
        // Configures item 0 so that Item() below refers to this file.
        Session->ConfigOne(0);
    }
};

TEST(ConvertItem, RowsWindowAfterSkippedRows)
{
    struct TCase {
        int Records, Skip, Load;
        const char* Error;
        int32_t WindowCount;
    };
    // 5 records with 5 skipped is an error; 6 with 5 skipped leaves 1; 0 records raises nothing;
    // 20 with 10 skipped leaves 10, capped by Load to 5.
    const TCase Cases[] = {
        {5, 5, 10, "Error: Skip rows (5) >= Total rows (5)", 0},
        {6, 5, 10, nullptr, 1},
        {0, 5, 10, nullptr, 0}, // an empty source raises nothing
        {20, 10, 5, nullptr, 5},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Records) + " records, skip " + std::to_string(C.Skip));
        TPreparedItem P(C.Records, C.Skip, C.Load);
        TConvertItem& Item = P.Session->Item();
        if (C.Error != nullptr) {
            try {
                Item.Prepare();
                ADD_FAILURE() << "no exception";
            } catch (const EQuillError& E) {
                EXPECT_STREQ(E.what(), C.Error);
            }
            continue;
        }
        Item.Prepare();
        // After Prepare the item's reader reports only the rows inside the window.
        EXPECT_EQ(Item.DataReader()->GetRecordCount(), C.WindowCount);
    }
}

TEST(ConvertItem, SourceWithMoreColumnsThanTheDestinationIsRefused)
{
    test::TTempDir Dir;
    TTestModelFactory Factory;
    auto Session = Factory.OneToOne(Dir.Write("wide.csv", "A,B,C,D,E\n1,2,3,4,5\n"));
    // Four destination names against five source columns.
    DestOf(*Session).FFieldNames = {"A", "B", "C", "D"};
    Session->ConfigOne(0);
    TConvertItem& Item = Session->Item();
    Item.Prepare();
    // The reader has to be open so its column count is known when the check runs.
    Item.DataReader()->Open();
    try {
        // The check runs here, after Open, not in Prepare.
        Item.DoAfterDataReaderOpen();
        FAIL() << "no exception";
    } catch (const EQuillError& E) {
        EXPECT_STREQ(E.what(), "ReadColumnCount: 5 > WriteColumnCount: 4, SourceOptions.SelectedColumnCount: 5, "
                               "SourceOptions.OriginColumnCount: 5. ");
    }
}

} // namespace
} // namespace quill
