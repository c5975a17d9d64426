#pragma once
// The first rows of a source as texts, row by row: what per-column facts (types, date formats)
// are settled from before a run.
#include <string>
#include <vector>

namespace quill {

using TSampleRows = std::vector<std::vector<std::string>>;

} // namespace quill
