/*
 * Substring, trim, split and dequote helpers over string_views, plus an e-mail test. Results are
 * new strings, except the trim functions, which return views into their argument.
 */
#include "text/UStrUtils.h"

#include "platform/UQuillError.h"
#include "platform/URegex.h"

namespace quill {

std::string StrBefore(std::string_view Text, std::string_view Sub)
{
    // An absent Sub gives "", and an empty Sub matches at 0, which also gives "".
    const std::size_t P = Text.find(Sub);
    return P == std::string_view::npos ? std::string() : std::string(Text.substr(0, P));
}

std::string StrAfter(std::string_view Text, std::string_view Sub)
{
    const std::size_t P = Text.find(Sub);
    return P == std::string_view::npos ? std::string() : std::string(Text.substr(P + Sub.size()));
}

// Right is searched only after Left, and a missing one gives "": "a[b]c" with "[" and "]" gives
// "b".
std::string StrBetween(std::string_view Text, std::string_view Left, std::string_view Right)
{
    return StrBefore(StrAfter(Text, Left), Right);
}

std::string StrAfterLastChar(std::string_view Text, char Ch)
{
    const std::size_t P = Text.rfind(Ch);
    // Without Ch the whole text is returned.
    return P == std::string_view::npos ? std::string(Text) : std::string(Text.substr(P + 1));
}

std::string RemoveLastChar(std::string_view Text, char Ch)
{
    if (!Text.empty() && Text.back() == Ch)
        Text.remove_suffix(1);
    return std::string(Text);
}

std::string_view TrimRightView(std::string_view Text)
{
    // Every byte up to 0x20 counts as blank, control characters included. Bytes of 0x80 and above
    // stay, so UTF-8 is never cut.
    while (!Text.empty() && static_cast<unsigned char>(Text.back()) <= ' ')
        Text.remove_suffix(1);
    return Text;
}

std::string_view TrimView(std::string_view Text)
{
    Text = TrimRightView(Text);
    while (!Text.empty() && static_cast<unsigned char>(Text.front()) <= ' ')
        Text.remove_prefix(1);
    return Text;
}

void SplitString(std::string_view Text, std::string_view Separator, std::vector<std::string>& List)
{
    List.clear();
    // The whole text is trimmed, but the pieces are not. " a,,b " with "," gives "a", "" and "b".
    // There is always at least one item, and an empty Separator gives the trimmed text alone.
    Text = TrimView(Text);
    if (!Separator.empty()) {
        std::size_t P;
        while ((P = Text.find(Separator)) != std::string_view::npos) {
            List.emplace_back(Text.substr(0, P));
            Text.remove_prefix(P + Separator.size());
        }
    }
    List.emplace_back(Text);
}

std::vector<std::string> SplitString(std::string_view Text, std::string_view Separator)
{
    std::vector<std::string> List;
    SplitString(Text, Separator, List);
    return List;
}

std::string DequoteString(std::string_view Text, char Quote)
{
    // Example: "a""b"@en, where each doubled quote is one quote, gives a"b. Without a closing
    // quote, the loop ends and the stray-quote rule below applies to the raw text.
    if (!Text.empty() && Text.front() == Quote) {
        std::string Value;
        for (std::size_t I = 1; I < Text.size(); ++I) {
            if (Text[I] != Quote) {
                Value.push_back(Text[I]);
                continue;
            }
            if (I + 1 < Text.size() && Text[I + 1] == Quote) {
                Value.push_back(Quote);
                ++I;
                continue;
            }
            // The closing quote: what follows (a language tag, a datatype) is dropped. The value
            // is final here, so quotes that were doubled inside it stay.
            return Value;
        }
    }
    // No quoted value: one stray quote at either end goes.
    const bool Starts = !Text.empty() && Text.front() == Quote;
    const bool Ends = !Text.empty() && Text.back() == Quote;
    // A lone quote counts as both a start and an end, so it stays as it is.
    if (Starts && !Ends)
        Text.remove_prefix(1);
    else if (Ends && !Starts)
        Text.remove_suffix(1);
    return std::string(Text);
}

bool IsEmailText(std::string_view Text)
{
    // The '@' check spares most texts the regex.
    if (Text.find('@') == std::string_view::npos)
        return false;
    // One per thread: a TRegex matches through a block of its own.
    thread_local const TRegex Email(R"(\w+([-+.']\w+)*@\w+([-.]\w+)*\.\w+([-.]\w+)*)", true);
    return Email.IsMatch(Text);
}

} // namespace quill
