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
    if (Text[0] == '{') {
        std::string_view Inner = TrimView(std::string_view(Text).substr(1));
        if (Inner.starts_with('['))
            return RemoveLastChar(Inner, '}');
        return Text;
    }
    if (Text.starts_with("data("))
        return RemoveLastChar(std::string_view(Text).substr(5), ')');
    if (Text[0] == '#') {
        while (Text.starts_with('#')) {
            const std::size_t P = Text.find('\n');
            Text = P == std::string::npos ? std::string() : std::string(TrimView(std::string_view(Text).substr(P + 1)));
        }
        return Text;
    }
    if (Text[0] == '[')
        return Text;
    const std::size_t P = Text.find('{');
    return "{" + (P == std::string::npos ? std::string() : Text.substr(P + 1));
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
    if (!Bom.empty())
        Encoding = EncodingFromName(BomToEncodingName(Bom));
    else if (Bytes.size() >= 4 && Bytes[0] == 0 && Bytes[2] == 0)
        Encoding = TTextEncoding::Utf16BE;
    else if (Bytes.size() >= 4 && Bytes[1] == 0 && Bytes[3] == 0)
        Encoding = TTextEncoding::Utf16LE;
    const std::string_view Body = Bytes.substr(Bom.size());
    if (Encoding != TTextEncoding::Utf16LE && Encoding != TTextEncoding::Utf16BE &&
        simdjson::validate_utf8(Body.data(), Body.size())) {
        // The usual case: the bytes are the text, only the mark is skipped.
        Result.FStart += Bom.size();
        Result.FSize = Body.size();
        return Result;
    }
    std::string Decoded;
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
