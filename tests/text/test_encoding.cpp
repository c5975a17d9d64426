/*
 * Tests encoding detection and text conversion. Files are checked for their marks and zero-byte
 * layout, byte strings for UTF-8 validity, and named decoders for their results, including
 * Windows-1252 fallback, UTF-16 in both byte orders and the replacement of broken units.
 */
#include "text/UEncoding.h"

#include "tests/support/UTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quill;
using quill::test::TTempDir;

TEST(Encoding, DetectionFromMarkAndZeroBytes)
{
    struct TCase {
        const char* Name;
        std::string Bytes;
        std::string Bom;
        std::string Detected;
    };
    // Without a mark, zero bytes at odd offsets mean little-endian and zero bytes at even offsets
    // mean big-endian. Two bytes are too few to decide, while four are enough; anything undecided
    // reports UTF-8.
    const std::vector<TCase> Cases = {
        {"UTF-8 mark",
         "\xEF\xBB\xBF"
         "abc",
         "\xEF\xBB\xBF", "UTF-8"},
        {"LE mark",
         "\xFF\xFE"
         "a\0",
         "\xFF\xFE", "Unicode"},
        {"BE mark", "\xFE\xFF\0a", "\xFE\xFF", "Unicode Big Endian"},
        {"BE mark only", "\xFE\xFF", "\xFE\xFF", "Unicode Big Endian"},
        {"LE zero bytes", std::string("a\0b\0", 4), "", "Unicode"},
        {"BE zero bytes", std::string("\0a\0b", 4), "", "Unicode Big Endian"},
        {"plain text", "abcd", "", "UTF-8"},
        {"too short to tell", std::string("a\0", 2), "", "UTF-8"},
        {"half a UTF-8 mark", "\xEF\xBB", "", "UTF-8"},
        {"one byte", "\xFF", "", "UTF-8"},
        {"empty", "", "", "UTF-8"},
    };
    TTempDir Dir;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const std::string Path = Dir.Write("f.txt", C.Bytes);
        EXPECT_EQ(ReadFileBom(Path), C.Bom);
        EXPECT_EQ(DetectFileEncoding(Path), C.Detected);
    }
    // A missing file reports no mark and UTF-8 rather than failing.
    EXPECT_EQ(ReadFileBom(Dir.File("missing")), "");
    EXPECT_EQ(DetectFileEncoding(Dir.File("missing")), "UTF-8");

    // An empty or partial mark maps to Ansi here, unlike DetectFileEncoding, which reports UTF-8
    // for text without a mark.
    EXPECT_EQ(BomToEncodingName(""), "Ansi");
    EXPECT_EQ(BomToEncodingName("\xEF\xBB"), "Ansi");
    // Names are matched without regard to case, and an unknown name gives Ansi.
    EXPECT_EQ(EncodingFromName("unicode big endian"), TTextEncoding::Utf16BE);
    EXPECT_EQ(EncodingFromName("Latin-1"), TTextEncoding::Ansi);
}

TEST(Encoding, Utf8Validation)
{
    struct TCase {
        const char* Name;
        std::string Bytes;
        bool Valid;
    };
    // The ASCII runs of 20 and 37 bytes check that a bad or multi-byte sequence right after a long
    // ASCII stretch is still examined. Overlong forms, surrogates, values above U+10FFFF and the
    // F5 lead byte must all be rejected.
    const std::vector<TCase> Cases = {
        {"ASCII longer than the fast path", std::string(100, 'a'), true},
        {"2, 3 and 4 bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true},
        {"after a long ASCII run", std::string(37, 'a') + "\xE6\x97\xA5", true},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", true},
        {"lone continuation", std::string(20, 'a') + "\x80", false},
        {"cut off at the end", "ab\xE2\x82", false},
        {"overlong 2 bytes", "\xC0\xAF", false},
        {"overlong 3 bytes", "\xE0\x80\xAF", false},
        {"overlong 4 bytes", "\xF0\x80\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"F5 lead", "\xF5\x80\x80\x80", false},
        {"Windows-1252 e acute", "caf\xE9", false},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(IsValidUtf8(C.Bytes), C.Valid) << C.Name;
}

TEST(Encoding, DecodersByName)
{
    bool Ok = true;
    // For the UTF-8 name, invalid input returns an empty string and clears Ok; valid input is
    // returned as it is and sets Ok.
    EXPECT_EQ(DecodeBytes("caf\xE9", "UTF-8", &Ok), "");
    EXPECT_FALSE(Ok);
    EXPECT_EQ(DecodeBytes("caf\xC3\xA9", "UTF-8", &Ok), "caf\xC3\xA9");
    EXPECT_TRUE(Ok);
    // Ansi and unknown names both convert Windows-1252, but Ansi input that is already valid UTF-8
    // passes unchanged.
    EXPECT_EQ(DecodeBytes("caf\xE9", "Ansi"), "caf\xC3\xA9");
    EXPECT_EQ(DecodeBytes("caf\xC3\xA9", "Ansi"), "caf\xC3\xA9");
    EXPECT_EQ(DecodeBytes("caf\xE9", "Something else"), "caf\xC3\xA9");

    // Windows-1252: the 0x80..0x9F table (undefined bytes keep their C1 code point), then Latin-1.
    EXPECT_EQ(Windows1252ToUtf8("\x80\x81\x8A\x9F\xA0\xFF"), "\xE2\x82\xAC\xC2\x81\xC5\xA0\xC5\xB8\xC2\xA0\xC3\xBF");

    const std::string Text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"
                             "abcdefgh\n";
    const std::string Le = Utf8ToUtf16(Text, false);
    const std::string Be = Utf8ToUtf16(Text, true);
    // The first bytes show the byte order: little-endian puts the low byte first, big-endian the
    // high byte.
    EXPECT_EQ(Le.substr(0, 4), std::string("A\0\xE9\0", 4));
    EXPECT_EQ(Be.substr(0, 4), std::string("\0A\0\xE9", 4));
    EXPECT_EQ(DecodeBytes(Le, "Unicode"), Text);
    EXPECT_EQ(DecodeBytes(Be, "Unicode Big Endian"), Text);

    // Lone surrogates and an odd last byte become U+FFFD.
    EXPECT_EQ(DecodeBytes(std::string("\x3D\xD8"
                                      "a\0",
                                      4),
                          "Unicode"),
              "\xEF\xBF\xBD"
              "a");
    // In big-endian, a low surrogate with no high surrogate in front of it also becomes U+FFFD.
    EXPECT_EQ(DecodeBytes(std::string("\x00\x61\xDC\x00", 4), "Unicode Big Endian"), "a\xEF\xBF\xBD");
    EXPECT_EQ(DecodeBytes(std::string("a\0b", 3), "Unicode"), "a\xEF\xBF\xBD");
}
