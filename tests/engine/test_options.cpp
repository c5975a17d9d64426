// The options model: convert types, source column selection and structure, rows and misc
// settings, destination items, comparison, and the session-file rules every model shares.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "engine/UConvertMiscOptions.h"
#include "engine/UConvertRowsSelectOptions.h"
#include "engine/UConvertTypeOptions.h"
#include "engine/UDataConvertModel.h"
#include "engine/UPartColumnDataReader.h"
#include "tables/UTableStruct.h"
#include "platform/UIniFile.h"
#include "platform/UQuillError.h"
#include "tests/engine/test_options_fixture.h"
#include "tests/support/UTestSupport.h"

namespace quill {
namespace {

using test::TTempDir;
using test::TTextTestSourceOptions;

TEST(ConvertTypeOptions, CreateByConvertTypeSplitsAtToAndClassifiesTheShape)
{
    // CreateByConvertType splits the name at "To". A "Set" suffix on a side decides the shape: set
    // to single is N-to-1, set to set is N-to-N. A name with no "To" leaves both sides empty and
    // counts as 1-to-1.
    struct TCase {
        const char* Type;
        const char* Source;
        const char* Dest;
        bool OneToOne, NTo1, NToN;
    } Cases[] = {
        {"RdfToTable", "Rdf", "Table", true, false, false},
        {"RdfSetToTable", "RdfSet", "Table", false, true, false},
        {"RdfSetToTableSet", "RdfSet", "TableSet", false, false, true},
        {"Nonsense", "", "", true, false, false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Type);
        auto T = TConvertTypeOptions::CreateByConvertType(C.Type);
        EXPECT_EQ(T->ConvertType, C.Type);
        EXPECT_EQ(T->SourceType, C.Source);
        EXPECT_EQ(T->DestType, C.Dest);
        EXPECT_EQ(T->SourceStoreType, "");
        EXPECT_EQ(T->Is1To1(), C.OneToOne);
        EXPECT_EQ(T->IsNTo1(), C.NTo1);
        EXPECT_EQ(T->IsNToN(), C.NToN);
    }
    // GetSetBaseType drops a trailing "Set", and a name without one comes back unchanged.
    EXPECT_EQ(TConvertTypeOptions::GetSetBaseType("RdfSet"), "Rdf");
    EXPECT_EQ(TConvertTypeOptions::GetSetBaseType("Table"), "Table");
}

TEST(ConvertTypeOptions, SessionSectionIsTheFirstKnownNameFoundInTheText)
{
    TTempDir Dir;
    struct TCase {
        const char* Text;
        const char* Section;
    } Cases[] = {
        {"[Convert]\nConvertType=X\n[LOAD]\nSourceType=Rdf\n", "Load"},
        {"[export]\n[Unload]\n", "Unload"},
        {"[Import]\n", "Import"},
        {"[Other]\nLoad=1\n", ""},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(TConvertTypeOptions::GetSessionSection(Dir.Write("s.rif", C.Text)), C.Section);
    }
    // A file that does not exist gives an empty section name rather than an error.
    EXPECT_EQ(TConvertTypeOptions::GetSessionSection(Dir.File("missing.rif")), "");
}

TEST(ConvertTypeOptions, CreateFromSessionFileNeedsBothSidesAndRoundTrips)
{
    TTempDir Dir;
    std::string File = Dir.File("s.rin");
    auto Saved = TConvertTypeOptions::CreateByConvertType("RdfSetToTable");
    // Saving under Load and reading back through the session file gives an equal object.
    Saved->SaveToFile(File, "Load");
    auto Loaded = TConvertTypeOptions::CreateFromSessionFile(File);
    ASSERT_NE(Loaded, nullptr);
    EXPECT_TRUE(Loaded->IsSame(*Saved));
    EXPECT_EQ(Loaded->Description(),
              "DataConvertModel class TConvertTypeOptions\nConvertType: RdfSetToTable, SourceType: RdfSet, "
              "DestType: Table, SourceStoreType: ");

    // A session file that gives the source type but no destination type yields no object at all.
    EXPECT_EQ(TConvertTypeOptions::CreateFromSessionFile(
                  Dir.Write("t.rif", "[Load]\nConvertType=RdfToTable\nSourceType=Rdf\n")),
              nullptr);
}

// --- source options ---

class SourceOptionsTest : public ::testing::Test {
protected:
    TTempDir Dir;
    TTextTestSourceOptions Source;

