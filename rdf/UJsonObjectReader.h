#pragma once
// The parsed JSON of one file, read by the kind its layout calls for (see
// CreateJsonObjectReader). A reader owns its document; the values it hands out live as long as
// the reader.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <simdjson.h>

#include "rdf/UJsonUtil.h"

namespace quill {

class TJsonObjectReader {
public:
    virtual ~TJsonObjectReader() = default;
    TJsonObjectReader(const TJsonObjectReader&) = delete;
    TJsonObjectReader& operator=(const TJsonObjectReader&) = delete;

    // Reads the file once, then parses it with the one-line reader when it holds one object per
    // line, with the multiple-line reader when its objects span lines, with the whole-document
    // reader otherwise. Raises EInOutError when the file cannot be read and EQuillError with
    // NotValidJsonMessage (plus the parser's reason) when it does not parse.
    static std::unique_ptr<TJsonObjectReader> CreateJsonObjectReader(const std::string& FileName);

    // "File "<name>" maybe not a valid JSON file."
    static std::string NotValidJsonMessage(const std::string& FileName);

    const std::string& FileName() const { return FFileName; }
    // The whole document; for the line-based readers an array of every object of the file in
    // file order.
    simdjson::dom::element Value() const { return FValue; }

protected:
    explicit TJsonObjectReader(std::string FileName) : FFileName(std::move(FileName)) {}

    // Where one object stands in the text: [Begin, End) offsets from Text.Data(), and the line
    // (1-based) on which it begins.
    struct TJsonSegment {
        std::size_t Begin;
        std::size_t End;
        int64_t Line;
    };
    // Parses the objects at Segments (in file order, not overlapping) as one array into FValue.
    // The text between them is overwritten, so Text is spent afterwards. Each object must parse
    // on its own, so that an object cut off on one line can never merge with the next.
    void ParseObjects(TJsonText& Text, const std::vector<TJsonSegment>& Segments);
    [[noreturn]] void RaiseNotValid(const std::string& Reason) const;

    std::string FFileName;
    simdjson::dom::document FDocument;
    simdjson::dom::element FValue;
};

} // namespace quill
