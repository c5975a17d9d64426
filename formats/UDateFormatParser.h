#pragma once
// Date format parsing: detector format names translated into the destination's format models,
// source values prepared as text for the destination (local month and AM/PM names replaced,
// spreadsheet serial numbers converted), column formats settled from sample rows, and the SQL
// expression that converts a bound text into a date for a column.
//
// The base parser keeps detector format names as they are; a database kind derives its own
// (TOracleDateFormatParser) and is created by qualified class name (UDateFormatParserRegistry.h).
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/UNameValueList.h"

namespace quill {

class TDateFormatDetector;
class TDateLocaleTranslator;

// The first rows of a source, each a list of value texts in source column order.
using TSampleRows = std::vector<std::vector<std::string>>;

// What a date expression is built for: the destination column's field type as far as dates
// care. The table layer maps its field types onto it (DateTargetTypeOf).
enum TDateTargetType {
    dttDateTime,        // ftDate, ftDateTime and every other type
    dttTimeStamp,       // ftTimeStamp
    dttTimeStampOffset, // ftTimeStampOffset
};

// From a field type's member name: "ftTimeStamp", "ftTimeStampOffset" (without regard to case);
// anything else is dttDateTime.
TDateTargetType DateTargetTypeOf(std::string_view FieldTypeName);

// The first entry of every format list, and the date format setting that settles a column
// from the source sample before loading.
inline constexpr const char* AutoDetectFormat = "Auto Detect";
// The date format setting under which every value is detected on its own.
inline constexpr const char* DetectPerRecordFormat = "detect per record";

class TDateFormatParser {
public:
    TDateFormatParser();
    virtual ~TDateFormatParser();
    TDateFormatParser(const TDateFormatParser&) = delete;
    TDateFormatParser& operator=(const TDateFormatParser&) = delete;

    // --- virtual operations ---
    // Adds the detector formats whose values FixSpecialValue rewrites.
    virtual void InitSpecialFormats() {}
    // Rewrites FValue of a special format.
    virtual void FixSpecialValue() {}
    // The last step of PrepareValue.
    virtual void PostProcess() {}
    // The destination's format model of a detector format name (here: unchanged).
    virtual std::string TranslateFormat(const std::string& Format) const { return Format; }
    // The destination format model of one value; the default model when it is not recognised.
    virtual std::string DetectDBFormat(const std::string& Value);
    // A bare format model, or an SQL template holding the word "ParamName" where the bind
    // parameter goes (here: the format unchanged).
    virtual std::string GetSqlDateExpression(const std::string& Format, TDateTargetType FieldType) const;

    virtual std::string ClassName() const { return "TDateFormatParser"; }

    // --- detection (one detector per parser) ---
    // The detector format name of Value; clears the per-run caches first.
    std::string DetectFormat(const std::string& Value);
    // TranslateFormat("yyyy-mm-dd hh24:mi:ss").
    std::string GetDefaultDBFormat() const;
    // The detector format name of the last non-empty value of the column ("N/A" included), or
    // "CANNOT DETECT" when there is none or Column lies outside the first row.
    std::string DetectColumnFormat(const TSampleRows& SampleRows, int Column);
    // The destination format model of the column, from its last value that is neither empty nor
    // "N/A"; the default model when nothing is recognised.
    std::string DetectColumnDBFormat(const TSampleRows& SampleRows, int Column);
    // "Auto Detect", then the translated format of every detector entry in detector order.
    // Owned by the parser.
    const std::vector<std::string>& GetFormatList() const { return FFormatList; }

    // --- values ---
    // Empties the caches of formats seen with local month names or AM/PM markers.
    void ClearCaches();
    // The text to hand to the database for Value under a column's date format setting (a
    // format model of GetFormatList, a detector format name, "detect per record", or any other
    // text, used as given). Raises EQuillError for a spreadsheet serial number that is not a
    // number or lies outside the dates 0001-01-01 to 9999-12-31.
    std::string PrepareValue(const std::string& Value, const std::string& FormatSetting);

    // The state of the last PrepareValue call.
    const std::string& FormatSetting() const { return FFormatSetting; }
    const std::string& Format() const { return FFormat; }
    const std::string& Value() const { return FValue; }
    const TDateFormatDetector& Detector() const { return *FDetector; }
    const TDateLocaleTranslator& LocaleTranslator() const { return *FLocaleTranslator; }
    // translated format = detector format name, in detector order
    const TNameValueList& TranslatedFormats() const { return FTranslatedFormats; }

protected:
    // A derived parser constructs its base with this tag and calls Initialise() from its own
    // constructor, so that the tables are built through its overrides.
    struct TDeferInitialise {};
    explicit TDateFormatParser(TDeferInitialise);
    // Fills the translated formats, the special formats and the format list.
    void Initialise();

    // Steps of PrepareValue for the derived parsers.
    void ConvertExcelSerial();
    void TranslateAmPm();
    void TranslateMonthNames();
    void UnwrapISODate();

    bool IsSpecialFormat(const std::string& Format) const;

    TNameValueList FTranslatedFormats;
    std::vector<std::string> FSpecialFormats;
    std::vector<std::string> FMonthFormats;
    std::vector<std::string> FAmPmFormats;
    std::string FFormatSetting;
    std::string FFormat;
    std::string FValue;
    std::unique_ptr<TDateFormatDetector> FDetector;
    std::unique_ptr<TDateLocaleTranslator> FLocaleTranslator;
    std::vector<std::string> FFormatList;

private:
    // What PrepareValue needs to know of a format, worked out once per setting.
    enum : unsigned {
        pfPerRecord = 1u << 0,
        pfSpecial = 1u << 1,
        pfExcel = 1u << 2,
        pfAmPm = 1u << 3,  // the format name holds "AM"
        pfMonth = 1u << 4, // the format name holds "MON" in any case
        pfISODate = 1u << 5,
    };
    struct TResolvedFormat {
        std::string Format;
        unsigned Flags = 0;
    };
    unsigned FormatFlags(const std::string& Format) const;
    const TResolvedFormat& Resolve(const std::string& FormatSetting);

    std::unordered_map<std::string, TResolvedFormat> FResolved;
    unsigned FFlags = 0; // flags of FFormat
};

} // namespace quill
