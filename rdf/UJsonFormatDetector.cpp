#include "rdf/UJsonFormatDetector.h"

#include "rdf/UJsonUtil.h"
#include "text/UStrUtils.h"

namespace quill {

namespace {

constexpr int OneLineProbeLines = 5;

bool IsObjectLine(std::string_view Trimmed)
{
    return Trimmed.starts_with('{') && (Trimmed.ends_with('}') || Trimmed.ends_with("},"));
}

// Comment lines say nothing about the layout, and neither do blank lines (a trailing empty
// line is common after the last object).
bool IsIgnoredLine(std::string_view Trimmed)
{
    return Trimmed.empty() || IsJsonCommentLine(Trimmed);
}

} // namespace

bool TJsonFormatDetector::IsOneObjectPerLine(const std::string& FileName)
{
    return IsOneObjectPerLineText(TJsonText::LoadFile(FileName).View());
}

bool TJsonFormatDetector::IsMultipleLineObjects(const std::string& FileName)
{
    return IsMultipleLineObjectsText(TJsonText::LoadFile(FileName).View());
}

bool TJsonFormatDetector::IsOneObjectPerLineText(std::string_view Text)
{
    std::size_t Pos = 0;
    std::string_view Line;
    int Count = 0;
    while (Count < OneLineProbeLines && NextJsonLine(Text, Pos, Line)) {
        const std::string_view Trimmed = TrimView(Line);
        if (IsIgnoredLine(Trimmed))
            continue;
        if (!IsObjectLine(Trimmed))
            return false;
        ++Count;
    }
    return Count >= 2;
}

bool TJsonFormatDetector::IsMultipleLineObjectsText(std::string_view Text)
{
    std::size_t Pos = 0;
    std::string_view Line;
    bool First = true;
    bool AfterClose = false;
    // However long the first object is: only a "}" at the very start of a line can end it, and
    // a whole document indents its inner closing braces, so the scan costs one pass at most.
    while (NextJsonLine(Text, Pos, Line)) {
        if (IsIgnoredLine(TrimView(Line)))
            continue;
        const std::string_view Right = TrimRightView(Line);
        if (First && Right != "{")
            return false;
        First = false;
        if (AfterClose && Right == "{")
            return true;
        AfterClose = Right == "}" || Right == "},";
    }
    return false;
}

} // namespace quill
