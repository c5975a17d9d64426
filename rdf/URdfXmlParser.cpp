/*
 * Reads RDF/XML from a file in blocks, or from a string, by feeding Expat and turning its element,
 * text, comment and namespace callbacks into statements for the sink. Each open element pushes a
 * frame onto a reused stack whose kind (rdf:RDF, node, property, empty property, collection, XML
 * literal or skip) decides how its children and text are read. Node elements supply subjects and
 * rdf:type statements; property elements add predicates, objects and reification. The xml:base and
 * xml:lang values live on parallel stacks that frames push and pop. A fault either throws or, when
 * skipping faults, logs the error and turns the frame into a skip frame, so its whole subtree is
 * ignored.
 */
#include "rdf/URdfXmlParser.h"

#include <algorithm>

#include "platform/UQuillError.h"
#include "rdf/UIriResolver.h"
#include "rdf/URdfGrammar.h"
#include "text/UFileUtils.h"

namespace quill {

namespace {

// Attributes in this namespace (xml:lang, xml:base) are read by TakeBaseAndLang and ignored by
// ClassifyAttributes.
constexpr std::string_view XmlNs = "http://www.w3.org/XML/1998/namespace";
const std::string RdfSubject = std::string(RdfNs) + "subject";
const std::string RdfPredicate = std::string(RdfNs) + "predicate";
const std::string RdfObject = std::string(RdfNs) + "object";
const std::string RdfStatement = std::string(RdfNs) + "Statement";
const std::string RdfXmlLiteral = std::string(RdfNs) + "XMLLiteral";

// The four XML whitespace characters, which decide whether text between elements may be dropped.
bool IsXmlSpace(char C)
{
    return C == ' ' || C == '\t' || C == '\n' || C == '\r';
}

bool IsAllSpace(std::string_view Text)
{
    return std::all_of(Text.begin(), Text.end(), IsXmlSpace);
}

bool StartsWithXml(std::string_view Text)
{
    // OR-ing 0x20 lowers ASCII capitals, so "XML", "Xml" and "xml" all match. Unprefixed
    // attributes and prefixes that start this way are skipped.
    return Text.size() >= 3 && (Text[0] | 0x20) == 'x' && (Text[1] | 0x20) == 'm' && (Text[2] | 0x20) == 'l';
}

bool IsOneOf(std::string_view Local, std::initializer_list<std::string_view> Names)
{
    return std::find(Names.begin(), Names.end(), Local) != Names.end();
}

// The rdf: names that may not name a node element, and those that may not name a property
// element or attribute.
bool IsForbiddenNodeName(std::string_view Local)
{
    // "li" may name a property element but not a node; "Description" is allowed the other way
    // round.
    return IsOneOf(Local, {"RDF", "ID", "about", "parseType", "resource", "nodeID", "datatype", "li", "aboutEach",
                           "aboutEachPrefix", "bagID"});
}

bool IsForbiddenPropertyName(std::string_view Local)
{
    return IsOneOf(Local, {"RDF", "ID", "about", "parseType", "resource", "nodeID", "datatype", "Description",
                           "aboutEach", "aboutEachPrefix", "bagID"});
}

// Decodes one UTF-8 sequence at Text[Pos]; advances Pos. Broken sequences give 0xFFFFFFFF.
uint32_t NextCodePoint(std::string_view Text, std::size_t& Pos)
{
    const auto B0 = static_cast<unsigned char>(Text[Pos++]);
    if (B0 < 0x80)
        return B0;
    // A lead byte from 0x80 to 0xBF is a stray continuation byte and gets -1. A sequence running
    // past the end of Text also fails, giving a value above every name range.
    int Extra = B0 >= 0xF0 ? 3 : B0 >= 0xE0 ? 2 : B0 >= 0xC0 ? 1 : -1;
    if (Extra < 0 || Pos + static_cast<std::size_t>(Extra) > Text.size())
        return 0xFFFFFFFFu;
    // The lead byte keeps 5, 4 or 3 payload bits. Example: C3 A9 gives 0xC3 & 0x1F = 0x03, then
    // (0x03 << 6) | 0x29 = 0xE9.
    uint32_t Cp = B0 & (0x3F >> Extra);
    for (int I = 0; I < Extra; ++I)
        Cp = (Cp << 6) | (static_cast<unsigned char>(Text[Pos++]) & 0x3F);
    return Cp;
}

bool IsNameStartChar(uint32_t C)
{
    return (C >= 'A' && C <= 'Z') || C == '_' || (C >= 'a' && C <= 'z') || (C >= 0xC0 && C <= 0xD6) ||
           (C >= 0xD8 && C <= 0xF6) || (C >= 0xF8 && C <= 0x2FF) || (C >= 0x370 && C <= 0x37D) ||
           (C >= 0x37F && C <= 0x1FFF) || (C >= 0x200C && C <= 0x200D) || (C >= 0x2070 && C <= 0x218F) ||
           (C >= 0x2C00 && C <= 0x2FEF) || (C >= 0x3001 && C <= 0xD7FF) || (C >= 0xF900 && C <= 0xFDCF) ||
           (C >= 0xFDF0 && C <= 0xFFFD) || (C >= 0x10000 && C <= 0xEFFFF);
}

bool IsNameChar(uint32_t C)
{
    return IsNameStartChar(C) || C == '-' || C == '.' || (C >= '0' && C <= '9') || C == 0xB7 ||
           (C >= 0x300 && C <= 0x36F) || (C >= 0x203F && C <= 0x2040);
}

// An XML name without colons (the value space of rdf:ID and rdf:nodeID).
bool IsNCName(std::string_view Text)
{
    // The first code point must be a start character and every later one a name character. Neither
    // set includes ":", so "a1" passes while "1a", "a:b" and "" fail.
    if (Text.empty())
        return false;
    std::size_t Pos = 0;
    if (!IsNameStartChar(NextCodePoint(Text, Pos)))
        return false;
    while (Pos < Text.size())
        if (!IsNameChar(NextCodePoint(Text, Pos)))
            return false;
    return true;
}

// Exclusive XML canonicalisation escapes.
void AppendCanonicalText(std::string& Out, std::string_view Text)
{
    // In text, '"' stays as it is while '>' and carriage return are escaped; attribute values
    // below escape '"', tab and newline instead of '>'.
    for (char C : Text) {
        switch (C) {
        case '&': Out += "&amp;"; break;
        case '<': Out += "&lt;"; break;
        case '>': Out += "&gt;"; break;
        case '\r': Out += "&#xD;"; break;
        default: Out += C;
        }
    }
}

void AppendCanonicalAttribute(std::string& Out, std::string_view Text)
{
    for (char C : Text) {
        switch (C) {
        case '&': Out += "&amp;"; break;
        case '<': Out += "&lt;"; break;
        case '"': Out += "&quot;"; break;
        case '\t': Out += "&#x9;"; break;
        case '\n': Out += "&#xA;"; break;
        case '\r': Out += "&#xD;"; break;
        default: Out += C;
        }
    }
}

void AppendQName(std::string& Out, const TExpatName& Name)
{
    // The default namespace has an empty prefix, which gives just the local name.
    if (!Name.Prefix.empty()) {
        Out.append(Name.Prefix);
        Out += ':';
    }
    Out.append(Name.Local);
}

} // namespace

// ---------------------------------------------------------------- TRdfXmlParser

TRdfXmlParser::TRdfXmlParser(TRdfSink& Sink)
    : FSink(Sink), FXmlSink(dynamic_cast<TRdfXmlSink*>(&Sink)),
      FExpat(std::make_unique<TExpatParser>(static_cast<TExpatHandler&>(*this)))
{
}

TRdfXmlParser::~TRdfXmlParser() = default;

void TRdfXmlParser::OpenFile(const std::string& FileName)
{
    auto File = std::make_unique<TReadOnlyFile>(FileName);
    FFile = std::move(File);
    FFileName = FileName;
    FFromText = false;
    FText.clear();
    // Any earlier file or text is replaced; FFromText set to false makes ParseNextBlock read from
    // the file into FBlock.
    FInputSize = FFile->Size();
    FBlock.resize(BlockSize);
    Restart();
}

void TRdfXmlParser::SetText(std::string Text, const std::string& Name)
{
    // Dropping the file makes ParseNextBlock cut blocks out of FText instead.
    FFile.reset();
    FText = std::move(Text);
    FFileName = Name;
    FFromText = true;
    FInputSize = static_cast<int64_t>(FText.size());
    Restart();
}

void TRdfXmlParser::Reset()
{
    Restart();
}

void TRdfXmlParser::Restart()
{
    // A new Expat parser is made each time, because one that has finished or failed cannot parse
    // again.
    FExpat = std::make_unique<TExpatParser>(static_cast<TExpatHandler&>(*this), FFileName);
    // With neither a file nor a text set, ParseNextBlock returns false at once.
    FFinished = !FFile && !FFromText;
    FBytesRead = 0;
    FNodeCount = 0;
    FBlankCount = 0;
    FErrorCount = 0;
    FFirstError.clear();
    FDepth = 0;
    // The bottom entries of both stacks are the document base and no language, so Base() and
    // Lang() always have a top. Rule checks on rdf:ID, the blank-node labels and the error count
    // all restart per document.
    FBases.assign(1, FBaseIri);
    FLangs.assign(1, std::string());
    FIds.clear();
    FLiteral.clear();
    FLiteralNs.clear();
}

bool TRdfXmlParser::ParseNextBlock()
{
    if (FFinished)
        return false;
    const char* Data;
    std::size_t Size;
    bool Final;
    if (FFromText) {
        Data = FText.data() + FBytesRead;
        Size = std::min<std::size_t>(BlockSize, FText.size() - static_cast<std::size_t>(FBytesRead));
        // A text input is final when this block reaches its end.
        Final = static_cast<std::size_t>(FBytesRead) + Size == FText.size();
    } else {
        Size = FFile->ReadAt(FBytesRead, FBlock.data(), FBlock.size());
        Data = FBlock.data();
        // A short read marks the end of a file. When the size is an exact multiple of the block
        // size, one extra read of 0 bytes becomes the final call.
        Final = Size < FBlock.size();
    }
    FBytesRead += static_cast<int64_t>(Size);
    if (Final)
        FFinished = true;
    try {
        FExpat->Parse(Data, Size, Final);
    } catch (...) {
        // Expat cannot go on after a fault; the input ends here.
        FFinished = true;
        throw;
    }
    // True while input remains, which is how ParseAll's loop stops.
    return !FFinished;
}

void TRdfXmlParser::ParseAll()
{
    while (ParseNextBlock()) {
    }
}

bool TRdfXmlParser::Fault(const std::string& Message)
{
    // The message carries the position Expat is at when the callback runs.
    const std::string Text = TRdfSyntaxError{FFileName, FExpat->Line(), FExpat->Column(), Message}.Text();
    // With skipping off every fault throws, so callers reach the return below only when skipping.
    // It returns false so that "return Fault(...)" also abandons the current element.
    if (!FSkipErrors)
        throw EQuillError(Text);
    if (FErrorCount++ == 0)
        FFirstError = Text;
    if (FXmlSink)
        FXmlSink->ElementSkipped(FExpat->Line(), Text);
    return false;
}

void TRdfXmlParser::NewBlank(TRdfTerm& T)
{
    // Numbers are never XML names, so they cannot meet an rdf:nodeID of the document.
    T.Kind = TRdfTermKind::BlankNode;
    // Labels count 1, 2, 3 ... from Restart on.
    T.Value = std::to_string(++FBlankCount);
    T.Datatype.clear();
    T.Language.clear();
}

void TRdfXmlParser::Resolve(std::string_view Reference, std::string& Iri) const
{
    // The base is the top of the xml:base stack, which already includes the current element's own
    // xml:base.
    Iri = ResolveIri(Base(), Reference);
}

bool TRdfXmlParser::IdIri(std::string_view Id, std::string& Iri)
{
    if (!IsNCName(Id))
        return Fault("rdf:ID \"" + std::string(Id) + "\" is not an XML name");
    FScratch.assign("#");
    FScratch.append(Id);
    Resolve(FScratch, Iri);
    // Once FIds holds MaxCheckedIds entries, new IDs are no longer stored or checked for repeats,
    // which keeps the set bounded.
    if (FIds.size() < MaxCheckedIds && !FIds.insert(Iri).second)
        return Fault("rdf:ID \"" + std::string(Id) + "\" is used twice (" + Iri + ")");
    return true;
}

bool TRdfXmlParser::CheckNodeId(std::string_view Id)
{
    if (!IsNCName(Id))
        return Fault("rdf:nodeID \"" + std::string(Id) + "\" is not an XML name");
    return true;
}

void TRdfXmlParser::Emit(const TRdfTerm& S, std::string_view SId, std::string_view P, const TRdfTerm& O,
                         std::string_view OId)
{
    FStatement.Subject = S;
    // A predicate is always an IRI. FStatement and its Graph are reused between calls, and the
    // sink sees the statement only during the call.
    FStatement.Predicate.Kind = TRdfTermKind::Iri;
    FStatement.Predicate.Value.assign(P);
    FStatement.Object = O;
    FStatement.Line = FExpat->Line();
    // FXmlSink is set only when the sink is a TRdfXmlSink. It then also gets the rdf:ID texts of
    // subject and object.
    if (FXmlSink)
        FXmlSink->XmlStatement(FStatement, TRdfXmlWritten{SId, OId});
    else
        FSink.Statement(FStatement);
}

void TRdfXmlParser::EmitReified(const TFrame& F, const TRdfTerm& O, std::string_view OId)
{
    Emit(F.Subject, F.SubjectId, F.Predicate, O, OId);
    // A property with rdf:ID also gets four reification statements about its IRI R. Example: <ex:p
    // rdf:ID="s1"> gives R = base#s1 with rdf:subject, rdf:predicate, rdf:object and rdf:type
    // rdf:Statement.
    if (F.ReifyIri.empty())
        return;
    TRdfTerm& R = FReify;
    R.Kind = TRdfTermKind::Iri;
    R.Value = F.ReifyIri;
    R.Datatype.clear();
    R.Language.clear();
    TRdfTerm& X = FReifyPart;
    X.Kind = TRdfTermKind::Iri;
    X.Datatype.clear();
    X.Language.clear();
    Emit(R, F.ReifyId, RdfSubject, F.Subject, F.SubjectId);
    X.Value = F.Predicate;
    Emit(R, F.ReifyId, RdfPredicate, X, {});
    Emit(R, F.ReifyId, RdfObject, O, OId);
    X.Value = RdfStatement;
    Emit(R, F.ReifyId, RdfType, X, {});
}

// ---------------------------------------------------------------- element events

TRdfXmlParser::TFrame& TRdfXmlParser::PushFrame(TFrameKind Kind)
{
    // The vector grows only past its deepest depth so far, and frames are reused. So every field
    // is reset here, and references into FFrames may be invalidated by this push.
    if (FDepth == FFrames.size())
        FFrames.emplace_back();
    TFrame& F = FFrames[FDepth++];
    F.Kind = Kind;
    F.PushedBase = false;
    F.PushedLang = false;
    F.HasChildNode = false;
    F.HasDatatype = false;
    F.TextError = false;
    F.LiCounter = 1;
    F.LiteralNsMark = 0;
    F.Subject.Clear();
    F.SubjectId.clear();
    F.Predicate.clear();
    F.ReifyId.clear();
    F.ReifyIri.clear();
    F.Datatype.clear();
    F.Text.clear();
    F.LastCell.Clear();
    F.QName.clear();
    return F;
}

bool TRdfXmlParser::ClassifyAttributes(const TExpatAttribute* Attributes, std::size_t Count)
{
    // FAttrs is shared by every element and stays valid only until the next element's call. Its
    // entries line up one to one with Expat's attributes.
    FAttrs.resize(Count);
    for (std::size_t I = 0; I < Count; ++I) {
        const TExpatName& N = Attributes[I].Name;
        TAttr& A = FAttrs[I];
        A.Value = Attributes[I].Value;
        A.Iri.clear();
        A.Kind = TAttrKind::Ignore;
        std::string_view Local = N.Local;
        bool Rdf = N.Namespace == RdfNs;
        if (N.Namespace == XmlNs) {
            continue; // xml:lang and xml:base are taken when the frame is made; the rest means nothing
        }
        if (N.Namespace.empty()) {
            if (StartsWithXml(Local))
                continue;
            // Old documents write these without a prefix; anything else unqualified has no IRI.
            if (!IsOneOf(Local, {"ID", "about", "resource", "parseType", "type"})) {
                // Has no IRI, so it says nothing; when skipping faults, the element is kept.
                Fault("attribute " + std::string(Local) + " has no namespace");
                continue;
            }
            Rdf = true;
        } else if (StartsWithXml(N.Prefix)) {
            continue;
        }
        if (Rdf) {
            if (Local == "ID")
                A.Kind = TAttrKind::Id;
            else if (Local == "about")
                A.Kind = TAttrKind::About;
            else if (Local == "nodeID")
                A.Kind = TAttrKind::NodeId;
            else if (Local == "resource")
                A.Kind = TAttrKind::Resource;
            else if (Local == "parseType")
                A.Kind = TAttrKind::ParseType;
            else if (Local == "datatype")
                A.Kind = TAttrKind::Datatype;
            else if (IsOneOf(Local, {"RDF", "li", "Description", "aboutEach", "aboutEachPrefix", "bagID"}))
                return Fault("rdf:" + std::string(Local) + " is not allowed as an attribute");
            else
                A.Kind = Local == "type" ? TAttrKind::Type : TAttrKind::Property;
            // Example: rdf:value becomes the property IRI RdfNs + "value".
            if (A.Kind == TAttrKind::Type || A.Kind == TAttrKind::Property) {
                A.Iri.assign(RdfNs);
                A.Iri.append(Local);
            }
        } else {
            A.Kind = TAttrKind::Property;
            A.Iri.assign(N.Namespace);
            A.Iri.append(Local);
        }
    }
    return true;
}

void TRdfXmlParser::TakeBaseAndLang(TFrame& F, const TExpatAttribute* Attributes, std::size_t Count)
{
    for (std::size_t I = 0; I < Count; ++I) {
        const TExpatName& N = Attributes[I].Name;
        if (N.Namespace != XmlNs)
            continue;
        if (N.Local == "base") {
            std::string Iri = ResolveIri(Base(), Attributes[I].Value);
            // The base of a document has no fragment.
            const std::size_t Hash = Iri.find('#');
            if (Hash != std::string::npos)
                Iri.resize(Hash);
            FBases.push_back(std::move(Iri));
            F.PushedBase = true;
        } else if (N.Local == "lang") {
            // An empty xml:lang is pushed too, which clears the language for descendants.
            FLangs.emplace_back(Attributes[I].Value);
            F.PushedLang = true;
        }
    }
}

void TRdfXmlParser::StartElement(const TExpatName& Name, const TExpatAttribute* Attributes, std::size_t Count)
{
    const std::size_t ParentIndex = FDepth - 1; // only read when FDepth > 0
    const TFrameKind ParentKind = FDepth > 0 ? FFrames[ParentIndex].Kind : TFrameKind::Skip;
    // Descendants of a skipped element get skip frames too. This keeps each EndElement paired with
    // a frame, and they never touch the base or language stacks.
    if (FDepth > 0 && ParentKind == TFrameKind::Skip) {
        PushFrame(TFrameKind::Skip);
        return;
    }
    if (FDepth > 0 && (ParentKind == TFrameKind::LiteralProperty || ParentKind == TFrameKind::LiteralContent)) {
        TFrame& F = PushFrame(TFrameKind::LiteralContent);
        StartLiteralElement(F, Name, Attributes, Count);
        return;
    }
    // The frame starts as Skip and gets its real kind only on success. xml:base and xml:lang are
    // taken before any check, so rdf:ID below resolves against this element's own base.
    TFrame& F = PushFrame(TFrameKind::Skip);
    TakeBaseAndLang(F, Attributes, Count);
    bool Ok;
    // rdf:RDF is recognised only as the outermost element. Any other outermost element is read as
    // a single node element.
    if (FDepth == 1 && Name.Namespace == RdfNs && Name.Local == "RDF") {
        F.Kind = TFrameKind::Rdf;
        // Its other attributes say nothing; when skipping faults, the document is read on.
        if (ClassifyAttributes(Attributes, Count))
            for (const TAttr& A : FAttrs)
                if (A.Kind != TAttrKind::Ignore) {
                    Fault("rdf:RDF takes no attributes but xml:lang and xml:base");
                    break;
                }
        Ok = true;
    } else if (FDepth == 1 || ParentKind == TFrameKind::Rdf || ParentKind == TFrameKind::Property ||
               ParentKind == TFrameKind::Collection) {
        // The parent is looked up again after PushFrame, because the push may have reallocated
        // FFrames.
        Ok = StartNodeElement(F, FDepth == 1 ? nullptr : &FFrames[ParentIndex], Name, Attributes, Count);
    } else if (ParentKind == TFrameKind::Node) {
        Ok = StartPropertyElement(F, FFrames[ParentIndex], Name, Attributes, Count);
    } else {
        Ok = Fault("element " + QNameOf(Name) + " is not allowed here");
    }
    if (!Ok)
        F.Kind = TFrameKind::Skip;
}

std::string TRdfXmlParser::QNameOf(const TExpatName& Name)
{
    std::string Text;
    AppendQName(Text, Name);
    return Text;
}

bool TRdfXmlParser::StartNodeElement(TFrame& F, TFrame* Parent, const TExpatName& Name,
                                     const TExpatAttribute* Attributes, std::size_t Count)
{
    // Top-level nodes are counted and reported with their byte index before any check, so a node
    // that later fails still counts.
    if (!Parent || Parent->Kind == TFrameKind::Rdf) {
        if (FXmlSink)
            FXmlSink->NodeStart(FNodeCount, FExpat->ByteIndex());
        ++FNodeCount;
    }
    if (Name.Namespace.empty())
        return Fault("element " + std::string(Name.Local) + " has no namespace");
    const bool RdfName = Name.Namespace == RdfNs;
    if (RdfName && IsForbiddenNodeName(Name.Local))
        return Fault("rdf:" + std::string(Name.Local) + " is not allowed as a node element");
    if (!ClassifyAttributes(Attributes, Count))
        return false;
    const TAttr* Subject = nullptr;
    for (const TAttr& A : FAttrs) {
        switch (A.Kind) {
        case TAttrKind::Id:
        case TAttrKind::NodeId:
        case TAttrKind::About:
            if (Subject)
                return Fault("a node element takes only one of rdf:ID, rdf:nodeID and rdf:about");
            Subject = &A;
            break;
        case TAttrKind::Resource:
        case TAttrKind::ParseType:
        case TAttrKind::Datatype:
            return Fault(std::string(A.Kind == TAttrKind::Resource    ? "rdf:resource"
                                     : A.Kind == TAttrKind::ParseType ? "rdf:parseType"
                                                                      : "rdf:datatype") +
                         " is not allowed on a node element");
        default: break;
        }
    }
    F.Kind = TFrameKind::Node;
    // Subject choice: none gives a new blank node, rdf:ID gives base#id, rdf:nodeID gives a blank
    // node with that label, and rdf:about gives the resolved IRI.
    if (!Subject) {
        NewBlank(F.Subject);
    } else if (Subject->Kind == TAttrKind::Id) {
        F.Subject.Kind = TRdfTermKind::Iri;
        if (!IdIri(Subject->Value, F.Subject.Value))
            return false;
        F.SubjectId.assign(Subject->Value);
    } else if (Subject->Kind == TAttrKind::NodeId) {
        if (!CheckNodeId(Subject->Value))
            return false;
        F.Subject.Kind = TRdfTermKind::BlankNode;
        F.Subject.Value.assign(Subject->Value);
    } else {
        F.Subject.Kind = TRdfTermKind::Iri;
        Resolve(Subject->Value, F.Subject.Value);
    }

    // A node inside a property element becomes that property's object. After a fault both the
    // property and this node become skip frames, since StartElement marks the failed node too.
    if (Parent && Parent->Kind == TFrameKind::Property) {
        // These are faults of the property element: it goes, with what it holds.
        const char* Problem = Parent->HasChildNode        ? "a property element holds only one node element"
                              : !IsAllSpace(Parent->Text) ? "a property element holds either text or a node element"
                              : Parent->HasDatatype
                                  ? "rdf:datatype is not allowed on a property element that holds a node element"
                                  : nullptr;
        if (Problem) {
            Parent->Kind = TFrameKind::Skip;
            return Fault(Problem);
        }
        Parent->HasChildNode = true;
        // The whitespace collected so far is dropped, and HasChildNode stops EndElement from
        // emitting it as a literal.
        Parent->Text.clear();
        EmitReified(*Parent, F.Subject, F.SubjectId);
    } else if (Parent && Parent->Kind == TFrameKind::Collection) {
        // Each item gets a new list cell. For items A and B the result is S P c1, c1 rdf:first A,
        // c1 rdf:rest c2, c2 rdf:first B; EndElement then adds c2 rdf:rest rdf:nil.
        TRdfTerm Cell;
        NewBlank(Cell);
        if (Parent->LastCell.Kind == TRdfTermKind::None)
            EmitReified(*Parent, Cell, {});
        else
            Emit(Parent->LastCell, {}, RdfRest, Cell, {});
        Parent->LastCell = Cell;
        Emit(Cell, {}, RdfFirst, F.Subject, F.SubjectId);
    }
    // A typed node element such as <ex:Person> states rdf:type ex:Person, while rdf:Description
    // states no type.
    if (!RdfName || Name.Local != "Description") {
        FTerm.Kind = TRdfTermKind::Iri;
        FTerm.Value.assign(Name.Namespace);
        FTerm.Value.append(Name.Local);
        FTerm.Datatype.clear();
        FTerm.Language.clear();
        Emit(F.Subject, F.SubjectId, RdfType, FTerm, {});
    }
    // Relies on FAttrs still holding this element's attributes; none of the Emit calls above
    // reclassify them.
    EmitPropertyAttributes(F.Subject, F.SubjectId);
    return true;
}

void TRdfXmlParser::EmitPropertyAttributes(const TRdfTerm& Subject, std::string_view SubjectId)
{
    for (const TAttr& A : FAttrs) {
        // The value of rdf:type is an IRI resolved against the base. Any other property attribute
        // gives a plain literal in the current xml:lang.
        if (A.Kind == TAttrKind::Type) {
            FTerm2.Kind = TRdfTermKind::Iri;
            Resolve(A.Value, FTerm2.Value);
            FTerm2.Language.clear();
        } else if (A.Kind == TAttrKind::Property) {
            FTerm2.Kind = TRdfTermKind::Literal;
            FTerm2.Value.assign(A.Value);
            FTerm2.Language = Lang();
        } else {
            continue;
        }
        FTerm2.Datatype.clear();
        Emit(Subject, SubjectId, A.Iri, FTerm2, {});
    }
}

bool TRdfXmlParser::StartPropertyElement(TFrame& F, TFrame& Parent, const TExpatName& Name,
                                         const TExpatAttribute* Attributes, std::size_t Count)
{
    if (Name.Namespace.empty())
        return Fault("element " + std::string(Name.Local) + " has no namespace");
    const bool RdfName = Name.Namespace == RdfNs;
    if (RdfName && IsForbiddenPropertyName(Name.Local))
        return Fault("rdf:" + std::string(Name.Local) + " is not allowed as a property element");
    F.Predicate.assign(Name.Namespace);
    // Each rdf:li takes the next number from its parent node, so three of them give rdf:_1, rdf:_2
    // and rdf:_3. PushFrame restarts the count at 1 for every node.
    if (RdfName && Name.Local == "li") {
        F.Predicate += '_';
        F.Predicate += std::to_string(Parent.LiCounter++);
    } else {
        F.Predicate.append(Name.Local);
    }
    // The property states facts about the enclosing node, so it copies that node's subject.
    F.Subject = Parent.Subject;
    F.SubjectId = Parent.SubjectId;
    if (!ClassifyAttributes(Attributes, Count))
        return false;
    const TAttr *Id = nullptr, *ParseType = nullptr, *Resource = nullptr, *NodeId = nullptr, *Datatype = nullptr;
    bool HasPropertyAttributes = false;
    for (const TAttr& A : FAttrs) {
        switch (A.Kind) {
        case TAttrKind::Id: Id = &A; break;
        case TAttrKind::ParseType: ParseType = &A; break;
        case TAttrKind::Resource: Resource = &A; break;
        case TAttrKind::NodeId: NodeId = &A; break;
        case TAttrKind::Datatype: Datatype = &A; break;
        case TAttrKind::Type:
        case TAttrKind::Property: HasPropertyAttributes = true; break;
        case TAttrKind::About: return Fault("rdf:about is not allowed on a property element");
        default: break;
        }
    }
    if (Id) {
        if (!IdIri(Id->Value, F.ReifyIri))
            return false;
        F.ReifyId.assign(Id->Value);
    }
    if (ParseType) {
        if (Resource || NodeId || Datatype || HasPropertyAttributes)
            return Fault("rdf:parseType takes no other attributes but rdf:ID");
        // parseType="Resource" makes a blank node the object. The frame then acts as a node with
        // that blank as subject, so its children are read as that node's properties.
        if (ParseType->Value == "Resource") {
            TRdfTerm Node;
            NewBlank(Node);
            EmitReified(F, Node, {});
            F.Kind = TFrameKind::Node;
            F.Subject = std::move(Node);
            F.SubjectId.clear();
            F.LiCounter = 1;
        } else if (ParseType->Value == "Collection") {
            F.Kind = TFrameKind::Collection;
        } else {
            // "Literal", and any other value, keeps the content as XML.
            F.Kind = TFrameKind::LiteralProperty;
            // There is one literal buffer. Literal properties cannot nest, because everything
            // inside one becomes a LiteralContent frame.
            FLiteral.clear();
            FLiteralNs.clear();
        }
        return true;
    }
    // An empty property: the object comes from rdf:resource, rdf:nodeID or a new blank node, and
    // any property attributes describe that object. Text or child elements inside it are then
    // faults.
    if (Resource || NodeId || HasPropertyAttributes) {
        if (Resource && NodeId)
            return Fault("a property element takes only one of rdf:resource and rdf:nodeID");
        if (Datatype)
            return Fault("rdf:datatype does not go with rdf:resource, rdf:nodeID or property attributes");
        TRdfTerm Object;
        if (Resource) {
            Object.Kind = TRdfTermKind::Iri;
            Resolve(Resource->Value, Object.Value);
        } else if (NodeId) {
            if (!CheckNodeId(NodeId->Value))
                return false;
            Object.Kind = TRdfTermKind::BlankNode;
            Object.Value.assign(NodeId->Value);
        } else {
            NewBlank(Object);
        }
        EmitReified(F, Object, {});
        EmitPropertyAttributes(Object, {});
        F.Kind = TFrameKind::EmptyProperty;
        return true;
    }
    // A plain property waits for text or a single node element; the literal is emitted in
    // EndElement.
    F.Kind = TFrameKind::Property;
    if (Datatype) {
        F.HasDatatype = true;
        Resolve(Datatype->Value, F.Datatype);
    }
    return true;
}

void TRdfXmlParser::StartLiteralElement(TFrame& F, const TExpatName& Name, const TExpatAttribute* Attributes,
                                        std::size_t Count)
{
    // Namespaces declared from here on are removed again when this element ends.
    F.LiteralNsMark = FLiteralNs.size();
    AppendQName(F.QName, Name);
    FLiteral += '<';
    FLiteral += F.QName;
    // Exclusive canonical form: a namespace is declared where it is visibly used, unless an
    // enclosing element of the literal declared it the same already.
    std::vector<std::pair<std::string_view, std::string_view>> Needed;
    auto Need = [&](std::string_view Prefix, std::string_view Uri) {
        // The xml prefix is bound by XML itself and is never declared.
        if (Prefix == "xml")
            return;
        for (const auto& N : Needed)
            if (N.first == Prefix)
                return;
        // The innermost declaration of a prefix decides; it is declared again only if the URI here
        // differs.
        for (auto It = FLiteralNs.rbegin(); It != FLiteralNs.rend(); ++It)
            if (It->first == Prefix) {
                if (It->second != Uri)
                    Needed.emplace_back(Prefix, Uri);
                return;
            }
        // Nothing declared yet: the default namespace is empty by itself.
        if (!Prefix.empty() || !Uri.empty())
            Needed.emplace_back(Prefix, Uri);
    };
    Need(Name.Prefix, Name.Namespace);
    std::vector<const TExpatAttribute*> Sorted;
    Sorted.reserve(Count);
    for (std::size_t I = 0; I < Count; ++I) {
        // An unprefixed attribute has no namespace, so it needs no declaration.
        if (!Attributes[I].Name.Prefix.empty())
            Need(Attributes[I].Name.Prefix, Attributes[I].Name.Namespace);
        Sorted.push_back(&Attributes[I]);
    }
    // Declarations are sorted by prefix, so the default namespace (empty prefix) comes first.
    std::sort(Needed.begin(), Needed.end());
    for (const auto& [Prefix, Uri] : Needed) {
        FLiteral += " xmlns";
        if (!Prefix.empty()) {
            FLiteral += ':';
            FLiteral.append(Prefix);
        }
        FLiteral += "=\"";
        AppendCanonicalAttribute(FLiteral, Uri);
        FLiteral += '"';
        FLiteralNs.emplace_back(std::string(Prefix), std::string(Uri));
    }
    // Attributes are sorted by namespace URI, then local name, so unqualified ones come first.
    std::sort(Sorted.begin(), Sorted.end(), [](const TExpatAttribute* A, const TExpatAttribute* B) {
        if (A->Name.Namespace != B->Name.Namespace)
            return A->Name.Namespace < B->Name.Namespace;
        return A->Name.Local < B->Name.Local;
    });
    for (const TExpatAttribute* A : Sorted) {
        FLiteral += ' ';
        AppendQName(FLiteral, A->Name);
        FLiteral += "=\"";
        AppendCanonicalAttribute(FLiteral, A->Value);
        FLiteral += '"';
    }
    FLiteral += '>';
}

void TRdfXmlParser::EndElement(const TExpatName& Name)
{
    (void)Name;
    TFrame& F = FFrames[FDepth - 1];
    switch (F.Kind) {
    case TFrameKind::LiteralContent:
        FLiteral += "</";
        FLiteral += F.QName;
        FLiteral += '>';
        // Removes the declarations made by this element, so its siblings declare them again as
        // needed.
        FLiteralNs.resize(F.LiteralNsMark);
        break;
    case TFrameKind::LiteralProperty:
        FTerm.Kind = TRdfTermKind::Literal;
        // The literal is the canonical XML of the content without the property element itself,
        // typed as rdf:XMLLiteral.
        FTerm.Value = FLiteral;
        FTerm.Datatype = RdfXmlLiteral;
        FTerm.Language.clear();
        EmitReified(F, FTerm, {});
        FLiteral.clear();
        break;
    case TFrameKind::Property:
        if (!F.HasChildNode) {
            FTerm.Kind = TRdfTermKind::Literal;
            // An element with no content, such as <ex:p/>, gives an empty literal here.
            FTerm.Value = F.Text;
            // A datatype rules out a language tag.
            if (F.HasDatatype) {
                FTerm.Datatype = F.Datatype;
                FTerm.Language.clear();
            } else {
                FTerm.Datatype.clear();
                // Lang() still includes this element's own xml:lang, because the stacks are popped
                // only below.
                FTerm.Language = Lang();
            }
            EmitReified(F, FTerm, {});
        }
        break;
    case TFrameKind::Collection:
        // An empty collection makes rdf:nil the property's object itself.
        if (F.LastCell.Kind == TRdfTermKind::None) {
            FTerm.Kind = TRdfTermKind::Iri;
            FTerm.Value = RdfNil;
            FTerm.Datatype.clear();
            FTerm.Language.clear();
            EmitReified(F, FTerm, {});
        } else {
            FTerm.Kind = TRdfTermKind::Iri;
            FTerm.Value = RdfNil;
            FTerm.Datatype.clear();
            FTerm.Language.clear();
            Emit(F.LastCell, {}, RdfRest, FTerm, {});
        }
        break;
    default: break;
    }
    // Only what this frame pushed is popped, which keeps the base and language stacks in step with
    // the frames, including for failed elements.
    if (F.PushedBase)
        FBases.pop_back();
    if (F.PushedLang)
        FLangs.pop_back();
    --FDepth;
}

void TRdfXmlParser::CharacterData(std::string_view Text)
{
    if (FDepth == 0)
        return;
    TFrame& F = FFrames[FDepth - 1];
    switch (F.Kind) {
    case TFrameKind::LiteralProperty:
    case TFrameKind::LiteralContent: AppendCanonicalText(FLiteral, Text); break;
    case TFrameKind::Property:
        if (!F.HasChildNode) {
            // Expat may split one text into several calls, so the pieces are joined.
            F.Text.append(Text);
            break;
        }
        // Once a property holds a node element, non-space text in it is a fault.
        [[fallthrough]];
    case TFrameKind::Rdf:
    case TFrameKind::Node:
    case TFrameKind::EmptyProperty:
    case TFrameKind::Collection:
        // TextError reports the fault once per element, however many pieces of text follow.
        if (!F.TextError && !IsAllSpace(Text)) {
            F.TextError = true;
            Fault("text is not allowed here");
        }
        break;
    case TFrameKind::Skip: break;
    }
}

void TRdfXmlParser::StartNamespace(std::string_view Prefix, std::string_view Uri)
{
    // Only reported to an XML sink. Namespace resolution itself comes from Expat through each
    // name's Namespace field.
    if (FXmlSink)
        FXmlSink->Namespace(std::string(Prefix), std::string(Uri));
}

void TRdfXmlParser::Comment(std::string_view Text)
{
    if (FDepth == 0)
        return;
    const TFrameKind K = FFrames[FDepth - 1].Kind;
    // Comments are kept only inside XML literals and dropped everywhere else.
    if (K == TFrameKind::LiteralProperty || K == TFrameKind::LiteralContent) {
        FLiteral += "<!--";
        FLiteral.append(Text);
        FLiteral += "-->";
    }
}

void TRdfXmlParser::ProcessingInstruction(std::string_view Target, std::string_view Data)
{
    if (FDepth == 0)
        return;
    const TFrameKind K = FFrames[FDepth - 1].Kind;
    if (K == TFrameKind::LiteralProperty || K == TFrameKind::LiteralContent) {
        FLiteral += "<?";
        FLiteral.append(Target);
        // The space between target and data is written only when there is data.
        if (!Data.empty()) {
            FLiteral += ' ';
            FLiteral.append(Data);
        }
        FLiteral += "?>";
    }
}

} // namespace quill
