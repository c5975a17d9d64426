#pragma once
// What a profile says of the rows an import would write, gathered one row at a time so that a
// source of any size is profiled in bounded memory: per column the count of empty values, the
// count of distinct values (exact up to TDistinctCounter::ExactLimit values, then estimated),
// the longest value and the date or number format its values are written in.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

class TDateFormatDetector;

// Distinct values: their 64-bit hashes are kept exactly until ExactLimit different ones were
// seen; from then on a HyperLogLog sketch (2^14 one-byte registers, about 0.8 % standard error)
// estimates the count.
class TDistinctCounter {
public:
    static constexpr std::size_t ExactLimit = 10000;
    static constexpr int Precision = 14;

    TDistinctCounter();
    void Add(std::string_view Value) { AddHash(Hash(Value)); }
    // A value by its Hash, for a caller that hashed it while reading its bytes for more.
    void AddHash(uint64_t H);
    uint64_t Count() const;
    bool IsEstimate() const { return FEstimating; }

    static uint64_t Hash(std::string_view Value);
    // The steps of Hash, so that a caller can feed the bytes in its own loop.
    static constexpr uint64_t HashBasis = 14695981039346656037ULL;
    static uint64_t HashByte(uint64_t H, unsigned char Byte) { return (H ^ Byte) * 1099511628211ULL; }
    static uint64_t HashFinish(uint64_t H);

private:
    void AddToSketch(uint64_t H);
    void GrowExact();
    void StartEstimating();
    uint64_t Estimate() const;

    // The exact set: open addressing over the hashes themselves (already mixed), 0 marking a
    // free slot and a hash of 0 kept aside; at most half full, so a probe ends soon.
    std::vector<uint64_t> FSlots;
    std::size_t FExactCount = 0;
    bool FZeroSeen = false;
    std::vector<uint8_t> FRegisters;
    bool FEstimating = false;
};

class TColumnProfile {
public:
    // The date format of a column is looked for in its first values only: a date column shows
    // its layout at once, and running the detector on every value would cost more than the read.
    static constexpr int DateSampleCount = 1000;

    explicit TColumnProfile(std::string Name);
    ~TColumnProfile();
    TColumnProfile(TColumnProfile&&) noexcept;
    TColumnProfile& operator=(TColumnProfile&&) noexcept;

    void Add(std::string_view Value);
    // A row that had no value for this column (a later file of a folder lacks the column).
    void AddMissing()
    {
        ++FEmpty;
        ++FRows;
    }

    const std::string& Name() const { return FName; }
    uint64_t Rows() const { return FRows; }
    uint64_t Empty() const { return FEmpty; }
    // In characters (UTF-8 code points).
    uint64_t MaxLength() const { return FMaxLength; }
    const TDistinctCounter& Distinct() const { return FDistinct; }
    // "integer", "decimal (.)", "decimal (,)", a date format ("yyyy-mm-dd"), or "" when the values
    // share none.
    std::string Format() const;

private:
    std::string FName;
    uint64_t FRows = 0;
    uint64_t FEmpty = 0;
    uint64_t FMaxLength = 0;
    TDistinctCounter FDistinct;
    // Every non-empty value so far is of this kind.
    bool FAllInteger = true;
    bool FAllDecimalPoint = true;
    bool FAllDecimalComma = true;
    int FDateChecked = 0;
    bool FDateConsistent = true;
    std::string FDateFormat;
    std::unique_ptr<TDateFormatDetector> FDetector;
};

// The columns of the rows seen, in order of first appearance; a column is matched by its name.
class TRowsProfile {
public:
    // Names and Values run in parallel; the row of a reader.
    void AddRow(const std::vector<std::string>& Names, const std::vector<std::string>& Values);
    uint64_t Rows() const { return FRows; }
    const std::vector<TColumnProfile>& Columns() const { return FColumns; }

private:
    std::vector<TColumnProfile> FColumns;
    uint64_t FRows = 0;
    // The column of each position of the last row's names, reused while the names stay.
    std::vector<std::string> FLastNames;
    std::vector<std::size_t> FLastIndexes;
    // Per column, whether this row gave it a value; kept to spare an allocation per row.
    std::vector<uint8_t> FSeen;
};

// Rows as an aligned text table: the header, a rule of "-", then the rows; columns separated
// by two blanks, widths in characters.
std::string FormatTextTable(const std::vector<std::string>& Header, const std::vector<std::vector<std::string>>& Rows);

} // namespace quill
