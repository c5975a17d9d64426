#pragma once
// A file of JSON objects over several lines each: an object begins with a line that is exactly
// "{" and ends with a line that is exactly "}" or "}," when the next line that is not a comment
// or blank is "{" again or the file ends. Comment lines are skipped, also inside objects.
#include "rdf/UJsonObjectReader.h"

namespace quill {

class TMultipleLineJsonObjectReader : public TJsonObjectReader {
public:
    explicit TMultipleLineJsonObjectReader(const std::string& FileName);
    // Parses Text, the decoded content of FileName.
    TMultipleLineJsonObjectReader(const std::string& FileName, TJsonText Text);
};

} // namespace quill
