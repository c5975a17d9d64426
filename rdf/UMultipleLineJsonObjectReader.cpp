#include "rdf/UMultipleLineJsonObjectReader.h"

#include <cstring>

#include "text/UStrUtils.h"

namespace quill {

TMultipleLineJsonObjectReader::TMultipleLineJsonObjectReader(const std::string& FileName)
    : TMultipleLineJsonObjectReader(FileName, TJsonText::LoadFile(FileName))
{
}

TMultipleLineJsonObjectReader::TMultipleLineJsonObjectReader(const std::string& FileName, TJsonText Text)
    : TJsonObjectReader(FileName)
{
    constexpr std::size_t None = std::string_view::npos;
    std::vector<TJsonSegment> Segments;
    char* const Data = Text.Data();
    const std::string_view View = Text.View();
    std::size_t Pos = 0;
    std::string_view Line;
    int64_t LineNo = 0;
    bool InObject = false;
    TJsonSegment Current{0, 0, 0};
    // Just past the "}" of the last line that may close the current object.
    std::size_t PendingClose = None;
    // Just past the last line of the current object that is not a comment.
    std::size_t LastEnd = 0;
    while (NextJsonLine(View, Pos, Line)) {
        ++LineNo;
        const std::string_view Trimmed = TrimView(Line);
        if (Trimmed.empty())
            continue;
        const std::size_t LineBegin = static_cast<std::size_t>(Line.data() - View.data());
        if (IsJsonCommentLine(Trimmed)) {
            // JSON has no comments: inside an object the line must vanish.
            std::memset(Data + LineBegin, ' ', Line.size());
            continue;
        }
        const std::string_view Right = TrimRightView(Line);
        const std::size_t Begin = static_cast<std::size_t>(Trimmed.data() - View.data());
        if (InObject && PendingClose != None && Right == "{") {
            Current.End = PendingClose;
            Segments.push_back(Current);
            InObject = false;
        }
        if (!InObject) {
            Current = TJsonSegment{Begin, 0, LineNo};
            InObject = true;
            PendingClose = None;
        } else {
            // "}" at the start of a line closes an object only when "{" or the end follows.
            PendingClose = Right == "}" || Right == "}," ? static_cast<std::size_t>(Right.data() - View.data()) + 1
                                                         : None;
        }
        LastEnd = LineBegin + Right.size();
    }
    if (InObject) {
        Current.End = PendingClose != None ? PendingClose : LastEnd;
        Segments.push_back(Current);
    }
    ParseObjects(Text, Segments);
}

} // namespace quill
