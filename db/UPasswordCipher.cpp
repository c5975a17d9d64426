/*
 * Enciphers and deciphers stored passwords with a DES block cipher implemented here from the
 * standard tables; only MD5 comes from the crypto library. Permute, KeySchedule, Feistel and Crypt
 * make up the cipher: KeySchedule turns a 64-bit key into 16 round keys, and Crypt runs 16 Feistel
 * rounds between the initial and final permutations. CipherKey derives the program's fixed key
 * from the pass phrase, and Keys schedules it only once; EncryptPassword and DecryptPassword then
 * apply it block by block to hexadecimal text. DesEncryptBlock and DesDecryptBlock schedule the
 * key they are given on every call.
 */
#include "db/UPasswordCipher.h"

#include <openssl/evp.h>

#include <array>

#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "text/UEncoding.h"

namespace quill {

namespace {

// The program's fixed pass phrase.
constexpr char PassPhrase[] = "40217";

// DES tables of FIPS 46-3, bits numbered 1.. from the most significant bit.
constexpr uint8_t TableIP[64] = {58, 50, 42, 34, 26, 18, 10, 2,  60, 52, 44, 36, 28, 20, 12, 4,  62, 54, 46, 38, 30, 22,
                                 14, 6,  64, 56, 48, 40, 32, 24, 16, 8,  57, 49, 41, 33, 25, 17, 9,  1,  59, 51, 43, 35,
                                 27, 19, 11, 3,  61, 53, 45, 37, 29, 21, 13, 5,  63, 55, 47, 39, 31, 23, 15, 7};
// The final permutation undoes TableIP; Crypt applies it after the last round.
constexpr uint8_t TableFP[64] = {40, 8,  48, 16, 56, 24, 64, 32, 39, 7,  47, 15, 55, 23, 63, 31, 38, 6,  46, 14, 54, 22,
                                 62, 30, 37, 5,  45, 13, 53, 21, 61, 29, 36, 4,  44, 12, 52, 20, 60, 28, 35, 3,  43, 11,
                                 51, 19, 59, 27, 34, 2,  42, 10, 50, 18, 58, 26, 33, 1,  41, 9,  49, 17, 57, 25};
// Expansion: each of its 48 entries names one of the 32 input bits, so some bits appear twice.
constexpr uint8_t TableE[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                                12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                                22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
constexpr uint8_t TableP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                                2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
constexpr uint8_t TablePC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
                                  35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
                                  46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
// Picks 48 of the 56 scheduled key bits, giving the round key.
constexpr uint8_t TablePC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                                  26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                                  51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
// Left rotation of each 28-bit key half, one entry per round.
constexpr uint8_t Shifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
// Eight substitution boxes, each with 4 rows of 16 four-bit outputs, laid out row after row.
constexpr uint8_t SBox[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8, 3, 10, 6, 12, 5,  9,  0,  7,  0,  15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5, 3, 8,  4, 1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2, 4, 9,  1, 7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8, 14, 6,  11, 3,  4, 9, 7, 2,  13, 12, 0, 5, 10, 3,  13, 4,  7, 15, 2,  8, 14, 12, 0, 1, 10, 6, 9, 11, 5,
     0,  14, 7, 11, 10, 4,  13, 1, 5, 8, 12, 6,  9,  3, 2, 15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6, 7, 12, 0, 5, 14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7, 11, 4,  2,  8,  13, 7, 0,  9, 3, 4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0, 11, 1, 2, 12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7, 4,  15, 14, 3,  11, 5, 2,  12},
    {7, 13, 14, 3, 0, 6,  9, 10, 1,  2, 8,  5, 11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
     0, 3,  4,  7, 2, 12, 1, 10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
     5, 2,  8,  4, 3, 15, 0, 6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4, 1,  7,  10, 11, 6, 8, 5,  3, 15, 13, 0,  14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5, 0,  15, 10, 3,  9, 8, 6,  4, 2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0, 14, 11, 8,  12, 7, 1, 14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6, 8,  0, 13, 3,  4,  14, 7,  5, 11, 10, 15, 4, 2, 7, 12,
     9,  5,  6,  1,  13, 14, 0, 11, 3, 8,  9,  14, 15, 5,  2, 8,  12, 3,  7, 0, 4, 10,
     1,  13, 11, 6,  4,  3,  2, 12, 9, 5,  15, 10, 11, 14, 1, 7,  6,  0,  8, 13},
    {4, 11, 2,  14, 15, 0, 8, 13, 3,  12, 9, 7, 5, 10, 6, 1, 13, 0,  11, 7, 4, 9, 1,  10, 14, 3, 5, 12, 2,  15, 8, 6,
     1, 4,  11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5,  9, 2, 6,  11, 13, 8, 1, 4, 10, 7,  9,  5, 0, 15, 14, 2,  3, 12},
    {13, 2,  8, 4, 6, 15, 11, 1, 10, 9, 3,  14, 5,  0, 12, 7, 1, 15, 13, 8, 10, 3,  7, 4,  12, 5,  6, 11, 0, 14, 9, 2,
     7,  11, 4, 1, 9, 12, 14, 2, 0,  6, 10, 13, 15, 3, 5,  8, 2, 1,  14, 7, 4,  10, 8, 13, 15, 12, 9, 0,  3, 5,  6, 11},
};

// Builds an N-bit result, most significant bit first. Each table entry is a 1-based bit position
// counted from the top of an InBits-wide input; with InBits 32, entry 1 shifts by 31 and takes the
// top bit.
template <std::size_t N>
uint64_t Permute(uint64_t In, int InBits, const uint8_t (&Table)[N])
{
    uint64_t Out = 0;
    for (std::size_t i = 0; i < N; ++i)
        Out = (Out << 1) | ((In >> (InBits - Table[i])) & 1u);
    return Out;
}

using TSubKeys = std::array<uint64_t, 16>;

TSubKeys KeySchedule(uint64_t Key)
{
    const uint64_t CD = Permute(Key, 64, TablePC1);
    // The 56 bits picked by PC1 are split into two 28-bit halves, C on top and D below.
    uint32_t C = static_cast<uint32_t>(CD >> 28) & 0x0FFFFFFF;
    uint32_t D = static_cast<uint32_t>(CD) & 0x0FFFFFFF;
    TSubKeys Keys{};
    for (std::size_t r = 0; r < 16; ++r) {
        const int s = Shifts[r];
        // Rotates left inside 28 bits. With s 2, the two top bits wrap round to the bottom, and
        // the mask drops what spilled past bit 27.
        C = ((C << s) | (C >> (28 - s))) & 0x0FFFFFFF;
        D = ((D << s) | (D >> (28 - s))) & 0x0FFFFFFF;
        Keys[r] = Permute((static_cast<uint64_t>(C) << 28) | D, 56, TablePC2);
    }
    return Keys;
}

uint32_t Feistel(uint32_t R, uint64_t SubKey)
{
    // The 48-bit expansion of R is mixed with the round key before substitution.
    const uint64_t X = Permute(R, 32, TableE) ^ SubKey;
    uint32_t Out = 0;
    for (int j = 0; j < 8; ++j) {
        // Six-bit groups are taken from the top: for j 0 the shift is 42, giving bits 47 to 42.
        const unsigned Six = static_cast<unsigned>(X >> (42 - 6 * j)) & 0x3F;
        // The outer two bits choose the row and the middle four the column: Six 37 (binary 100101)
        // gives Row 3 and Col 2, which is entry 50 of the box.
        const unsigned Row = ((Six & 0x20) >> 4) | (Six & 1);
        const unsigned Col = (Six >> 1) & 0x0F;
        Out = (Out << 4) | SBox[j][Row * 16 + Col];
    }
    return static_cast<uint32_t>(Permute(Out, 32, TableP));
}

uint64_t Crypt(const TSubKeys& Keys, uint64_t Block, bool Decrypt)
{
    const uint64_t X = Permute(Block, 64, TableIP);
    uint32_t L = static_cast<uint32_t>(X >> 32);
    uint32_t R = static_cast<uint32_t>(X);
    for (std::size_t r = 0; r < 16; ++r) {
        // Deciphering runs the same rounds with the round keys in reverse order.
        const uint32_t Next = L ^ Feistel(R, Keys[Decrypt ? 15 - r : r]);
        L = R;
        R = Next;
    }
    // The halves are swapped (R above L) before the final permutation, which undoes the effect of
    // the last round's swap.
    return Permute((static_cast<uint64_t>(R) << 32) | L, 64, TableFP);
}

uint64_t CipherKey()
{
    // The digest covers as many bytes of the phrase's UTF-16LE form as the phrase has
    // characters, i.e. only its first half. Stored passwords depend on exactly these bytes.
    std::string Utf16;
    for (char C : std::string_view(PassPhrase)) {
        Utf16.push_back(C);
        Utf16.push_back('\0');
    }
    const std::string Hex = Md5HexUpper(std::string_view(Utf16).substr(0, sizeof(PassPhrase) - 1));
    // The first eight hexadecimal characters of the digest become the eight key bytes as character
    // codes, with the first character in the top byte.
    uint64_t Key = 0;
    for (int i = 0; i < 8; ++i)
        Key = (Key << 8) | static_cast<unsigned char>(Hex[static_cast<std::size_t>(i)]);
    return Key;
}

const TSubKeys& Keys()
{
    // Scheduled once, on the first call, and reused for every password after that.
    static const TSubKeys K = KeySchedule(CipherKey());
    return K;
}

} // namespace

uint64_t DesEncryptBlock(uint64_t Key, uint64_t Block)
{
    return Crypt(KeySchedule(Key), Block, false);
}

uint64_t DesDecryptBlock(uint64_t Key, uint64_t Block)
{
    return Crypt(KeySchedule(Key), Block, true);
}

std::string Md5HexUpper(std::string_view Data)
{
    unsigned char Digest[EVP_MAX_MD_SIZE];
    unsigned int Size = 0;
    // EVP_Digest returns 1 on success; any other result means MD5 is not available.
    if (EVP_Digest(Data.data(), Data.size(), Digest, &Size, EVP_md5(), nullptr) != 1)
        throw EQuillError("MD5 is not available from the crypto library");
    static const char Digits[] = "0123456789ABCDEF";
    std::string Hex;
    for (unsigned int i = 0; i < Size; ++i) {
        // High nibble first, so byte 0x3A becomes "3A".
        Hex.push_back(Digits[Digest[i] >> 4]);
        Hex.push_back(Digits[Digest[i] & 0x0F]);
    }
    return Hex;
}

std::string EncryptPassword(const std::string& Plain)
{
    if (Plain.empty())
        return std::string();
    // DecryptPassword strips trailing zero bytes as padding, so a password ending in one could not
    // be read back intact.
    if (Plain.back() == '\0')
        throw EQuillError("Error: the last char is NULL char.");
    // The UTF-8 bytes are enciphered, so every character comes back whole (one byte per
    // character would lose all but Latin-1).
    std::string Padded = Plain;
    // Rounds up to whole blocks: 5 bytes become 8, 8 stay 8, and 9 become 16.
    Padded.resize((Plain.size() + 7) / 8 * 8, '\0');
    static const char Digits[] = "0123456789abcdef";
    std::string Hex;
    Hex.reserve(Padded.size() * 2);
    for (std::size_t b = 0; b < Padded.size(); b += 8) {
        uint64_t Block = 0;
        for (std::size_t i = 0; i < 8; ++i)
            Block = (Block << 8) | static_cast<unsigned char>(Padded[b + i]);
        const uint64_t Out = Crypt(Keys(), Block, false);
        for (int i = 7; i >= 0; --i) {
            const unsigned Byte = static_cast<unsigned>(Out >> (8 * i)) & 0xFF;
            Hex.push_back(Digits[Byte >> 4]);
            Hex.push_back(Digits[Byte & 0x0F]);
        }
    }
    return Hex;
}

std::string DecryptPassword(const std::string& Hex)
{
    std::string Bytes;
    Bytes.reserve(Hex.size() / 2);
    // Converts whole digit pairs only. An odd last digit is not converted, but it is checked below
    // so that a stray character is still rejected.
    for (std::size_t i = 0; i + 1 < Hex.size(); i += 2) {
        const int Hi = HexDigitValue(static_cast<unsigned char>(Hex[i]));
        const int Lo = HexDigitValue(static_cast<unsigned char>(Hex[i + 1]));
        if (Hi < 0 || Lo < 0)
            throw EQuillError("Error: not a Hex String");
        Bytes.push_back(static_cast<char>(Hi * 16 + Lo));
    }
    if (Hex.size() % 2 != 0 && HexDigitValue(static_cast<unsigned char>(Hex.back())) < 0)
        throw EQuillError("Error: not a Hex String");
    std::string Plain;
    // Deciphers whole 8-byte blocks only: 20 digits give 10 bytes, that is one block, and the last
    // 2 bytes are ignored.
    for (std::size_t b = 0; b + 8 <= Bytes.size(); b += 8) {
        uint64_t Block = 0;
        for (std::size_t i = 0; i < 8; ++i)
            Block = (Block << 8) | static_cast<unsigned char>(Bytes[b + i]);
        const uint64_t Out = Crypt(Keys(), Block, true);
        for (int i = 7; i >= 0; --i)
            Plain.push_back(static_cast<char>((Out >> (8 * i)) & 0xFF));
    }
    // Removes the zero padding that EncryptPassword added.
    while (!Plain.empty() && Plain.back() == '\0')
        Plain.pop_back();
    // Files written by the Windows program hold one byte per character.
    if (!IsValidUtf8(Plain))
        return Windows1252ToUtf8(Plain);
    return Plain;
}

} // namespace quill
