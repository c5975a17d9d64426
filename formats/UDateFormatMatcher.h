#pragma once
// Date format matchers connect a destination's field map to date detection: which fields are
// date fields, which formats may be chosen, and the format a source column is detected with.
//
// The matchers see a table structure only through two operations, so that this layer does not
// depend on the table layer above it: the structure's current date format parser and, for a
// database table, whether a field holds dates. The template constructors take any structure
// with `DateFormatParser()` (returning a parser reference) and `IsDateField(name)`.
#include <concepts>
#include <functional>
#include <string>
#include <vector>

#include "formats/UDateFormatParser.h"

namespace quill {

class TDateFormatMatcher {
public:
    virtual ~TDateFormatMatcher() = default;

    // --- virtual operations ---
    // The parser detections use; none in the base.
    virtual TDateFormatParser* GetParser() { return FParser; }
    // The format of a source column: the parser's DetectColumnDBFormat.
    virtual std::string DetectColumn(int ColumnIndex, const TSampleRows& SampleRows);
    virtual bool IsEnabled() { return false; }
    virtual bool IsDateField(const std::string& /*FieldName*/) { return false; }

    // The format of source column ColumnIndex for the destination field FieldName; empty when
    // the matcher is disabled, the field holds no dates or there is no parser.
    std::string Match(const std::string& FieldName, int ColumnIndex, const TSampleRows& SampleRows);
    // The selectable formats (a copy of the parser's list; empty without a parser).
    std::vector<std::string> GetFormatList();

protected:
    TDateFormatParser* FParser = nullptr; // never set: the subclasses ask their structure
};

using TDateFormatParserSource = std::function<TDateFormatParser&()>;
using TDateFieldTest = std::function<bool(const std::string& FieldName)>;

// For a database destination: date fields are the fields of a date/time type.
class TTableDateFormatMatcher : public TDateFormatMatcher {
public:
    TTableDateFormatMatcher(TDateFormatParserSource Parser, TDateFieldTest IsDateField)
        : FParserSource(std::move(Parser)), FIsDateField(std::move(IsDateField))
    {
    }
    // Over a structure that outlives the matcher (not owned).
    template <class TStruct>
    requires requires(TStruct& S, const std::string& Name)
    {
        {
            S.DateFormatParser()
            } -> std::convertible_to<TDateFormatParser&>;
        {
            S.IsDateField(Name)
            } -> std::convertible_to<bool>;
    }
    explicit TTableDateFormatMatcher(TStruct& Struct)
        : TTableDateFormatMatcher([&Struct]() -> TDateFormatParser& { return Struct.DateFormatParser(); },
                                  [&Struct](const std::string& Name) { return Struct.IsDateField(Name); })
    {
    }

    TDateFormatParser* GetParser() override { return FParserSource ? &FParserSource() : nullptr; }
    bool IsEnabled() override { return true; }
    // The structure's answer; a field it does not know raises its own error.
    bool IsDateField(const std::string& FieldName) override { return FIsDateField(FieldName); }

private:
    TDateFormatParserSource FParserSource;
    TDateFieldTest FIsDateField;
};

// For a file destination: every field may hold dates; a column is given a format only when it
// is recognised as a real date (no spreadsheet serial numbers, no "yyyymm").
class TFileDateFormatMatcher : public TDateFormatMatcher {
public:
    explicit TFileDateFormatMatcher(TDateFormatParserSource Parser) : FParserSource(std::move(Parser)) {}
    template <class TStruct>
    requires requires(TStruct& S)
    {
        {
            S.DateFormatParser()
            } -> std::convertible_to<TDateFormatParser&>;
    }
    explicit TFileDateFormatMatcher(TStruct& Struct)
        : TFileDateFormatMatcher([&Struct]() -> TDateFormatParser& { return Struct.DateFormatParser(); })
    {
    }

    TDateFormatParser* GetParser() override { return FParserSource ? &FParserSource() : nullptr; }
    std::string DetectColumn(int ColumnIndex, const TSampleRows& SampleRows) override;
    bool IsEnabled() override { return true; }
    bool IsDateField(const std::string& /*FieldName*/) override { return true; }

private:
    TDateFormatParserSource FParserSource;
};

} // namespace quill
