/*
 * Tests TIniFile. Writes change only the in-memory copy until UpdateFile saves it, so the
 * round-trip tests read through a second object. Sections and keys match ignoring case but keep
 * the spelling and position they were first seen with. Reading accepts foreign files: CR, LF or
 * CRLF line ends, comments, padding, quotes and UTF-16. Saving keeps comments, blank lines and
 * untouched keys, refuses keys, sections and values that would read back differently, and keeps
 * the file's encoding, permissions and symbolic link. A failed save leaves the old content.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "platform/UIniFile.h"
#include "platform/UQuillError.h"
#include "tests/support/UTestSupport.h"

using namespace quill;
using quill::test::ReadFileBytes;
using quill::test::TTempDir;
using ::testing::ElementsAre;
using ::testing::Pair;

namespace fs = std::filesystem;

TEST(IniFileTest, RoundTripKeepsOrderAndIgnoresCase)
{
    TTempDir Dir;
    std::string Name = Dir.File("sub/folder/session.rif"); // UpdateFile creates the folders
    // 700000 characters, so any fixed-size read would cut the value.
    const std::string Long(700000, 'x');                   // longer than any fixed read buffer
    {
        TIniFile Ini(Name);
        Ini.WriteString("Load", "SourceFile", "/data/a.ttl");
        Ini.WriteString("Load", "DestFields", "A;NUMBER;;|B;DATE;YYYY-MM-DD;");
        Ini.WriteString("TargetDB", "Server", "db1");
        Ini.WriteString("Load", "Expression", "a=b==c");
        Ini.WriteString("Load", "Long", Long + "y");
        Ini.WriteInteger("Load", "LoadType", -3);
        Ini.WriteBool("Load", "Recursive", true);
        // Same key in another case: the value is replaced, but "Load" and "SourceFile" keep their
        // first spelling and place.
        Ini.WriteString("LOAD", "sourcefile", "/data/b.ttl"); // same key, other case
        Ini.UpdateFile();
    }
    // A new object reads only the saved file, so everything checked below went through the disk.
    TIniFile Ini(Name);
    // Sections come back in the order they were first written, not sorted.
    EXPECT_THAT(Ini.ReadSections(), ElementsAre("Load", "TargetDB"));
    EXPECT_THAT(Ini.ReadSection("load"),
                ElementsAre("SourceFile", "DestFields", "Expression", "Long", "LoadType", "Recursive"));
    EXPECT_EQ(Ini.ReadString("LOAD", "SOURCEFILE", ""), "/data/b.ttl");
    // Only the first '=' splits key from value, so "a=b==c" keeps its later '=' signs.
    EXPECT_EQ(Ini.ReadString("Load", "Expression", ""), "a=b==c");
    EXPECT_EQ(Ini.ReadString("Load", "Long", ""), Long + "y");
    EXPECT_EQ(Ini.ReadInteger("Load", "LoadType", 0), -3);
    EXPECT_TRUE(Ini.ReadBool("Load", "Recursive", false));
    EXPECT_EQ(Ini.ReadString("Load", "Missing", "dflt"), "dflt");
    EXPECT_EQ(Ini.ReadString("Missing", "SourceFile", "dflt"), "dflt");
    EXPECT_TRUE(Ini.ValueExists("targetdb", "SERVER"));
    EXPECT_FALSE(Ini.ValueExists("TargetDB", "Port"));
    EXPECT_TRUE(Ini.SectionExists("TARGETDB"));
}

TEST(IniFileTest, ReadsFilesWrittenElsewhere)
{
    TTempDir Dir;
    // The key before any section is ignored. ';' and '#' lines are comments, and a lone '\r' ends
    // a line. A line without '=' is skipped. "[ Load ]" and "[LOAD]" are one section named "Load".
    // A duplicate key keeps its first value. Matching outer quotes are removed, while a lone quote
    // stays.
    std::string Name = Dir.Write("in.ini", "orphan=ignored\r\n"
                                           "; comment=not a key\r\n"
                                           "[ Load ]\r\n"
                                           "  Key One  =  spaced value  \r\n"
                                           "# hash=comment\r\n"
                                           "Quoted=\"  kept  \"\r\n"
                                           "Single='x'\r"
                                           "Unpaired=\"x\r\n"
                                           "Empty=\n"
                                           "NoEquals\n"
                                           "Dup=first\n"
                                           "[Other]\n"
                                           "a=1\n"
                                           "[LOAD]\n"
                                           "Dup=second\n"
                                           "Later=yes\n"
                                           "Ansi=Gr\xFC\xDF \x80\n");
    TIniFile Ini(Name);
    EXPECT_THAT(Ini.ReadSections(), ElementsAre("Load", "Other"));
    // Keys and unquoted values are trimmed; the quoted value keeps its inner spaces.
    EXPECT_THAT(Ini.ReadSectionValues("load"),
                ElementsAre(Pair("Key One", "spaced value"), Pair("Quoted", "  kept  "), Pair("Single", "x"),
                            Pair("Unpaired", "\"x"), Pair("Empty", ""), Pair("Dup", "first"), Pair("Later", "yes"),
                            Pair("Ansi", "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC")));
    EXPECT_FALSE(Ini.ValueExists("Load", "; comment"));
    EXPECT_FALSE(Ini.ValueExists("Load", "# hash"));
}

TEST(IniFileTest, ReadingBooleansAndIntegers)
{
    TTempDir Dir;
    // ReadBool: "1", "-1", "TRUE" and "7" read as true, "0" and "false" as false. Anything else,
    // including "yes", an empty value, "1.5" and a missing key, gives the default. ReadInteger
    // gives the default for "1.5" and for empty text.
    TIniFile Ini(Dir.Write("b.ini", "[s]\nt1=1\nt2=-1\nt3=TRUE\nt4=7\nf1=0\nf2=false\nx1=yes\nx2=\nx3=1.5\n"));
    for (const char* Key : {"t1", "t2", "t3", "t4"})
        EXPECT_TRUE(Ini.ReadBool("s", Key, false)) << Key;
    for (const char* Key : {"f1", "f2"})
        EXPECT_FALSE(Ini.ReadBool("s", Key, true)) << Key;
    for (const char* Key : {"x1", "x2", "x3", "missing"}) {
        EXPECT_TRUE(Ini.ReadBool("s", Key, true)) << Key;
        EXPECT_FALSE(Ini.ReadBool("s", Key, false)) << Key;
    }
    EXPECT_EQ(Ini.ReadInteger("s", "t2", 0), -1);
    EXPECT_EQ(Ini.ReadInteger("s", "x3", 50), 50);
    EXPECT_EQ(Ini.ReadInteger("s", "x2", 50), 50);
}

TEST(IniFileTest, UpdateKeepsCommentsAndPlacesNewKeys)
{
    TTempDir Dir;
    // The rewrite changes only what was written. "LoadType = 2" is replaced in place as
    // "LoadType=0"; the comments, the blank line and UpdateKey stay. The new LogFile goes after
    // the last key of Load, before the blank line, and the new section is added at the end after a
    // blank line.
    std::string Name = Dir.Write("keep.ini", "; session of 2024\n"
                                             "[Load]\n"
                                             "LoadType = 2\n"
                                             "UpdateKey=ID\n"
                                             "\n"
                                             "; logon\n"
                                             "[TargetDB]\n"
                                             "Server=db1\n");
    TIniFile Ini(Name);
    Ini.WriteInteger("Load", "LoadType", 0);
    Ini.WriteString("Load", "LogFile", "/tmp/run.log");
    Ini.WriteString("New", "a", "1");
    Ini.UpdateFile();
    // UpdateKey of an earlier save stays; the new key follows the last key of its section.
    EXPECT_EQ(ReadFileBytes(Name), "; session of 2024\n"
                                   "[Load]\n"
                                   "LoadType=0\n"
                                   "UpdateKey=ID\n"
                                   "LogFile=/tmp/run.log\n"
                                   "\n"
                                   "; logon\n"
                                   "[TargetDB]\n"
                                   "Server=db1\n"
                                   "\n"
                                   "[New]\n"
                                   "a=1\n");
}

TEST(IniFileTest, EveryWrittenValueReadsBack)
{
    TTempDir Dir;
    std::string Name = Dir.File("v.ini");
    // The reader trims spaces and removes quotes, so the writer has to store these values in a
    // form that reads back unchanged. The empty value and the lone tab are the edge cases.
    const std::string Values[] = {"  padded  ", "\"quoted\"", "'single'", "\"", "a \"b\" c", "\t", "", "x"};
    {
        TIniFile Ini(Name);
        for (std::size_t i = 0; i < std::size(Values); ++i)
            Ini.WriteString("s", "k" + std::to_string(i), Values[i]);
        Ini.UpdateFile();
    }
    TIniFile Ini(Name);
    for (std::size_t i = 0; i < std::size(Values); ++i)
        EXPECT_EQ(Ini.ReadString("s", "k" + std::to_string(i), "?"), Values[i]) << i;
}

TEST(IniFileTest, RefusesWhatWouldCorruptTheFile)
{
    TTempDir Dir;
    TIniFile Ini(Dir.File("bad.ini"));
    // Each of these would read back as another key, another section or a comment.
    EXPECT_THROW(Ini.WriteString("s", "k", "line1\n[Injected]\nx=1"), EQuillError);
    EXPECT_THROW(Ini.WriteString("s", "k", "a\rb"), EQuillError);
    for (const char* Key : {"", "  ", "a=b", "[x]", ";c", "#c", "a\nb"})
        EXPECT_THROW(Ini.WriteString("s", Key, "v"), EQuillError) << Key;
    EXPECT_THROW(Ini.WriteString("s\n[t]", "k", "v"), EQuillError);
    // Every refused write left nothing behind, not even the section.
    EXPECT_TRUE(Ini.ReadSections().empty());
}

TEST(IniFileTest, EraseDeleteAndClear)
{
    TTempDir Dir;
    // Section C has no keys, and x appears twice in A.
    std::string Name = Dir.Write("e.ini", "[A]\nx=1\ny=2\nx=3\n[B]\nz=1\n[C]\n");
    TIniFile Ini(Name);
    EXPECT_TRUE(Ini.SectionExists("c")); // a section without keys exists
    Ini.DeleteKey("a", "X");             // every copy of the key goes
    EXPECT_THAT(Ini.ReadSection("A"), ElementsAre("y"));
    Ini.EraseSection("b");
    EXPECT_THAT(Ini.ReadSections(), ElementsAre("A", "C"));
    // Deleting or erasing in a section that does not exist is a no-op.
    Ini.DeleteKey("Missing", "x");
    Ini.EraseSection("Missing");
    Ini.UpdateFile();
    // The keyless section C is still saved as its header.
    EXPECT_EQ(ReadFileBytes(Name), "[A]\ny=2\n[C]\n");
    // Clear empties the contents; CreateSection then adds a section with no keys, which is saved
    // as its header alone.
    Ini.Clear();
    Ini.CreateSection("Only");
    Ini.UpdateFile();
    EXPECT_EQ(ReadFileBytes(Name), "[Only]\n");
}

TEST(IniFileTest, Utf16FileStaysUtf16)
{
    TTempDir Dir;
    // "[S]\r\nk=ä\r\n" in UTF-16 LE with its byte-order mark.
    const std::string Utf16("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\xE4\0\r\0\n\0", 22);
    std::string Name = Dir.Write("w.ini", Utf16);
    TIniFile Ini(Name);
    // The UTF-16 content reads back as UTF-8 strings, and section and key lookups still ignore
    // case.
    EXPECT_EQ(Ini.ReadString("s", "K", ""), "\xC3\xA4");
    Ini.WriteString("S", "e", "\xE2\x82\xAC\xF0\x9F\x98\x80"); // one BMP character, one surrogate pair
    Ini.UpdateFile();
    // Saved again as UTF-16 LE with its byte-order mark, with CRLF replaced by LF. The character
    // outside the BMP is written as a surrogate pair, so the file grows to 30 bytes.
    const std::string Expected("\xFF\xFE[\0S\0]\0\n\0k\0=\0\xE4\0\n\0e\0=\0\xAC\x20\x3D\xD8\x00\xDE\n\0", 30);
    EXPECT_EQ(ReadFileBytes(Name), Expected);
    EXPECT_EQ(TIniFile(Name).ReadString("S", "e", ""), "\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(IniFileTest, FileErrors)
{
    TTempDir Dir;
    // A missing file reads as empty; constructing on a folder throws EInOutError.
    EXPECT_TRUE(TIniFile(Dir.File("missing.ini")).ReadSections().empty());
    fs::create_directory(Dir.File("folder.ini"));
    EXPECT_THROW(TIniFile(Dir.File("folder.ini")), EInOutError);

    // The folder of the file is a regular file: the old content must survive the failure.
    Dir.Write("plain", "x");
    TIniFile Ini(Dir.File("plain/x.ini"));
    Ini.WriteString("s", "k", "v");
    try {
        Ini.UpdateFile();
        FAIL() << "no error";
    } catch (const EInOutError& E) {
        // The message starts with the quoted target path, followed by the system reason.
        EXPECT_THAT(E.what(), ::testing::StartsWith("Cannot create file \"" + Dir.File("plain/x.ini") + "\". "));
    }
    // The regular file standing where the folder should be is left as it was.
    EXPECT_EQ(ReadFileBytes(Dir.File("plain")), "x");
}

TEST(IniFileTest, ReplaceKeepsPermissionsAndLeavesNoTemporaryFile)
{
    TTempDir Dir;
    std::string Name = Dir.Write("p.ini", "[s]\nk=1\n");
    chmod(Name.c_str(), 0640);
    TIniFile Ini(Name);
    Ini.WriteString("s", "k", "2");
    Ini.UpdateFile();
    struct stat St;
    ASSERT_EQ(stat(Name.c_str(), &St), 0);
    // Mode 0640 survives the rewrite.
    EXPECT_EQ(St.st_mode & 0777, 0640u);
    int Files = 0;
    for ([[maybe_unused]] const auto& Entry : fs::directory_iterator(Dir.Path()))
        ++Files;
    // Only p.ini remains, so no temporary file is left after the replace.
    EXPECT_EQ(Files, 1);

    // A symbolic link keeps pointing at the file it names.
    fs::create_symlink(Name, Dir.File("link.ini"));
    TIniFile Linked(Dir.File("link.ini"));
    Linked.WriteString("s", "k", "3");
    Linked.UpdateFile();
    EXPECT_TRUE(fs::is_symlink(Dir.File("link.ini")));
    // The save went through the link to p.ini, and the link itself is still a link.
    EXPECT_EQ(TIniFile(Name).ReadString("s", "k", ""), "3");
}
