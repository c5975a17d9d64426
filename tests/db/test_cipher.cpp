// The password cipher: DES against the FIPS 46 known answers, the stored form of a password,
// the round trip and the two errors.
#include <gtest/gtest.h>

#include "db/UPasswordCipher.h"
#include "platform/UQuillError.h"

namespace quill {
namespace {

TEST(PasswordCipher, DesKnownAnswers)
{
    struct TCase {
        uint64_t Key, Plain, Cipher;
    } Cases[] = {
        {0x133457799BBCDFF1ULL, 0x0123456789ABCDEFULL, 0x85E813540F0AB405ULL},
        {0x0101010101010101ULL, 0x8000000000000000ULL, 0x95F8A5E5DD31D900ULL}, // variable plaintext
        {0x0123456789ABCDEFULL, 0x4E6F772069732074ULL, 0x3FA40E8A984D4815ULL}, // "Now is t"
        {0x8001010101010101ULL, 0x0000000000000000ULL, 0x95A8D72813DAA94DULL}, // variable key
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(DesEncryptBlock(C.Key, C.Plain), C.Cipher) << std::hex << C.Key;
        EXPECT_EQ(DesDecryptBlock(C.Key, C.Cipher), C.Plain) << std::hex << C.Key;
    }
    EXPECT_EQ(Md5HexUpper("abc"), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(PasswordCipher, StoredFormIsStable)
{
    // Written by earlier versions and by other installations: must read back forever.
    EXPECT_EQ(EncryptPassword("tiger"), "7ee451d32db74d23");
    EXPECT_EQ(DecryptPassword("7EE451D32DB74D23"), "tiger");
    EXPECT_EQ(EncryptPassword(""), "");
    EXPECT_EQ(DecryptPassword(""), "");
}

TEST(PasswordCipher, RoundTrips)
{
    const std::string Plains[] = {
        "a", "exactly8", "nine chars", "p@ss w0rd;\"'=", "Größe ł 漢字", std::string("x\0y", 3)};
    for (const std::string& Plain : Plains) {
        const std::string Hex = EncryptPassword(Plain);
        EXPECT_EQ(Hex.size() % 16, 0u) << Plain;
        EXPECT_EQ(Hex.find_first_not_of("0123456789abcdef"), std::string::npos) << Hex;
        EXPECT_EQ(DecryptPassword(Hex), Plain);
    }
}

TEST(PasswordCipher, Errors)
{
    try {
        EncryptPassword(std::string("abc\0", 4));
        FAIL();
    } catch (const EQuillError& E) {
        EXPECT_STREQ(E.what(), "Error: the last char is NULL char.");
    }
    for (const char* Bad : {"7ee451d32db74d2g", "zz", "7ee451d32db74d2 "}) {
        try {
            DecryptPassword(Bad);
            FAIL() << Bad;
        } catch (const EQuillError& E) {
            EXPECT_STREQ(E.what(), "Error: not a Hex String");
        }
    }
    // A trailing part shorter than a block carries nothing.
    EXPECT_EQ(DecryptPassword("7ee451d32db74d23abcd"), "tiger");
}

} // namespace
} // namespace quill
