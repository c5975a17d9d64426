/*
 * Converts between byte encodings and UTF-8: it recognises byte-order marks, checks and decodes
 * UTF-8, decodes UTF-16 in either byte order and Windows-1252, and encodes UTF-8 back to UTF-16.
 * ValidSequenceLength is the one rule for what counts as valid UTF-8, and IsValidUtf8,
 * DecodeUtf8OrWindows1252 and Utf8ToUtf16 all step through text with it, so a change to it changes
 * all three. The decoders write into a caller's string, sized up front for the worst case and then
 * trimmed to the bytes written. EncodingFromName turns names into the enum, and any name it does
 * not match is read as Ansi.
 */
#include "text/UEncoding.h"

#include "platform/UStrings.h"
#include "text/UFileUtils.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace quill {

namespace {

// Bit 7 of each of eight bytes: a 64-bit load ANDed with it is zero only when all eight bytes are
// ASCII.
constexpr uint64_t HighBits = 0x8080808080808080ULL;

// Unaligned load through memcpy, so the caller must have 8 readable bytes at P; the result is in
// machine byte order, which the HighBits test does not depend on.
inline uint64_t Load64(const char* P)
{
    uint64_t V;
    std::memcpy(&V, P, 8);
    return V;
}

// Length of the valid UTF-8 sequence at P (0 when it is invalid or cut off by End).
inline std::size_t ValidSequenceLength(const unsigned char* P, const unsigned char* End)
{
    const unsigned char C = P[0];
    if (C < 0x80)
        return 1;
    // Avail counts the bytes left before End, so a sequence cut off by End yields 0 instead of
    // reading past it.
    const std::size_t Avail = static_cast<std::size_t>(End - P);
    if (C >= 0xC2 && C <= 0xDF) {
        if (Avail >= 2 && IsUtf8Continuation(P[1]))
            return 2;
        return 0;
    }
    if (C >= 0xE0 && C <= 0xEF) {
        if (Avail < 3 || !IsUtf8Continuation(P[1]) || !IsUtf8Continuation(P[2]))
            return 0;
        if (C == 0xE0 && P[1] < 0xA0)
            return 0; // overlong
        if (C == 0xED && P[1] >= 0xA0)
            return 0; // surrogate
        return 3;
    }
    if (C >= 0xF0 && C <= 0xF4) {
        if (Avail < 4 || !IsUtf8Continuation(P[1]) || !IsUtf8Continuation(P[2]) || !IsUtf8Continuation(P[3]))
            return 0;
        if (C == 0xF0 && P[1] < 0x90)
            return 0; // overlong
        if (C == 0xF4 && P[1] >= 0x90)
            return 0; // above U+10FFFF
        return 4;
    }
    // Lead bytes 0x80..0xC1 and 0xF5..0xFF never start a valid sequence.
    return 0;
}

// Windows-1252 0x80..0x9F; the bytes it leaves undefined keep their C1 code points, as the
// system's own conversion does.
constexpr uint16_t Cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// A high surrogate followed by a low one becomes one four-byte character; any other surrogate
// becomes U+FFFD, and a trailing odd byte adds one more U+FFFD.
void DecodeUtf16(std::string_view Bytes, bool BigEndian, std::string& Out)
{
    const unsigned char* P = reinterpret_cast<const unsigned char*>(Bytes.data());
    const std::size_t Units = Bytes.size() / 2;
    // At most 3 bytes per unit, plus a replacement for an odd last byte.
    Out.resize(Units * 3 + 3);
    char* Dst = Out.data();
    auto Unit = [&](std::size_t I) -> uint32_t {
        return BigEndian ? (uint32_t(P[2 * I]) << 8) | P[2 * I + 1] : (uint32_t(P[2 * I + 1]) << 8) | P[2 * I];
    };
    // Mask of the high bytes (BE: even positions, LE: odd positions) and of bit 7 of the low bytes.
    const uint64_t AsciiMask = BigEndian ? 0x80FF80FF80FF80FFULL : 0xFF80FF80FF80FF80ULL;
    std::size_t I = 0;
    while (I < Units) {
        // Four ASCII units at a time (the masks assume a little-endian load).
        while (std::endian::native == std::endian::little && I + 4 <= Units) {
            const uint64_t V = Load64(reinterpret_cast<const char*>(P + 2 * I));
            if (V & AsciiMask)
                break;
            // Shift picks each unit's low byte: in a little-endian load of big-endian data ("AB"
            // is 00 41 00 42) that byte sits at bits 8, 24, 40 and 56.
            const int Shift = BigEndian ? 8 : 0;
            Dst[0] = static_cast<char>(V >> (Shift));
            Dst[1] = static_cast<char>(V >> (Shift + 16));
            Dst[2] = static_cast<char>(V >> (Shift + 32));
            Dst[3] = static_cast<char>(V >> (Shift + 48));
            Dst += 4;
            I += 4;
        }
        // The fast loop may consume every unit, so stop here before Unit reads past the end.
        if (I >= Units)
            break;
        uint32_t U = Unit(I++);
        // Worked example: D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (U >= 0xD800 && U <= 0xDBFF) {
            // A high surrogate at the very end, or one followed by something other than a low
            // surrogate, becomes U+FFFD; the following unit is not consumed and is decoded on its
            // own.
            if (I < Units) {
                const uint32_t Low = Unit(I);
                if (Low >= 0xDC00 && Low <= 0xDFFF) {
                    ++I;
                    Dst = PutUtf8(Dst, 0x10000 + ((U - 0xD800) << 10) + (Low - 0xDC00));
                    continue;
                }
            }
            U = 0xFFFD;
        } else if (U >= 0xDC00 && U <= 0xDFFF) {
            U = 0xFFFD;
        }
        Dst = PutUtf8(Dst, U);
    }
    if (Bytes.size() % 2 != 0)
        Dst = PutUtf8(Dst, 0xFFFD);
    // Trims the buffer to what was written; the earlier resize only covered the worst case.
    Out.resize(static_cast<std::size_t>(Dst - Out.data()));
}

} // namespace

