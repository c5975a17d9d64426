#pragma once
// Tells how a JSON file lays out its objects, so that a file of many objects is read as such
// instead of failing as one document: one object per line (JSON Lines), or objects over several
// lines whose "{" and "}" stand alone at the start of their lines.
#include <string>
#include <string_view>

namespace quill {

class TJsonFormatDetector {
public:
    // Up to 5 lines that are not comment lines (or blank) each begin with "{" and end with "}"
    // or "},", and there are at least two of them (a one-line file is a whole document).
    // Raises EInOutError when the file cannot be read.
    static bool IsOneObjectPerLine(const std::string& FileName);
    // The first line that is not a comment line (or blank) is exactly "{", and a line that is
    // exactly "}" or "}," is followed, after comment lines and blank lines, by a line that is
    // exactly "{" (blanks at the right end ignored), however far into the file.
    // Raises EInOutError when the file cannot be read.
    static bool IsMultipleLineObjects(const std::string& FileName);

    // The same tests on a decoded text.
    static bool IsOneObjectPerLineText(std::string_view Text);
    static bool IsMultipleLineObjectsText(std::string_view Text);
};

} // namespace quill
