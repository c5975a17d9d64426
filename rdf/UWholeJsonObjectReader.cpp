#include "rdf/UWholeJsonObjectReader.h"

#include "logging/ULog.h"

namespace quill {

TWholeJsonObjectReader::TWholeJsonObjectReader(const std::string& FileName)
    : TWholeJsonObjectReader(FileName, TJsonText::LoadFile(FileName))
{
}

TWholeJsonObjectReader::TWholeJsonObjectReader(const std::string& FileName, TJsonText Text)
    : TJsonObjectReader(FileName)
{
    simdjson::dom::parser Parser;
    auto Result = Parser.parse_into_document(FDocument, QuoteJsonNumbers(Text.View()));
    if (!Result.error()) {
        FValue = Result.value_unsafe();
        return;
    }
    // The parsed document keeps copies of the strings, so the text can go before the retry.
    const std::string First = simdjson::error_message(Result.error());
    TLog::Logger().Debug("ParseFile Exception: " + First);
    const std::string Unwrapped = QuoteJsonNumbers(JsonTextFallback(Text.View()));
    Text.Clear();
    Result = Parser.parse_into_document(FDocument, Unwrapped);
    if (!Result.error()) {
        FValue = Result.value_unsafe();
        return;
    }
    TLog::Logger().Debug("ParseFile Exception: " + std::string(simdjson::error_message(Result.error())));
    // The reason for the text as the user wrote it, not for what the retry made of it.
    RaiseNotValid(First);
}

} // namespace quill