TTextEncoding EncodingFromName(std::string_view Name)
{
    if (SameText(Name, EncUtf8))
        return TTextEncoding::Utf8;
    if (SameText(Name, EncUnicode))
        return TTextEncoding::Utf16LE;
    if (SameText(Name, EncUnicodeBigEndian))
        return TTextEncoding::Utf16BE;
    return TTextEncoding::Ansi;
}

// The three-byte UTF-8 mark is tried before the two-byte UTF-16 marks; anything else gives an
// empty string, which BomToEncodingName maps to Ansi.
std::string BomOfBytes(std::string_view B)
{
    if (B.size() >= 3 && B.substr(0, 3) == "\xEF\xBB\xBF")
        return std::string(B.substr(0, 3));
    if (B.size() >= 2 && (B.substr(0, 2) == "\xFE\xFF" || B.substr(0, 2) == "\xFF\xFE"))
        return std::string(B.substr(0, 2));
    return {};
}

// Returns an empty name rather than Ansi when there is no mark, so a caller can tell a missing
// mark from a detected one.
std::string EncodingOfBom(std::string_view Bytes)
{
    const std::string Bom = BomOfBytes(Bytes);
    return Bom.empty() ? std::string() : BomToEncodingName(Bom);
}

// A file that cannot be opened reads as having no mark.
std::string ReadFileBom(const std::string& FileName)
{
    auto File = TReadOnlyFile::TryOpen(FileName);
    if (!File)
        return {};
    return BomOfBytes(File->ReadAt(0, 3));
}

std::string BomToEncodingName(std::string_view Bom)
{
    if (Bom == "\xEF\xBB\xBF")
        return EncUtf8;
    if (Bom == "\xFF\xFE")
        return EncUnicode;
    if (Bom == "\xFE\xFF")
        return EncUnicodeBigEndian;
    return EncAnsi;
}

// Only the first four bytes are read: zeros at positions 0 and 2 mean big-endian UTF-16, zeros at
// 1 and 3 little-endian; a short or unopenable file defaults to UTF-8.
std::string GuessEncodingByZeroBytes(const std::string& FileName)
{
    auto File = TReadOnlyFile::TryOpen(FileName);
    if (!File)
        return EncUtf8;
    const std::string B = File->ReadAt(0, 4);
    if (B.size() < 4)
        return EncUtf8;
    if (B[0] == 0 && B[2] == 0)
        return EncUnicodeBigEndian;
    if (B[1] == 0 && B[3] == 0)
        return EncUnicode;
    return EncUtf8;
}

