/*
 * Turns file names, IRIs and prefixed names into the short strings that RDF loading uses: a parser
 * format chosen from the extension, local names for columns, and statement lines with trailing
 * comments removed. Each function works on text alone and keeps no state.
 */
#include "rdf/URdfUtil.h"

#include "platform/UStrings.h"
#include "text/UFileUtils.h"

namespace quill {

std::string GetRdfFormat(const std::string& FileName)
{
    std::string Ext = ExtractFileExt(FileName);
    // Example: "data.TTL" gives ".TTL", then "ttl" after the dot is removed and the case lowered,
    // which maps to "turtle".
    if (!Ext.empty() && Ext[0] == '.')
        Ext.erase(0, 1);
    Ext = LowerCase(Ext);
    struct TEntry {
        const char* Ext;
        const char* Format;
    };
    static const TEntry Map[] = {
        {"rdf", "xml"},     {"rdfs", "xml"},          {"owl", "xml"},   {"n3", "n3"},         {"ttl", "turtle"},
        {"nt", "ntriples"}, {"ntriples", "ntriples"}, {"trix", "trix"}, {"xhtml", "rdfa"},    {"html", "rdfa"},
        {"svg", "rdfa"},    {"nq", "nquads"},         {"trig", "trig"}, {"jsonld", "jsonld"}, {"json", "jsonld"},
    };
    for (const TEntry& E : Map)
        if (Ext == E.Ext)
            return E.Format;
    // An unlisted extension, or none at all, falls back to RDF/XML.
    return "xml";
}

std::string RemoveAngleBrackets(std::string_view Text)
{
    if (Text.size() >= 2 && Text.front() == '<' && Text.back() == '>') {
        // The first ">" ends the result, so "<a>b>" gives "a".
        std::size_t Close = Text.find('>', 1);
        return std::string(Text.substr(1, Close - 1));
    }
    return std::string(Text);
}

std::string GetLocalName(std::string_view Text)
{
    std::string Name = RemoveAngleBrackets(Text);
    std::string_view S = Name;
    std::size_t P = S.find("http://");
    if (P != std::string_view::npos)
        S = S.substr(P + 7);
    else if ((P = S.find("https://")) != std::string_view::npos)
        S = S.substr(P + 8);

    if ((P = S.rfind('#')) != std::string_view::npos)
        return std::string(S.substr(P + 1));
    if (!S.empty() && S.front() == ':')
        return std::string(S.substr(1));
    if (!S.empty() && S.front() == '@')
        return std::string(S.substr(1));
    // Only the first colon is replaced, e.g. "foaf:name" gives "foaf_name". The "#", ":" and "@"
    // rules above take priority.
    if ((P = S.find(':')) != std::string_view::npos) {
        std::string Result(S);
        Result[P] = '_';
        return Result;
    }
    if ((P = S.rfind('/')) != std::string_view::npos)
        return std::string(S.substr(P + 1));
    return std::string(S);
}

std::string RemoveTrailingComment(const std::string& Line)
{
    std::size_t P = Line.find('#');
    if (P == std::string::npos)
        return Line;
    std::string_view Before(Line.data(), P);
    std::string_view After = std::string_view(Line).substr(P + 1);
    if (Before.find_first_of(";.") != std::string_view::npos && After.find('>') == std::string_view::npos)
        return Trim(Before);
    return Line;
}

std::string GetUriFileBaseName(const std::string& Text)
{
    std::string Part = Text;
    std::size_t P = Text.rfind('#');
    if (P != std::string::npos)
        Part = Text.substr(P + 1);
    else if ((P = Text.rfind('/')) != std::string::npos)
        Part = Text.substr(P + 1);
    return ExtractFileNameNoExt(Part);
}

} // namespace quill
