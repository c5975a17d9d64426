/*
 * Splits the decoded text into one segment per line that is neither blank nor a comment. A segment
 * is the trimmed line's byte range in the text plus its 1-based line number, and all segments go
 * to ParseObjects together.
 */
#include "rdf/UOneLineJsonObjectReader.h"

#include "text/UStrUtils.h"

namespace quill {

TOneLineJsonObjectReader::TOneLineJsonObjectReader(const std::string& FileName)
    : TOneLineJsonObjectReader(FileName, TJsonText::LoadFile(FileName))
{
}

TOneLineJsonObjectReader::TOneLineJsonObjectReader(const std::string& FileName, TJsonText Text)
    : TJsonObjectReader(FileName)
{
    std::vector<TJsonSegment> Segments;
    const std::string_view View = Text.View();
    std::size_t Pos = 0;
    std::string_view Line;
    int64_t LineNo = 0;
    while (NextJsonLine(View, Pos, Line)) {
        ++LineNo;
        const std::string_view Trimmed = TrimView(Line);
        if (Trimmed.empty() || IsJsonCommentLine(Trimmed))
            continue;
        // Offsets are measured from View's data, so each segment indexes into the same Text that
        // ParseObjects receives.
        const std::size_t Begin = static_cast<std::size_t>(Trimmed.data() - View.data());
        std::size_t End = Begin + Trimmed.size();
        if (Trimmed.back() == ',')
            --End;
        Segments.push_back(TJsonSegment{Begin, End, LineNo});
    }
    ParseObjects(Text, Segments);
}

} // namespace quill
