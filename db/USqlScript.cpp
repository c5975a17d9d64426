/*
 * Splits an SQL script into statements and finds "&name" macros, with one character scanner over a
 * view of the text. Split repeats one step. It skips blank space and comments, drops a lone "/"
 * line or a client SET line, asks IsBlockStart whether a PL/SQL block starts, and lets
 * ScanStatement run to the ending ";" or "/" line while it collects macros. Pos and Line move only
 * through Advance, which keeps line counts right; lookahead helpers scan a separate TScanner and
 * leave both untouched. FindSqlMacros uses the same quote and comment skipping without any
 * splitting.
 */
#include "db/USqlScript.h"

#include "platform/UStrings.h"

namespace quill {

namespace {

// Letters are ASCII only, so "&1" is no macro and a SET variable must begin with a letter or "_".
bool IsIdentStart(char C)
{
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_';
}

bool IsIdentChar(char C)
{
    return IsIdentStart(C) || (C >= '0' && C <= '9') || C == '$' || C == '#';
}

bool IsBlank(char C)
{
    return C == ' ' || C == '\t' || C == '\f' || C == '\v';
}

bool IsSpace(char C)
{
    return IsBlank(C) || C == '\n' || C == '\r';
}

// Example: q'[it's]' closes at "]'", q'!a!' at "!'".
char QClose(char Open)
{
    switch (Open) {
    case '[': return ']';
    case '{': return '}';
    case '(': return ')';
    case '<': return '>';
    default: return Open;
    }
}

class TScanner {
public:
    explicit TScanner(std::string_view Text) : S(Text) {}

    std::vector<TSqlScriptStatement> Split()
    {
        std::vector<TSqlScriptStatement> Result;
        while (true) {
            SkipSpaceAndComments();
            if (Pos >= S.size())
                break;
            std::size_t LineEnd = 0;
            // A "/" line with no statement before it, as after "select 1 from dual;", is dropped
            // rather than becoming a statement.
            if (AtLineStart() && IsSlashLine(Pos, LineEnd)) {
                SkipTo(LineEnd);
                continue;
            }
            // A client setting ends at its line break, so a ";" on that line is dropped with it.
            if (IsClientSetting(Pos)) {
                while (Pos < S.size() && S[Pos] != '\n' && S[Pos] != '\r')
                    Advance();
                continue;
            }
            TSqlScriptStatement Statement;
            Statement.Line = Line;
            Statement.IsBlock = IsBlockStart(Pos);
            const std::size_t Start = Pos;
            const std::size_t End = ScanStatement(Start, Statement.IsBlock, &Statement.Macros);
            // Only the end is trimmed, so macro offsets, counted from Start, still fit Text; a
            // lone ";" gives an empty text and no statement.
            Statement.Text = std::string(TrimRightView(S.substr(Start, End - Start)));
            if (!Statement.Text.empty())
                Result.push_back(std::move(Statement));
        }
        return Result;
    }

    std::vector<TSqlMacroRef> Macros()
    {
        std::vector<TSqlMacroRef> Result;
        // Base 0 makes offsets count from the start of Text; ";" and "/" lines are ordinary
        // characters here.
        while (Pos < S.size()) {
            if (SkipQuotedOrComment())
                continue;
            if (S[Pos] == '&')
                ReadMacro(0, &Result);
            else
                Advance();
        }
        return Result;
    }

private:
    static std::string_view TrimRightView(std::string_view T)
    {
        while (!T.empty() && IsSpace(T.back()))
            T.remove_suffix(1);
        return T;
    }

    char At(std::size_t i) const { return i < S.size() ? S[i] : '\0'; }

    void Advance()
    {
        const char C = S[Pos++];
        // CR LF counts once, at the LF: "a\r\nb" moves Line from 1 to 2 once; a lone CR counts by
        // itself.
        if (C == '\n' || (C == '\r' && At(Pos) != '\n'))
            ++Line;
    }

    void SkipTo(std::size_t NewPos)
    {
        while (Pos < NewPos && Pos < S.size())
            Advance();
    }

    bool AtLineStart() const
    {
        if (Pos == 0)
            return true;
        const char Prev = S[Pos - 1];
        return Prev == '\n' || (Prev == '\r' && At(Pos) != '\n');
    }

    // The line from P holds only blanks and one "/"; LineEnd is set past its line break.
    bool IsSlashLine(std::size_t P, std::size_t& LineEnd) const
    {
        while (P < S.size() && IsBlank(S[P]))
            ++P;
        if (At(P) != '/')
            return false;
        ++P;
        while (P < S.size() && IsBlank(S[P]))
            ++P;
        if (P < S.size() && S[P] != '\n' && S[P] != '\r')
            return false;
        if (At(P) == '\r')
            ++P;
        if (At(P) == '\n')
            ++P;
        // LineEnd lies past the break, CR LF taken as one; a "/" on the last line without a break
        // ends at the text end.
        LineEnd = P;
        return true;
    }

