/*
 * Keeps entries in a vector searched linearly, so each lookup is one pass. Add can leave duplicate
 * names; Value, SetValue and Delete then act only on the first case-insensitive match.
 */
#include "platform/UNameValueList.h"

namespace quill {

int TNameValueList::IndexOfName(const std::string& Name) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (SameText(FItems[i].first, Name))
            return static_cast<int>(i);
    return -1;
}

std::string TNameValueList::Value(const std::string& Name) const
{
    int i = IndexOfName(Name);
    return i < 0 ? std::string() : FItems[static_cast<std::size_t>(i)].second;
}

void TNameValueList::SetValue(const std::string& Name, const std::string& Value)
{
    int i = IndexOfName(Name);
    if (i < 0)
        FItems.emplace_back(Name, Value);
    else
        FItems[static_cast<std::size_t>(i)].second = Value;
}

void TNameValueList::Delete(const std::string& Name)
{
    int i = IndexOfName(Name);
    if (i >= 0)
        FItems.erase(FItems.begin() + i);
}

// No trailing "\n": a single entry {"a","1"} gives "a=1", and an empty list gives "".
std::string TNameValueList::Text() const
{
    std::string Result;
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (i > 0)
            Result += '\n';
        Result += FItems[i].first;
        Result += '=';
        Result += FItems[i].second;
    }
    return Result;
}

void TNameValueList::SetText(const std::string& Text)
{
    FItems.clear();
    std::size_t Pos = 0;
    std::string_view Line;
    while (NextLine(Text, Pos, Line)) {
        // A blank line carries no entry; keeping it would add a nameless one.
        if (Line.empty())
            continue;
        // Splits at the first "=", so "a=b=c" gives name "a" and value "b=c". A line of just "="
        // still becomes an entry, with an empty name.
        const std::size_t Eq = Line.find('=');
        if (Eq == std::string_view::npos)
            FItems.emplace_back(std::string(Line), std::string());
        else
            FItems.emplace_back(std::string(Line.substr(0, Eq)), std::string(Line.substr(Eq + 1)));
    }
}

} // namespace quill
