#pragma once
// A file of one JSON object per line (JSON Lines); comment lines and blank lines between them
// are skipped and one "," at the end of a line is allowed.
#include "rdf/UJsonObjectReader.h"

namespace quill {

class TOneLineJsonObjectReader : public TJsonObjectReader {
public:
    explicit TOneLineJsonObjectReader(const std::string& FileName);
    // Parses Text, the decoded content of FileName.
    TOneLineJsonObjectReader(const std::string& FileName, TJsonText Text);
};

} // namespace quill
