/*
 * Generates a synthetic RDF data set that is identical for the same seed and format. WriteDataset
 * numbers subjects from 0 and builds each with MakeSubject from its own random stream. Each
 * subject goes to the TWriter that CreateWriter picks: N-Triples, N-Quads, Turtle, RDF/XML plain
 * or with typed nodes, or JSON-LD. Writers append straight into TSink's buffer, which is written
 * to the file after a subject once a megabyte has built up. Limits are checked between subjects,
 * and the counts of subjects, triples, blank-node statements and bytes are returned.
 */
#include "bench/UBenchDataset.h"

#include <array>
#include <cinttypes>
#include <stdexcept>
#include <string_view>

namespace quill::bench {

namespace {

struct TNamespace {
    const char* Prefix;
    const char* Iri;
};

// The Ns enum below indexes this table, so their orders must match. The Turtle, RDF/XML and
// JSON-LD headers declare the prefixes in this order.
const TNamespace Namespaces[] = {
    {"rdf", "http://www.w3.org/1999/02/22-rdf-syntax-ns#"},
    {"rdfs", "http://www.w3.org/2000/01/rdf-schema#"},
    {"xsd", "http://www.w3.org/2001/XMLSchema#"},
    {"foaf", "http://xmlns.com/foaf/0.1/"},
    {"schema", "http://schema.org/"},
    {"dcterms", "http://purl.org/dc/terms/"},
    {"ex", "http://example.org/vocab#"},
    {"id", "http://example.org/id/"},
};
enum : int { NsRdf, NsRdfs, NsXsd, NsFoaf, NsSchema, NsDcterms, NsEx, NsId };

struct TPredicate {
    int Ns;
    const char* Local;
};

// Every predicate of the graph; the enum below indexes it.
const TPredicate Predicates[] = {
    {NsRdf, "type"},
    {NsRdfs, "label"},
    {NsRdfs, "comment"},
    {NsRdfs, "seeAlso"},
    {NsDcterms, "created"},
    {NsDcterms, "modified"},
    {NsEx, "rank"},
    {NsEx, "score"},
    {NsEx, "status"},
    {NsFoaf, "name"},
    {NsFoaf, "givenName"},
    {NsFoaf, "familyName"},
    {NsFoaf, "mbox"},
    {NsFoaf, "knows"},
    {NsFoaf, "homepage"},
    {NsSchema, "birthDate"},
    {NsSchema, "worksFor"},
    {NsSchema, "address"},
    {NsSchema, "streetAddress"},
    {NsSchema, "postalCode"},
    {NsSchema, "addressLocality"},
    {NsSchema, "legalName"},
    {NsSchema, "foundingDate"},
    {NsSchema, "numberOfEmployees"},
    {NsSchema, "location"},
    {NsSchema, "latitude"},
    {NsSchema, "longitude"},
    {NsSchema, "containedInPlace"},
    {NsSchema, "startDate"},
    {NsSchema, "organizer"},
    {NsDcterms, "title"},
    {NsDcterms, "creator"},
    {NsDcterms, "issued"},
    {NsDcterms, "subject"},
    {NsDcterms, "publisher"},
    {NsDcterms, "license"},
    {NsEx, "population"},
    {NsEx, "byteSize"},
};
// Must name the predicates in the order of the Predicates table; a missing or swapped entry
// silently writes the wrong predicate IRI.
enum : int {
    PType,
    PLabel,
    PComment,
    PSeeAlso,
    PCreated,
    PModified,
    PRank,
    PScore,
    PStatus,
    PName,
    PGivenName,
    PFamilyName,
    PMbox,
    PKnows,
    PHomepage,
    PBirthDate,
    PWorksFor,
    PAddress,
    PStreet,
    PPostalCode,
    PLocality,
    PLegalName,
    PFoundingDate,
    PEmployees,
    PLocation,
    PLatitude,
    PLongitude,
    PContainedIn,
    PStartDate,
    POrganizer,
    PTitle,
    PCreator,
    PIssued,
    PSubject,
    PPublisher,
    PLicense,
    PPopulation,
    PByteSize,
};

// The six classes; a subject's class is its number modulo 6.
const TPredicate Classes[] = {
    {NsFoaf, "Person"},         {NsSchema, "Organization"}, {NsSchema, "Place"},
    {NsSchema, "CreativeWork"}, {NsSchema, "Event"},        {NsEx, "Dataset"},
};
// ClassCount (6) closes the list and is the modulus both for a subject's class and in OfClass.
enum : int { CPerson, COrganization, CPlace, CWork, CEvent, CDataset, ClassCount };

enum class TDatatype { None, Integer, Decimal, Date, DateTime };
// Indexed by the TDatatype value, so both lists must keep one order. None maps to "" and is never
// written, because every writer tests for it first.
const char* const DatatypeLocal[] = {"", "integer", "decimal", "date", "dateTime"};

struct TStatement;

// Every writer prefers Language over Datatype. Bare drops the quotes only in Turtle and JSON-LD;
// N-Triples and RDF/XML still quote and type such a value.
struct TObject {
    enum class TKind { Iri, Literal, Blank } Kind = TKind::Literal;
    std::string Value; // IRI, lexical form (UTF-8), or blank node label
    std::string Language;
    TDatatype Datatype = TDatatype::None;
    bool EscapeNonAscii = false;    // written with \u / \U (or character references) where the format allows
    bool Bare = false;              // a number Turtle and JSON-LD may write without quotes
    std::vector<TStatement> Nested; // the blank node's own statements
};

struct TStatement {
    int Predicate;
    TObject Object;
};

// Number fixes the rest: Class is Number % 6 and Iri comes from SubjectIri.
struct TSubject {
    int64_t Number = 0;
    int Class = 0;
    std::string Iri;
    std::vector<TStatement> Statements; // the first is always its rdf:type
};

// SplitMix64: every subject gets its own stream from (seed, subject number).
class TRandom {
public:
    // The stream number times SplitMix64's own increment is XORed into the seed, and one value is
    // drawn and dropped before use.
    TRandom(uint64_t Seed, uint64_t Stream) : FState(Seed ^ (Stream * 0x9E3779B97F4A7C15ULL)) { Next(); }
    uint64_t Next()
    {
        uint64_t Z = (FState += 0x9E3779B97F4A7C15ULL);
        Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBULL;
        return Z ^ (Z >> 31);
    }
    // Takes the remainder of the next value, so N must be positive. Chance(30) is true when
    // Below(100) gives 0 to 29, which is 30 of 100 outcomes.
    int Below(int N) { return static_cast<int>(Next() % static_cast<uint64_t>(N)); }
    bool Chance(int Percent) { return Below(100) < Percent; }

private:
    uint64_t FState;
};

const char* const GivenNames[] = {"Anna",          "Zo\xC3\xAB",
                                  "J\xC3\xBCrgen", "Fran\xC3\xA7ois",
                                  "Bj\xC3\xB6rn",  "\xC5\x81ukasz",
                                  "S\xC3\xB8ren",  "Jos\xC3\xA9",
                                  "Mei",           "Olu"};
// Where a hex escape is followed by a letter that is also a hex digit, the literal is split into
// adjacent strings; otherwise the \x escape would take that letter into its value.
const char* const FamilyNames[] = {"M\xC3\xBCller",
                                   "O'Neil",
                                   "Dupont",
                                   "Nowak",
                                   "Garc\xC3\xAD"
                                   "a",
                                   "Smith",
                                   "\xC3\x98stergaard",
                                   "\xC4\x8C"
                                   "ern\xC3\xBD",
                                   "\xE5\xB1\xB1\xE7\x94\xB0",
                                   "Rossi"};
const char* const Cities[] = {"K\xC3\xB6ln",
                              "Z\xC3\xBCrich",
                              "Gen\xC3\xA8ve",
                              "Wien",
                              "Krak\xC3\xB3w",
                              "M\xC3\xA1laga",
                              "\xE6\x9D\xB1\xE4\xBA\xAC",
                              "Lyon"};
const char* const Statuses[] = {"draft", "published", "archived", "under review"};
// Same split as above wherever a hex escape is followed by a letter that is itself a hex digit.
const char* const Topics[] = {"economics",
                              "linked data",
                              "public health",
                              "energy",
                              "transport",
                              "\xC3\xA9"
                              "ducation"};
const char* const Licenses[] = {"https://creativecommons.org/licenses/by/4.0/",
                                "https://creativecommons.org/publicdomain/zero/1.0/",
                                "http://opendatacommons.org/licenses/odbl/1-0/"};

// The id namespace plus "s" and the number, so subject 42 ends in "s42" and compacts to "id:s42".
std::string SubjectIri(int64_t Number)
{
    return std::string(Namespaces[NsId].Iri) + "s" + std::to_string(Number);
}

// The number of the subject of class Class in the group of six that holds Number.
int64_t OfClass(int64_t Number, int Class)
{
    // Number 14 with Class 3 gives 14 - 2 + 3 = 15, so the result can lie up to five past Number,
    // at a subject not yet written.
    return Number - Number % ClassCount + Class;
}

// Left-pads with zeros to Width, and longer values come back unchanged: Pad(7, 2) is "07" and
// Pad(123, 2) is "123".
std::string Pad(int Value, int Width)
{
    std::string S = std::to_string(Value);
    return S.size() < static_cast<size_t>(Width) ? std::string(static_cast<size_t>(Width) - S.size(), '0') + S : S;
}

// Years run 1950 to 2023 and days 1 to 28, so every month-day pair generated is a real date.
std::string Date(TRandom& R)
{
    return std::to_string(1950 + R.Below(74)) + "-" + Pad(1 + R.Below(12), 2) + "-" + Pad(1 + R.Below(28), 2);
}

// The date, "T", hours 00-23, minutes and seconds 00-59, then "Z".
std::string DateTime(TRandom& R)
{
    return Date(R) + "T" + Pad(R.Below(24), 2) + ":" + Pad(R.Below(60), 2) + ":" + Pad(R.Below(60), 2) + "Z";
}

// The whole part is below Whole, then come four fraction digits: Decimal(R, 90) gives values like
// "12.0034".
std::string Decimal(TRandom& R, int Whole)
{
    return std::to_string(R.Below(Whole)) + "." + Pad(R.Below(10000), 4);
}

TObject Iri(std::string Value)
{
    TObject O;
    O.Kind = TObject::TKind::Iri;
    O.Value = std::move(Value);
    return O;
}

TObject Literal(std::string Value, std::string Language = "", TDatatype Type = TDatatype::None)
{
    TObject O;
    O.Value = std::move(Value);
    O.Language = std::move(Language);
    O.Datatype = Type;
    return O;
}

// Bare marks a typed literal that Turtle and JSON-LD write without quotes or datatype.
TObject Typed(std::string Value, TDatatype Type, bool Bare = false)
{
    TObject O = Literal(std::move(Value), "", Type);
    O.Bare = Bare;
    return O;
}

void Add(TSubject& S, int Predicate, TObject Object)
{
    S.Statements.push_back(TStatement{Predicate, std::move(Object)});
}

// One subject of the graph: about ten statements; about every other person and organisation
// has a blank-node address (about 5 % of all statements touch a blank node).
TSubject MakeSubject(uint64_t Seed, int64_t Number)
{
    // Every subject has its own stream, so subject N comes out the same whatever was generated
    // before it. The order of the draws below is part of the output: moving or adding one changes
    // every later value of that subject.
    TRandom R(Seed, static_cast<uint64_t>(Number));
    TSubject S;
    S.Number = Number;
    S.Class = static_cast<int>(Number % ClassCount);
    S.Iri = SubjectIri(Number);
    const std::string N = std::to_string(Number);
    // Links point back at subjects already written (or just about to be), whatever the size.
    auto Link = [&](int Class) {
        // Draws a number in 0..Number and moves it to the wanted class within its group of six;
        // subject 0 can only link inside the first group.
        return Iri(SubjectIri(OfClass(static_cast<int64_t>(R.Next() % static_cast<uint64_t>(Number + 1)), Class)));
    };

    // The type statement comes first because the typed RDF/XML element name and JSON-LD's "@type"
    // read Statements.front(), and both writers skip it afterwards.
    Add(S, PType, Iri(std::string(Namespaces[Classes[S.Class].Ns].Iri) + Classes[S.Class].Local));
    Add(S, PLabel, Literal("Item " + N, "en"));
    if (R.Chance(30))
        Add(S, PLabel,
            Literal("Gegenstand " + N +
                        " \xE2\x80\x93 Stra\xC3\x9F"
                        "e",
                    "de"));
    if (R.Chance(20))
        Add(S, PLabel, Literal("\xC3\x89l\xC3\xA9ment " + N, "fr"));

    switch (S.Class) {
    case CPerson: {
        // Both names are drawn before the chance, so the full name matches the given and family
        // names whenever those are written too.
        const char* Given = GivenNames[R.Below(10)];
        const char* Family = FamilyNames[R.Below(10)];
        if (R.Chance(30)) {
            Add(S, PGivenName, Literal(Given));
            Add(S, PFamilyName, Literal(Family));
        }
        Add(S, PName, Literal(std::string(Given) + " " + Family));
        Add(S, PMbox, Iri("mailto:user" + N + "@example.org"));
        Add(S, PBirthDate, Typed(Date(R), TDatatype::Date));
        Add(S, PWorksFor, Link(COrganization));
        Add(S, PKnows, Link(CPerson));
        if (R.Chance(20))
            Add(S, PKnows, Link(CPerson));
        break;
    }
    case COrganization:
        // The quote, ampersand and angle brackets exercise string escaping and XML escaping.
        Add(S, PLegalName, Literal("Acme \"" + N + "\" GmbH & Co. <KG>"));
        Add(S, PFoundingDate, Typed(Date(R), TDatatype::Date));
        // A bare integer, written unquoted in Turtle and JSON-LD.
        Add(S, PEmployees, Typed(std::to_string(1 + R.Below(50000)), TDatatype::Integer, true));
        Add(S, PHomepage, Iri("http://www.example.com/org/" + N));
        Add(S, PLocation, Link(CPlace));
        break;
    case CPlace:
        Add(S, PName, Literal(Cities[R.Below(8)] + std::string(" ") + N));
        Add(S, PLatitude, Typed(Decimal(R, 90), TDatatype::Decimal));
        Add(S, PLongitude, Typed(Decimal(R, 180), TDatatype::Decimal));
        Add(S, PPopulation, Typed(std::to_string(R.Below(9000000)), TDatatype::Integer));
        if (R.Chance(50))
            Add(S, PContainedIn, Link(CPlace));
        break;
    case CWork: {
        Add(S, PTitle, Literal("Report " + N + " on " + Topics[R.Below(6)], "en"));
        Add(S, PCreator, Link(CPerson));
        Add(S, PIssued, Typed(Date(R), TDatatype::Date));
        Add(S, PSubject, Literal(Topics[R.Below(6)]));
        // Every escape the line formats know, plus characters written as \u and \U escapes.
        TObject Comment = Literal(
            "A \"quoted\" word,\na new line, a back\\slash, a\ttab, caf\xC3\xA9 \xF0\x9F\x98\x80 #" + N);
        Comment.EscapeNonAscii = true;
        Add(S, PComment, std::move(Comment));
        break;
    }
    case CEvent:
        Add(S, PName, Literal("Konferenz \xC2\xAB" + N + "\xC2\xBB", "de"));
        Add(S, PStartDate, Typed(DateTime(R), TDatatype::DateTime));
        Add(S, PLocation, Link(CPlace));
        Add(S, POrganizer, Link(COrganization));
        break;
    default: // CDataset
        Add(S, PTitle,
            Literal("Jeu de donn\xC3\xA9"
                    "es " +
                        N,
                    "fr"));
        Add(S, PPublisher, Link(COrganization));
        Add(S, PLicense, Iri(Licenses[R.Below(3)]));
        // Up to 11 digits, typed but not bare, so every writer quotes it.
        Add(S, PByteSize, Typed(std::to_string(R.Next() % 100000000000ULL), TDatatype::Integer));
        // The query's '&' must become "&amp;" in the RDF/XML rdf:resource attribute.
        Add(S, PSeeAlso, Iri("http://data.example.net/dataset/" + N + "?format=csv&lang=en"));
        break;
    }
    Add(S, PCreated, Typed(DateTime(R), TDatatype::DateTime));
    if (R.Chance(25))
        Add(S, PModified, Typed(DateTime(R), TDatatype::DateTime));
    if (R.Chance(60))
        Add(S, PRank, Typed(std::to_string(R.Below(1000)), TDatatype::Integer, true));
    if (R.Chance(50))
        Add(S, PScore, Typed(Decimal(R, 100), TDatatype::Decimal));
    if (R.Chance(50))
        Add(S, PStatus, Literal(Statuses[R.Below(4)]));

    // Persons and organisations get an address in 45 of 100 cases. Its label "b" + N is unique per
    // subject, and its three statements live in the object's Nested list, not in the subject's.
    if ((S.Class == CPerson || S.Class == COrganization) && R.Chance(45)) {
        TObject Address;
        Address.Kind = TObject::TKind::Blank;
        Address.Value = "b" + N;
        Address.Nested.push_back(TStatement{PStreet, Literal(std::to_string(1 + R.Below(200)) + " Hauptstra\xC3\x9F"
                                                                                                "e")});
        Address.Nested.push_back(TStatement{PPostalCode, Literal(Pad(R.Below(100000), 5))});
        Address.Nested.push_back(TStatement{PLocality, Literal(Cities[R.Below(8)])});
        Add(S, PAddress, std::move(Address));
    }
    return S;
}

std::string PredicateIri(int P)
{
    return std::string(Namespaces[Predicates[P].Ns].Iri) + Predicates[P].Local;
}

std::string DatatypeIri(TDatatype T)
{
    return std::string(Namespaces[NsXsd].Iri) + DatatypeLocal[static_cast<int>(T)];
}

// Decodes the UTF-8 sequence at Text[I] (valid input: the generator's own strings).
uint32_t CodePoint(std::string_view Text, size_t& I)
{
    const auto B = static_cast<unsigned char>(Text[I]);
    const size_t Len = B < 0xE0 ? 2 : B < 0xF0 ? 3 : 4;
    uint32_t Cp = B & (Len == 2 ? 0x1F : Len == 3 ? 0x0F : 0x07);
    for (size_t K = 1; K < Len; ++K)
        Cp = (Cp << 6) | (static_cast<unsigned char>(Text[I + K]) & 0x3F);
    I += Len;
    return Cp;
}

void Hex(std::string& Out, uint32_t Value, int Digits)
{
    // Appends exactly Digits uppercase hex digits, most significant first: Hex(Out, 0xE9, 4)
    // appends "00E9".
    static const char* const Digit = "0123456789ABCDEF";
    for (int K = Digits - 1; K >= 0; --K)
        Out += Digit[(Value >> (4 * K)) & 0xF];
}

// The backslash escapes that N-Triples, Turtle and JSON strings share; false for any other
// character.
bool AppendStringEscape(std::string& Out, char C)
{
    switch (C) {
    case '"': Out += "\\\""; return true;
    case '\\': Out += "\\\\"; return true;
    case '\n': Out += "\\n"; return true;
    case '\r': Out += "\\r"; return true;
    case '\t': Out += "\\t"; return true;
    default: return false;
    }
}

// N-Triples and Turtle string escapes.
void EscapeLine(std::string& Out, std::string_view Text, bool NonAscii)
{
    for (size_t I = 0; I < Text.size();) {
        const char C = Text[I];
        if (NonAscii && (static_cast<unsigned char>(C) & 0x80)) {
            const uint32_t Cp = CodePoint(Text, I);
            Out += Cp <= 0xFFFF ? "\\u" : "\\U";
            Hex(Out, Cp, Cp <= 0xFFFF ? 4 : 8);
            continue;
        }
        if (!AppendStringEscape(Out, C))
            Out += C;
        ++I;
    }
}

void EscapeXml(std::string& Out, std::string_view Text, bool NonAscii, bool Attribute)
{
    // With NonAscii set, non-ASCII becomes a decimal character reference. The double quote is
    // escaped only in attributes, which this file always delimits with double quotes, and the
    // apostrophe is never escaped.
    for (size_t I = 0; I < Text.size();) {
        const char C = Text[I];
        if (NonAscii && (static_cast<unsigned char>(C) & 0x80)) {
            Out += "&#";
            Out += std::to_string(CodePoint(Text, I));
            Out += ';';
            continue;
        }
        switch (C) {
        case '&': Out += "&amp;"; break;
        case '<': Out += "&lt;"; break;
        case '>': Out += "&gt;"; break;
        case '"': Out += Attribute ? "&quot;" : "\""; break;
        default: Out += C; break;
        }
        ++I;
    }
}

void EscapeJson(std::string& Out, std::string_view Text, bool NonAscii)
{
    for (size_t I = 0; I < Text.size();) {
        const char C = Text[I];
        if (NonAscii && (static_cast<unsigned char>(C) & 0x80)) {
            uint32_t Cp = CodePoint(Text, I);
            if (Cp > 0xFFFF) {
                Cp -= 0x10000;
                Out += "\\u";
                Hex(Out, 0xD800 + (Cp >> 10), 4);
                Cp = 0xDC00 + (Cp & 0x3FF);
            }
            Out += "\\u";
            Hex(Out, Cp, 4);
            continue;
        }
        if (!AppendStringEscape(Out, C))
            Out += C;
        ++I;
    }
}

bool IsNameChar(char C)
{
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_';
}

// "prefix:local" when the IRI lies in a known namespace and the rest is a plain name, else "".
std::string Compact(const std::string& Iri)
{
    // The first namespace in table order that begins the IRI decides. If the remainder holds any
    // other character, the result is "" without trying later namespaces. An IRI no longer than a
    // namespace IRI skips that namespace.
    for (const TNamespace& Ns : Namespaces) {
        const std::string_view Base = Ns.Iri;
        if (Iri.size() > Base.size() && Iri.compare(0, Base.size(), Base) == 0) {
            const std::string_view Local = std::string_view(Iri).substr(Base.size());
            for (char C : Local)
                if (!IsNameChar(C))
                    return "";
            return std::string(Ns.Prefix) + ":" + std::string(Local);
        }
    }
    return "";
}

// Buffers output and hands it to the file a megabyte at a time.
class TSink {
public:
    // Reserves 2 MiB so the buffer seldom reallocates between flushes at the 1 MiB mark.
    explicit TSink(std::FILE* Out) : FOut(Out) { FBuffer.reserve(1 << 21); }
    std::string& Buffer() { return FBuffer; }
    void Flush(bool Force)
    {
        // Writes only when forced or once 1 MiB is held, and a short write throws. Bytes counts
        // what was written plus what is still buffered.
        if (FBuffer.empty() || (!Force && FBuffer.size() < (1 << 20)))
            return;
        if (std::fwrite(FBuffer.data(), 1, FBuffer.size(), FOut) != FBuffer.size())
            throw std::runtime_error("cannot write the data set");
        FBytes += static_cast<int64_t>(FBuffer.size());
        FBuffer.clear();
    }
    int64_t Bytes() const { return FBytes + static_cast<int64_t>(FBuffer.size()); }

private:
    std::FILE* FOut;
    std::string FBuffer;
    int64_t FBytes = 0;
};

class TWriter {
public:
    // O refers to the sink's buffer, so the sink must outlive the writer. The calls run Begin,
    // then Subject once per subject, then End.
    explicit TWriter(TSink& Sink) : O(Sink.Buffer()) {}
    virtual ~TWriter() = default;
    virtual void Begin() {}
    virtual void Subject(const TSubject& S) = 0;
    virtual void End() {}

protected:
    std::string& O;
};

// N-Triples, and N-Quads with the class's graph as the fourth term.
class TLineWriter : public TWriter {
public:
    TLineWriter(TSink& Sink, bool Quads) : TWriter(Sink), FQuads(Quads) {}
    void Subject(const TSubject& S) override
    {
        const std::string Subject = "<" + S.Iri + ">";
        // N-Quads put each class into a graph named after the class's local name.
        const std::string Graph = FQuads ? " <http://example.org/graph/" + std::string(Classes[S.Class].Local) + ">"
                                         : std::string();
        for (const TStatement& St : S.Statements) {
            Line(Subject, St, Graph);
            // A blank node's own statements follow the line that introduces it, with "_:" and the
            // label as their subject.
            for (const TStatement& Inner : St.Object.Nested)
                Line("_:" + St.Object.Value, Inner, Graph);
        }
    }

private:
    void Line(const std::string& Subject, const TStatement& St, const std::string& Graph)
    {
        O += Subject;
        O += " <";
        O += PredicateIri(St.Predicate);
        O += "> ";
        const TObject& Ob = St.Object;
        switch (Ob.Kind) {
        case TObject::TKind::Iri: O += "<" + Ob.Value + ">"; break;
        case TObject::TKind::Blank: O += "_:" + Ob.Value; break;
        case TObject::TKind::Literal:
            O += '"';
            EscapeLine(O, Ob.Value, Ob.EscapeNonAscii);
            O += '"';
            if (!Ob.Language.empty())
                O += "@" + Ob.Language;
            else if (Ob.Datatype != TDatatype::None)
                O += "^^<" + DatatypeIri(Ob.Datatype) + ">";
            break;
        }
        O += Graph;
        O += " .\n";
    }
    bool FQuads;
};

class TTurtleWriter : public TWriter {
public:
    using TWriter::TWriter;
    void Begin() override
    {
        // Every namespace is declared, so each predicate and subject written below can be
        // compacted.
        for (const TNamespace& Ns : Namespaces)
            O += std::string("@prefix ") + Ns.Prefix + ": <" + Ns.Iri + "> .\n";
        O += "\n";
    }
    void Subject(const TSubject& S) override
    {
        // Subject IRIs lie in the id namespace with "s" and digits, so Compact shortens them.
        O += Compact(S.Iri);
        Properties(S.Statements, "\n    ");
        O += " .\n";
    }

private:
    // "p o1, o2 ;" lists; a blank node becomes a nested [ ] property list.
    void Properties(const std::vector<TStatement>& List, const std::string& Indent)
    {
        for (size_t I = 0; I < List.size(); ++I) {
            const TStatement& St = List[I];
            // Neighbouring statements with one predicate share it, separated by ", ". A new
            // predicate ends the previous one with " ;" and starts on a new indented line. Only
            // neighbours are grouped, so a predicate that recurs further on is written again.
            if (I > 0 && List[I - 1].Predicate == St.Predicate) {
                O += ", ";
            } else {
                if (I > 0)
                    O += " ;";
                O += Indent;
                // rdf:type is written as "a". Every other predicate compacts, because each local
                // name is plain.
                O += St.Predicate == PType ? std::string("a") : Compact(PredicateIri(St.Predicate));
                O += ' ';
            }
            Object(St.Object, Indent);
        }
    }
    void Object(const TObject& Ob, const std::string& Indent)
    {
        switch (Ob.Kind) {
        case TObject::TKind::Iri: {
            const std::string Short = Compact(Ob.Value);
            O += Short.empty() ? "<" + Ob.Value + ">" : Short;
            break;
        }
        case TObject::TKind::Blank:
            O += "[";
            // The nested list is indented four blanks further and closed with " ]".
            Properties(Ob.Nested, Indent + "    ");
            O += " ]";
            break;
        case TObject::TKind::Literal:
            if (Ob.Bare) {
                O += Ob.Value;
                break;
            }
            O += '"';
            EscapeLine(O, Ob.Value, Ob.EscapeNonAscii);
            O += '"';
            if (!Ob.Language.empty())
                O += "@" + Ob.Language;
            else if (Ob.Datatype != TDatatype::None)
                O += std::string("^^xsd:") + DatatypeLocal[static_cast<int>(Ob.Datatype)];
            break;
        }
    }
};

class TRdfXmlWriter : public TWriter {
public:
    TRdfXmlWriter(TSink& Sink, bool TypedNodes) : TWriter(Sink), FTyped(TypedNodes) {}
    void Begin() override
    {
        // Every prefix but "id" is declared, since subject IRIs appear only in rdf:about values
        // and never as element names.
        O += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rdf:RDF";
        for (const TNamespace& Ns : Namespaces)
            if (Ns.Prefix != std::string_view("id"))
                O += std::string("\n    xmlns:") + Ns.Prefix + "=\"" + Ns.Iri + "\"";
        O += ">\n";
    }
    void Subject(const TSubject& S) override
    {
        // Typed mode names the element after the subject's class, taken from the first statement,
        // and writes the properties after it. Plain mode uses rdf:Description and writes rdf:type
        // as an ordinary property.
        const std::string Element = FTyped ? Qualified(S.Statements.front().Object.Value)
                                           : std::string("rdf:Description");
        O += "  <" + Element + " rdf:about=\"";
        EscapeXml(O, S.Iri, false, true);
        O += "\">\n";
        for (size_t I = FTyped ? 1 : 0; I < S.Statements.size(); ++I)
            Property(S.Statements[I], "    ");
        O += "  </" + Element + ">\n";
        if (FTyped)
            return;
        // Plain mode writes each blank node as its own top-level rdf:Description after the
        // subject, and the property refers to it by rdf:nodeID.
        for (const TStatement& St : S.Statements) {
            if (St.Object.Kind != TObject::TKind::Blank)
                continue;
            O += "  <rdf:Description rdf:nodeID=\"" + St.Object.Value + "\">\n";
            for (const TStatement& Inner : St.Object.Nested)
                Property(Inner, "    ");
            O += "  </rdf:Description>\n";
        }
    }
    void End() override { O += "</rdf:RDF>\n"; }

private:
    static std::string Qualified(const std::string& Iri)
    {
        std::string Name = Compact(Iri);
        return Name;
    }
    void Property(const TStatement& St, const std::string& Indent)
    {
        const std::string Name = Qualified(PredicateIri(St.Predicate));
        const TObject& Ob = St.Object;
        O += Indent + "<" + Name;
        switch (Ob.Kind) {
        case TObject::TKind::Iri:
            O += " rdf:resource=\"";
            EscapeXml(O, Ob.Value, false, true);
            O += "\"/>\n";
            return;
        case TObject::TKind::Blank:
            if (!FTyped) {
                O += " rdf:nodeID=\"" + Ob.Value + "\"/>\n";
                return;
            }
            // Typed mode nests the blank node's statements inside the property with
            // parseType="Resource", two blanks deeper.
            O += " rdf:parseType=\"Resource\">\n";
            for (const TStatement& Inner : Ob.Nested)
                Property(Inner, Indent + "  ");
            O += Indent + "</" + Name + ">\n";
            return;
        case TObject::TKind::Literal:
            // xml:lang wins over rdf:datatype. The text is escaped as element content, so double
            // quotes in it stay as they are.
            if (!Ob.Language.empty())
                O += " xml:lang=\"" + Ob.Language + "\"";
            else if (Ob.Datatype != TDatatype::None)
                O += " rdf:datatype=\"" + DatatypeIri(Ob.Datatype) + "\"";
            O += ">";
            EscapeXml(O, Ob.Value, Ob.EscapeNonAscii, false);
            O += "</" + Name + ">\n";
            return;
        }
    }
    bool FTyped;
};

// A JSON-LD document: one context with the prefixes, the subjects as the members of "@graph",
// blank nodes as nested objects without "@id", several values of a predicate as an array.
class TJsonLdWriter : public TWriter {
public:
    using TWriter::TWriter;
    void Begin() override
    {
        O += "{\n  \"@context\": {";
        bool First = true;
        for (const TNamespace& Ns : Namespaces) {
            O += First ? "\n" : ",\n";
            O += std::string("    \"") + Ns.Prefix + "\": \"" + Ns.Iri + "\"";
            First = false;
        }
        O += "\n  },\n  \"@graph\": [";
    }
    void Subject(const TSubject& S) override
    {
        // The comma goes before every subject but the first, so the array never ends in a comma.
        O += FFirst ? "\n    " : ",\n    ";
        FFirst = false;
        O += "{\"@id\": \"" + Compact(S.Iri) + "\", \"@type\": \"" + Compact(S.Statements.front().Object.Value) + "\"";
        // Members start at index 1 because the type statement is already written as "@type".
        Members(S.Statements, 1);
        O += "}";
    }
    void End() override { O += "\n  ]\n}\n"; }

private:
    void Members(const std::vector<TStatement>& List, size_t From)
    {
        // Each run of neighbouring statements with one predicate becomes one member: an array for
        // two or more values, a plain value for one.
        for (size_t I = From; I < List.size();) {
            size_t J = I + 1;
            while (J < List.size() && List[J].Predicate == List[I].Predicate)
                ++J;
            O += ", \"" + Compact(PredicateIri(List[I].Predicate)) + "\": ";
            if (J - I > 1)
                O += "[";
            for (size_t K = I; K < J; ++K) {
                if (K > I)
                    O += ", ";
                Value(List[K].Object);
            }
            if (J - I > 1)
                O += "]";
            I = J;
        }
    }
    void Value(const TObject& Ob)
    {
        switch (Ob.Kind) {
        case TObject::TKind::Iri: {
            const std::string Short = Compact(Ob.Value);
            O += "{\"@id\": \"";
            EscapeJson(O, Short.empty() ? Ob.Value : Short, false);
            O += "\"}";
            return;
        }
        case TObject::TKind::Blank:
            O += "{";
            // Members() starts every member with ", ": drop the first one.
            {
                // With no nested statements the erase removes nothing and the object is written as
                // {}.
                const size_t Mark = O.size();
                Members(Ob.Nested, 0);
                O.erase(Mark, 2);
            }
            O += "}";
            return;
        case TObject::TKind::Literal:
            if (Ob.Bare) {
                O += Ob.Value;
                return;
            }
            // A string without language or datatype is a plain JSON string. Otherwise it becomes a
            // value object with "@language", or with "@type" in the xsd prefix.
            if (Ob.Language.empty() && Ob.Datatype == TDatatype::None) {
                O += '"';
                EscapeJson(O, Ob.Value, Ob.EscapeNonAscii);
                O += '"';
                return;
            }
            O += "{\"@value\": \"";
            EscapeJson(O, Ob.Value, Ob.EscapeNonAscii);
            if (!Ob.Language.empty())
                O += "\", \"@language\": \"" + Ob.Language + "\"}";
            else
                O += std::string("\", \"@type\": \"xsd:") + DatatypeLocal[static_cast<int>(Ob.Datatype)] + "\"}";
            return;
        }
    }
    bool FFirst = true;
};

std::unique_ptr<TWriter> CreateWriter(const std::string& Format, TSink& Sink)
{
    // Must accept exactly the names IsDatasetFormat lists; any other name throws.
    if (Format == "nt" || Format == "nq")
        return std::make_unique<TLineWriter>(Sink, Format == "nq");
    if (Format == "ttl")
        return std::make_unique<TTurtleWriter>(Sink);
    if (Format == "rdfxml" || Format == "rdfxml-typed")
        return std::make_unique<TRdfXmlWriter>(Sink, Format == "rdfxml-typed");
    if (Format == "jsonld")
        return std::make_unique<TJsonLdWriter>(Sink);
    throw std::runtime_error("unknown format: " + Format);
}

} // namespace

bool IsDatasetFormat(const std::string& Format)
{
    // Must list the same names CreateWriter accepts.
    return Format == "nt" || Format == "nq" || Format == "ttl" || Format == "rdfxml" || Format == "rdfxml-typed" ||
           Format == "jsonld";
}

TDatasetStats WriteDataset(std::FILE* Out, const TDatasetOptions& Options)
{
    TSink Sink(Out);
    std::unique_ptr<TWriter> Writer = CreateWriter(Options.Format, Sink);
    TDatasetStats Stats;
    Writer->Begin();
    // A limit of 0 or less means no limit. Limits are checked only between subjects, so the output
    // can pass either limit by one subject. The byte count includes data still buffered.
    while ((Options.MaxTriples <= 0 || Stats.Triples < Options.MaxTriples) &&
           (Options.MaxBytes <= 0 || Sink.Bytes() < Options.MaxBytes)) {
        // Subjects are numbered by the count already written, from 0 up.
        const TSubject S = MakeSubject(Options.Seed, Stats.Subjects);
        Writer->Subject(S);
        ++Stats.Subjects;
        for (const TStatement& St : S.Statements) {
            ++Stats.Triples;
            // A blank node counts its introducing statement and its nested ones both as triples
            // and as blank statements. An address with three nested statements adds 4 to each
            // count and 1 to BlankIntroductions.
            if (St.Object.Kind == TObject::TKind::Blank) {
                ++Stats.BlankIntroductions;
                ++Stats.BlankStatements;
                Stats.Triples += static_cast<int64_t>(St.Object.Nested.size());
                Stats.BlankStatements += static_cast<int64_t>(St.Object.Nested.size());
            }
        }
        Sink.Flush(false);
    }
    // End's closing text reaches the file through the forced flush, and fflush then pushes out the
    // C stream's buffer; a failure there throws as well.
    Writer->End();
    Sink.Flush(true);
    if (std::fflush(Out) != 0)
        throw std::runtime_error("cannot write the data set");
    Stats.Bytes = Sink.Bytes();
    return Stats;
}

} // namespace quill::bench
