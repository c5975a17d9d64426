#pragma once
// Small text functions shared by the database units: name limits count characters (UTF-8 code
// points), so that a cut never splits a character in two.
#include <cstddef>
#include <string>
#include <string_view>

namespace quill {

// Number of UTF-8 code points of Text (continuation bytes are not counted).
inline std::size_t Utf8Length(std::string_view Text)
{
    std::size_t Count = 0;
    for (char C : Text)
        if ((static_cast<unsigned char>(C) & 0xC0) != 0x80)
            ++Count;
    return Count;
}

// The first MaxChars code points of Text.
inline std::string Utf8Left(std::string_view Text, std::size_t MaxChars)
{
    std::size_t Count = 0;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        if ((static_cast<unsigned char>(Text[i]) & 0xC0) != 0x80) {
            if (Count == MaxChars)
                return std::string(Text.substr(0, i));
            ++Count;
        }
    }
    return std::string(Text);
}

// Reads a truth value as the table definitions store it: the words true and false in any case,
// or a number (non-zero is true); anything else is false.
bool ReadTruth(std::string_view Text);

} // namespace quill
