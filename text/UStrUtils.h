#pragma once
// The string cutting functions with which the line-based loaders split their lines, and
// dequoting. All case-sensitive; positions are byte offsets in UTF-8 text.
#include <string>
#include <string_view>
#include <vector>

namespace quill {

// Text before the first occurrence of Sub; empty when Sub does not occur.
std::string StrBefore(std::string_view Text, std::string_view Sub);
// Text after the first occurrence of Sub; empty when Sub does not occur.
std::string StrAfter(std::string_view Text, std::string_view Sub);
// StrBefore(StrAfter(Text, Left), Right).
std::string StrBetween(std::string_view Text, std::string_view Left, std::string_view Right);
// Text after the last occurrence of Ch; the whole text when Ch does not occur.
std::string StrAfterLastChar(std::string_view Text, char Ch);
// Text without its last character when that is Ch.
std::string RemoveLastChar(std::string_view Text, char Ch);
// Clears List, trims Text (characters up to the blank at both ends), then adds the piece before
// each Separator and finally the rest (an empty text yields one empty item). An empty separator
// yields the trimmed text as the only item.
void SplitString(std::string_view Text, std::string_view Separator, std::vector<std::string>& List);
std::vector<std::string> SplitString(std::string_view Text, std::string_view Separator);
// Quote is '"' or '\''. A text that starts with Quote yields what lies between it and the first
// undoubled Quote, doubled quotes counting as one, and loses what follows. A text without that
// pair of quotes loses one stray Quote at its start or at its end. No backslash escapes.
std::string DequoteString(std::string_view Text, char Quote);
// Whether an e-mail address occurs anywhere in Text.
bool IsEmailText(std::string_view Text);
// Text without the characters up to the blank (code <= 32) at its end.
std::string_view TrimRightView(std::string_view Text);
// Text without the characters up to the blank (code <= 32) at both ends.
std::string_view TrimView(std::string_view Text);

} // namespace quill
