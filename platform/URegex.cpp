// Wraps a PCRE2 pattern that is compiled once and matched many times. Every library status code
// becomes an EQuillError carrying PCRE2's own message. The constructor compiles the pattern, tries
// the JIT and creates match data sized for it. Exec runs a match into that match data, IsMatch and
// Match read its result, and ReplaceAll does a global substitution whose buffer grows at most
// once. The 8-bit width, defined before pcre2.h, maps the generic names to the byte functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "platform/URegex.h"

#include <pcre2.h>

#include "platform/UQuillError.h"

namespace quill {

// A negative length means PCRE2 has no text for the code or the buffer was short, so the bare
// number is reported instead.
std::string Pcre2ErrorMessage(int ErrorCode)
{
    PCRE2_UCHAR Buffer[256];
    int Len = pcre2_get_error_message(ErrorCode, Buffer, sizeof(Buffer));
    if (Len < 0)
        return "PCRE2 error " + std::to_string(ErrorCode);
    return std::string(reinterpret_cast<const char*>(Buffer), static_cast<std::size_t>(Len));
}

void TRegex::TCodeDeleter::operator()(pcre2_real_code_8* Code) const
{
    pcre2_code_free(Code);
}

void TRegex::TMatchDataDeleter::operator()(pcre2_real_match_data_8* Data) const
{
    pcre2_match_data_free(Data);
}

TRegex::TRegex(std::string_view Pattern, bool Unicode) : FPattern(Pattern)
{
    // With Unicode on, UTF and UCP make \w, \d and case folding follow Unicode properties.
    // MATCH_INVALID_UTF lets a subject with bad UTF-8 be searched instead of rejected.
    const uint32_t Options = Unicode ? PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF : 0;
    int ErrorCode = 0;
    PCRE2_SIZE ErrorOffset = 0;
    pcre2_code* Code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(FPattern.data()), FPattern.size(), Options,
                                     &ErrorCode, &ErrorOffset, nullptr);
    if (!Code)
        throw EQuillError("Invalid regular expression \"" + FPattern + "\" at offset " + std::to_string(ErrorOffset) +
                          ": " + Pcre2ErrorMessage(ErrorCode));
    FCode.reset(Code);
    // Without JIT support (or when the JIT cannot take the pattern) matching falls back to the
    // interpreter, which gives the same results.
    FJit = pcre2_jit_compile(Code, PCRE2_JIT_COMPLETE) == 0;
    // Match data built from the pattern has room for every capture pair, which Match relies on
    // when it reads CaptureCount()+1 pairs.
    FMatchData.reset(pcre2_match_data_create_from_pattern(Code, nullptr));
    if (!FMatchData)
        throw EQuillError("Out of memory for the regular expression \"" + FPattern + "\"");
}

TRegex::~TRegex() = default;
TRegex::TRegex(TRegex&&) noexcept = default;
TRegex& TRegex::operator=(TRegex&&) noexcept = default;

int TRegex::CaptureCount() const
{
    uint32_t Count = 0;
    pcre2_pattern_info(FCode.get(), PCRE2_INFO_CAPTURECOUNT, &Count);
    return static_cast<int>(Count);
}

int TRegex::Exec(std::string_view Subject) const
{
    auto Text = reinterpret_cast<PCRE2_SPTR>(Subject.data());
    // Rc is the number of pairs set, or PCRE2_ERROR_NOMATCH when nothing matched; any other
    // negative value is an error.
    int Rc = FJit ? pcre2_jit_match(FCode.get(), Text, Subject.size(), 0, 0, FMatchData.get(), nullptr)
                  : pcre2_match(FCode.get(), Text, Subject.size(), 0, 0, FMatchData.get(), nullptr);
    if (Rc < 0 && Rc != PCRE2_ERROR_NOMATCH)
        throw EQuillError("Regular expression \"" + FPattern + "\" failed: " + Pcre2ErrorMessage(Rc));
    return Rc;
}

bool TRegex::IsMatch(std::string_view Subject) const
{
    return Exec(Subject) >= 0;
}

bool TRegex::Match(std::string_view Subject, std::vector<std::string>& Groups) const
{
    Groups.clear();
    if (Exec(Subject) < 0)
        return false;
    const PCRE2_SIZE* Ovector = pcre2_get_ovector_pointer(FMatchData.get());
    // Group 0 is the whole match. Unset groups and pairs with End<Start, which \K can produce,
    // become empty strings, so each group keeps its index.
    const int Pairs = CaptureCount() + 1;
    Groups.reserve(static_cast<std::size_t>(Pairs));
    for (int i = 0; i < Pairs; ++i) {
        PCRE2_SIZE Start = Ovector[2 * i];
        PCRE2_SIZE End = Ovector[2 * i + 1];
        if (Start == PCRE2_UNSET || End < Start)
            Groups.emplace_back();
        else
            Groups.emplace_back(Subject.substr(Start, End - Start));
    }
    return true;
}

std::string TRegex::ReplaceAll(std::string_view Subject, std::string_view Replacement) const
{
    // An empty subject is passed through a non-null pointer: PCRE2 rejects a null subject.
    static const char Empty = 0;
    auto Text = reinterpret_cast<PCRE2_SPTR>(Subject.empty() ? &Empty : Subject.data());
    // The first guess is subject + replacement + 16 bytes, e.g. 29 for a 10-byte subject and a
    // 3-byte replacement. With OVERFLOW_LENGTH, a short buffer gives PCRE2_ERROR_NOMEMORY plus the
    // needed size, so the second attempt is sized exactly.
    std::string Output(Subject.size() + Replacement.size() + 16, '\0');
    for (int Attempt = 0; Attempt < 2; ++Attempt) {
        PCRE2_SIZE OutLen = Output.size();
        int Rc = pcre2_substitute(FCode.get(), Text, Subject.size(), 0,
                                  PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH, FMatchData.get(), nullptr,
                                  reinterpret_cast<PCRE2_SPTR>(Replacement.data()), Replacement.size(),
                                  reinterpret_cast<PCRE2_UCHAR*>(Output.data()), &OutLen);
        if (Rc >= 0) {
            // On success OutLen excludes the terminating zero, so the string ends at the last
            // substituted byte.
            Output.resize(OutLen);
            return Output;
        }
        if (Rc != PCRE2_ERROR_NOMEMORY)
            throw EQuillError("Regular expression \"" + FPattern + "\" cannot replace: " + Pcre2ErrorMessage(Rc));
        // OutLen now holds the length needed, terminating zero included.
        Output.assign(OutLen, '\0');
    }
    throw EQuillError("Regular expression \"" + FPattern + "\" cannot replace: output too long");
}

} // namespace quill