    // Skips a comment or quoted text starting at Pos; false when there is none.
    bool SkipQuotedOrComment()
    {
        const char C = S[Pos];
        if (C == '-' && At(Pos + 1) == '-') {
            // The line break is left for the caller, so it is counted there and, in Split, skipped
            // as blank space.
            while (Pos < S.size() && S[Pos] != '\n' && S[Pos] != '\r')
                Advance();
            return true;
        }
        if (C == '/' && At(Pos + 1) == '*') {
            Advance();
            Advance();
            while (Pos < S.size() && !(S[Pos] == '*' && At(Pos + 1) == '/'))
                Advance();
            SkipTo(Pos + 2);
            return true;
        }
        if (C == '\'' || C == '"') {
            Advance();
            // Double-quoted names are skipped the same way; an unclosed quote runs to the end of
            // the text.
            while (Pos < S.size()) {
                if (S[Pos] == C) {
                    if (At(Pos + 1) == C) { // a doubled quote stands for one
                        SkipTo(Pos + 2);
                        continue;
                    }
                    Advance();
                    break;
                }
                Advance();
            }
            return true;
        }
        // The delimiter is the character after q', which Pos + 2 < S.size() makes sure exists. For
        // nq'{a}' the n is passed as an ordinary character, then StartsQQuote accepts the q after
        // it.
        if ((C == 'q' || C == 'Q') && At(Pos + 1) == '\'' && Pos + 2 < S.size() && StartsQQuote()) {
            const char Close = QClose(S[Pos + 2]);
            SkipTo(Pos + 3);
            while (Pos < S.size() && !(S[Pos] == Close && At(Pos + 1) == '\''))
                Advance();
            SkipTo(Pos + 2);
            return true;
        }
        return false;
    }

    // The q at Pos starts a word, or follows an n that starts one (nq'...').
    bool StartsQQuote() const
    {
        if (Pos == 0 || !IsIdentChar(S[Pos - 1]))
            return true;
        if (S[Pos - 1] != 'n' && S[Pos - 1] != 'N')
            return false;
        return Pos == 1 || !IsIdentChar(S[Pos - 2]);
    }

    void SkipSpaceAndComments()
    {
        while (Pos < S.size()) {
            if (IsSpace(S[Pos])) {
                Advance();
                continue;
            }
            if ((S[Pos] == '-' && At(Pos + 1) == '-') || (S[Pos] == '/' && At(Pos + 1) == '*')) {
                SkipQuotedOrComment();
                continue;
            }
            break;
        }
    }

    // The next word from P (upper case), skipping blank space and comments; P moves past it.
    std::string NextWord(std::size_t& P) const
    {
        // A copy scanner does the skipping so this scanner's Pos and Line stay. When no identifier
        // follows, as before "(", Word is empty and P stops before that character.
        TScanner Probe(S);
        Probe.Pos = P;
        Probe.SkipSpaceAndComments();
        std::size_t Q = Probe.Pos;
        while (Q < S.size() && IsIdentChar(S[Q]))
            ++Q;
        std::string Word = UpperCase(S.substr(Probe.Pos, Q - Probe.Pos));
        P = Q;
        return Word;
    }

    char NextChar(std::size_t P) const
    {
        TScanner Probe(S);
        Probe.Pos = P;
        Probe.SkipSpaceAndComments();
        return Probe.At(Probe.Pos);
    }

    bool IsBlockStart(std::size_t P) const
    {
        std::string Word = NextWord(P);
        if (Word == "DECLARE")
            return true;
        if (Word == "BEGIN") {
            // "BEGIN;" and a BEGIN ending the text start no block.
            if (NextChar(P) == ';' || NextChar(P) == '\0')
                return false;
            const std::string Next = NextWord(P);
            return Next != "TRANSACTION" && Next != "DEFERRED" && Next != "IMMEDIATE" && Next != "EXCLUSIVE";
        }
        if (Word != "CREATE")
            return false;
        Word = NextWord(P);
        // Example: "CREATE OR REPLACE EDITIONABLE PACKAGE BODY p" passes OR, REPLACE and
        // EDITIONABLE and stops at PACKAGE; BODY is never read. "CREATE OR p" is no block.
        if (Word == "OR") {
            if (NextWord(P) != "REPLACE")
                return false;
            Word = NextWord(P);
        }
        if (Word == "EDITIONABLE" || Word == "NONEDITIONABLE")
            Word = NextWord(P);
        return Word == "PROCEDURE" || Word == "FUNCTION" || Word == "PACKAGE" || Word == "TRIGGER" || Word == "TYPE";
    }

