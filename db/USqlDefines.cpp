/*
 * Handles DEFINE lines and "&&name" references in script text, plus macro names found by
 * FindSqlMacros. CollectDefines must run first: it records each DEFINE line's name=value pairs in
 * FDefinedValues and blanks those lines, keeping the line count and CR LF ends.
 * ReplaceDefinedValues then puts recorded values in place of "&&name" references, and the macro
 * functions list or replace the references FindSqlMacros reports.
 */
#include "db/USqlDefines.h"

#include <algorithm>

#include "db/USqlScript.h"
#include "platform/UStrings.h"

namespace quill {

namespace {

// Bytes at or above 0x80 count as name characters, so UTF-8 names are taken whole.
bool IsNameChar(char C)
{
    return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_' ||
           static_cast<unsigned char>(C) >= 0x80;
}

// Any control character or blank from 1 to 32 separates words; NUL does not.
bool IsWordBreak(char C)
{
    return C >= 1 && C <= 32;
}

} // namespace

bool IsDefineLine(const std::string& Line)
{
    // Leading breaks are skipped. "DEFINE" in any case must then end the line or be followed by a
    // break, so "DEFINEX" is not a DEFINE line.
    std::size_t i = 0;
    while (i < Line.size() && IsWordBreak(Line[i]))
        ++i;
    if (Line.size() - i < 6 || !SameText(Line.substr(i, 6), "DEFINE"))
        return false;
    return i + 6 == Line.size() || IsWordBreak(Line[i + 6]);
}

std::vector<std::string> SplitCommandWords(const std::string& Line)
{
    std::vector<std::string> Words;
    std::size_t i = 0;
    while (i < Line.size()) {
        while (i < Line.size() && IsWordBreak(Line[i]))
            ++i;
        if (i >= Line.size())
            break;
        std::string Word;
        while (i < Line.size() && !IsWordBreak(Line[i])) {
            if (Line[i] != '"') {
                Word += Line[i++];
                continue;
            }
            // a quoted part: blanks kept, "" is one quote
            ++i;
            while (i < Line.size()) {
                if (Line[i] == '"') {
                    if (i + 1 < Line.size() && Line[i + 1] == '"') {
                        Word += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                Word += Line[i++];
            }
        }
        Words.push_back(std::move(Word));
    }
    return Words;
}

std::string TDefinedValuesParser::CollectDefines(const std::string& Script)
{
    FDefinedValues.Clear();
    std::string Out;
    Out.reserve(Script.size());
    std::size_t Start = 0;
    // "<=" lets a text ending in "\n" give a last empty line, so Out ends with the same "\n".
    while (Start <= Script.size()) {
        std::size_t End = Script.find('\n', Start);
        const bool Last = End == std::string::npos;
        if (Last)
            End = Script.size();
        std::string Line = Script.substr(Start, End - Start);
        if (IsDefineLine(Line)) {
            // one blank on each side of "=" belongs to the sign: DEFINE tab = EMP is tab=EMP
            const std::string Command = StringReplaceAll(StringReplaceAll(Line, " =", "="), "= ", "=");
            const std::vector<std::string> Words = SplitCommandWords(Command);
            for (std::size_t w = 1; w < Words.size(); ++w) {
                const std::size_t Eq = Words[w].find('=');
                if (Eq == std::string::npos || Eq == 0)
                    continue;
                FDefinedValues.SetValue(Words[w].substr(0, Eq), Words[w].substr(Eq + 1));
            }
            // a CR of a CR LF line end stays, so the line count does not change
            Line = !Line.empty() && Line.back() == '\r' ? "\r" : "";
        }
        Out += Line;
        if (Last)
            break;
        Out += '\n';
        Start = End + 1;
    }
    return Out;
}

std::string TDefinedValuesParser::ReplaceDefinedValues(const std::string& Script) const
{
    if (FDefinedValues.Empty())
        return Script;
    std::string Out;
    Out.reserve(Script.size());
    std::size_t i = 0;
    while (i < Script.size()) {
        // Only "&&" followed by a name character is a reference; a single "&name" is copied
        // unchanged. Unknown names are copied as they are, and inserted values are not scanned
        // again.
        if (Script[i] == '&' && i + 2 < Script.size() && Script[i + 1] == '&' && IsNameChar(Script[i + 2])) {
            std::size_t End = i + 2;
            while (End < Script.size() && IsNameChar(Script[End]))
                ++End;
            const std::string Name = Script.substr(i + 2, End - i - 2);
            if (FDefinedValues.Contains(Name)) {
                Out += FDefinedValues.Value(Name);
                i = End;
                continue;
            }
            Out.append(Script, i, End - i);
            i = End;
            continue;
        }
        Out += Script[i++];
    }
    return Out;
}

std::vector<std::string> CollectSqlMacroNames(const std::string& Script)
{
    std::vector<std::string> Names;
    // Each name is kept once, ignoring case, in the order it is first seen.
    for (const TSqlMacroRef& Ref : FindSqlMacros(Script))
        if (std::none_of(Names.begin(), Names.end(), [&](const std::string& N) { return SameText(N, Ref.Name); }))
            Names.push_back(Ref.Name);
    return Names;
}

std::string ReplaceSqlMacros(const std::string& Text, const TNameValueList& Values)
{
    std::vector<TSqlMacroRef> Refs = FindSqlMacros(Text);
    std::string Out = Text;
    // Works from the last reference back so earlier Offsets stay valid. Each reference spans one
    // byte more than its name.
    for (auto It = Refs.rbegin(); It != Refs.rend(); ++It)
        Out.replace(It->Offset, It->Name.size() + 1, Values.Value(It->Name));
    return Out;
}

} // namespace quill
