#pragma once
// The few string basics every layer needs. Texts are UTF-8 throughout the program.
#include <string>
#include <string_view>

namespace quill {

// Comparison without regard to the case of ASCII letters (names, keys, sections, keywords).
bool SameText(std::string_view A, std::string_view B);
// Whether Text starts / ends with Sub, ASCII letters compared without regard to case.
bool StartsText(std::string_view Sub, std::string_view Text);
bool EndsText(std::string_view Sub, std::string_view Text);
std::string UpperCase(std::string_view S);  // ASCII letters only
std::string LowerCase(std::string_view S);  // ASCII letters only
// Removes characters up to and including the blank (code <= 32) at both ends.
std::string Trim(std::string_view S);
std::string TrimLeft(std::string_view S);
std::string TrimRight(std::string_view S);
// Replaces every occurrence of From by To (case-sensitive unless IgnoreCase).
std::string StringReplaceAll(std::string_view S, std::string_view From, std::string_view To, bool IgnoreCase = false);
// Decimal text of an integer; strict integer parsing (whole text, optional sign) with a default.
std::string IntToStr(long long Value);
long long StrToIntDef(std::string_view S, long long Default);
// Strict integer parsing; raises EQuillError "'<text>' is not a valid integer value" otherwise.
long long StrToInt(std::string_view S);

} // namespace quill