    // "SET <client variable> ..." (SET DEFINE OFF, SET ECHO ON, ...): a setting of the SQL*Plus
    // client, which ends at its line and is no statement for the database. The SQL statements
    // that begin with SET (SET TRANSACTION, SET ROLE, SET CONSTRAINTS) name no such variable.
    bool IsClientSetting(std::size_t P) const
    {
        static const char* const Variables[] = {
            "APPINFO", "ARRAYSIZE", "AUTOCOMMIT",    "AUTOPRINT",    "AUTOTRACE", "BLOCKTERMINATOR",
            "CMDSEP",  "COLSEP",    "CONCAT",        "COPYCOMMIT",   "DEF",       "DEFINE",
            "ECHO",    "EMBEDDED",  "ESCAPE",        "FEED",         "FEEDBACK",  "HEA",
            "HEADING", "HEADSEP",   "LINES",         "LINESIZE",     "LONG",      "LONGCHUNKSIZE",
            "MARKUP",  "NEWPAGE",   "NUMFORMAT",     "NUMWIDTH",     "PAGES",     "PAGESIZE",
            "PAUSE",   "SCAN",      "SERVEROUT",     "SERVEROUTPUT", "SHOWMODE",  "SQLBLANKLINES",
            "SQLBL",   "SQLPROMPT", "SQLTERMINATOR", "TAB",          "TERM",      "TERMOUT",
            "TIMI",    "TIMING",    "TRIMOUT",       "TRIMS",        "TRIMSPOOL", "UNDERLINE",
            "VER",     "VERIFY",    "WRAP"};
        std::size_t Q = P;
        if (NextWord(Q) != "SET")
            return false;
        // The variable must follow on the same line.
        while (Q < S.size() && IsBlank(S[Q]))
            ++Q;
        if (Q >= S.size() || !IsIdentStart(S[Q]))
            return false;
        const std::string Variable = NextWord(Q);
        // Words are compared whole in upper case: "set echo on" is a setting, while "SET ROLE ..."
        // names no listed variable and stays a statement.
        for (const char* V : Variables)
            if (Variable == V)
                return true;
        return false;
    }

    // Reads "&name" at Pos (or skips "&&name"); Base is the offset origin of the statement.
    void ReadMacro(std::size_t Base, std::vector<TSqlMacroRef>* Macros)
    {
        const std::size_t Amp = Pos;
        Advance();
        // "&&name" is passed over whole and not recorded; a "&" not followed by a letter or "_" is
        // passed alone.
        if (At(Pos) == '&') {
            Advance();
            while (Pos < S.size() && IsIdentChar(S[Pos]))
                Advance();
            return;
        }
        if (!IsIdentStart(At(Pos)))
            return;
        const std::size_t NameStart = Pos;
        while (Pos < S.size() && IsIdentChar(S[Pos]))
            Advance();
        if (Macros != nullptr)
            Macros->push_back({std::string(S.substr(NameStart, Pos - NameStart)), Amp - Base});
    }

    // Scans one statement from Start; returns the end of its text (without the terminator).
    std::size_t ScanStatement(std::size_t Start, bool Block, std::vector<TSqlMacroRef>* Macros)
    {
        while (Pos < S.size()) {
            std::size_t LineEnd = 0;
            // Pos > Start keeps the first character from ending the statement. A slash line ends
            // blocks and ordinary statements alike; End is the start of that line, and the break
            // before it is trimmed by the caller.
            if (Pos > Start && AtLineStart() && IsSlashLine(Pos, LineEnd)) {
                const std::size_t End = Pos;
                SkipTo(LineEnd);
                return End;
            }
            if (SkipQuotedOrComment())
                continue;
            const char C = S[Pos];
            // In a block ";" ends nothing, so inner statements and END; stay in one text.
            if (C == ';' && !Block) {
                const std::size_t End = Pos;
                Advance();
                return End;
            }
            if (C == '&') {
                ReadMacro(Start, Macros);
                continue;
            }
            Advance();
        }
        return S.size();
    }

    std::string_view S;
    std::size_t Pos = 0;
    int Line = 1;
};

} // namespace

std::vector<TSqlScriptStatement> SplitSqlScript(std::string_view Script)
{
    return TScanner(Script).Split();
}

std::vector<TSqlMacroRef> FindSqlMacros(std::string_view Text)
{
    return TScanner(Text).Macros();
}

} // namespace quill
