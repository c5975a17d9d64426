#pragma once
// A file that is one JSON document. Text that does not parse as it stands is read again without
// what commonly wraps JSON (see JsonTextFallback) before it is rejected.
#include "rdf/UJsonObjectReader.h"

namespace quill {

class TWholeJsonObjectReader : public TJsonObjectReader {
public:
    explicit TWholeJsonObjectReader(const std::string& FileName);
    // Parses Text, the decoded content of FileName.
    TWholeJsonObjectReader(const std::string& FileName, TJsonText Text);
};

} // namespace quill
