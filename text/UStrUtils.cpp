#include "text/UStrUtils.h"

#include "platform/UQuillError.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstring>
#include <memory>

namespace quill {

std::string StrBefore(std::string_view Text, std::string_view Sub)
{
    const std::size_t P = Text.find(Sub);
    return P == std::string_view::npos ? std::string() : std::string(Text.substr(0, P));
}

std::string StrAfter(std::string_view Text, std::string_view Sub)
{
    const std::size_t P = Text.find(Sub);
    return P == std::string_view::npos ? std::string() : std::string(Text.substr(P + Sub.size()));
}

std::string StrBetween(std::string_view Text, std::string_view Left, std::string_view Right)
{
    return StrBefore(StrAfter(Text, Left), Right);
}

std::string StrAfterLastChar(std::string_view Text, char Ch)
{
    const std::size_t P = Text.rfind(Ch);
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
    if (Starts && !Ends)
        Text.remove_prefix(1);
    else if (Ends && !Starts)
        Text.remove_suffix(1);
    return std::string(Text);
}

namespace {

struct TPcre2CodeDeleter {
    void operator()(pcre2_code* Code) const { pcre2_code_free(Code); }
};
struct TPcre2MatchDataDeleter {
    void operator()(pcre2_match_data* Data) const { pcre2_match_data_free(Data); }
};

pcre2_code* EmailPattern()
{
    static const std::unique_ptr<pcre2_code, TPcre2CodeDeleter> Code = [] {
        static const char Pattern[] = R"(\w+([-+.']\w+)*@\w+([-.]\w+)*\.\w+([-.]\w+)*)";
        int ErrorCode = 0;
        PCRE2_SIZE ErrorOffset = 0;
        pcre2_code* C = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(Pattern), PCRE2_ZERO_TERMINATED,
                                      PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &ErrorCode,
                                      &ErrorOffset, nullptr);
        if (!C) {
            PCRE2_UCHAR Message[256];
            pcre2_get_error_message(ErrorCode, Message, sizeof Message);
            throw EQuillError(std::string("Invalid regular expression: ") + reinterpret_cast<char*>(Message));
        }
        pcre2_jit_compile(C, PCRE2_JIT_COMPLETE);  // falls back to the interpreter when JIT is missing
        return std::unique_ptr<pcre2_code, TPcre2CodeDeleter>(C);
    }();
    return Code.get();
}

} // namespace

bool IsEmailText(std::string_view Text)
{
    if (Text.find('@') == std::string_view::npos)
        return false;
    pcre2_code* Code = EmailPattern();
    thread_local const std::unique_ptr<pcre2_match_data, TPcre2MatchDataDeleter> Data(
        pcre2_match_data_create_from_pattern(Code, nullptr));
    const int Rc = pcre2_match(Code, reinterpret_cast<PCRE2_SPTR>(Text.data()), Text.size(), 0, 0, Data.get(),
                               nullptr);
    return Rc >= 0;
}

void SplitTextLines(std::string_view Text, std::vector<std::string_view>& Lines)
{
    const char* P = Text.data();
    const char* const End = P + Text.size();
    auto Find = [End](const char* From, char C) {
        const void* Hit = std::memchr(From, C, static_cast<std::size_t>(End - From));
        return Hit ? static_cast<const char*>(Hit) : End;
    };
    const char* NextCR = Find(P, '\r');
    while (P < End) {
        const char* LF = Find(P, '\n');
        if (NextCR < LF) {
            Lines.emplace_back(P, static_cast<std::size_t>(NextCR - P));
            P = NextCR + 1;
            if (P < End && *P == '\n')
                ++P;
            NextCR = P < End ? Find(P, '\r') : End;
        } else {
            Lines.emplace_back(P, static_cast<std::size_t>(LF - P));
            P = LF == End ? End : LF + 1;
        }
    }
}

} // namespace quill