// The mark wins; only a file without one is guessed from its zero bytes, and that guess never
// yields Ansi.
std::string DetectFileEncoding(const std::string& FileName)
{
    const std::string Bom = ReadFileBom(FileName);
    if (!Bom.empty())
        return BomToEncodingName(Bom);
    return GuessEncodingByZeroBytes(FileName);
}

bool IsValidUtf8(std::string_view Bytes)
{
    const char* const Begin = Bytes.data();
    const std::size_t N = Bytes.size();
    std::size_t I = 0;
    while (I < N) {
        // Sixteen ASCII bytes per step while sixteen remain; a non-ASCII byte breaks out to the
        // bytewise loop, which finds its exact position.
        while (I + 16 <= N) {
            if ((Load64(Begin + I) | Load64(Begin + I + 8)) & HighBits)
                break;
            I += 16;
        }
        while (I < N && static_cast<unsigned char>(Begin[I]) < 0x80)
            ++I;
        if (I >= N)
            break;
        // One invalid or truncated sequence rejects the whole input, so a buffer that ends
        // mid-character counts as invalid.
        const std::size_t Len = ValidSequenceLength(reinterpret_cast<const unsigned char*>(Begin + I),
                                                    reinterpret_cast<const unsigned char*>(Begin + N));
        if (Len == 0)
            return false;
        I += Len;
    }
    return true;
}

// Length of the prefix that ends on a whole character. Example: bytes 41 E2 82; the lead E2, two
// back, needs 3 bytes, so the result is 1 and the cut sequence is dropped.
std::size_t Utf8CompleteLength(std::string_view Bytes)
{
    const std::size_t N = Bytes.size();
    // Find the start of the last sequence within the last four bytes.
    for (std::size_t Back = 1; Back <= 4 && Back <= N; ++Back) {
        const unsigned char C = static_cast<unsigned char>(Bytes[N - Back]);
        if (IsUtf8Continuation(C))
            continue;
        std::size_t Need = 1;
        if (C >= 0xF0)
            Need = 4;
        else if (C >= 0xE0)
            Need = 3;
        else if (C >= 0xC0)
            Need = 2;
        return Need > Back ? N - Back : N;
    }
    // Four continuation bytes at the end, or a short input made only of continuation bytes, keep
    // the full length.
    return N;
}

// Every byte at or above 0x80 is taken as Windows-1252, even where it forms valid UTF-8; ASCII
// runs are copied with one memcpy, and Out is sized at three bytes per input byte and then
// trimmed.
void Windows1252ToUtf8(std::string_view Bytes, std::string& Out)
{
    Out.resize(Bytes.size() * 3);
    char* Dst = Out.data();
    const char* Src = Bytes.data();
    const char* const End = Src + Bytes.size();
    while (Src < End) {
        const char* Run = Src;
        while (Run < End && static_cast<unsigned char>(*Run) < 0x80)
            ++Run;
        std::memcpy(Dst, Src, static_cast<std::size_t>(Run - Src));
        Dst += Run - Src;
        Src = Run;
        if (Src >= End)
            break;
        const unsigned char C = static_cast<unsigned char>(*Src++);
        // 0x80..0x9F go through the table; 0xA0..0xFF are used as code points unchanged.
        Dst = PutUtf8(Dst, C < 0xA0 ? Cp1252High[C - 0x80] : C);
    }
    Out.resize(static_cast<std::size_t>(Dst - Out.data()));
}

