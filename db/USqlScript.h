#pragma once
// Cuts an SQL script into statements the way Oracle's tools do, so that a script runs through
// a connection one statement at a time:
// - ";" ends a statement outside quotes and comments; the ";" is not part of the statement;
// - quotes: '...' with '' inside, "..." and Oracle's q'[...]' (also nq'...'), whose delimiter
//   is [] {} () <> or any other character closing itself; comments: -- to the line end, /* */;
// - a PL/SQL block (BEGIN, DECLARE, CREATE [OR REPLACE] [EDITIONABLE|NONEDITIONABLE]
//   PROCEDURE|FUNCTION|PACKAGE [BODY]|TRIGGER|TYPE) keeps its ";" and ends at a line holding
//   only "/" (or at the end of the script); such a line also ends an ordinary statement;
// - "BEGIN;" and "BEGIN TRANSACTION|DEFERRED|IMMEDIATE|EXCLUSIVE" start transactions, not blocks;
// - a line "SET <SQL*Plus variable> ..." (SET DEFINE OFF, which Oracle scripts begin with) is a
//   setting of that client, not a statement: it is left out.
// Blank space and comments before a statement are not part of it. Line numbers are 1-based and
// count CR LF, LF and lone CR as one line break.
//
// Substitution macros (&name) are found and reported, never replaced: only the SQL window
// substitutes them; a script run from the command line is executed as written. "&&name" is
// not a macro here.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

struct TSqlMacroRef {
    std::string Name;   // without the "&"
    std::size_t Offset; // byte offset of the "&" in the statement's Text
    bool operator==(const TSqlMacroRef&) const = default;
};

struct TSqlScriptStatement {
    std::string Text;
    int Line = 0;                     // line of the statement's first character in the script
    bool IsBlock = false;             // a PL/SQL block (ends at "/")
    std::vector<TSqlMacroRef> Macros; // outside quotes and comments, in text order
};

std::vector<TSqlScriptStatement> SplitSqlScript(std::string_view Script);

// The macros of one statement text (outside quotes and comments).
std::vector<TSqlMacroRef> FindSqlMacros(std::string_view Text);

} // namespace quill
