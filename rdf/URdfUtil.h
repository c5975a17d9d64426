#pragma once
// The text functions with which all RDF loaders turn IRIs and prefixed names into the short
// names that become column names and values.
#include <string>
#include <string_view>

namespace quill {

// The format name from the file's extension (case-insensitive): "xml", "n3", "turtle",
// "ntriples", "trix", "rdfa", "nquads", "trig", "jsonld"; "xml" for any other or none.
std::string GetRdfFormat(const std::string& FileName);
// The text between the first "<" and the next ">" when Text begins with "<" and ends with ">";
// otherwise Text unchanged.
std::string RemoveAngleBrackets(std::string_view Text);
// The short name of an IRI or prefixed name: the fragment after the last "#", the last path
// segment, "foaf_name" for "foaf:name", "label" for ":label".
std::string GetLocalName(std::string_view Text);
// A statement line without the comment after its final "." or ";" ("#" followed by no ">").
std::string RemoveTrailingComment(const std::string& Line);
// The fragment after the last "#" (else the part after the last "/"), without folder and
// extension.
std::string GetUriFileBaseName(const std::string& Text);

} // namespace quill
