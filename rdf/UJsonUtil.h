#pragma once
// Text helpers of the JSON object readers: comment lines, the lenient re-reading of a file that
// does not parse as it stands, line walking, and the decoded file text in a buffer the JSON
// parser may read past its end.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace quill {

// True when the (trimmed) line begins with "#" or "//", or begins with "/*" and ends with "*/".
bool IsJsonCommentLine(std::string_view Line);

// The file's text made parseable where it wraps JSON in something else: a wrapper object around
// an array is removed, "data(...)" padding is removed, leading "#" lines are dropped, text before
// the first object is dropped. An array or an empty text is returned as it is (trimmed).
// Raises EInOutError when the file cannot be read.
std::string LoadJsonText(const std::string& FileName);
// The same rules applied to a text already in memory.
std::string JsonTextFallback(std::string_view Text);

// Takes the line at Pos (ending at CR LF, a lone CR or a lone LF; the break is not part of it)
// into Line and moves Pos past its break. False when Pos is at the end of Text.
bool NextJsonLine(std::string_view Text, std::size_t& Pos, std::string_view& Line);

// Text with every well-formed number outside strings put between double quotes, so that the
// parser keeps a number as the text it was written with (0.0007 stays 0.0007, and an integer
// of any length loads) instead of a double or a 64-bit integer. Anything else is copied as it
// stands, malformed numbers included, so the parser still rejects what is not JSON. The result
// has room for the parser's padding behind it.
std::string QuoteJsonNumbers(std::string_view Text);

// The decoded text of a JSON file (UTF-8, no byte-order mark) in a buffer that holds one spare
// byte before and after the text and zeroed padding beyond, so the parser may read past the end
// and the line-based readers can frame their objects as one array without copying the text.
class TJsonText {
public:
    // Bytes the parser may read beyond the end of what it is given.
    static constexpr std::size_t Padding = 64;

    TJsonText() = default;
    // Copies Text.
    explicit TJsonText(std::string_view Text);
    // The file decoded by its byte-order mark or, without one, by the zero bytes of UTF-16; other
    // text is kept when it is valid UTF-8 and read as Windows-1252 otherwise.
    // Raises EInOutError when the file cannot be read.
    static TJsonText LoadFile(const std::string& FileName);

    char* Data() { return FBuffer.get() + FStart; }
    const char* Data() const { return FBuffer.get() + FStart; }
    std::size_t Size() const { return FSize; }
    std::string_view View() const { return std::string_view(Data(), FSize); }
    // Writes Open into the spare byte before the text and Close into the one after it, and
    // returns the text with both.
    std::string_view Framed(char Open, char Close);
    // Frees the buffer.
    void Clear();

private:
    // Allocates room for Size bytes of text at offset Start (Start >= 1).
    void Allocate(std::size_t Size, std::size_t Start);

    std::unique_ptr<char[]> FBuffer;
    std::size_t FStart = 1;
    std::size_t FSize = 0;
};

} // namespace quill
