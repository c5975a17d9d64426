/*
 * Wraps expat as a streaming parser. Create builds an expat parser that reports names with their
 * namespace and prefix, and registers static callbacks with this object as user data. Parse feeds
 * the document to expat in int-sized slices, and each callback turns expat's C strings into views
 * and forwards them to the handler. A handler exception is caught inside the callback, stored in
 * FError, and the parser is stopped, so the exception never unwinds through expat; Parse rethrows
 * it once XML_Parse returns. While FError is set, later callbacks return at once.
 */
#include "platform/UExpat.h"

#include <limits>

#include <expat.h>

#include "platform/UQuillError.h"

namespace quill {

namespace {

// Expat joins namespace, local name and prefix with this character; it cannot occur in an XML
// document (it is not an XML character), so it never clashes with a name or a namespace IRI.
constexpr char Separator = '\x01';

// Splits expat's joined name at the separator. With no separator the name has no namespace; one
// separator gives namespace and local name; a second one adds the prefix. For example, "urn:x",
// separator, "item", separator, "p" gives Namespace "urn:x", Local "item" and Prefix "p". The
// views point into expat's buffer, so they last only as long as the callback.
TExpatName SplitName(const char* Name)
{
    TExpatName Result;
    std::string_view Text(Name);
    const std::size_t First = Text.find(Separator);
    if (First == std::string_view::npos) {
        Result.Local = Text;
        return Result;
    }
    Result.Namespace = Text.substr(0, First);
    const std::size_t Second = Text.find(Separator, First + 1);
    if (Second == std::string_view::npos) {
        Result.Local = Text.substr(First + 1);
    } else {
        Result.Local = Text.substr(First + 1, Second - First - 1);
        Result.Prefix = Text.substr(Second + 1);
    }
    return Result;
}

} // namespace

void TExpatParser::TFree::operator()(XML_ParserStruct* P) const
{
    XML_ParserFree(P);
}

TExpatParser::TExpatParser(TExpatHandler& Handler, std::string FileName)
    : FHandler(Handler), FFileName(std::move(FileName))
{
    Create();
}

TExpatParser::~TExpatParser() = default;

void TExpatParser::Create()
{
    // Resetting the unique_ptr frees any earlier parser with all its state, which is what Reset
    // relies on.
    FParser.reset(XML_ParserCreateNS(nullptr, Separator));
    if (!FParser)
        throw EQuillError("Out of memory creating the XML parser");
    XML_Parser P = FParser.get();
    // Triplet mode appends the prefix as a third part after a second separator; without it
    // SplitName would never see a prefix.
    XML_SetReturnNSTriplet(P, XML_TRUE);
    // Every static callback casts its user data back to this object. The object must therefore
    // stay at one address while a parse runs, and the deleted copy operations also prevent moving
    // it.
    XML_SetUserData(P, this);
    XML_SetElementHandler(P, &OnStart, &OnEnd);
    XML_SetCharacterDataHandler(P, &OnText);
    XML_SetStartNamespaceDeclHandler(P, &OnNamespace);
    XML_SetCommentHandler(P, &OnComment);
    XML_SetProcessingInstructionHandler(P, &OnProcessingInstruction);
    // External entities and external DTD subsets are never fetched.
    XML_SetParamEntityParsing(P, XML_PARAM_ENTITY_PARSING_NEVER);
    // A fresh parser starts with no pending handler exception.
    FError = nullptr;
}

void TExpatParser::Reset()
{
    // A reset parser loses its handlers and options; a fresh one is simpler and as cheap.
    Create();
}

void TExpatParser::Parse(const char* Data, std::size_t Size, bool Final)
{
    XML_Parser P = FParser.get();
    // Expat takes an int length: feed big pieces in slices.
    constexpr std::size_t MaxSlice = static_cast<std::size_t>(std::numeric_limits<int>::max() / 2);
    // The do-while makes an empty final call reach expat once, which is how the end of the
    // document is signalled.
    do {
        const std::size_t Slice = Size > MaxSlice ? MaxSlice : Size;
        const bool Last = Final && Slice == Size;
        const XML_Status Status = XML_Parse(P, Data, static_cast<int>(Slice), Last ? XML_TRUE : XML_FALSE);
        // The handler's exception is checked before expat's status. A parser stopped by Fail
        // reports an error status, and the handler's own exception must win over expat's abort
        // message.
        if (FError) {
            std::exception_ptr Error = FError;
            FError = nullptr;
            std::rethrow_exception(Error);
        }
        if (Status == XML_STATUS_ERROR)
            throw EQuillError(Position() + ": " + XML_ErrorString(XML_GetErrorCode(P)));
        Data += Slice;
        Size -= Slice;
    } while (Size > 0);
}

int64_t TExpatParser::Line() const
{
    return static_cast<int64_t>(XML_GetCurrentLineNumber(FParser.get()));
}

int64_t TExpatParser::Column() const
{
    // Expat counts columns from 0; adding 1 makes them 1-based like the line.
    return static_cast<int64_t>(XML_GetCurrentColumnNumber(FParser.get())) + 1;
}

int64_t TExpatParser::ByteIndex() const
{
    return static_cast<int64_t>(XML_GetCurrentByteIndex(FParser.get()));
}

std::string TExpatParser::Position() const
{
    // With an empty FileName the result is just the line and column, such as "12:5".
    std::string Text = FFileName;
    if (!Text.empty())
        Text += ':';
    Text += std::to_string(Line());
    Text += ':';
    Text += std::to_string(Column());
    return Text;
}

// Only the first exception is kept. XML_StopParser with XML_FALSE ends the parse for good rather
// than suspending it, so XML_Parse returns after the current callback.
void TExpatParser::Fail(std::exception_ptr Error)
{
    if (!FError)
        FError = Error;
    XML_StopParser(FParser.get(), XML_FALSE);
}

// Expat passes attributes as a null-terminated array of name/value pairs. Counting the pairs first
// lets the view buffer grow only when a tag has more attributes than any earlier one; otherwise
// the buffer is reused.
void TExpatParser::OnStart(void* Data, const char* Name, const char** Attributes)
{
    auto* Self = static_cast<TExpatParser*>(Data);
    if (Self->FError)
        return;
    try {
        std::size_t Count = 0;
        while (Attributes[2 * Count])
            ++Count;
        if (Count > Self->FAttributeCapacity) {
            Self->FAttributes = std::make_unique<TExpatAttribute[]>(Count);
            Self->FAttributeCapacity = Count;
        }
        for (std::size_t I = 0; I < Count; ++I) {
            Self->FAttributes[I].Name = SplitName(Attributes[2 * I]);
            Self->FAttributes[I].Value = Attributes[2 * I + 1];
        }
        // The handler is given Count entries even when the buffer holds more; stale entries past
        // Count are never exposed.
        Self->FHandler.StartElement(SplitName(Name), Self->FAttributes.get(), Count);
    } catch (...) {
        // catch (...) keeps every exception type, not only EQuillError, from crossing expat's C
        // frames.
        Self->Fail(std::current_exception());
    }
}

void TExpatParser::OnEnd(void* Data, const char* Name)
{
    auto* Self = static_cast<TExpatParser*>(Data);
    if (Self->FError)
        return;
    try {
        Self->FHandler.EndElement(SplitName(Name));
    } catch (...) {
        Self->Fail(std::current_exception());
    }
}

// Character data is not null-terminated, so the length expat passes bounds the view; one run of
// text may arrive in several calls.
void TExpatParser::OnText(void* Data, const char* Text, int Length)
{
    auto* Self = static_cast<TExpatParser*>(Data);
    if (Self->FError)
        return;
    try {
        Self->FHandler.CharacterData(std::string_view(Text, static_cast<std::size_t>(Length)));
    } catch (...) {
        Self->Fail(std::current_exception());
    }
}

void TExpatParser::OnNamespace(void* Data, const char* Prefix, const char* Uri)
{
    auto* Self = static_cast<TExpatParser*>(Data);
    if (Self->FError)
        return;
    try {
        // Expat passes a null prefix for the default namespace; both null arguments become empty
        // views, so the handler never sees a null.
        Self->FHandler.StartNamespace(Prefix ? Prefix : "", Uri ? Uri : "");
    } catch (...) {
        Self->Fail(std::current_exception());
    }
}

void TExpatParser::OnComment(void* Data, const char* Text)
{
    auto* Self = static_cast<TExpatParser*>(Data);
    if (Self->FError)
        return;
    try {
        Self->FHandler.Comment(Text);
    } catch (...) {
        Self->Fail(std::current_exception());
    }
}

void TExpatParser::OnProcessingInstruction(void* Data, const char* Target, const char* Text)
{
    auto* Self = static_cast<TExpatParser*>(Data);
    if (Self->FError)
        return;
    try {
        // A processing instruction without data gets an empty view instead of null.
        Self->FHandler.ProcessingInstruction(Target, Text ? Text : "");
    } catch (...) {
        Self->Fail(std::current_exception());
    }
}

} // namespace quill
