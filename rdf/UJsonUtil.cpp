/*
 * Prepares JSON text for the object readers: lenient cleanup of wrapped or prefixed text, quoting
 * of bare numbers so the parser keeps their written form, and line walking that accepts CR LF, CR
 * or LF. TJsonText holds the text, decoded to UTF-8 when needed, with one spare byte before it and
 * one spare byte plus zeroed padding after it. LoadFile fills the buffer, View exposes the text,
 * and Framed writes into the spare bytes so the whole text reads as one bracketed value without a
 * copy.
 */
#include "rdf/UJsonUtil.h"

#include <cstring>
#include <simdjson.h>

#include "platform/UStrings.h"
#include "text/UEncoding.h"
#include "text/UFileUtils.h"
#include "text/UStrUtils.h"

namespace quill {

bool IsJsonCommentLine(std::string_view Line)
{
    if (Line.starts_with('#') || Line.starts_with("//"))
        return true;
    return Line.size() >= 4 && Line.starts_with("/*") && Line.ends_with("*/");
}

std::string JsonTextFallback(std::string_view Source)
{
    std::string Text(TrimView(Source));
    if (Text.empty())
        return Text;
    // A wrapper object is removed only when an array follows its brace, as in "{ [1,2] }"; any
    // other object is returned whole.
    if (Text[0] == '{') {
        std::string_view Inner = TrimView(std::string_view(Text).substr(1));
        if (Inner.starts_with('['))
            return RemoveLastChar(Inner, '}');
        return Text;
    }
    if (Text.starts_with("data("))
        return RemoveLastChar(std::string_view(Text).substr(5), ')');
    if (Text[0] == '#') {
        // Each pass drops one "#" line with its break and trims what follows; a text made only of
        // such lines ends empty.
        while (Text.starts_with('#')) {
            const std::size_t P = Text.find('\n');
            Text = P == std::string::npos ? std::string() : std::string(TrimView(std::string_view(Text).substr(P + 1)));
        }
        return Text;
    }
    if (Text[0] == '[')
        return Text;
    // Any other text loses what stands before its first brace, so "var x = {"a":1}" becomes
    // {"a":1}; with no brace at all the result is "{" alone.
    const std::size_t P = Text.find('{');
    return "{" + (P == std::string::npos ? std::string() : Text.substr(P + 1));
}

namespace {

bool IsDigit(char C)
{
    return C >= '0' && C <= '9';
}

// The length of the JSON number at the start of Text (-?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?),
// or 0 when none starts there.
std::size_t JsonNumberLength(std::string_view Text)
{
    std::size_t I = 0;
    const std::size_t N = Text.size();
    if (I < N && Text[I] == '-')
        ++I;
    if (I >= N || !IsDigit(Text[I]))
        return 0;
    // A leading zero takes no further digits, so for "01" this returns 1 and the token is later
    // left unquoted.
    if (Text[I] == '0')
        ++I;
    else
        while (I < N && IsDigit(Text[I]))
            ++I;
    if (I < N && Text[I] == '.') {
        const std::size_t Dot = ++I;
        while (I < N && IsDigit(Text[I]))
            ++I;
        // A dot or exponent with no digit after it, as in "1." or "2e+", makes the whole text no
        // number.
        if (I == Dot)
            return 0;
    }
    if (I < N && (Text[I] == 'e' || Text[I] == 'E')) {
        ++I;
        if (I < N && (Text[I] == '+' || Text[I] == '-'))
            ++I;
        const std::size_t Digits = I;
        while (I < N && IsDigit(Text[I]))
            ++I;
        if (I == Digits)
            return 0;
    }
    return I;
}

bool IsNumberChar(char C)
{
    return IsDigit(C) || C == '-' || C == '+' || C == '.' || C == 'e' || C == 'E';
}

} // namespace

std::string QuoteJsonNumbers(std::string_view Text)
{
    std::string Result;
    // Room for a pair of quotes per eight bytes on top of the text, plus the simdjson padding the
    // result must carry.
    Result.reserve(Text.size() + Text.size() / 8 + simdjson::SIMDJSON_PADDING);
    std::size_t I = 0;
    const std::size_t N = Text.size();
    while (I < N) {
        const char C = Text[I];
        if (C == '"') {
            // Copy the string whole, escapes included.
            std::size_t J = I + 1;
            // Skipping two bytes at a backslash keeps an escaped quote from ending the string; the
            // min below clamps an unterminated string to the text's end.
            while (J < N && Text[J] != '"')
                J += Text[J] == '\\' ? 2u : 1u;
            J = std::min(J + 1, N);
            Result.append(Text.substr(I, J - I));
            I = J;
            continue;
        }
        // The token is the whole run of number characters, so "1-2" or "1.2.3" fails the length
        // check and is copied bare for the parser to reject, while 1.5e3 is written back between
        // double quotes.
        if (C == '-' || IsDigit(C)) {
            std::size_t Run = I;
            while (Run < N && IsNumberChar(Text[Run]))
                ++Run;
            const std::string_view Token = Text.substr(I, Run - I);
            if (JsonNumberLength(Token) == Token.size()) {
                Result += '"';
                Result.append(Token);
                Result += '"';
            } else {
                Result.append(Token);
            }
            I = Run;
            continue;
        }
        Result += C;
        ++I;
    }
    return Result;
}

std::string LoadJsonText(const std::string& FileName)
{
    return JsonTextFallback(TJsonText::LoadFile(FileName).View());
}

bool NextJsonLine(std::string_view Text, std::size_t& Pos, std::string_view& Line)
{
    if (Pos >= Text.size())
        return false;
    const char* const Begin = Text.data() + Pos;
    const std::size_t Rest = Text.size() - Pos;
    // Most files end their lines with LF alone, so look for it first and only then for a CR
    // before it.
    const void* Lf = std::memchr(Begin, '\n', Rest);
    // Traced on "a\r\nb": the LF is at 2 and a CR before it at 1, so Line is "a" and Pos moves to
    // 3; on "a\rb" Line is "a" and Pos is 2. The CR search stops at the LF, so a CR after it
    // belongs to the next line.
    std::size_t Len = Lf ? static_cast<std::size_t>(static_cast<const char*>(Lf) - Begin) : Rest;
    const void* Cr = std::memchr(Begin, '\r', Len);
    if (Cr) {
        Len = static_cast<std::size_t>(static_cast<const char*>(Cr) - Begin);
        Line = std::string_view(Begin, Len);
        Pos += Len + 1;
        if (Pos < Text.size() && Text[Pos] == '\n')
            ++Pos;
        return true;
    }
    Line = std::string_view(Begin, Len);
    // A last line without a break moves Pos to the end, so the next call returns false; a text
    // ending in a break yields no empty last line.
    Pos += Len + (Lf ? 1 : 0);
    return true;
}

// ---------------------------------------------------------------- TJsonText

TJsonText::TJsonText(std::string_view Text)
{
    Allocate(Text.size(), 1);
    std::memcpy(Data(), Text.data(), Text.size());
}

void TJsonText::Allocate(std::size_t Size, std::size_t Start)
{
    // Layout: Start bytes of spaces, the text, one spare space, then Padding zero bytes; only the
    // text bytes are left for the caller to fill.
    const std::size_t Total = Start + Size + 1 + Padding;
    FBuffer.reset(new char[Total]);
    FStart = Start;
    FSize = Size;
    std::memset(FBuffer.get(), ' ', Start);
    std::memset(FBuffer.get() + Start + Size, 0, Total - Start - Size);
    FBuffer[Start + Size] = ' ';
}

TJsonText TJsonText::LoadFile(const std::string& FileName)
{
    TJsonText Result;
    {
        const TReadOnlyFile File(FileName);
        const auto Size = static_cast<std::size_t>(File.Size());
        Result.Allocate(Size, 1);
        const std::size_t Got = File.ReadAt(0, Result.Data(), Size);
        if (Got < Size) {
            // The file shrank since its size was taken: end the text where the reading ended.
            std::memset(Result.Data() + Got, 0, Size - Got);
            Result.Data()[Got] = ' ';
            Result.FSize = Got;
        }
    }
    const std::string_view Bytes = Result.View();
    const std::string Bom = BomOfBytes(Bytes.substr(0, 3));
    TTextEncoding Encoding = TTextEncoding::Ansi;
    // Without a mark, zeros in the first and third bytes mean UTF-16 big-endian, as ASCII written
    // that way has its zero byte first; zeros in the second and fourth mean little-endian.
    if (!Bom.empty())
        Encoding = EncodingFromName(BomToEncodingName(Bom));
    else if (Bytes.size() >= 4 && Bytes[0] == 0 && Bytes[2] == 0)
        Encoding = TTextEncoding::Utf16BE;
    else if (Bytes.size() >= 4 && Bytes[1] == 0 && Bytes[3] == 0)
        Encoding = TTextEncoding::Utf16LE;
    const std::string_view Body = Bytes.substr(Bom.size());
    // Moving FStart past the mark leaves its last byte as the spare byte that Framed writes before
    // the text.
    if (Encoding != TTextEncoding::Utf16LE && Encoding != TTextEncoding::Utf16BE &&
        simdjson::validate_utf8(Body.data(), Body.size())) {
        // The usual case: the bytes are the text, only the mark is skipped.
        Result.FStart += Bom.size();
        Result.FSize = Body.size();
        return Result;
    }
    std::string Decoded;
    // Bytes marked as UTF-8 reach this only when they fail validation, and are then decoded as
    // Ansi like unmarked text.
    DecodeBytesTo(Body, Encoding == TTextEncoding::Utf8 ? TTextEncoding::Ansi : Encoding, Decoded);
    return TJsonText(Decoded);
}

std::string_view TJsonText::Framed(char Open, char Close)
{
    FBuffer[FStart - 1] = Open;
    FBuffer[FStart + FSize] = Close;
    return std::string_view(FBuffer.get() + FStart - 1, FSize + 2);
}

void TJsonText::Clear()
{
    FBuffer.reset();
    FStart = 1;
    FSize = 0;
}

} // namespace quill
