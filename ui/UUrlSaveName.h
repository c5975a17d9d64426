#pragma once
// The local file a URL is downloaded into when the user names none.
#include <string>

namespace quill::ui {

// The URL's last path segment (query and fragment removed first); "a" when that is empty; then
// without extension.
std::string UrlBaseName(const std::string& Url);
// Folder + UrlBaseName + an extension: the URL's own when the RDF format detection knows it
// (so that ".ttl" stays Turtle), else the source kind's ("xls" for "Excel", the kind in lower
// case otherwise: "rdf").
std::string SuggestUrlSaveName(const std::string& Folder, const std::string& Url, const std::string& SourceKind);

} // namespace quill::ui
