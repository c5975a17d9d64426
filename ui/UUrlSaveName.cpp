#include "ui/UUrlSaveName.h"

#include "platform/UStrings.h"
#include "text/UFileUtils.h"

namespace quill::ui {

namespace {

// The last path segment: the query and fragment go first, so that a "/" inside them does not
// count.
std::string UrlLastSegment(const std::string& Url)
{
    const std::string Path = Url.substr(0, Url.find_first_of("?#"));
    const std::size_t Slash = Path.rfind('/');
    return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

// Extensions the format detection reads as RDF.
bool IsRdfExtension(const std::string& Ext)
{
    static const char* const Known[] = {"ttl",  "n3",  "nt",  "ntriples", "nq",  "rdf",
                                        "rdfs", "owl", "xml", "jsonld",   "json"};
    const std::string Lower = LowerCase(Ext);
    for (const char* K : Known)
        if (Lower == K)
            return true;
    return false;
}

} // namespace

std::string UrlBaseName(const std::string& Url)
{
    std::string Name = UrlLastSegment(Url);
    if (Name.empty())
        Name = "a";
    Name = ExtractFileNameNoExt(Name);
    return Name.empty() ? std::string("a") : Name;
}

std::string SuggestUrlSaveName(const std::string& Folder, const std::string& Url, const std::string& SourceKind)
{
    std::string Ext = ExtractFileExt(UrlLastSegment(Url));
    if (!Ext.empty() && Ext[0] == '.')
        Ext.erase(0, 1);
    if (!IsRdfExtension(Ext))
        Ext = SourceKind == "Excel" ? std::string("xls") : LowerCase(SourceKind);
    return Folder + UrlBaseName(Url) + "." + Ext;
}

} // namespace quill::ui
