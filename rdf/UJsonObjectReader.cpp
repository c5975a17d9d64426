#include "rdf/UJsonObjectReader.h"

#include <cstring>

#include "platform/UQuillError.h"
#include "rdf/UJsonFormatDetector.h"
#include "rdf/UMultipleLineJsonObjectReader.h"
#include "rdf/UOneLineJsonObjectReader.h"
#include "rdf/UWholeJsonObjectReader.h"

namespace quill {

static_assert(TJsonText::Padding >= simdjson::SIMDJSON_PADDING);

std::unique_ptr<TJsonObjectReader> TJsonObjectReader::CreateJsonObjectReader(const std::string& FileName)
{
    TJsonText Text = TJsonText::LoadFile(FileName);
    if (TJsonFormatDetector::IsOneObjectPerLineText(Text.View()))
        return std::make_unique<TOneLineJsonObjectReader>(FileName, std::move(Text));
    if (TJsonFormatDetector::IsMultipleLineObjectsText(Text.View()))
        return std::make_unique<TMultipleLineJsonObjectReader>(FileName, std::move(Text));
    return std::make_unique<TWholeJsonObjectReader>(FileName, std::move(Text));
}

std::string TJsonObjectReader::NotValidJsonMessage(const std::string& FileName)
{
    return "File \"" + FileName + "\" maybe not a valid JSON file.";
}

void TJsonObjectReader::RaiseNotValid(const std::string& Reason) const
{
    std::string Message = NotValidJsonMessage(FFileName);
    if (!Reason.empty())
        Message += " " + Reason;
    throw EQuillError(Message);
}

void TJsonObjectReader::ParseObjects(TJsonText& Text, const std::vector<TJsonSegment>& Segments)
{
    char* const Data = Text.Data();
    // One parser for all the objects: it keeps its buffers from one object to the next.
    {
        simdjson::dom::parser Parser;
        if (Segments.size() > 1) {
            for (const TJsonSegment& S : Segments) {
                // The text after the object (at least the padding) is readable, so nothing is copied.
                const std::string Quoted = QuoteJsonNumbers(std::string_view(Data + S.Begin, S.End - S.Begin));
                const auto Result = Parser.parse(Quoted);
                if (Result.error())
                    RaiseNotValid("Line " + std::to_string(S.Line) + ": " + simdjson::error_message(Result.error()));
            }
        }
    }
    // Turn the text into one array: blanks between the objects, one comma between two of them.
    std::size_t Previous = 0;
    for (std::size_t I = 0; I < Segments.size(); ++I) {
        const TJsonSegment& S = Segments[I];
        std::memset(Data + Previous, ' ', S.Begin - Previous);
        // Two objects are on different lines, so a line break lies between them.
        if (I > 0 && S.Begin > Previous)
            Data[Previous] = ',';
        Previous = S.End;
    }
    std::memset(Data + Previous, ' ', Text.Size() - Previous);
    std::string Quoted = QuoteJsonNumbers(Text.Framed('[', ']'));
    Text.Clear();
    simdjson::dom::parser Parser;
    const auto Result = Parser.parse_into_document(FDocument, Quoted);
    if (Result.error()) {
        std::string Reason = simdjson::error_message(Result.error());
        if (!Segments.empty())
            Reason = "Line " + std::to_string(Segments.front().Line) + ": " + Reason;
        RaiseNotValid(Reason);
    }
    FValue = Result.value_unsafe();
}

} // namespace quill
