/*
 * Guesses the date or time format of a text value by trying an ordered list of regular expressions
 * and returning the name of the first one that matches. Each pattern is written in short pieces,
 * which the constructor expands into regex text and also into a prefilter. The prefilter records
 * the length bounds, digit counts and character classes that any matching value must have. Detect
 * normalises the value once, measures it the same way, and runs a regex only when that row's
 * prefilter passes, so FormatTable order decides among formats that all match. Detect writes into
 * the member FWork, so calls on one detector share that buffer.
 */
#include "formats/UDateFormatDetector.h"

#include <array>
#include <cstring>
#include <limits>

namespace quill {

namespace {

// Marks a length or digit bound with no limit; AddBounded keeps it unchanged under addition so the
// sums cannot wrap.
constexpr std::size_t Unbounded = std::numeric_limits<std::size_t>::max();

// Character classes of the prefilter, one bit each. Letters are classed after upper-casing.
enum : uint32_t {
    ccDigit = 1u << 0,
    ccSpace = 1u << 1, // what \s matches: TAB, LF, VT, FF, CR, blank
    ccSlash = 1u << 2,
    ccDot = 1u << 3,
    ccDash = 1u << 4,
    ccColon = 1u << 5,
    ccComma = 1u << 6,
    ccUnderscore = 1u << 7,
    ccPlus = 1u << 8,
    ccBar = 1u << 9,
    ccBackslash = 1u << 10,
    ccLetterT = 1u << 11,
    ccLetterZ = 1u << 12,
    ccLetter = 1u << 13, // A-Z other than T and Z
    ccOther = 1u << 14,  // everything else, bytes of multi-byte characters included
    ccAll = (1u << 15) - 1,
};

// The table is built at compile time so that CharClass is one lookup. Each byte gets exactly one
// bit, so a whole string's classes OR into one mask; for example, "12/05" gives ccDigit|ccSlash.
constexpr std::array<uint32_t, 256> MakeClassTable()
{
    std::array<uint32_t, 256> Table{};
    for (int c = 0; c < 256; ++c) {
        uint32_t Class = ccOther;
        if (c >= '0' && c <= '9')
            Class = ccDigit;
        else if (c == ' ' || (c >= 9 && c <= 13))
            Class = ccSpace;
        else if (c == '/')
            Class = ccSlash;
        else if (c == '.')
            Class = ccDot;
        else if (c == '-')
            Class = ccDash;
        else if (c == ':')
            Class = ccColon;
        else if (c == ',')
            Class = ccComma;
        else if (c == '_')
            Class = ccUnderscore;
        else if (c == '+')
            Class = ccPlus;
        else if (c == '|')
            Class = ccBar;
        else if (c == '\\')
            Class = ccBackslash;
        else if (c == 'T' || c == 't')
            Class = ccLetterT;
        else if (c == 'Z' || c == 'z')
            Class = ccLetterZ;
        else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            Class = ccLetter;
        Table[static_cast<std::size_t>(c)] = Class;
    }
    return Table;
}

constexpr std::array<uint32_t, 256> ClassOf = MakeClassTable();

inline uint32_t CharClass(char c)
{
    // The cast stops bytes above 127 from becoming negative indexes.
    return ClassOf[static_cast<unsigned char>(c)];
}

// One abbreviation of the pattern table: its regular-expression text and what it can match.
struct TPiece {
    const char* Name;
    const char* Regex;
    // These bound the number of characters the piece's match can span; repetitions such as \d* use
    // Unbounded.
    std::size_t MinLength, MaxLength;
    // These bound the number of digits a match can contain, which lets the prefilter reject values
    // with too few or too many digits.
    std::size_t MinDigits, MaxDigits;
    // Required holds the classes every match must contain, and Allowed the classes it may contain.
    // WS requires and allows only ccSpace, while MON requires nothing because it can match an
    // empty string.
    uint32_t Required, Allowed;
};

// This is the class set taken for \w. Including ccOther only makes the prefilter more permissive,
// which can cost a regex run but never a missed match.
constexpr uint32_t ccWord = ccDigit | ccLetter | ccLetterT | ccLetterZ | ccUnderscore | ccOther;

// Each row's bounds must cover every string its regex can match. Bounds that are too narrow make
// the prefilter skip a value the regex would accept, while bounds that are too wide only cost a
// regex run. For example, TZ spans from 1 character ("5") to 6 ("+12:30"), with 1 to 4 digits.
const TPiece Pieces[] = {
    {"N4", R"re((\d{4}))re", 4, 4, 4, 4, ccDigit, ccDigit},
    {"N2", R"re((\d{2}))re", 2, 2, 2, 2, ccDigit, ccDigit},
    {"N3", R"re((\d{3}))re", 3, 3, 3, 3, ccDigit, ccDigit},
    {"N6", R"re((\d{6}))re", 6, 6, 6, 6, ccDigit, ccDigit},
    {"N7", R"re((\d{7}))re", 7, 7, 7, 7, ccDigit, ccDigit},
    {"N9", R"re((\d{9}))re", 9, 9, 9, 9, ccDigit, ccDigit},
    {"N1", R"re((\d))re", 1, 1, 1, 1, ccDigit, ccDigit},
    {"N1-5", R"re((\d{1,5}))re", 1, 5, 1, 5, ccDigit, ccDigit},
    {"NS", R"re((\d*))re", 0, Unbounded, 0, Unbounded, 0, ccDigit},
    {"C", R"re((19|20))re", 2, 2, 2, 2, ccDigit, ccDigit},
    {"M", R"re((1[0-2]|0?[0-9]))re", 1, 2, 1, 2, ccDigit, ccDigit},
    {"M2", R"re((1[0-2]|0[0-9]))re", 2, 2, 2, 2, ccDigit, ccDigit},
    {"MON", R"re(([^\d\s\-\\]*))re", 0, Unbounded, 0, 0, 0, ccAll & ~(ccDigit | ccSpace | ccDash | ccBackslash)},
    // [1|2] is a character class that takes "|" as well: "|5" is a day to this pattern.
    {"D", R"re(([1|2][0-9]|3[0-1]|0?[0-9]))re", 1, 2, 1, 2, ccDigit, ccDigit | ccBar},
    {"D2", R"re(([1|2][0-9]|3[0-1]|0[0-9]))re", 2, 2, 1, 2, ccDigit, ccDigit | ccBar},
    {"H", R"re((2[0-4]|1[0-9]|0?[0-9]))re", 1, 2, 1, 2, ccDigit, ccDigit},
    {"MI", R"re(([0-5]?[0-9]))re", 1, 2, 1, 2, ccDigit, ccDigit},
    {"S", R"re((0?[0-9]|[1-5][0-9]))re", 1, 2, 1, 2, ccDigit, ccDigit},
    {"AP", R"re(([^\d\s]*))re", 0, Unbounded, 0, 0, 0, ccAll & ~(ccDigit | ccSpace)},
    {"TZ", R"re([+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?)re", 1, 6, 1, 4, ccDigit,
     ccDigit | ccPlus | ccBar | ccDash | ccColon},
    {"WS", R"re(\s+)re", 1, Unbounded, 0, 0, ccSpace, ccSpace},
    {"DY", R"re(\w{3})re", 3, 3, 0, 3, 0, ccWord},
    {"ANY", ".", 1, 1, 0, 1, 0, ccAll},
};

// This is a linear search by exact name; null means the token is not a piece, and Add then treats
// it as a literal.
const TPiece* FindPiece(std::string_view Name)
{
    for (const TPiece& P : Pieces)
        if (Name == P.Name)
            return &P;
    return nullptr;
}

std::size_t AddBounded(std::size_t A, std::size_t B)
{
    // For example, 4 + Unbounded stays Unbounded instead of wrapping to 3.
    return (A == Unbounded || B == Unbounded) ? Unbounded : A + B;
}

// The detector's list in order of trial: format name and pattern written with the pieces
// above, separated by blanks; any other piece stands for itself, "." for a literal dot.
const char* const FormatTable[][2] = {
    {"dd/mon/yyyy:hh24:mi:ss TZR", "^ D / MON / N4 : H : MI : S WS TZ $"},
    {"mon dd yyyy hh:miAM", "^ MON WS D WS N4 WS H : MI AP $"},
    {"mm/dd/yyyy", "^ M / D / N4 $"},
    {"yyyy.mm.dd", "^ N4 . M . D $"},
    {"dd/mm/yyyy", "^ D / M / N4 $"},
    {"dd.mm.yyyy", "^ D . M . N4 $"},
    {"dd-mm-yyyy", "^ D - M - N4 $"},
    {"dd mon yyyy", "^ D WS MON WS N4 $"},
    {"mon dd, yyyy", "^ MON WS D , WS N4 $"},
    {"hh24:mi:ss", "^ H : MI : S $"},
    {"mon dd yyyy hh:mi:ss:fffAM", "^ MON WS D WS N4 WS H : MI : S : N3 AP $"},
    {"mm-dd-yyyy", "^ M - D - N4 $"},
    {"yyyy/mm/dd", "^ N4 / M / D $"},
    {"yyyymmdd", "^ C N2 M2 D2 $"},
    {"yyyymmddhh24miss", "^ N4 M2 D2 H MI S $"},
    {"dd mon yyyy hh24:mi:ss:fff", "^ D WS MON WS N4 WS H : MI : S : N3 $"},
    {"hh24:mi:ss:fff", "^ H : MI : S : N3 $"},
    {"hh24:mi:ss AM", "^ H : MI : S WS AP $"},
    {"yyyy-mm-dd hh24:mi:ss", "^ N4 - M - D WS H : MI : S $"},
    {"yyyy-mm-dd hh24:mi", "^ N4 - M - D WS H : MI $"},
    {"yyyymmdd hh24:mi:ss", "^ N4 M2 D2 WS H : MI : S $"},
    {"yyyy-mm-dd hh24:mi:ss.f", "^ N4 - M - D WS H : MI : S . N1 $"},
    {"yyyy-mm-dd hh24:mi:ss.ff", "^ N4 - M - D WS H : MI : S . N2 $"},
    {"yyyy-mm-dd hh24:mi:ss.fff", "^ N4 - M - D WS H : MI : S . N3 $"},
    {"yyyy-mm-ddThh24:mi:ss.fff", "^ N4 - M - D T H : MI : S . N3 $"},
    {"yyyy.mm.dd hh24:mi:ss.fff", "^ N4 ANY M ANY D WS H : MI : S . N3 $"},
    {"yyyy mm dd hh24:mi:ss", "^ N4 WS M WS D WS H : MI : S $"},
    {"mm/dd/yy", "^ M / D / N2 $"},
    {"yy.mm.dd", "^ N2 . M . D $"},
    {"dd/mm/yy", "^ D / M / N2 $"},
    {"dd.mm.yy", "^ D . M . N2 $"},
    {"dd-mm-yy", "^ D - M - N2 $"},
    {"dd mon yy", "^ D WS MON WS N2 $"},
    {"mon dd, yy", "^ MON WS D , WS N2 $"},
    {"mm-dd-yy", "^ M - D - N2 $"},
    {"yy/mm/dd", "^ N2 / M / D $"},
    {"yymmdd", "^ N2 M2 D2 $"},
    {"yyyymm", "^ N4 M2 $"},
    {"yyyy-mm", "^ N4 - M2 $"},
    {"mm/dd/yy hh:mi:ss AM", "^ M / D / N2 WS H : MI : S WS AP $"},
    {"yyyy-mm-dd", "^ N4 - M - D $"},
    {"dd/mm/yyyy hh24:mi:ss", "^ D / M / N4 WS H : MI : S $"},
    {"mm.dd.yyyy hh24.mi.ss", "^ M . D . N4 WS H . MI . S $"},
    {"yyyy/mm/dd hh24:mi", "^ N4 / M / D WS H : MI $"},
    {"dd/mm/yyyy hh24:mi", "^ D / M / N4 WS H : MI $"},
    {"dd-mon-yy", "^ D - MON - N2 $"},
    {"yyyy/mm/dd AM hh:mi:ss", "^ N4 / M / D WS AP WS H : MI : S $"},
    {"yyyy-mm-dd AM hh:mi:ss", "^ N4 - M - D WS AP WS H : MI : S $"},
    {"yyyy-mm-dd-hh24.mi.ss.ffffff", "^ N4 - M - D - H . MI . S . N6 $"},
    {"yyyy-mm-dd hh24:mi:ss.ffffff", "^ N4 - M - D WS H : MI : S . N6 $"},
    {"yyyy-mm-dd hh24:mi:ss.fffffff", "^ N4 - M - D WS H : MI : S . N7 $"},
    {"yyyy-mm-dd hh24:mi:ss.fffffffff", "^ N4 - M - D WS H : MI : S . N9 $"},
    {"yyyy-mm-dd hh24:mi:ss.fffffff TZR", "^ N4 - M - D WS H : MI : S . N7 WS TZ $"},
    {"yyyy-mm-dd hh24:mi:ss.ffffffTZR", "^ N4 - M - D WS H : MI : S . N6 TZ $"},
    {"dy, dd mon yyyy", "^ DY , WS D WS MON WS N4 $"},
    {"dy, dd mon yyyy hh24:mi:ss TZR", "^ DY , WS D WS MON WS N4 WS H : MI : S WS TZ $"},
    {"dy mon dd yyyy hh24:mi:ss GMTTZR", "^ DY WS MON WS D WS N4 WS H : MI : S WS (GMT) TZ $"},
    {"dy mon dd hh24:mi:ss TZR yyyy", "^ DY WS MON WS D WS H : MI : S WS TZ WS N4 $"},
    {"ISODate", "^ ISODATE"},
    {"yyyy-mm-dd hh24:mi:ssTZR", "^ N4 - M - D WS H : MI : S TZ $"},
    {"yyyy-mm-dd hh24:mi:ssZ", "^ N4 - M - D WS H : MI : S Z $"},
    {"yyyy-mm-ddThh24:mi:ssZ", "^ N4 - M - D T H : MI : S Z $"},
    {"yyyy-mm-ddThh24:mi:ss.fffZ", "^ N4 - M - D T H : MI : S . N3 Z $"},
    {"yyyy-mm-ddThh24:mi:ss.ffffffZ", "^ N4 - M - D T H : MI : S . N6 Z $"},
    {"yyyy-mm-ddThh24:mi:ss.ffffff", "^ N4 - M - D T H : MI : S . N6 $"},
    {"yyyy-mm-ddThh24:mi:ss", "^ N4 - M - D T H : MI : S $"},
    {"yyyy-mm-ddThh24:mi:ssTZR", "^ N4 - M - D T H : MI : S TZ $"},
    {"yyyy-mm-ddThh24:mi:ss.fffTZR", "^ N4 - M - D T H : MI : S . N3 TZ $"},
    {"dd.mm.yyyy.", "^ D . M . N4 . $"},
    {"dd.mm.yyyy. hh24:mi:ss", "^ D . M . N4 . WS H : MI : S $"},
    {"dd.mm.yyyy hh24:mi:ss", "^ D . M . N4 WS H : MI : S $"},
    {"yyyy/mm/dd hh24:mi:ss", "^ N4 / M / D WS H : MI : S $"},
    {"mm/dd/yy hh24:mi:ss", "^ M / D / N2 WS H : MI : S $"},
    {"dd-mm-yy hh24:mi", "^ N2 - M - D WS H : MI $"},
    {"mm/dd/yyyy hh:mi:ss AM", "^ M / D / N4 WS H : MI : S WS AP $"},
    {"dd/mm/yyyy hh:mi:ss AM", "^ D / M / N4 WS H : MI : S WS AP $"},
    {"mm/dd/yy hh:mi AM", "^ M / D / N2 WS H : MI WS AP $"},
    {"dd/mm/yyyy hh24.mi", "^ D / M / N4 WS H . MI $"},
    {"yyyy_mm_dd_hh24:mi:ss", "^ N4 _ M _ D _ H : MI : S $"},
    {"yyyy_mm_dd hh24:mi:ss", "^ N4 _ M _ D WS H : MI : S $"},
    {"yyyy_mm_dd hh24_mi_ss", "^ N4 _ M _ D WS H _ MI _ S $"},
    {"yyyy:mm:dd", "^ N4 : M : D $"},
    {"yyyy:mm:dd hh24:mi:ss", "^ N4 : M : D WS H : MI : S $"},
    {"yyyy:mm:dd hh24:mi:ssTZR", "^ N4 : M : D WS H : MI : S TZ $"},
    {"yyyy-mm-dd hh24:mi:ss UTC", "^ N4 - M - D WS H : MI : S WS (UTC) $"},
    {"Excel Time", "^ 0 . NS $"},
    {"Excel Date", "^ N1-5 $"},
    {"Excel DateTime", "^ N1-5 . NS $"},
};

// Trims characters up to and including the blank, upper-cases ASCII letters and removes one
// pair of enclosing double quotes, then one of single quotes, reducing doubled inner quotes.
void Normalise(std::string_view Value, std::string& Out)
{
    // Bytes are compared as unsigned so that characters above 127 are kept and not trimmed as
    // blanks.
    std::size_t Begin = 0, End = Value.size();
    while (Begin < End && static_cast<unsigned char>(Value[Begin]) <= ' ')
        ++Begin;
    while (End > Begin && static_cast<unsigned char>(Value[End - 1]) <= ' ')
        --End;
    Out.assign(Value.data() + Begin, End - Begin);
    // Literal letters in the patterns, such as T, Z, (GMT) and (UTC), are written in capitals, so
    // lower-case input matches them after this step.
    for (char& c : Out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    // Double quotes are stripped before single quotes, so "'12'" wrapped in double quotes reduces
    // to 12.
    for (char Quote : {'"', '\''}) {
        if (Out.size() < 2 || Out.front() != Quote || Out.back() != Quote)
            continue;
        std::size_t w = 0;
        // The copy is compacted in place; w never passes r, so writing Out[w] cannot overwrite a
        // byte still to be read. For example, 'A''B' becomes A'B.
        for (std::size_t r = 1; r + 1 < Out.size(); ++r) {
            Out[w++] = Out[r];
            if (Out[r] == Quote && r + 2 < Out.size() && Out[r + 1] == Quote)
                ++r;
        }
        Out.resize(w);
    }
}

} // namespace

TDateFormatDetector::TDateFormatDetector()
{
    // The three containers are filled in step, so index i of FRegexes, FPrefilters and FFormats
    // all describe row i of FormatTable.
    FRegexes.reserve(std::size(FormatTable));
    FPrefilters.reserve(std::size(FormatTable));
    for (const auto& Row : FormatTable)
        Add(Row[0], Row[1]);
}

TDateFormatDetector::~TDateFormatDetector() = default;

void TDateFormatDetector::Add(const char* FormatName, const char* Abbreviated)
{
    std::string Pattern;
    TPrefilter F;
    // The first token that is not an anchor sets FirstAllowed.
    F.FirstAllowed = 0;
    bool First = true;
    bool EndAnchored = false;
    std::string_view Rest(Abbreviated);
    while (!Rest.empty()) {
        std::size_t Blank = Rest.find(' ');
        std::string_view Token = Rest.substr(0, Blank);
        // The last token is the one with no blank after it; Rest then becomes empty and the loop
        // ends.
        Rest = Blank == std::string_view::npos ? std::string_view() : Rest.substr(Blank + 1);
        // Anchors go into the regex but add nothing to the prefilter; because "$" ends every
        // pattern that has it, EndAnchored is true exactly for those patterns.
        if (Token == "^" || Token == "$") {
            Pattern += Token;
            EndAnchored = Token == "$";
            continue;
        }
        TPiece Piece{};
        if (const TPiece* Known = FindPiece(Token)) {
            Piece = *Known;
        } else {
            // A literal: "." is a dot, "(GMT)" a group around letters, others stand for themselves.
            Piece.Regex = nullptr;
            for (char c : Token) {
                // Parentheses are regex grouping only, so they add neither length nor classes;
                // "(GMT)" counts as three letters, and its T adds ccLetterT to Required.
                if (c == '(' || c == ')')
                    continue;
                // Piece{} started every count at zero, so each literal character adds exactly one
                // to the length bounds.
                Piece.MinLength++;
                Piece.MaxLength++;
                if (CharClass(c) == ccDigit) {
                    Piece.MinDigits++;
                    Piece.MaxDigits++;
                }
                Piece.Required |= CharClass(c);
                Piece.Allowed |= CharClass(c);
            }
        }
        if (Piece.Regex)
            Pattern += Piece.Regex;
        else if (Token == ".")
            Pattern += "\\.";
        else
            Pattern += Token;
        // A first piece that can match nothing (MON, AP, NS) allows any first character, because
        // the value's first character may then belong to a later piece.
        if (First)
            F.FirstAllowed = Piece.MinLength > 0 ? Piece.Allowed : ccAll;
        First = false;
        // For "^ M / D / N4 $" the sums give a length of 8 to 10 and 6 to 8 digits.
        F.MinLength += Piece.MinLength;
        F.MaxLength = AddBounded(F.MaxLength, Piece.MaxLength);
        F.MinDigits += Piece.MinDigits;
        F.MaxDigits = AddBounded(F.MaxDigits, Piece.MaxDigits);
        F.Required |= Piece.Required;
        F.Allowed |= Piece.Allowed;
    }
    // For example, "^ ISODATE" keeps its minimum of seven letters but accepts any tail.
    if (!EndAnchored) {
        // Anything may follow a pattern that is anchored at the start only.
        F.MaxLength = Unbounded;
        F.MaxDigits = Unbounded;
        F.Allowed = ccAll;
    }
    FFormats.Add(Pattern, FormatName);
    FRegexes.emplace_back(Pattern);
    FPrefilters.push_back(F);
}

std::string TDateFormatDetector::Detect(std::string_view Value)
{
    // FWork is reused across calls, so the string is not reallocated for each value.
    Normalise(Value, FWork);
    std::size_t Digits = 0;
    uint32_t Classes = 0;
    for (char c : FWork) {
        uint32_t Class = CharClass(c);
        Classes |= Class;
        Digits += Class == ccDigit;
    }
    const std::size_t Length = FWork.size();
    // An empty value has no first character, so the first-character test is skipped, and the
    // MinLength bound decides instead.
    const uint32_t FirstClass = Length ? CharClass(FWork[0]) : 0;
    for (std::size_t i = 0; i < FPrefilters.size(); ++i) {
        const TPrefilter& F = FPrefilters[i];
        // These are cheap rejections before any regex runs. "2024-05-06" fails "mm/dd/yyyy" here
        // because that row requires ccSlash and does not allow ccDash.
        if (Length < F.MinLength || Length > F.MaxLength || Digits < F.MinDigits || Digits > F.MaxDigits ||
            (Classes & F.Required) != F.Required || (Classes & ~F.Allowed) != 0 ||
            (Length && !(FirstClass & F.FirstAllowed)))
            continue;
        // Rows are tried in table order and the first match wins. For example, "01/02/2024" fits
        // both "mm/dd/yyyy" and "dd/mm/yyyy" and is reported as the former, which is listed first.
        if (FRegexes[i].IsMatch(FWork))
            return FFormats.ValueAt(i);
    }
    // This is returned when no row passes both its prefilter and its regex, including for empty or
    // blank values.
    return CannotDetectFormat;
}

} // namespace quill
