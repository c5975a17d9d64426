#pragma once
// The program's one wrapper of PCRE2 (8-bit): a pattern is compiled once, JIT-compiled when the
// library supports it, and matched many times. PCRE2 status codes stay inside this unit; a
// pattern that does not compile raises EQuillError with PCRE2's own message and the offset it
// names.
//
// Matching reuses a match block owned by the TRegex, so one TRegex must not be matched from two
// threads at once; the program matches on its one working thread.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;

namespace quill {

class TRegex {
public:
    // Case-sensitive. Without Unicode a byte is a character; with it the subject is UTF-8, \w and
    // the other classes take Unicode letters and digits, and bytes that are not valid UTF-8 only
    // keep a match from running across them.
    explicit TRegex(std::string_view Pattern, bool Unicode = false);
    ~TRegex();
    TRegex(TRegex&&) noexcept;
    TRegex& operator=(TRegex&&) noexcept;
    TRegex(const TRegex&) = delete;
    TRegex& operator=(const TRegex&) = delete;

    // Whether a match is found anywhere in Subject (the pattern carries its own anchors).
    bool IsMatch(std::string_view Subject) const;
    // As IsMatch; on success Groups holds the whole match first, then every capture group
    // (an unset group is an empty text).
    bool Match(std::string_view Subject, std::vector<std::string>& Groups) const;
    // Every match replaced by Replacement, in which $1 ... name the groups and $$ is a dollar.
    std::string ReplaceAll(std::string_view Subject, std::string_view Replacement) const;

    const std::string& Pattern() const { return FPattern; }
    bool IsJitCompiled() const { return FJit; }
    int CaptureCount() const;

private:
    struct TCodeDeleter {
        void operator()(pcre2_real_code_8* Code) const;
    };
    struct TMatchDataDeleter {
        void operator()(pcre2_real_match_data_8* Data) const;
    };

    // The PCRE2 result code of one match of Subject from its start.
    int Exec(std::string_view Subject) const;

    std::string FPattern;
    std::unique_ptr<pcre2_real_code_8, TCodeDeleter> FCode;
    std::unique_ptr<pcre2_real_match_data_8, TMatchDataDeleter> FMatchData;
    bool FJit = false;
};

// PCRE2's message text for one of its error codes.
std::string Pcre2ErrorMessage(int ErrorCode);

} // namespace quill
