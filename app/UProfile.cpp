/*
 * Builds per-column profiles from rows fed one at a time. TRowsProfile::AddRow maps each row's
 * names to columns and passes each value to TColumnProfile::Add. Add tracks the empty values, the
 * longest value in code points, the distinct count and the number or date format that every value
 * still shares. TDistinctCounter keeps finished FNV-1a hashes in an open-addressing set, and past
 * ExactLimit it replays them into HyperLogLog registers and estimates from then on.
 * FormatTextTable lays the results out as aligned text columns.
 */
#include "app/UProfile.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "formats/UDateFormatDetector.h"
#include "platform/UStrings.h"
#include "tables/UTableStruct.h"

namespace quill {

namespace {

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so each code point counts
// once: five bytes holding one two-byte character give 4.
uint64_t CodePoints(std::string_view Text)
{
    uint64_t Count = 0;
    for (const char C : Text)
        if ((static_cast<unsigned char>(C) & 0xC0) != 0x80)
            ++Count;
    return Count;
}

// True for text of only spaces and tabs, and also for empty text. Any other whitespace, such as a
// line break, makes the value non-blank.
bool IsBlankValue(std::string_view Value)
{
    return std::all_of(Value.begin(), Value.end(), [](char C) { return C == ' ' || C == '\t'; });
}

// Optional sign, then digits; with Separator, at most one separator between digits.
bool IsNumberText(std::string_view Value, char Separator)
{
    // Traces: "-12" and "+7" pass. With '.', "1.5" passes, but "1.", ".5" and "1.2.3" fail,
    // because a separator needs a digit before it and resets Digits so that one must follow. A
    // lone sign or empty text returns false.
    std::size_t i = 0;
    if (i < Value.size() && (Value[i] == '-' || Value[i] == '+'))
        ++i;
    bool Digits = false;
    bool SeparatorSeen = false;
    for (; i < Value.size(); ++i) {
        const char C = Value[i];
        if (C >= '0' && C <= '9') {
            Digits = true;
        } else if (Separator != '\0' && C == Separator && !SeparatorSeen && Digits) {
            SeparatorSeen = true;
            Digits = false;
        } else {
            return false;
        }
    }
    return Digits;
}

// Width as a count of code points, so a multi-byte character counts once; a character a terminal
// draws two columns wide still counts one.
std::size_t DisplayWidth(const std::string& Text)
{
    return static_cast<std::size_t>(CodePoints(Text));
}

} // namespace

TDistinctCounter::TDistinctCounter() = default;

uint64_t TDistinctCounter::HashFinish(uint64_t H)
{
    // The finaliser of splitmix64, so that every bit depends on every input bit.
    H ^= H >> 30;
    H *= 0xbf58476d1ce4e5b9ULL;
    H ^= H >> 27;
    H *= 0x94d049bb133111ebULL;
    H ^= H >> 31;
    return H;
}

uint64_t TDistinctCounter::Hash(std::string_view Value)
{
    // FNV-1a, then the finaliser.
    uint64_t H = HashBasis;
    for (const char C : Value)
        H = HashByte(H, static_cast<unsigned char>(C));
    return HashFinish(H);
}

void TDistinctCounter::AddToSketch(uint64_t H)
{
    // The top Precision (14) bits choose one of 2^14 registers. The other 50 bits are shifted to
    // the top with a marker bit set just below them, so countl_zero stops at 50 and the rank is 1
    // to 51 even when those bits are all zero.
    const std::size_t Index = static_cast<std::size_t>(H >> (64 - Precision));
    const uint64_t Rest = (H << Precision) | (uint64_t{1} << (Precision - 1));
    const auto Rank = static_cast<uint8_t>(std::countl_zero(Rest) + 1);
    // A register keeps the largest rank seen, so adding the same hash again changes nothing.
    FRegisters[Index] = std::max(FRegisters[Index], Rank);
}

void TDistinctCounter::GrowExact()
{
    // Rehashes into a table twice the size, with 64 slots to begin with. The size stays a power of
    // two so that "& Mask" replaces a modulo. Slot value 0 means free and is skipped; the zero
    // hash lives in FZeroSeen and never enters the table.
    std::vector<uint64_t> Old = std::move(FSlots);
    FSlots.assign(Old.empty() ? 64 : Old.size() * 2, 0);
    const std::size_t Mask = FSlots.size() - 1;
    for (const uint64_t H : Old) {
        if (H == 0)
            continue;
        std::size_t i = static_cast<std::size_t>(H) & Mask;
        while (FSlots[i] != 0)
            i = (i + 1) & Mask;
        FSlots[i] = H;
    }
}

void TDistinctCounter::StartEstimating()
{
    // Replays every hash already held, the zero hash included, into fresh registers so that the
    // sketch covers all values seen, then frees the exact table. FExactCount is left as it is, but
    // Count no longer reads it.
    FEstimating = true;
    FRegisters.assign(std::size_t{1} << Precision, 0);
    for (const uint64_t Seen : FSlots)
        if (Seen != 0)
            AddToSketch(Seen);
    if (FZeroSeen)
        AddToSketch(0);
    FSlots = {};
}

void TDistinctCounter::AddHash(uint64_t H)
{
    // Once estimating, every hash goes straight to the sketch, which absorbs duplicates.
    if (FEstimating) {
        AddToSketch(H);
        return;
    }
    if (H == 0) {
        if (FZeroSeen)
            return;
        FZeroSeen = true;
    } else {
        if (FSlots.empty())
            GrowExact();
        const std::size_t Mask = FSlots.size() - 1;
        // Linear probing from the hash's low bits; meeting the same hash ends the call uncounted.
        // Two values with equal 64-bit hashes therefore count as one.
        std::size_t i = static_cast<std::size_t>(H) & Mask;
        while (FSlots[i] != 0) {
            if (FSlots[i] == H)
                return;
            i = (i + 1) & Mask;
        }
        FSlots[i] = H;
    }
    // The count includes the zero hash. The value that lifts it past ExactLimit (the 10001st
    // distinct one) switches to estimating. Otherwise the table doubles once it is more than half
    // full: a count of 33 in 64 slots grows it to 128.
    ++FExactCount;
    if (FExactCount > ExactLimit)
        StartEstimating();
    else if (FExactCount * 2 > FSlots.size())
        GrowExact();
}

uint64_t TDistinctCounter::Estimate() const
{
    const double M = static_cast<double>(FRegisters.size());
    double Sum = 0;
    std::size_t Zeros = 0;
    for (const uint8_t R : FRegisters) {
        Sum += std::ldexp(1.0, -static_cast<int>(R));
        if (R == 0)
            ++Zeros;
    }
    // Raw estimate Alpha * M^2 / sum(2^-R) with M = 16384. When that is at most 2.5 M (40960) and
    // some register is still zero, linear counting replaces it: with 8192 zero registers it gives
    // 16384 * ln 2, about 11357.
    const double Alpha = 0.7213 / (1 + 1.079 / M);
    double E = Alpha * M * M / Sum;
    // Few distinct values for the register count: linear counting is the better estimate.
    if (E <= 2.5 * M && Zeros > 0)
        E = M * std::log(M / static_cast<double>(Zeros));
    return static_cast<uint64_t>(std::llround(E));
}

uint64_t TDistinctCounter::Count() const
{
    return FEstimating ? Estimate() : FExactCount;
}

TColumnProfile::TColumnProfile(std::string Name) : FName(std::move(Name)) {}
TColumnProfile::~TColumnProfile() = default;
TColumnProfile::TColumnProfile(TColumnProfile&&) noexcept = default;
TColumnProfile& TColumnProfile::operator=(TColumnProfile&&) noexcept = default;

// Every call counts a row. An empty or blank value counts only as empty: it neither widens the
// length nor joins the distinct count or the format checks.
void TColumnProfile::Add(std::string_view Value)
{
    ++FRows;
    if (Value.empty() || IsBlankValue(Value)) {
        ++FEmpty;
        return;
    }
    // One pass over the bytes for both the length and the hash.
    uint64_t Chars = 0;
    uint64_t H = TDistinctCounter::HashBasis;
    for (const char C : Value) {
        const auto Byte = static_cast<unsigned char>(C);
        H = TDistinctCounter::HashByte(H, Byte);
        Chars += (Byte & 0xC0) != 0x80 ? 1 : 0;
    }
    // The hash is finished as Hash finishes it, so a value counts the same here as through
    // TDistinctCounter::Add.
    FMaxLength = std::max(FMaxLength, Chars);
    FDistinct.AddHash(TDistinctCounter::HashFinish(H));
    // Each flag can only fall: after one value fails a form, that check is skipped for the rest.
    // An integer such as "42" also passes both decimal checks, because the separator is optional.
    if (FAllInteger)
        FAllInteger = IsNumberText(Value, '\0');
    if (FAllDecimalPoint)
        FAllDecimalPoint = IsNumberText(Value, '.');
    if (FAllDecimalComma)
        FAllDecimalComma = IsNumberText(Value, ',');
    // Dates are tried only once neither decimal form holds, so a column of integers never runs the
    // detector, which is created on first need. Only the first DateSampleCount values that get
    // here are checked. One value whose format differs from the earlier ones, or fails
    // SampleColumn::IsDateQualifiedFormat, ends the date check for good.
    if (FDateConsistent && FDateChecked < DateSampleCount && !FAllDecimalPoint && !FAllDecimalComma) {
        if (!FDetector)
            FDetector = std::make_unique<TDateFormatDetector>();
        ++FDateChecked;
        const std::string Format = FDetector->Detect(Value);
        if (!SampleColumn::IsDateQualifiedFormat(Format) || (!FDateFormat.empty() && Format != FDateFormat))
            FDateConsistent = false;
        else
            FDateFormat = Format;
    }
}

std::string TColumnProfile::Format() const
{
    // No rows, or only empty values, give "". Integer is tested before the decimals because an
    // integer column passes those too. A date format is returned only while every checked value
    // agreed; values after the sample are not looked at.
    if (FRows == FEmpty)
        return "";
    if (FAllInteger)
        return "integer";
    if (FAllDecimalPoint)
        return "decimal (.)";
    if (FAllDecimalComma)
        return "decimal (,)";
    if (FDateConsistent && !FDateFormat.empty())
        return FDateFormat;
    return "";
}

// The mapping from positions to columns is rebuilt only when this row's names differ from the last
// row's. Each name is matched with SameText against the known columns in order, and an unmatched
// name appends a column.
void TRowsProfile::AddRow(const std::vector<std::string>& Names, const std::vector<std::string>& Values)
{
    if (Names != FLastNames) {
        FLastNames = Names;
        FLastIndexes.clear();
        for (const std::string& Name : Names) {
            std::size_t Index = 0;
            while (Index < FColumns.size() && !SameText(FColumns[Index].Name(), Name))
                ++Index;
            if (Index == FColumns.size()) {
                FColumns.emplace_back(Name);
                // The rows before this column appeared had no value for it.
                for (uint64_t i = 0; i < FRows; ++i)
                    FColumns.back().AddMissing();
            }
            FLastIndexes.push_back(Index);
        }
    }
    // Marks the columns this row fills. Values past the end of Names, and names past the end of
    // Values, are ignored, and every column left unmarked gets AddMissing, so a column this row
    // lacks still counts the row.
    FSeen.assign(FColumns.size(), 0);
    for (std::size_t i = 0; i < Values.size() && i < FLastIndexes.size(); ++i) {
        FColumns[FLastIndexes[i]].Add(Values[i]);
        FSeen[FLastIndexes[i]] = 1;
    }
    for (std::size_t i = 0; i < FColumns.size(); ++i)
        if (FSeen[i] == 0)
            FColumns[i].AddMissing();
    ++FRows;
}

// Widths start from the header and grow with each row; cells past the header's count are dropped.
// Every cell but the last is padded to its column's width plus two blanks, then trailing blanks
// are trimmed. Header "a","bb" with row "ccc","d" gives widths 3 and 2, so the header line is "a",
// four blanks, "bb".
std::string FormatTextTable(const std::vector<std::string>& Header, const std::vector<std::vector<std::string>>& Rows)
{
    std::vector<std::size_t> Widths(Header.size(), 0);
    for (std::size_t i = 0; i < Header.size(); ++i)
        Widths[i] = DisplayWidth(Header[i]);
    for (const auto& Row : Rows)
        for (std::size_t i = 0; i < Row.size() && i < Widths.size(); ++i)
            Widths[i] = std::max(Widths[i], DisplayWidth(Row[i]));
    auto Line = [&Widths](const std::vector<std::string>& Cells) {
        std::string Text;
        for (std::size_t i = 0; i < Widths.size(); ++i) {
            const std::string Cell = i < Cells.size() ? Cells[i] : std::string();
            Text += Cell;
            if (i + 1 < Widths.size())
                Text += std::string(Widths[i] - DisplayWidth(Cell) + 2, ' ');
        }
        while (!Text.empty() && Text.back() == ' ')
            Text.pop_back();
        return Text + "\n";
    };
    std::string Text = Line(Header);
    // The rule under the header is a run of '-' exactly as wide as each column.
    std::vector<std::string> Rule;
    for (const std::size_t W : Widths)
        Rule.emplace_back(W, '-');
    Text += Line(Rule);
    for (const auto& Row : Rows)
        Text += Line(Row);
    return Text;
}

} // namespace quill