    // The header plus twelve data rows is more than the ten sample rows the structure keeps, so
    // the cut-off can be seen.
    void SetUp() override
    {
        std::string Text = "A,B,C\n";
        for (int i = 1; i <= 12; ++i)
            Text += "a" + std::to_string(i) + ",b" + std::to_string(i) + ",c" + std::to_string(i) + "\n";
        Source.SetSource(Dir.Write("data.txt", Text));
    }

    // The rows a run would read through GetDataReader.
    std::vector<std::vector<std::string>> ReadRun()
    {
        TDataReader& R = Source.GetDataReader();
        R.Open();
        R.GotoIndex(1);
        std::vector<std::vector<std::string>> Rows;
        std::vector<std::string> Names;
        for (int c = 0; c < R.GetFieldCount(); ++c)
            Names.push_back(R.FieldName(c));
        Rows.push_back(Names);
        for (int i = 0; i < 2 && R.HasNext(); ++i, R.Next()) {
            std::vector<std::string> Row;
            for (int c = 0; c < R.GetFieldCount(); ++c) {
                std::string V;
                R.FilteredValue(c, V);
                Row.push_back(V);
            }
            Rows.push_back(Row);
        }
        R.Close();
        return Rows;
    }
};

TEST_F(SourceOptionsTest, ReadStructureTakesNamesAndAtMostTenSampleRowsAndClosesTheReader)
{
    // Refresh takes the names and rows 1 to 10 of the 12, and leaves the reader closed.
    Source.Refresh();
    EXPECT_EQ(Source.FColumnNames, (std::vector<std::string>{"A", "B", "C"}));
    ASSERT_EQ(Source.FSampleRows.size(), 10u);
    EXPECT_EQ(Source.FSampleRows.front(), (std::vector<std::string>{"a1", "b1", "c1"}));
    EXPECT_EQ(Source.FSampleRows.back(), (std::vector<std::string>{"a10", "b10", "c10"}));
    EXPECT_FALSE(Source.Reader().FOpen);

    // A shorter source gives all its rows; reading again replaces the earlier structure.
    Source.SetSource(Dir.Write("short.txt", "X\nx1\n"));
    Source.Refresh();
    EXPECT_EQ(Source.FColumnNames, (std::vector<std::string>{"X"}));
    EXPECT_EQ(Source.FSampleRows, (TSampleRows{{"x1"}}));
}

TEST_F(SourceOptionsTest, ReadStructureClosesTheReaderWhenReadingFails)
{
    // A missing source makes Refresh throw and leaves the column names empty.
    Source.SetSource(Dir.File("missing.txt"));
    EXPECT_THROW(Source.Refresh(), EQuillError);
    EXPECT_TRUE(Source.FColumnNames.empty());
}

TEST_F(SourceOptionsTest, SelectionBeyondTheColumnsFallsBackToAllColumns)
{
    // "Columns=5|1" in a session file: 1-based, so 4 and 0 here.
    Source.FSelectedIndexes = TSourceOptions::ColumnsTextToIndexes("5|1");
    Source.FSelectedNames = {"E", "A"};
    Source.PrepareConvert();
    EXPECT_EQ(Source.FSelectedIndexes, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(Source.FSelectedNames, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Source.TableStruct().Columns(), (std::vector<std::string>{"A", "B", "C"}));
    // With all columns in source order, the reader used for a run is the source's own reader.
    EXPECT_EQ(&Source.GetDataReader(), &Source.DataReader());
}

TEST_F(SourceOptionsTest, DataReaderFollowsTheSelectedNames)
{
    struct TCase {
        std::vector<std::string> Names;
        bool Plain;
        std::vector<std::vector<std::string>> Rows;
    } Cases[] = {
        // all names in source order: the source's own reader
        {{"A", "B", "C"}, true, {{"A", "B", "C"}, {"a1", "b1", "c1"}, {"a2", "b2", "c2"}}},
        // reordered, case of a name differing, a name the source lacks: a column reader
        {{"c", "Gone", "A"}, false, {{"C", "", "A"}, {"c1", "", "a1"}, {"c2", "", "a2"}}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Names.front());
        // The stale index {0} shows that the selected names, not the indexes, decide the column
        // reader.
        Source.FSelectedIndexes = {0};
        Source.FSelectedNames = C.Names;
        Source.PrepareConvert();
        EXPECT_EQ(&Source.GetDataReader() == &Source.DataReader(), C.Plain);
        EXPECT_EQ(ReadRun(), C.Rows);
    }
}

TEST_F(SourceOptionsTest, SelectedColumnNamesAndMalformedIndexes)
{
    Source.Refresh();
    // A negative index gives an empty name rather than an error.
    Source.FSelectedIndexes = {2, 0, -1};
    EXPECT_EQ(Source.GetSelectedColumnNames(), (std::vector<std::string>{"C", "A", ""}));
    // An entry that is not a number fails where the session file is read, with that number's
    // message, as a source error (the item fails, the run goes on).
    TTextTestSourceOptions Bad;
    try {
        // A column entry that is not a whole number makes loading throw ESourceError with that
        // value's message.
        Bad.LoadFromFile(Dir.Write("bad.rif", "[Load]\nColumns=2|x\n"), "Load");
        ADD_FAILURE() << "Columns=2|x accepted";
    } catch (const ESourceError& E) {
        EXPECT_STREQ(E.what(), "'x' is not a valid integer value");
    }
}

TEST_F(SourceOptionsTest, ColumnKeysAreStoredOneBasedAndRoundTrip)
{
    std::string File = Dir.File("s.rif");
    Source.FSelectedIndexes = {2, 0};
    Source.FSelectedNames = {"C", "A"};
    Source.FMapColumns = true;
    Source.SaveToFile(File, "Load");
    TIniFile Ini(File);
    // Indexes are saved one-based ({2, 0} becomes "3|1"), names are joined with "|", and the flag
    // is saved as "1".
    EXPECT_EQ(Ini.ReadString("Load", "Columns", "?"), "3|1");
    EXPECT_EQ(Ini.ReadString("Load", "SelectedColumnNames", "?"), "C|A");
    EXPECT_EQ(Ini.ReadString("Load", "MapColumns", "?"), "1");

    TTextTestSourceOptions Loaded;
    Loaded.LoadFromFile(File, "Load");
    EXPECT_EQ(Loaded.FSelectedIndexes, Source.FSelectedIndexes);
    EXPECT_EQ(Loaded.FSelectedNames, Source.FSelectedNames);
    EXPECT_TRUE(Loaded.FMapColumns);
    EXPECT_TRUE(Loaded.IsSame(Source));

    // Without the keys: no selection, all columns.
    TTextTestSourceOptions Empty;
    // A section without these keys gives an empty selection and no column mapping.
    Empty.LoadFromFile(Dir.Write("e.rif", "[Load]\n"), "Load");
    EXPECT_TRUE(Empty.FSelectedIndexes.empty());
    EXPECT_TRUE(Empty.FSelectedNames.empty());
    EXPECT_FALSE(Empty.FMapColumns);
}

// --- rows selection and misc ---

TEST(RowsSelectOptions, OnlyPartInAnyCaseRestrictsRows)
{
    struct TCase {
        const char* Type;
        bool Part;
    } Cases[] = {{"Part", true}, {"PART", true}, {"part", true}, {"All", false}, {"", false}, {"Partial", false}};
    for (const auto& C : Cases) {
        TConvertRowsSelectOptions R;
        R.FLoadRowsType = C.Type;
        R.FSkipRows = 7;
        EXPECT_EQ(R.IsPart(), C.Part) << C.Type;
    }
}

TEST(RowsAndMiscOptions, ErrorsToAllowAsTheReadmeGivesIt)
{
    struct TCase {
        const char* Text;
        int32_t Expected;
    } Cases[] = {
        {"0", 0},                                      // no limit
        {"-3", -3},                                    // no limit
        {"7", 7},    {"abc", 50},                      // not a whole number: the default
        {"2.5", 50}, {"", 50},    {"99999999999", 50}, // beyond 32 bits
    };
    TTempDir Dir;
    for (const auto& C : Cases) {
        const std::string File = Dir.Write("e.rif", std::string("[Load]\nErrorsToAllow=") + C.Text + "\n");
        TConvertMiscOptions Misc;
        Misc.LoadFromFile(File, "Load");
        EXPECT_EQ(Misc.FErrorsToAllow, C.Expected) << C.Text;
    }
}

TEST(RowsAndMiscOptions, MissingOrMalformedKeysGiveTheDefaultsAndValuesRoundTrip)
{
    TTempDir Dir;
    // Malformed values fall back: LoadRows=many leaves the rows type empty and the counts at 0,
    // and an oversized ErrorsToAllow gives 50.
    std::string File = Dir.Write("s.rif", "[Load]\nLoadRows=many\nErrorsToAllow=99999999999\n");
    TConvertRowsSelectOptions Rows;
    TConvertMiscOptions Misc;
    Rows.LoadFromFile(File, "Load");
    Misc.LoadFromFile(File, "Load");
    EXPECT_EQ(Rows.FLoadRowsType, "");
    EXPECT_EQ(Rows.FLoadRows, 0);
    EXPECT_EQ(Rows.FSkipRows, 0);
    EXPECT_EQ(Misc.FErrorsToAllow, 50);
    EXPECT_EQ(Misc.FLogFile, "");

    Rows.FLoadRowsType = "Part";
    Rows.FLoadRows = 5;
    Rows.FSkipRows = 10;
    Misc.FErrorsToAllow = 0;
    // The log path's leading space and inner space survive the round trip unchanged.
    Misc.FLogFile = " /tmp/run log.txt";
    Rows.SaveToFile(File, "Load");
    Misc.SaveToFile(File, "Load");
    TConvertRowsSelectOptions Rows2;
    TConvertMiscOptions Misc2;
    Rows2.LoadFromFile(File, "Load");
    Misc2.LoadFromFile(File, "Load");
    EXPECT_TRUE(Rows2.IsSame(Rows));
    EXPECT_TRUE(Misc2.IsSame(Misc));
    EXPECT_EQ(Misc2.FLogFile, " /tmp/run log.txt");
}

// Every comparison looks at each stored setting, and never takes another class for the same.
TEST(OptionsIsSame, EachStoredSettingCounts)
{
    {
        auto A = TConvertTypeOptions::CreateByConvertType("RdfToTable");
        // The unary plus turns each captureless lambda into a plain function pointer, so the four
        // can share one initializer list type.
        for (auto Change :
             {+[](TConvertTypeOptions& O) { O.ConvertType = "X"; }, +[](TConvertTypeOptions& O) { O.SourceType = "X"; },
              +[](TConvertTypeOptions& O) { O.DestType = "X"; },
              +[](TConvertTypeOptions& O) { O.SourceStoreType = "X"; }}) {
            // Each change is made on a fresh clone, so exactly one field differs in each check.
            auto B = A->Clone();
            EXPECT_TRUE(B->IsSame(*A));
            Change(*B);
            EXPECT_FALSE(B->IsSame(*A));
        }
    }
    {
        TConvertRowsSelectOptions A;
        for (auto Change : {+[](TConvertRowsSelectOptions& O) { O.FLoadRowsType = "Part"; },
                            +[](TConvertRowsSelectOptions& O) { O.FLoadRows = 1; },
                            +[](TConvertRowsSelectOptions& O) { O.FSkipRows = 1; }}) {
            TConvertRowsSelectOptions B;
            EXPECT_TRUE(B.IsSame(A));
            Change(B);
            EXPECT_FALSE(B.IsSame(A));
        }
    }
    {
        TConvertMiscOptions A, B, C;
        B.FErrorsToAllow = 3;
        C.FLogFile = "x.log";
        EXPECT_FALSE(B.IsSame(A));
        EXPECT_FALSE(C.IsSame(A));
        // An object of another options class never compares equal, even with default values.
        EXPECT_FALSE(A.IsSame(TConvertRowsSelectOptions()));
    }
    {
        TTextTestSourceOptions A, B;
        EXPECT_TRUE(B.IsSame(A));
        B.FSelectedNames = {"A"};
        EXPECT_FALSE(B.IsSame(A));
        B.FSelectedNames.clear();
        B.FSelectedIndexes = {0};
        EXPECT_FALSE(B.IsSame(A));
        B.FSelectedIndexes.clear();
        B.FMapColumns = true;
        EXPECT_FALSE(B.IsSame(A));
    }
}

// --- destination items ---

TEST(DestOptions, AddItemKeepsDateFormatsOfDateColumnsOnly)
{
    test::TTestDestOptions D;
    // The matcher marks BORN as a date column. AddItem keeps a date format and a NULL text only
    // for such columns, so NAME's format, the nameless item's "YYYY" and its "-" are dropped.
    D.SetDateFormatMatcher(std::make_unique<test::TNamedDateMatcher>(std::vector<std::string>{"BORN"}));
    D.AddItem({"NAME", "auto detect", "", true});
    D.AddItem({"BORN", "YYYY-MM-DD", "N/A", false});
    D.AddItem({"", "YYYY", "-", false});
    // AddItemUnchecked keeps the format without asking the matcher, so SEEN keeps "auto detect".
    D.AddItemUnchecked({"SEEN", "auto detect", "", false});

    EXPECT_EQ(D.FFieldNames, (std::vector<std::string>{"NAME", "BORN", "", "SEEN"}));
    EXPECT_EQ(D.FDateFormats.Text(), "BORN=YYYY-MM-DD\nSEEN=auto detect");
    EXPECT_EQ(D.FNullValues.Text(), "BORN=N/A");
    // Only NAME was added with its flag set.
    EXPECT_EQ(D.FFlaggedFields, (std::vector<std::string>{"NAME"}));
    EXPECT_EQ(D.GetDateFormat(1), "YYYY-MM-DD");
    EXPECT_EQ(D.GetNullValue(1), "N/A");
    EXPECT_EQ(D.GetDateFormat(0), "");
    // An index past the four items gives an empty name.
    EXPECT_EQ(D.GetFieldName(9), "");

    // Flags do not count when comparing; names, formats and NULL texts do.
    test::TTestDestOptions E;
    E.SetDateFormatMatcher(std::make_unique<test::TNamedDateMatcher>(std::vector<std::string>{"BORN"}));
    E.AddItem({"NAME", "", "", false});
    E.AddItem({"BORN", "YYYY-MM-DD", "N/A", false});
    E.AddItem({"", "", "", false});
    E.AddItemUnchecked({"SEEN", "auto detect", "", false});
    EXPECT_TRUE(E.IsSame(D));
    // A NULL text on any column makes the two differ, even one whose date format matched.
    E.FNullValues.SetValue("SEEN", "0");
    EXPECT_FALSE(E.IsSame(D));
}

TEST(DestOptions, PrepareConvertRefreshesThenSelectsTheWriter)
{
    test::TTestDestOptions D;
    EXPECT_EQ(D.FDataWriter, nullptr);
    // PrepareConvert refreshes once and then sets the writer, which was null before the call.
    D.PrepareConvert();
    EXPECT_EQ(D.FRefreshCount, 1);
    EXPECT_EQ(D.FDataWriter, D.FWriter.get());
}

// --- what every session file write shares ---

TEST(SessionIniFile, AFileHoldingAPasswordIsReadableByItsOwnerOnly)
{
    TTempDir Dir;
    std::string File = Dir.Write("s.rif", "[Load]\nConvertType=RdfToTable\n");
    // Starting at 0644 makes any narrowing of the mode visible.
    chmod(File.c_str(), 0644);
    // Masks st_mode down to the permission bits.
    auto ModeOf = [](const std::string& F) {
        struct stat St {};
        stat(F.c_str(), &St);
        return St.st_mode & 0777;
    };

    TConvertMiscOptions Misc;
    Misc.SaveToFile(File, "Load");
    // A save that writes no password leaves the mode as it was.
    EXPECT_EQ(ModeOf(File), 0644u); // no password: the file keeps its mode

    {
        TIniFile Ini(File);
        Ini.WriteString("TargetDB", "Password", "0A1B2C");
        // Once a password key is written, UpdateSessionIniFile makes the file owner-only, and a
        // later save without a new password keeps it at 0600.
        UpdateSessionIniFile(Ini);
    }
    EXPECT_EQ(ModeOf(File), 0600u);
    Misc.FErrorsToAllow = 3;
    Misc.SaveToFile(File, "Load"); // later saves keep it private
    EXPECT_EQ(ModeOf(File), 0600u);

    // A new file that holds a password is private from the start; so is its backup.
    std::string New = Dir.File("sub/new.rif");
    {
        // A file created in a folder that did not exist yet is already private when it is first
        // written with a password.
        TIniFile Ini(New);
        Ini.WriteString("TargetDB", "SSHPassword", "FF");
        UpdateSessionIniFile(Ini);
    }
    EXPECT_EQ(ModeOf(New), 0600u);
    chmod(New.c_str(), 0644); // written by an older version
    // The backup of a password file is made private even when the file itself was left at 0644,
    // and its bytes match the file.
    BackupSessionFile(New);
    EXPECT_EQ(ModeOf(New + ".bak"), 0600u);
    EXPECT_EQ(test::ReadFileBytes(New + ".bak"), test::ReadFileBytes(New));
}

TEST(SessionIniFile, BackupReplacesAnOlderBackupAndIgnoresAMissingFile)
{
    TTempDir Dir;
    std::string File = Dir.Write("s.rif", "[Load]\nLogFile=new\n");
    Dir.Write("s.rif.bak", "older backup");
    // An existing backup is overwritten by the current file's contents.
    BackupSessionFile(File);
    EXPECT_EQ(test::ReadFileBytes(File + ".bak"), "[Load]\nLogFile=new\n");
    // Backing up a missing file throws nothing and creates no backup.
    EXPECT_NO_THROW(BackupSessionFile(Dir.File("none.rif")));
    EXPECT_FALSE(std::filesystem::exists(Dir.File("none.rif.bak")));
}

} // namespace
} // namespace quill
