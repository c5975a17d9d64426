#pragma once
// The registry of date format parser classes by qualified name,
// "U" + kind + "DateFormatParser.T" + kind + "DateFormatParser". The base parser
// ("UDateFormatParser.TDateFormatParser") and the Oracle parser are registered from the start;
// a database kind adds its own with RegisterDateFormatParserClass before its first use.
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
