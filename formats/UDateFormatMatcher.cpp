/*
 * Implements the matchers' column detection over the parser their structure supplies. The base
 * asks for a format ready for a database. The file matcher passes only a recognised real date on
 * to TranslateFormat, and turns away undetected columns, spreadsheet serial numbers and "yyyymm".
 */
#include "formats/UDateFormatMatcher.h"

#include "platform/UStrings.h"

namespace quill {

std::string TDateFormatMatcher::DetectColumn(int ColumnIndex, const TSampleRows& SampleRows)
{
    TDateFormatParser* Parser = GetParser();
    return Parser ? Parser->DetectColumnDBFormat(SampleRows, ColumnIndex) : std::string();
}

std::string TDateFormatMatcher::Match(const std::string& FieldName, int ColumnIndex, const TSampleRows& SampleRows)
{
    if (!IsEnabled() || !IsDateField(FieldName) || !GetParser())
        return {};
    return DetectColumn(ColumnIndex, SampleRows);
}

std::vector<std::string> TDateFormatMatcher::GetFormatList()
{
    TDateFormatParser* Parser = GetParser();
    return Parser ? Parser->GetFormatList() : std::vector<std::string>();
}

std::string TFileDateFormatMatcher::DetectColumn(int ColumnIndex, const TSampleRows& SampleRows)
{
    TDateFormatParser* Parser = GetParser();
    if (!Parser)
        return {};
    const std::string Format = Parser->DetectColumnFormat(SampleRows, ColumnIndex);
    const std::string Upper = UpperCase(Format);
    // The detector name is compared upper-cased, so "Cannot Detect" and every "Excel ..." name are
    // caught in any case; "yyyymm" must match exactly as written.
    if (Upper == "CANNOT DETECT" || Upper.find("EXCEL") != std::string::npos || Format == "yyyymm")
        return {};
    return Parser->TranslateFormat(Format);
}

} // namespace quill
