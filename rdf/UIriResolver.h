#pragma once
// IRI reference resolution (RFC 3986 section 5.2), shared by every RDF syntax that has a
// document base (Turtle/N3, RDF/XML).
#include <string>
#include <string_view>

namespace quill {

// Resolves Reference against Base, dot segments removed (RFC 3986 section 5.2.2), into Out.
// A reference with a scheme keeps everything but its dot segments, whatever the base; with an
// empty Base a relative reference is left as written, so a document without a base keeps its
// relative IRIs relative. Out must not share storage with Base or Reference; it is reused so a
// parser's hot path need not allocate.
void ResolveIri(std::string_view Base, std::string_view Reference, std::string& Out);
std::string ResolveIri(std::string_view Base, std::string_view Reference);

// The file: IRI of a local file (made absolute, reserved and non-ASCII bytes percent-encoded):
// the base of a document that declares none, so that its relative IRIs (and "<>") resolve as
// they do for any other reader of the file.
std::string FileNameToIri(const std::string& FileName);

} // namespace quill
