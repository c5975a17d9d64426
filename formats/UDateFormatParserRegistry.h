#pragma once
// The registry of date format parser classes by qualified name,
// "U" + kind + "DateFormatParser.T" + kind + "DateFormatParser". The base parser
// ("UDateFormatParser.TDateFormatParser") is there from the start; the parsers of the database
// kinds are added by the table of kinds of the database layer when it is first used
// (DBKinds in db/UDBKinds.h), since this layer knows no kind.
#include <functional>
#include <memory>
#include <string>

#include "formats/UDateFormatParser.h"

namespace quill {

using TDateFormatParserCreator = std::function<std::unique_ptr<TDateFormatParser>()>;
// Registers (or replaces) the creator of a class; names are compared without regard to case.
void RegisterDateFormatParserClass(const std::string& QualifiedName, TDateFormatParserCreator Creator);
// "Oracle" -> "UOracleDateFormatParser.TOracleDateFormatParser" (the kind as given).
std::string DateFormatParserClassName(const std::string& DBKind);
// A new parser of the qualified class name, owned by the caller. An unknown name is logged at
// error level and raises EQuillError "Can not find class type: " + the name.
std::unique_ptr<TDateFormatParser> CreateDateFormatParser(const std::string& QualifiedName);

} // namespace quill