// Unlike Windows1252ToUtf8, complete valid UTF-8 sequences are copied as they are, and only bytes
// that start no valid sequence are mapped and counted. Example: 41 E9 42 has E9 without
// continuations, so E9 is mapped and the result is 1.
std::size_t DecodeUtf8OrWindows1252(std::string_view Bytes, std::string& Out)
{
    Out.resize(Bytes.size() * 3);
    char* Dst = Out.data();
    const unsigned char* Src = reinterpret_cast<const unsigned char*>(Bytes.data());
    const unsigned char* const End = Src + Bytes.size();
    std::size_t Invalid = 0;
    while (Src < End) {
        const unsigned char* Run = Src;
        while (Run + 8 <= End && !(Load64(reinterpret_cast<const char*>(Run)) & HighBits))
            Run += 8;
        while (Run < End && *Run < 0x80)
            ++Run;
        std::memcpy(Dst, Src, static_cast<std::size_t>(Run - Src));
        Dst += Run - Src;
        Src = Run;
        if (Src >= End)
            break;
        // A sequence cut off at End is not held back: its bytes are mapped one by one and counted,
        // so callers that split text must end each piece on a character boundary.
        const std::size_t Len = ValidSequenceLength(Src, End);
        if (Len > 0) {
            std::memcpy(Dst, Src, Len);
            Dst += Len;
            Src += Len;
            continue;
        }
        const unsigned char C = *Src++;
        Dst = PutUtf8(Dst, C < 0xA0 ? Cp1252High[C - 0x80] : C);
        ++Invalid;
    }
    Out.resize(static_cast<std::size_t>(Dst - Out.data()));
    return Invalid;
}

std::string Windows1252ToUtf8(std::string_view Bytes)
{
    std::string Out;
    Windows1252ToUtf8(Bytes, Out);
    return Out;
}

// Returns false only for Utf8 input that is not valid UTF-8, leaving Out empty; the UTF-16 and
// Ansi cases always return true.
bool DecodeBytesTo(std::string_view Bytes, TTextEncoding Encoding, std::string& Out)
{
    switch (Encoding) {
    case TTextEncoding::Utf8:
        if (!IsValidUtf8(Bytes)) {
            Out.clear();
            return false;
        }
        Out.assign(Bytes.data(), Bytes.size());
        return true;
    case TTextEncoding::Utf16LE: DecodeUtf16(Bytes, false, Out); return true;
    case TTextEncoding::Utf16BE: DecodeUtf16(Bytes, true, Out); return true;
    case TTextEncoding::Ansi: break;
    }
    // Checking validity first lets valid input be copied whole, skipping the per-byte decoder.
    if (IsValidUtf8(Bytes))
        Out.assign(Bytes.data(), Bytes.size());
    else
        DecodeUtf8OrWindows1252(Bytes, Out);
    return true;
}

// Ok, when given, receives DecodeBytesTo's result; an unmatched name decodes as Ansi.
std::string DecodeBytes(std::string_view Bytes, const std::string& EncodingName, bool* Ok)
{
    std::string Out;
    const bool Good = DecodeBytesTo(Bytes, EncodingFromName(EncodingName), Out);
    if (Ok)
        *Ok = Good;
    return Out;
}

// Each invalid or truncated sequence becomes one U+FFFD and skips a single byte, so the next byte
// is tried as a new start.
std::string Utf8ToUtf16(std::string_view Text, bool BigEndian)
{
    std::string Out;
    Out.reserve(Text.size() * 2);
    auto PutUnit = [&](uint32_t U) {
        const char Hi = static_cast<char>(U >> 8), Lo = static_cast<char>(U & 0xFF);
        Out.push_back(BigEndian ? Hi : Lo);
        Out.push_back(BigEndian ? Lo : Hi);
    };
    const unsigned char* P = reinterpret_cast<const unsigned char*>(Text.data());
    const unsigned char* const End = P + Text.size();
    while (P < End) {
        const std::size_t Len = ValidSequenceLength(P, End);
        uint32_t Cp;
        switch (Len) {
        case 1: Cp = P[0]; break;
        case 2: Cp = ((P[0] & 0x1Fu) << 6) | (P[1] & 0x3Fu); break;
        case 3: Cp = ((P[0] & 0x0Fu) << 12) | ((P[1] & 0x3Fu) << 6) | (P[2] & 0x3Fu); break;
        case 4: Cp = ((P[0] & 0x07u) << 18) | ((P[1] & 0x3Fu) << 12) | ((P[2] & 0x3Fu) << 6) | (P[3] & 0x3Fu); break;
        default: Cp = 0xFFFD; break;
        }
        P += Len == 0 ? 1 : Len;
        // Characters above U+FFFF become a surrogate pair: U+1F600 gives D83D then DE00.
        if (Cp >= 0x10000) {
            Cp -= 0x10000;
            PutUnit(0xD800 + (Cp >> 10));
            PutUnit(0xDC00 + (Cp & 0x3FF));
        } else {
            PutUnit(Cp);
        }
    }
    return Out;
}

} // namespace quill
