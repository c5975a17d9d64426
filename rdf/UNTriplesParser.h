#pragma once
// A strict, streaming parser of the N-Triples and N-Quads grammars (RDF 1.1). Each statement
// sits on one line; a line is parsed on its own and its statement pushed into a sink. A line
// that breaks the grammar yields no statement and a message "file:line:column: text".
//
//   TNTriplesParser P(false, FileName);
//   for each line: if (!P.ParseLine(Line, LineNo, Sink)) log(P.ErrorMessage());
#include <cstdint>
#include <string>
#include <string_view>

#include "rdf/URdfGrammar.h"
#include "rdf/URdfTerm.h"

namespace quill {

class TNTriplesParser {
public:
    // Quads: a graph term may follow the object (N-Quads); otherwise it is an error.
    explicit TNTriplesParser(bool Quads, std::string FileName = std::string());

    bool Quads() const { return FQuads; }
    const std::string& FileName() const { return FFileName; }

    // Parses one line (without its line end). Returns true for a statement (pushed into Sink)
    // and for a line holding only white space and/or a comment (nothing pushed); false for a
    // line that is not a statement, with the reason in ErrorMessage().
    bool ParseLine(std::string_view Line, int64_t LineNo, TRdfSink& Sink);
    // Like ParseLine, but leaves the statement in St instead of pushing it; St.Subject.Kind is
    // None for a blank or comment line.
    bool ParseStatement(std::string_view Line, int64_t LineNo, TRdfStatement& St);
    // Parses a whole document (lines end at LF, CR or CR LF). Returns the number of lines that
    // failed; the first message stays in ErrorMessage().
    int64_t ParseDocument(std::string_view Text, TRdfSink& Sink);

    // "file:line:column: message" (file omitted when no name was given; column 1-based, in
    // bytes).
    const std::string& ErrorMessage() const { return FErrorMessage; }
    const TRdfSyntaxError& Error() const { return FError; }
    int64_t ErrorLine() const { return FError.Line; }
    int64_t ErrorColumn() const { return FError.Column; }

private:
    bool ReadStatement(TRdfStatement& St);
    bool ReadSubject(TRdfTerm& T);
    bool ReadPredicate(TRdfTerm& T);
    bool ReadObject(TRdfTerm& T);
    bool ReadGraphLabel(TRdfTerm& T);
    bool ReadIRIREF(std::string& Out);
    bool ReadBlankNodeLabel(std::string& Out);
    bool ReadStringLiteralQuote(std::string& Out);
    bool ReadLangTag(std::string& Out);
    bool ReadUCHAR(std::string& Out);
    bool ReadECHAR(std::string& Out);
    void SkipWhiteSpace();
    bool Fail(const std::string& Message);

    bool FQuads;
    std::string FFileName;
    std::string_view FText;
    std::size_t FPos = 0;
    int64_t FLineNo = 0;
    TRdfSyntaxError FError;
    std::string FErrorMessage; // FError.Text()
    TRdfStatement FStatement;
};

} // namespace quill
