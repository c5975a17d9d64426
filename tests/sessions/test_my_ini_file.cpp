// The INI file of sessions: what a save keeps, what a read strips, UTF-16 files, long values,
// and privacy of files that hold a password.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "sessions/UMyIniFile.h"
#include "tests/support/UTestSupport.h"

namespace quill {
namespace {

using test::TTempDir;

// The file mixes CRLF endings, a comment line, a value in double quotes with a trailing blank, one
// in single quotes and a 700000-character value. Reads drop the blanks and both kinds of quotes,
// and section and key lookups ignore case, so "load"/"desttable" find "[Load]" and "DestTable". An
// update changes DestTable where it stands and appends the new LoadType key at the end of its
// section.
TEST(MyIniFile, ReadsTrimmedUnquotedLongValuesAndUpdatesInPlace)
{
    TTempDir Dir;
    std::string Long(700000, 'x');
    std::string File = Dir.Write("s.rif", "; kept comment\r\n[Load]\r\nDestTable = \"T1\" \r\nUpdateKey='ID'\r\n"
                                          "Columns=" +
                                              Long + "\r\n\r\n[TargetDB]\r\nUsername=scott\r\n");
    TMyIniFile Ini(File);
    EXPECT_EQ(Ini.ReadString("load", "desttable", ""), "T1");
    EXPECT_EQ(Ini.ReadString("Load", "UpdateKey", ""), "ID");
    EXPECT_EQ(Ini.ReadString("Load", "Columns", ""), Long);

    Ini.WriteString("Load", "DestTable", "T2");
    Ini.WriteString("Load", "LoadType", "0");
    Ini.UpdateFile();

    TMyIniFile Again(File);
    EXPECT_EQ(Again.ReadSection("Load"), (std::vector<std::string>{"DestTable", "UpdateKey", "Columns", "LoadType"}));
    EXPECT_EQ(Again.ReadString("Load", "DestTable", ""), "T2");
    EXPECT_EQ(Again.ReadString("Load", "UpdateKey", ""), "ID");
    EXPECT_EQ(Again.ReadString("TargetDB", "Username", ""), "scott");
    // The kept comment comes back first but ends in a bare LF, so a rewrite does not keep the CRLF
    // endings it read.
    EXPECT_EQ(test::ReadFileBytes(File).rfind("; kept comment\n", 0), 0u);
}

TEST(MyIniFile, AUtf16FileStaysUtf16)
{
    TTempDir Dir;
    // "[Load]\nLogFile=lög\n" in UTF-16 little-endian with its byte-order mark.
    std::string Utf16("\xFF\xFE", 2);
    // Each UTF-16 unit is written low byte first, so ö (U+00F6) becomes the bytes F6 00.
    for (char16_t C : std::u16string(u"[Load]\nLogFile=l\u00F6g\n")) {
        Utf16 += static_cast<char>(C & 0xFF);
        Utf16 += static_cast<char>(C >> 8);
    }
    std::string File = Dir.Write("s.rif", Utf16);
    TMyIniFile Ini(File);
    // Values are handed out as UTF-8: the UTF-16 ö is read back as C3 B6.
    EXPECT_EQ(Ini.ReadString("Load", "LogFile", ""), "l\xC3\xB6g");
    Ini.WriteString("Load", "ErrorsToAllow", "7");
    Ini.UpdateFile();

    std::string Bytes = test::ReadFileBytes(File);
    ASSERT_GE(Bytes.size(), 4u);
    // After the update the file still starts with the FF FE mark followed by '[' as a two-byte
    // unit, so the whole file was rewritten as UTF-16 little-endian.
    EXPECT_EQ(Bytes.substr(0, 4), std::string("\xFF\xFE[\0", 4));
    TMyIniFile Again(File);
    EXPECT_EQ(Again.ReadString("Load", "LogFile", ""), "l\xC3\xB6g");
    EXPECT_EQ(Again.ReadString("Load", "ErrorsToAllow", ""), "7");
}

TEST(MyIniFile, AFileWithALogonPasswordIsWrittenOwnerReadableOnly)
{
    TTempDir Dir;
    auto ModeOf = [](const std::string& F) {
        struct stat St {};
        stat(F.c_str(), &St);
        return St.st_mode & 0777;
    };
    // The file starts readable by others (0644); only a non-empty Password value makes the update
    // tighten it to 0600.
    std::string File = Dir.Write("s.rif", "[Load]\nConvertType=RdfToTable\n");
    chmod(File.c_str(), 0644);
    {
        TMyIniFile Ini(File);
        Ini.WriteString("TargetDB", "Password", "");
        Ini.UpdateFile();
    }
    EXPECT_EQ(ModeOf(File), 0644u); // an empty password stores nothing secret
    {
        TMyIniFile Ini(File);
        Ini.WriteString("TargetDB", "Password", "8E3A61F0");
        Ini.UpdateFile();
    }
    EXPECT_EQ(ModeOf(File), 0600u);
}

} // namespace
} // namespace quill
