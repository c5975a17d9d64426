#include "platform/UUrlText.h"

#include <cctype>

namespace quill {

namespace {

bool IsSchemeChar(unsigned char C)
{
    return std::isalnum(C) || C == '+' || C == '-' || C == '.';
}

// Characters that end a URL's authority, also where the URL is quoted inside a longer text.
bool EndsAuthority(unsigned char C)
{
    return C == '/' || C == '?' || C == '#' || C == '"' || C == '\'' || C == '<' || C == '>' || std::isspace(C) ||
           C < 0x20;
}

} // namespace

std::string StripUrlUserInfo(const std::string& Text)
{
    std::string Result;
    std::size_t Copied = 0;
    std::size_t From = 0;
    for (;;) {
        const std::size_t Sep = Text.find("://", From);
        if (Sep == std::string::npos)
            break;
        From = Sep + 3;
        // "://" at the very start, or after a character that cannot end a scheme, is not a URL and
        // is skipped.
        if (Sep == 0 || !IsSchemeChar(static_cast<unsigned char>(Text[Sep - 1])))
            continue;
        std::size_t End = From;
        std::size_t At = std::string::npos;
        while (End < Text.size() && !EndsAuthority(static_cast<unsigned char>(Text[End]))) {
            // The last '@' wins, so "a@b@host" loses "a@b@".
            if (Text[End] == '@')
                At = End;
            ++End;
        }
        if (At == std::string::npos)
            continue;
        // Copies from the end of the previous removal through "://".
        Result.append(Text, Copied, From - Copied);
        Copied = At + 1;
        From = End;
    }
    // Copied stays 0 only when nothing was removed, so the text is returned as it came.
    if (Copied == 0)
        return Text;
    Result.append(Text, Copied, std::string::npos);
    return Result;
}

} // namespace quill
