#pragma once
// Recognises the layout of one date/time text by trying an ordered list of regular expressions;
// the first that matches names the format ("yyyy-mm-dd hh24:mi:ss", "Excel Date" ...).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/URegex.h"
#include "platform/UNameValueList.h"

namespace quill {

// The result of Detect when no pattern matches. Callers compare it in upper case.
inline constexpr const char* CannotDetectFormat = "Cannot Detect";

class TDateFormatDetector {
public:
    TDateFormatDetector();
    ~TDateFormatDetector();
    TDateFormatDetector(const TDateFormatDetector&) = delete;
    TDateFormatDetector& operator=(const TDateFormatDetector&) = delete;

    // The format name of Value (trimmed, upper-cased and dequoted first), or "Cannot Detect".
    // Does not depend on the locale.
    std::string Detect(std::string_view Value);

    // pattern=format name, in order of trial.
    const TNameValueList& Formats() const { return FFormats; }
    std::size_t Count() const { return FFormats.Count(); }
    const std::string& FormatName(std::size_t Index) const { return FFormats.ValueAt(Index); }
    const std::string& Pattern(std::size_t Index) const { return FFormats.NameAt(Index); }

private:
    // Necessary conditions of one pattern, checked on a value before the pattern is run, so
    // that most values are answered without running most of the patterns. Every condition is
    // derived from the pattern's own pieces and never rejects a text that the pattern matches.
    struct TPrefilter {
        std::size_t MinLength = 0;
        std::size_t MaxLength = 0; // SIZE_MAX: unbounded
        std::size_t MinDigits = 0;
        std::size_t MaxDigits = 0; // SIZE_MAX: unbounded
        uint32_t Required = 0;     // character classes that must occur
        uint32_t Allowed = 0;      // character classes that may occur
        uint32_t FirstAllowed = 0; // classes the first character may belong to
    };

    void Add(const char* FormatName, const char* Abbreviated);

    TNameValueList FFormats;
    std::vector<TRegex> FRegexes;
    std::vector<TPrefilter> FPrefilters;
    std::string FWork; // the normalised value, kept to reuse its buffer
};

} // namespace quill
