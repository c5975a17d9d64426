// File destinations: output names with date macros, encodings with their marks, the ".bak" copy.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "engine/UFlatFileWriter.h"
#include "platform/UQuillError.h"
#include "tables/UTableStruct.h"
#include "tests/support/UTestSupport.h"

namespace quill {
namespace {

// Years are counted from 1900 and months from 0. The other fields stay zero because the value is
// passed straight to the expansion, without mktime.
std::tm MakeTime(int Year, int Month, int Day, int Hour, int Min, int Sec)
{
    std::tm T{};
    T.tm_year = Year - 1900;
    T.tm_mon = Month - 1;
    T.tm_mday = Day;
    T.tm_hour = Hour;
    T.tm_min = Min;
    T.tm_sec = Sec;
    return T;
}

// #mm# is the month and #Mi# is the minute. With 2024-03-05 07:08:09, "#mm#" gives "03" and "#Mi#"
// gives "08". Upper-case spellings such as #YYYY# and #HH# work the same way.
TEST(FileWriterMacros, ExpandsDatePartsWithoutRegardToCase)
{
    const std::tm Now = MakeTime(2024, 3, 5, 7, 8, 9);
    struct TCase {
        const char* Template;
        const char* Expected;
    };
    const TCase Cases[] = {
        {"out_#yyyy##mm##dd#.sql", "out_20240305.sql"},
        {"log_#HH#-#Mi#-#SS#_#YYYY#.txt", "log_07-08-09_2024.txt"},
        {"#dd#/#dd#.sql", "05/05.sql"}, // every occurrence
        {"a#b#yy#.sql", "a#b#yy#.sql"}, // "#" alone is no macro
        {"plain.sql", "plain.sql"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(ExpandFileNameMacros(C.Template, Now), C.Expected) << C.Template;
}

// SetFileName keeps the template as given and expands it against the current local time. The
// expected year is computed the same way here.
TEST(FileWriterMacros, SetFileNameKeepsTemplateAndExpansion)
{
    TFlatFileWriter W;
    W.SetFileName("x_#yyyy#.sql");
    EXPECT_EQ(W.FileNameTemplate(), "x_#yyyy#.sql");
    char Year[16];
    const std::time_t T = std::time(nullptr);
    std::tm Now{};
    localtime_r(&T, &Now);
    std::snprintf(Year, sizeof Year, "%04d", Now.tm_year + 1900);
    EXPECT_EQ(W.FileName(), std::string("x_") + Year + ".sql");
    std::string Desc;
    W.GetDesc(Desc);
    EXPECT_EQ(Desc, "To File: " + W.FileName());
}

// Each encoding goes to its own file. AfterWork closes it, so the bytes can be read back and
// compared in full.
TEST(FlatFileWriter, WritesMarkAndTextInEachEncoding)
{
    // "é\n" in UTF-8 is C3 A9 0A.
    struct TCase {
        const char* Encoding;
        std::string Expected;
    };
    const TCase Cases[] = {
        {"ANSI", "\xC3\xA9\n"},
        {"UTF-8", "\xC3\xA9\n"},
        {"UTF-8 + BOM", std::string("\xEF\xBB\xBF\xC3\xA9\n")},
        {"Unicode", std::string("\xFF\xFE\xE9\x00\x0A\x00", 6)},
        {"Unicode Big Endian", std::string("\xFE\xFF\x00\xE9\x00\x0A", 6)},
        {"Latin-9", std::string("\xE9\x00\x0A\x00", 4)}, // not offered: no mark, UTF-16 LE
    };
    test::TTempDir Dir;
    for (const auto& C : Cases) {
        TFlatFileWriter W;
        W.SetEncoding(C.Encoding);
        W.SetFileName(Dir.File(std::string("enc_") + C.Encoding + ".txt"));
        W.OpenFile();
        // The input is UTF-8 text written in two calls, and the writer converts it into the
        // selected encoding.
        W.WriteText("\xC3\xA9");
        W.WriteText("\n");
        W.AfterWork();
        EXPECT_EQ(test::ReadFileBytes(W.FileName()), C.Expected) << C.Encoding;
    }
}

// The first write leaves no ".bak". Each later write renames the existing file to ".bak" and
// replaces any older one, and the missing "sub/deeper" folders are created on open.
TEST(FlatFileWriter, KeepsPreviousFileAsBakAndCreatesFolders)
{
    test::TTempDir Dir;
    const std::string Name = Dir.File("sub/deeper/out.sql");
    auto WriteRun = [&](const std::string& Text) {
        TFlatFileWriter W;
        W.SetEncoding("UTF-8");
        W.SetFileName(Name);
        W.OpenFile();
        W.WriteText(Text);
        W.AfterWork();
    };
    WriteRun("first");
    EXPECT_EQ(test::ReadFileBytes(Name), "first");
    EXPECT_FALSE(std::filesystem::exists(Name + ".bak"));
    WriteRun("second");
    WriteRun("third");
    EXPECT_EQ(test::ReadFileBytes(Name), "third");
    EXPECT_EQ(test::ReadFileBytes(Name + ".bak"), "second"); // the older copy is replaced
}

// A regular file sits where a folder must be created, so opening fails. WriteText with no file
// open raises the same error type.
TEST(FlatFileWriter, FailuresRaiseInOutErrors)
{
    test::TTempDir Dir;
    test::WriteFileBytes(Dir.File("blocker"), "a file where a folder should be");
    TFlatFileWriter W;
    W.SetFileName(Dir.File("blocker/out.sql"));
    EXPECT_THROW(W.OpenFile(), EInOutError);
    EXPECT_THROW(W.WriteText("x"), EInOutError); // nothing open
}

// Only types for the listed columns are copied, so the "" entry is dropped and two types remain.
TEST(FileWriter, TakesColumnsAndTypesFromTheSourceStructure)
{
    TTableStruct Source;
    Source.SetTableName("people");
    Source.SetColumns({"id", "name"});
    Source.FieldTypes()["id"] = ftInteger;
    Source.FieldTypes()["name"] = ftString;
    Source.FieldTypes()[""] = ftMemo;

    TFlatFileWriter Fresh;
    Fresh.InitBySourceTableStruct(Source);
    EXPECT_EQ(Fresh.TableName(), "people");
    EXPECT_EQ(Fresh.GetFieldNames(), (std::vector<std::string>{"id", "name"}));
    EXPECT_EQ(Fresh.SourceFieldNames(), (std::vector<std::string>{"id", "name"}));
    EXPECT_EQ(Fresh.FieldTypes().size(), 2u);
    EXPECT_EQ(Fresh.FieldTypes().at("id"), ftInteger);

    // Destination columns chosen before stay; the source columns are always taken.
    TTableStruct Dest;
    Dest.SetColumns({"ID", "FULL_NAME"});
    TFlatFileWriter Mapped;
    // The writer keeps a pointer to the given structure (TableStruct() returns &Dest), so Dest
    // must outlive Mapped.
    Mapped.SetTableStruct(Dest);
    Mapped.InitBySourceTableStruct(Source);
    EXPECT_EQ(Mapped.GetFieldNames(), (std::vector<std::string>{"ID", "FULL_NAME"}));
    EXPECT_EQ(Mapped.SourceFieldNames(), (std::vector<std::string>{"id", "name"}));
    EXPECT_EQ(Mapped.TableStruct(), &Dest);
}

} // namespace
} // namespace quill
