/*
 * Settles per-column facts of a table structure from the first rows of a source: field types for a
 * proposed table, date formats and numeric columns for file output, and concrete date models for
 * columns set to "auto detect". The SampleColumn tests each read one column across all rows; the
 * number tests skip empty and "N/A" cells, and date detection needs every non-empty cell to give
 * the same qualified format from the current parser. That parser follows the database kind chosen
 * by SetDBType, so the kind should be set before samples are read. The column list given to
 * SetColumns drives every read.
 */
#include "tables/UTableStruct.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include "formats/UDateFormatParser.h"
#include "formats/UDateFormatParserRegistry.h"
#include "platform/ULocaleInfo.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "tables/UDelphiFieldTypeMap.h"

namespace quill {

namespace {

// The value of a sample cell; a row shorter than the first one has no value there.
std::string_view CellAt(const std::vector<std::string>& Row, int Column)
{
    // A negative index or one past the end of the row gives an empty view, which every caller
    // treats like an empty cell.
    if (Column < 0 || static_cast<std::size_t>(Column) >= Row.size())
        return std::string_view();
    return Row[static_cast<std::size_t>(Column)];
}

bool ColumnInSample(const TSampleRows& Rows, int Column)
{
    // Only the first row's width decides whether a column exists; later rows may be shorter and
    // then yield empty cells.
    return !Rows.empty() && Column >= 0 && static_cast<std::size_t>(Column) < Rows.front().size();
}

bool IsNotAvailable(std::string_view Value)
{
    // The size check comes first, so only three-character texts are uppercased; "n/a" and "N/a"
    // count as well.
    return Value.size() == 3 && UpperCase(Value) == "N/A";
}

// Visits the values that carry a number (not empty, not "N/A") until Test fails. True only when
// there was at least one such value and each one passed.
template <typename TTest>
bool EveryNumberValue(const TSampleRows& Rows, int Column, TTest Test)
{
    if (!ColumnInSample(Rows, Column))
        return false;
    // Result stays false when every cell is empty or "N/A", so an all-blank column never counts as
    // a number column.
    bool Result = false;
    for (const auto& Row : Rows) {
        const std::string_view Value = CellAt(Row, Column);
        if (Value.empty() || IsNotAvailable(Value))
            continue;
        Result = Test(Value);
        if (!Result)
            break;
    }
    return Result;
}

bool IsDigit(char C)
{
    return C >= '0' && C <= '9';
}

// "0123", "-007", "00.5": digits kept for their zeros (postal codes, phone numbers, article
// numbers). A number column would store them without the zeros, so they are not numbers for
// the choice of a column type.
bool HasLeadingZero(std::string_view Value)
{
    std::size_t i = 0;
    while (i < Value.size() && (Value[i] == ' ' || Value[i] == '+' || Value[i] == '-'))
        ++i;
    // A zero must be followed by a digit, after skipping spaces and signs: "007" and " -012"
    // count, while "0", "-0" and "0.5" do not.
    return i + 1 < Value.size() && Value[i] == '0' && IsDigit(Value[i + 1]);
}

// An optional sign followed by decimal digits, or by hexadecimal digits after "$" or "0x";
// nothing else, and within [Min, Max].
bool IsIntegerText(std::string_view Text, int64_t Min, int64_t Max)
{
    bool Negative = false;
    if (!Text.empty() && (Text.front() == '+' || Text.front() == '-')) {
        Negative = Text.front() == '-';
        Text.remove_prefix(1);
    }
    unsigned Base = 10;
    if (!Text.empty() && Text.front() == '$') {
        Base = 16;
        Text.remove_prefix(1);
    } else if (Text.size() >= 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X')) {
        Base = 16;
        Text.remove_prefix(2);
    }
    if (Text.empty())
        return false;
    // For a negative value the limit is written as -(Min + 1) + 1 so that negating Min cannot
    // overflow: with the int32 range it is 2147483648, so "-2147483648" passes while "2147483648"
    // (limit 2147483647) fails.
    const uint64_t Limit = Negative ? static_cast<uint64_t>(-(Min + 1)) + 1 : static_cast<uint64_t>(Max);
    uint64_t Magnitude = 0;
    for (char C : Text) {
        // Any character that is not a digit of the base gives a negative value and rejects the
        // whole text, so spaces, separators and suffixes fail.
        const int Digit = Base == 10 ? (IsDigit(C) ? C - '0' : -1) : HexDigitValue(static_cast<unsigned char>(C));
        if (Digit < 0)
            return false;
        // Checked before multiplying, so Magnitude * Base + Digit never exceeds Limit: with limit
        // 2147483647 and magnitude 214748364, (2147483647 - 8) / 10 is 214748363, so a digit of 8
        // is rejected while (2147483647 - 7) / 10 is 214748364, so a digit of 7 is accepted.
        if (Magnitude > (Limit - static_cast<uint64_t>(Digit)) / Base)
            return false;
        Magnitude = Magnitude * Base + static_cast<uint64_t>(Digit);
    }
    return true;
}

// [sign] digits [Separator digits] [(e|E) [sign] digits], with at least one mantissa digit.
bool IsRealText(std::string_view Text, std::string_view Separator)
{
    std::size_t i = 0;
    if (i < Text.size() && (Text[i] == '+' || Text[i] == '-'))
        ++i;
    std::size_t Digits = 0;
    while (i < Text.size() && IsDigit(Text[i])) {
        ++i;
        ++Digits;
    }
    // The separator may have several bytes, as a locale's can; digits on either side count, so
    // ".5" and "5." pass and "." alone fails.
    if (!Separator.empty() && Text.substr(i, Separator.size()) == Separator) {
        i += Separator.size();
        while (i < Text.size() && IsDigit(Text[i])) {
            ++i;
            ++Digits;
        }
    }
    if (Digits == 0)
        return false;
    if (i < Text.size() && (Text[i] == 'e' || Text[i] == 'E')) {
        ++i;
        if (i < Text.size() && (Text[i] == '+' || Text[i] == '-'))
            ++i;
        std::size_t ExponentDigits = 0;
        while (i < Text.size() && IsDigit(Text[i])) {
            ++i;
            ++ExponentDigits;
        }
        if (ExponentDigits == 0)
            return false;
    }
    // Anything left over rejects the text: with "." as separator, "1,000" and "12 kg" fail.
    return i == Text.size();
}

std::size_t CodePointCount(std::string_view Text)
{
    std::size_t Count = 0;
    for (char C : Text)
        if ((static_cast<unsigned char>(C) & 0xC0) != 0x80)
            ++Count;
    return Count;
}

// Fractional seconds in a detector format name: "ss.f", "ss.fff", "ss:fff", "ss.ffffffTZR" ...
bool HasFractionalSeconds(const std::string& Format)
{
    const std::string Lower = LowerCase(Format);
    // "ss.ffffff" is caught by "ff" and "ss.f" only by ".f"; the check is made on the lowercased
    // text.
    return Lower.find("ff") != std::string::npos || Lower.find(".f") != std::string::npos;
}

std::string ColumnCountError(const char* Operation, const std::string& Name, int Index, std::size_t Count)
{
    // Built from the operation, the column name, its index and the first row's width, for the
    // EQuillError raised when a column lies beyond the sample.
    return std::string("TTableStruct.") + Operation + ", FieldName: " + Name + " FieldIndex: " + std::to_string(Index) +
           " > " + " Source Column Count: " + std::to_string(Count) + " - 1";
}

bool IsAutoDetect(const std::string& Value)
{
    return LowerCase(Value) == "auto detect";
}

} // namespace

namespace SampleColumn {

bool IsMemoColumn(const TSampleRows& Rows, int Column)
{
    if (!ColumnInSample(Rows, Column))
        return false;
    for (const auto& Row : Rows) {
        const std::string_view Value = CellAt(Row, Column);
        // A text's code points never outnumber its bytes, so the cheap size test first rules out
        // short cells; one cell of more than 255 code points makes the whole column a memo.
        if (Value.size() > 255 && CodePointCount(Value) > 255)
            return true;
    }
    return false;
}

bool IsIntegerColumn(const TSampleRows& Rows, int Column)
{
    return EveryNumberValue(Rows, Column, [](std::string_view Value) {
        // Because EveryNumberValue stops at the first failure, one value with a leading zero or
        // outside the int32 range rejects the column; "3000000000" fails here and may then pass
        // the float test.
        return !HasLeadingZero(Value) &&
               IsIntegerText(Value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    });
}

bool IsFloatColumn(const TSampleRows& Rows, int Column)
{
    // Read once per call; an empty locale separator falls back to ".", and the int64 integer test
    // also admits hexadecimal and large whole numbers.
    const std::string Separator = UserLocale().DecimalSeparator;
    return EveryNumberValue(Rows, Column, [&Separator](std::string_view Value) {
        if (HasLeadingZero(Value))
            return false;
        return IsRealText(Value, Separator.empty() ? std::string_view(".") : std::string_view(Separator)) ||
               IsIntegerText(Value, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
    });
}

bool IsNumericColumn(const TSampleRows& Rows, int Column)
{
    // Unlike the float test, this one always uses ".", admits no hexadecimal and has no
    // leading-zero check, so "0123" passes.
    return EveryNumberValue(Rows, Column, [](std::string_view Value) { return IsRealText(Value, "."); });
}

bool IsDateQualifiedFormat(const std::string& Format)
{
    const std::string Upper = UpperCase(Format);
    // "CANNOT DETECT" is both the no-match name and what DateFormatOfEveryValue returns; the
    // "EXCEL" test ignores case, but "yyyymm" and "yymmdd" are excluded only in exactly that case.
    if (Upper == "CANNOT DETECT" || Upper.find("EXCEL") != std::string::npos)
        return false;
    return Format != "yyyymm" && Format != "yymmdd";
}

std::string DateFormatOfEveryValue(TDateFormatParser& Parser, const TSampleRows& Rows, int Column)
{
    static const std::string None = "CANNOT DETECT";
    if (!ColumnInSample(Rows, Column))
        return None;
    const auto c = static_cast<std::size_t>(Column);
    std::string Common;
    for (const auto& Row : Rows) {
        // Empty cells and rows too short for the column are skipped; a column with no value at all
        // gives "CANNOT DETECT".
        if (c >= Row.size() || Row[c].empty())
            continue;
        const std::string Format = Parser.DetectFormat(Row[c]);
        // The first disqualified format, or two cells detected as different formats, ends the scan
        // with "CANNOT DETECT".
        if (!IsDateQualifiedFormat(Format) || (!Common.empty() && Format != Common))
            return None;
        Common = Format;
    }
    return Common.empty() ? None : Common;
}

} // namespace SampleColumn

// A plain parser serves until SetDBType chooses one for a database kind.
TTableStruct::TTableStruct() : FDateFormatParser(std::make_unique<TDateFormatParser>()) {}

TTableStruct::~TTableStruct() = default;

void TTableStruct::Clear()
{
    FSchemaName.clear();
    FTableName.clear();
    FUpdateKey.clear();
    // Clearing resets the load type to Replace, not Append, and keeps FDBType and its parser.
    FLoadType = TLoadType::Replace;
    FFieldNames.clear();
    FFieldDBTypes.Clear();
    FFieldTypes.clear();
    FDateFormats.Clear();
    FNullValues.Clear();
    FNumericColumns.clear();
    FColumns.clear();
}

void TTableStruct::SetDBType(const std::string& Name)
{
    if (Name == FDBType)
        return;
    // The new parser is made first, so that an unknown kind leaves the structure as it was.
    std::unique_ptr<TDateFormatParser> Parser;
    // The parser class is looked up by normalised kind, so "PostgreSQL" asks for the Postgres
    // parser; if that creation raises, both the parser and FDBType keep their previous values.
    if (Name.empty())
        Parser = std::make_unique<TDateFormatParser>();
    else
        Parser = CreateDateFormatParser(DateFormatParserClassName(NormalizeDBKindName(Name)));
    FDateFormatParser = std::move(Parser);
    FDBType = Name;
}

void TTableStruct::SetColumns(const std::vector<std::string>& Columns)
{
    // Field types are not rebuilt here, so GetFieldType on a new column raises until
    // ReadSourceSampleForFieldTypes runs again.
    FColumns = Columns;
}

int TTableStruct::IndexOfColumn(const std::string& Name) const
{
    // Case-insensitive, first match wins; -1 when no column has that name.
    for (std::size_t i = 0; i < FColumns.size(); ++i)
        if (SameText(FColumns[i], Name))
            return static_cast<int>(i);
    return -1;
}

bool TTableStruct::IsNumericColumn(const std::string& Column) const
{
    for (const auto& Name : FNumericColumns)
        if (SameText(Name, Column))
            return true;
    return false;
}

TFieldType TTableStruct::GetFieldType(const std::string& Column) const
{
    const auto It = FFieldTypes.find(Column);
    if (It == FFieldTypes.end())
        throw EQuillError("Item not found: no field type for column " + Column);
    return It->second;
}

TNameValueList TTableStruct::GetFieldTypeList() const
{
    TNameValueList List;
    // Listed in column order; a column without a field type makes the whole call raise through
    // GetFieldType.
    for (const auto& Column : FColumns)
        List.Add(Column, FieldTypeName(GetFieldType(Column)));
    return List;
}

bool TTableStruct::IsDateField(const std::string& Column) const
{
    return IsDateTimeType(GetFieldType(Column));
}

bool TTableStruct::HasAutoDetectDateFormat() const
{
    for (const auto& [Name, Value] : FDateFormats.Items())
        if (IsAutoDetect(Value))
            return true;
    return false;
}

void TTableStruct::ReadSourceSampleForFieldTypes(const TSampleRows& SampleRows)
{
    // Every column starts as ftString, so an empty sample leaves all of them as strings;
    // try_emplace keeps one entry for a repeated name.
    FFieldTypes.clear();
    for (const auto& Name : FColumns)
        FFieldTypes.try_emplace(Name, ftString);
    if (SampleRows.empty())
        return;
    const std::size_t Count = SampleRows.front().size();
    for (std::size_t i = 0; i < FColumns.size(); ++i) {
        const std::string& Name = FColumns[i];
        const int Column = static_cast<int>(i);
        // Raised column by column, so the columns before the offending one already hold their
        // settled types.
        if (i >= Count)
            throw EQuillError(ColumnCountError("ReadSourceSampleForFieldTypes", Name, Column, Count));
        // The tests run in a fixed order, memo, date, integer, float, and the first that passes
        // decides; a column of "12" and "3.5" fails the integer test and becomes ftFloat, while
        // "0012" stays ftString.
        if (SampleColumn::IsMemoColumn(SampleRows, Column)) {
            FFieldTypes[Name] = ftMemo;
            continue;
        }
        const std::string Format = SampleColumn::DateFormatOfEveryValue(*FDateFormatParser, SampleRows, Column);
        if (SampleColumn::IsDateQualifiedFormat(Format)) {
            // Decided on the detector's own name: a database parser's model spells the fraction
            // differently ("FF3"), and "ss.f" holds a single f.
            FFieldTypes[Name] = HasFractionalSeconds(Format) ? ftTimeStamp : ftDateTime;
            continue;
        }
        if (SampleColumn::IsIntegerColumn(SampleRows, Column))
            FFieldTypes[Name] = ftInteger;
        else if (SampleColumn::IsFloatColumn(SampleRows, Column))
            FFieldTypes[Name] = ftFloat;
    }
}

void TTableStruct::ReadSourceSampleForToFile(const TSampleRows& SampleRows)
{
    // Unlike the field-type read, an empty sample leaves the previous date formats and numeric
    // columns untouched.
    if (SampleRows.empty())
        return;
    FDateFormats.Clear();
    FNumericColumns.clear();
    const std::size_t Count = SampleRows.front().size();
    for (const auto& Name : FColumns) {
        const int Column = IndexOfColumn(Name);
        if (static_cast<std::size_t>(Column) >= Count)
            throw EQuillError(ColumnCountError("ReadSourceSampleForToFile", Name, Column, Count));
        const std::string Format = SampleColumn::DateFormatOfEveryValue(*FDateFormatParser, SampleRows, Column);
        if (SampleColumn::IsDateQualifiedFormat(Format)) {
            // The parser's translated model is stored, not the detector's own format name.
            FDateFormats.SetValue(Name, FDateFormatParser->TranslateFormat(Format));
            continue;
        }
        // Reached only by columns without a common date format.
        if (SampleColumn::IsNumericColumn(SampleRows, Column))
            FNumericColumns.push_back(Name);
    }
}

void TTableStruct::ReadSourceSample(const TSampleRows& SampleRows)
{
    // Only entries whose value is "auto detect" are replaced; every other setting is kept as it
    // stands.
    if (FDateFormats.Empty() || SampleRows.empty())
        return;
    const std::size_t Count = SampleRows.front().size();
    for (std::size_t i = 0; i < FDateFormats.Count(); ++i) {
        if (!IsAutoDetect(FDateFormats.ValueAt(i)))
            continue;
        const std::string Name = FDateFormats.NameAt(i);
        const int Column = IndexOfColumn(Name);
        std::string Format;
        if (Column < 0) {
            // A date setting for a column the structure does not work on has no sample to look
            // at; the default format keeps "auto detect" from reaching the database as a model.
            Format = FDateFormatParser->GetDefaultDBFormat();
        } else {
            if (static_cast<std::size_t>(Column) >= Count)
                throw EQuillError(ColumnCountError("ReadSourceSample", Name, Column, Count));
            // The parser's detected database model for the column replaces "auto detect".
            Format = FDateFormatParser->DetectColumnDBFormat(SampleRows, Column);
        }
        FDateFormats.SetValue(Name, Format);
    }
}

} // namespace quill
