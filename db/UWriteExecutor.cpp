/*
 * Turns the text values of a row into bind values for the table's columns and keeps the run's
 * error entries. ReadFieldTypes caches per column index the field type, whether the text goes in
 * unchanged and the column's null text. ConvertValue reads that cache and falls back to the SQL
 * creator's null test when the cache is not filled. Numbers are normalised by the creator and
 * bound as 64-bit integers or floats, and dates as text. PrepareLiteralTemplate must run before
 * LiteralRowSQL, which fills the template with each value as a literal for error entries.
 */
#include "db/UWriteExecutor.h"

#include <charconv>
#include <limits>

#include "formats/UNumberFormatParser.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "tables/UTableStruct.h"

namespace quill {

namespace {

// After 50 entries a single marker line is added and later errors are dropped, so the error text
// stays bounded.
constexpr int32_t MaxErrorEntries = 50;

// "(12)" is 12: accounting notation and wrapped values keep the part between the brackets.
std::string CutBrackets(const std::string& Text)
{
    const std::size_t Open = Text.find('(');
    if (Open == std::string::npos)
        return Text;
    const std::size_t Close = Text.find(')', Open + 1);
    // A missing ")" keeps everything after "(", so "(12" gives "12"; any text outside the brackets
    // is discarded.
    return Trim(Text.substr(Open + 1, Close == std::string::npos ? std::string::npos : Close - Open - 1));
}

} // namespace

TDBWriteExecutor::~TDBWriteExecutor() = default;

bool TDBWriteExecutor::IsIntegerKind(TFieldType Type)
{
    // ftLargeint is a 64-bit integer: read as a float it would lose digits beyond 2^53.
    switch (Type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint: return true;
    default: return false;
    }
}

bool TDBWriteExecutor::IsFloatKind(TFieldType Type)
{
    return Type == ftFloat || Type == ftCurrency || Type == ftBCD;
}

TFieldType TDBWriteExecutor::ParamTypeOf(TFieldType ColumnType)
{
    // Integers bind as 64-bit values, floats as ftFloat, and dates as ftString because
    // PrepareDateValue hands them over as text.
    if (IsIntegerKind(ColumnType))
        return ftLargeint;
    if (IsFloatKind(ColumnType))
        return ftFloat;
    if (IsDateTimeType(ColumnType))
        return ftString;
    return ColumnType;
}

bool TDBWriteExecutor::IsNullWord(const std::string& Trimmed)
{
    // The comparison is exact, so only these two spellings count.
    return Trimmed == "null" || Trimmed == "(null)";
}

bool TDBWriteExecutor::IsEmptyLike(const std::string& Trimmed)
{
    // Used for number columns only, where "-", "--", "N/A" and blanks all mean NULL.
    return Trimmed.empty() || Trimmed == "-" || Trimmed == "--" || SameText(Trimmed, "N/A");
}

bool TDBWriteExecutor::IsNullText(const std::string& Column, const std::string& Value) const
{
    return FSqlCreator != nullptr && FSqlCreator->IsNullValue(Column, Value);
}

const std::string& TDBWriteExecutor::ColumnName(int32_t Index) const
{
    // Throws for any index outside the field names, so ConvertValue rejects a bad index before it
    // touches the caches.
    if (FFieldNames == nullptr || Index < 0 || static_cast<std::size_t>(Index) >= FFieldNames->size())
        throw EQuillError("Column index " + IntToStr(Index) + " is out of range");
    return (*FFieldNames)[static_cast<std::size_t>(Index)];
}

void TDBWriteExecutor::ReadFieldTypes()
{
    FFieldTypes.clear();
    FPlainColumns.clear();
    FNullTexts.clear();
    FHasNullText.clear();
    const TTableStruct* Struct = FSqlCreator->TableStruct();
    // The four vectors run in parallel by column index, so every column must push to each of them.
    for (std::size_t i = 0; i < ColumnCount(); ++i) {
        const TFieldType Type = FSqlCreator->GetFieldType(static_cast<int>(i));
        FFieldTypes.push_back(Type);
        // Plain columns are those that reach the final branch of ConvertValue: not blob, number,
        // boolean or date.
        FPlainColumns.push_back(!IsBlobType(Type) && !IsIntegerKind(Type) && !IsFloatKind(Type) && Type != ftBoolean &&
                                !IsDateTimeType(Type));
        // Without a table structure no column gets a null text here.
        const int At = Struct != nullptr ? Struct->NullValues().IndexOfName((*FFieldNames)[i]) : -1;
        FHasNullText.push_back(At >= 0);
        FNullTexts.push_back(At >= 0 ? Struct->NullValues().ValueAt(static_cast<std::size_t>(At)) : std::string());
    }
}

void TDBWriteExecutor::AddError(int64_t RowNo, const std::string& Message, const std::string& SQL)
{
    if (FErrorEntries >= MaxErrorEntries) {
        // The marker goes in only once, however many errors follow.
        if (!FMoreErrorsNoted) {
            FErrors.push_back("Write Error Count>50");
            FMoreErrorsNoted = true;
        }
        return;
    }
    std::string Entry = "At: " + IntToStr(RowNo) + ", " + Message;
    // A message with this code keeps only the message; every other entry carries the statement
    // after a line break.
    if (Message.find("ORA-12899") == std::string::npos)
        Entry += "\n" + SQL;
    FErrors.push_back(Entry);
    TLog::Logger().Error(Entry);
    ++FErrorEntries;
}

std::string TDBWriteExecutor::GetErrorText() const
{
    std::string Text;
    for (const auto& E : FErrors)
        Text += E + "\n";
    return Text;
}

std::string TDBWriteExecutor::ConvertNumberText(int32_t Index, const std::string& Trimmed, bool Integer)
{
    // Always "." as the decimal separator: the value travels as text and must read the same
    // whatever the locale of this machine or the session.
    std::string Number = Trim(FSqlCreator->ConvertColumnNumber(Index, CutBrackets(Trimmed), "SQL"));
    // The check comes after the creator's conversion, so the creator may first turn a formatted
    // number into plain text.
    if (!IsPlainNumberText(Number))
        throw EQuillError("'" + Trimmed + "' is not a valid number");
    if (Integer) {
        // A plain integer goes in as a 64-bit value; anything beyond that range or with a
        // fraction is left whole for the database to convert (or refuse) rather than cut here.
        int64_t Value = 0;
        // from_chars accepts no leading "+", so it is stepped over: "+42" gives "42"; "3.5" stops
        // at "." and is returned whole; a 20-digit value fails as out of range and is returned
        // whole.
        const char* Begin = Number.data() + (Number[0] == '+' ? 1 : 0);
        const char* End = Number.data() + Number.size();
        const auto [Ptr, Ec] = std::from_chars(Begin, End, Value);
        if (Ec == std::errc() && Ptr == End)
            return std::to_string(Value);
    }
    return Number;
}

void TDBWriteExecutor::ConvertValue(int32_t Index, const std::string& Text, std::string& Out, bool& Null)
{
    const std::string& Column = ColumnName(Index);
    const std::size_t I = static_cast<std::size_t>(Index);
    Out.clear();
    Null = false;
    // The null text is compared with the untrimmed value, using the cached texts once
    // ReadFieldTypes has filled them and the creator's test otherwise.
    if (I < FHasNullText.size() ? FHasNullText[I] && SameText(FNullTexts[I], Text) : IsNullText(Column, Text)) {
        Null = true;
        return;
    }
    // An index past the cache is treated as a text column.
    const TFieldType Type = static_cast<std::size_t>(Index) < FFieldTypes.size()
                                ? FFieldTypes[static_cast<std::size_t>(Index)]
                                : ftString;
    if (IsBlobType(Type)) {
        Out = Text;
    } else if (IsIntegerKind(Type) || IsFloatKind(Type)) {
        const std::string T = Trim(Text);
        if (IsEmptyLike(T) || IsNullWord(T)) {
            Null = true;
            return;
        }
        Out = ConvertNumberText(Index, T, IsIntegerKind(Type));
    } else if (Type == ftBoolean) {
        const std::string T = Trim(Text);
        // Unlike in number columns, "-" is not NULL here, and text that is neither a boolean word
        // nor an integer becomes "0".
        if (T.empty() || SameText(T, "N/A") || IsNullWord(T)) {
            Null = true;
            return;
        }
        bool Value = false;
        if (TNumberFormatParser::IsBooleanText(T))
            Value = StrToIntDef(Trim(TNumberFormatParser::BooleanToNumber(T)), 0) != 0;
        else
            Value = StrToIntDef(T, 0) != 0;
        Out = Value ? "1" : "0";
    } else if (IsDateTimeType(Type)) {
        const std::string T = Trim(Text);
        // Every date value is added to FDateLog, the NULL ones too.
        FDateLog += Column + "=>\"" + T + "\"    ";
        if (TSqlCreator::IsEmptyDateView(T) || IsNullWord(T)) {
            Null = true;
            return;
        }
        Out = FSqlCreator->PrepareDateValue(Column, T);
    } else {
        // Texts go in whole: a column too short for one rejects the row with the database's
        // message instead of storing a cut value.
        Out = Text;
    }
    // The connection stores an empty text as NULL.
    Null = Out.empty();
}

void TDBWriteExecutor::PrepareLiteralTemplate()
{
    // Fetched once per run; LiteralRowSQL uses it and needs this to be called first.
    FLiteralTemplate = FSqlCreator->GetWriteTemplate();
}

std::string TDBWriteExecutor::LiteralRowSQL(const std::vector<std::string>& SourceValues)
{
    // There is one slot per source value, by position, so the slots follow the column order of the
    // template.
    std::vector<std::string> Slots(SourceValues.size());
    for (std::size_t i = 0; i < SourceValues.size(); ++i) {
        try {
            FSqlCreator->SubstituteValue(static_cast<int>(i), SourceValues[i], Slots[i]);
        } catch (const std::exception&) {
            // Only decorates an error entry: the value as it came, quoted.
            Slots[i] = "'" + FSqlCreator->Helper().QuoteString(SourceValues[i]) + "'";
        }
    }
    return FLiteralTemplate.Text(Slots);
}

} // namespace quill
