/*
 * Reads, edits and writes INI files while keeping their layout. The constructor detects the
 * encoding from a byte-order mark, converts the text to UTF-8, and parses it into a prelude of
 * lines before the first header plus sections that keep each line's text. Reads find sections and
 * keys through SameText after trimming and decode the stored value. Writes check names and values,
 * then edit or insert lines and rebuild their text. All changes stay in memory until UpdateFile
 * composes the lines, re-encodes them in the encoding they were read in, and replaces the file
 * through ReplaceFileContents.
 */
#include "platform/UIniFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/UFileReplace.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace fs = std::filesystem;

namespace quill {

namespace {

enum class TIniEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE };

// Accepts only shortest-form UTF-8 within the Unicode range. Lead bytes C0, C1 and above F4 fail
// outright, as do truncated sequences and bad continuation bytes. Decoded values are then checked
// for overlong three- and four-byte forms, values above 10FFFF and surrogates; for example, E0 80
// 80 decodes to 0 and is refused as overlong.
bool IsValidUtf8(const std::string& S)
{
    std::size_t i = 0;
    while (i < S.size()) {
        unsigned char C = static_cast<unsigned char>(S[i]);
        std::size_t Len;
        char32_t Cp;
        if (C < 0x80) {
            ++i;
            continue;
        } else if (C >= 0xC2 && C <= 0xDF) {
            Len = 2;
            Cp = C & 0x1F;
        } else if (C >= 0xE0 && C <= 0xEF) {
            Len = 3;
            Cp = C & 0x0F;
        } else if (C >= 0xF0 && C <= 0xF4) {
            Len = 4;
            Cp = C & 0x07;
        } else {
            return false;
        }
        if (i + Len > S.size())
            return false;
        for (std::size_t k = 1; k < Len; ++k) {
            unsigned char Next = static_cast<unsigned char>(S[i + k]);
            if ((Next & 0xC0) != 0x80)
                return false;
            Cp = (Cp << 6) | (Next & 0x3F);
        }
        if ((Len == 3 && Cp < 0x800) || (Len == 4 && (Cp < 0x10000 || Cp > 0x10FFFF)) || (Cp >= 0xD800 && Cp <= 0xDFFF))
            return false;
        i += Len;
    }
    return true;
}

// Files written by the Windows program are in its ANSI code page; a line that is not UTF-8 is
// taken as Windows-1252.
std::string Windows1252ToUtf8(const std::string& S)
{
    // Bytes 0x80 to 0x9F are looked up in this table at index C - 0x80; bytes from 0xA0 up become
    // the code point of the same value.
    static const char16_t High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::string Out;
    Out.reserve(S.size() + S.size() / 2);
    for (char Ch : S) {
        unsigned char C = static_cast<unsigned char>(Ch);
        if (C < 0x80)
            Out += Ch;
        else if (C < 0xA0)
            AppendUtf8(Out, High[C - 0x80]);
        else
            AppendUtf8(Out, C);
    }
    return Out;
}

// Decoding starts after the byte-order mark, and the i + 1 bound drops a trailing odd byte. A high
// surrogate followed by a low one combines into one code point: D83D DE00 gives 0x10000 + (0x3D <<
// 10) + 0x200 = 0x1F600. An unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::string& Bytes, std::size_t Start, bool BigEndian)
{
    std::string Out;
    Out.reserve(Bytes.size() / 2);
    auto Unit = [&](std::size_t i) -> char16_t {
        unsigned char A = static_cast<unsigned char>(Bytes[i]);
        unsigned char B = static_cast<unsigned char>(Bytes[i + 1]);
        return static_cast<char16_t>(BigEndian ? (A << 8) | B : (B << 8) | A);
    };
    for (std::size_t i = Start; i + 1 < Bytes.size(); i += 2) {
        char32_t Cp = Unit(i);
        if (Cp >= 0xD800 && Cp <= 0xDBFF && i + 3 < Bytes.size()) {
            char32_t Low = Unit(i + 2);
            if (Low >= 0xDC00 && Low <= 0xDFFF) {
                Cp = 0x10000 + ((Cp - 0xD800) << 10) + (Low - 0xDC00);
                i += 2;
            }
        }
        if (Cp >= 0xD800 && Cp <= 0xDFFF)
            Cp = 0xFFFD;
        AppendUtf8(Out, Cp);
    }
    return Out;
}

// Writes a byte-order mark first. Each code point then becomes one unit or, from 0x10000 up, a
// surrogate pair: 0x1F600 gives 0xD83D, then 0xDE00.
std::string Utf8ToUtf16(const std::string& S, bool BigEndian)
{
    std::string Out;
    Out.reserve(S.size() * 2 + 2);
    auto Put = [&](char16_t U) {
        char Hi = static_cast<char>(U >> 8);
        char Lo = static_cast<char>(U & 0xFF);
        Out += BigEndian ? Hi : Lo;
        Out += BigEndian ? Lo : Hi;
    };
    Put(0xFEFF);
    // The text was decoded or validated on its way in; it is well-formed UTF-8 here.
    std::size_t i = 0;
    while (i < S.size()) {
        unsigned char C = static_cast<unsigned char>(S[i]);
        char32_t Cp;
        std::size_t Len = C < 0x80 ? 1 : C < 0xE0 ? 2 : C < 0xF0 ? 3 : 4;
        Cp = Len == 1 ? C : Len == 2 ? (C & 0x1F) : Len == 3 ? (C & 0x0F) : (C & 0x07);
        // The i + k bound keeps a sequence cut off at the end of the string from reading past it.
        for (std::size_t k = 1; k < Len && i + k < S.size(); ++k)
            Cp = (Cp << 6) | (static_cast<unsigned char>(S[i + k]) & 0x3F);
        i += Len;
        if (Cp >= 0x10000) {
            Cp -= 0x10000;
            Put(static_cast<char16_t>(0xD800 + (Cp >> 10)));
            Put(static_cast<char16_t>(0xDC00 + (Cp & 0x3FF)));
        } else {
            Put(static_cast<char16_t>(Cp));
        }
    }
    return Out;
}

bool HasLineBreak(const std::string& S)
{
    return S.find_first_of("\r\n") != std::string::npos;
}

// Reading trims a value and takes off one pair of enclosing quotes, as the Windows profile
// functions do.
std::string DecodeValue(const std::string& Raw)
{
    // Only one matching pair is removed: a value stored as ""x"" reads as "x", while "x' keeps
    // both quote marks.
    std::string Value = Trim(Raw);
    if (Value.size() >= 2 && (Value.front() == '"' || Value.front() == '\'') && Value.back() == Value.front())
        return Value.substr(1, Value.size() - 2);
    return Value;
}

// A value that reading would change (surrounding blanks, an enclosing quote pair) is written in
// double quotes, so every value reads back as it was written.
std::string EncodeValue(const std::string& Value)
{
    // Example: the value " a" is stored as "" a"", and reading strips the quotes again to give "
    // a". A value already in quotes, such as "x", is stored as ""x"".
    if (Value.empty())
        return Value;
    bool Blank = static_cast<unsigned char>(Value.front()) <= 32 || static_cast<unsigned char>(Value.back()) <= 32;
    bool Quoted = Value.size() >= 2 && (Value.front() == '"' || Value.front() == '\'') && Value.back() == Value.front();
    return (Blank || Quoted) ? "\"" + Value + "\"" : Value;
}

std::string ErrnoText(int Error)
{
    return std::strerror(Error);
}

// One line of a section. IsEntry is true only for a key=value line whose key is not empty;
// comments, blank lines and other text are just written back.
struct TLine {
    bool IsEntry = false;
    std::string Key;   // trimmed
    std::string Value; // as stored after "=", before trimming and unquoting
    std::string Text;  // the line as it is written back
};

struct TSection {
    std::string Name;
    std::vector<TLine> Lines;

    // Returns the first matching entry, so a repeated key always reads as its first occurrence.
    const TLine* Find(const std::string& Ident) const
    {
        for (const TLine& L : Lines)
            if (L.IsEntry && SameText(L.Key, Ident))
                return &L;
        return nullptr;
    }
};

} // namespace

struct TIniFile::TImpl {
    std::string FileName;
    TIniEncoding Encoding = TIniEncoding::Utf8;
    std::vector<std::string> Prelude; // lines before the first section, kept as they are
    std::vector<TSection> Sections;

    // The wanted name is trimmed, matching the stored names, which are trimmed when parsed or
    // created.
    TSection* FindSection(const std::string& Name)
    {
        std::string Key = Trim(Name);
        for (TSection& S : Sections)
            if (SameText(S.Name, Key))
                return &S;
        return nullptr;
    }
    // The const overload reuses the non-const search and hands back a const pointer.
    const TSection* FindSection(const std::string& Name) const { return const_cast<TImpl*>(this)->FindSection(Name); }

    TSection& AddSection(const std::string& Name)
    {
        // A blank line before a new section, as other INI writers do.
        if (!Sections.empty()) {
            std::vector<TLine>& Prev = Sections.back().Lines;
            // The blank line is added only when the previous section or the prelude ends in a
            // non-blank line, so blank lines do not pile up; an empty section gets none.
            if (!Prev.empty() && !Trim(Prev.back().Text).empty())
                Prev.push_back(TLine{});
        } else if (!Prelude.empty() && !Trim(Prelude.back()).empty()) {
            Prelude.push_back(std::string());
        }
        // Appending can reallocate Sections, so pointers from earlier lookups must not be used
        // after this.
        Sections.push_back(TSection{Name, {}});
        return Sections.back();
    }

    void Parse(const std::string& Text);
    std::string Compose() const;
};

// Each line is checked on its own: a line that is not valid UTF-8 is converted from Windows-1252,
// so one file may mix both.
void TIniFile::TImpl::Parse(const std::string& Text)
{
    TSection* Current = nullptr;
    std::size_t Pos = 0;
    std::string_view Read;
    while (NextLine(Text, Pos, Read)) {
        std::string Line(Read);
        if (!IsValidUtf8(Line))
            Line = Windows1252ToUtf8(Line);

        std::string Trimmed = Trim(Line);
        // A header is any trimmed line starting with '[' that contains ']'. Text after the last
        // ']' is dropped, so "[Main] ; note" becomes section "Main".
        std::size_t Close = Trimmed.rfind(']');
        if (!Trimmed.empty() && Trimmed[0] == '[' && Close != std::string::npos) {
            std::string Name = Trim(Trimmed.substr(1, Close - 1));
            // A section that appears twice is one section: the later lines join the first.
            Current = FindSection(Name);
            if (Current == nullptr) {
                Sections.push_back(TSection{Name, {}});
                Current = &Sections.back();
            }
            continue;
        }
        TLine Entry;
        Entry.Text = Line;
        std::size_t Eq = Line.find('=');
        // Lines starting with ';' or '#' are comments even when they hold '='. A line whose key
        // trims to empty, such as "=x", is kept as text but is not an entry.
        bool Comment = !Trimmed.empty() && (Trimmed[0] == ';' || Trimmed[0] == '#');
        if (!Comment && Eq != std::string::npos) {
            Entry.Key = Trim(Line.substr(0, Eq));
            Entry.Value = Line.substr(Eq + 1);
            Entry.IsEntry = !Entry.Key.empty();
        }
        // Lines before the first header are kept as text only, so keys there are never found.
        if (Current == nullptr)
            Prelude.push_back(Line);
        else
            Current->Lines.push_back(std::move(Entry));
    }
}

// Ends every line with "\n", the last one included. Headers are rewritten as "[Name]" from the
// stored name, so text after the ']' is not kept.
std::string TIniFile::TImpl::Compose() const
{
    std::string Out;
    for (const std::string& Line : Prelude)
        Out += Line + "\n";
    for (const TSection& S : Sections) {
        Out += "[" + S.Name + "]\n";
        for (const TLine& L : S.Lines)
            Out += L.Text + "\n";
    }
    return Out;
}

// A missing file gives an empty UTF-8 object, which UpdateFile will create. An existing path that
// cannot be opened, or that is a folder, raises EInOutError.
TIniFile::TIniFile(std::string FileName) : FImpl(std::make_unique<TImpl>())
{
    FImpl->FileName = std::move(FileName);
    std::error_code Ec;
    if (!fs::exists(FImpl->FileName, Ec))
        return;
    std::ifstream In(FImpl->FileName, std::ios::binary);
    if (!In || fs::is_directory(FImpl->FileName, Ec))
        throw EInOutError("Cannot open file \"" + FImpl->FileName + "\". " + ErrnoText(errno ? errno : EISDIR));
    std::ostringstream Buffer;
    Buffer << In.rdbuf();
    std::string Bytes = Buffer.str();
    // FF FE marks UTF-16 little-endian, FE FF big-endian, and EF BB BF UTF-8 with a mark. The
    // detected form is kept so that UpdateFile writes the file back the same way; without a mark
    // the text goes to Parse as it is.
    if (Bytes.size() >= 2 && static_cast<unsigned char>(Bytes[0]) == 0xFF &&
        static_cast<unsigned char>(Bytes[1]) == 0xFE) {
        FImpl->Encoding = TIniEncoding::Utf16LE;
        Bytes = Utf16ToUtf8(Bytes, 2, false);
    } else if (Bytes.size() >= 2 && static_cast<unsigned char>(Bytes[0]) == 0xFE &&
               static_cast<unsigned char>(Bytes[1]) == 0xFF) {
        FImpl->Encoding = TIniEncoding::Utf16BE;
        Bytes = Utf16ToUtf8(Bytes, 2, true);
    } else if (Bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
        FImpl->Encoding = TIniEncoding::Utf8Bom;
        Bytes.erase(0, 3);
    }
    FImpl->Parse(Bytes);
}

TIniFile::~TIniFile() = default;

const std::string& TIniFile::FileName() const
{
    return FImpl->FileName;
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident, const std::string& Default) const
{
    const TSection* S = FImpl->FindSection(Section);
    // An absent section or key returns Default unchanged, while a present key with an empty value
    // returns an empty string.
    const TLine* L = S ? S->Find(Trim(Ident)) : nullptr;
    return L ? DecodeValue(L->Value) : Default;
}

int64_t TIniFile::ReadInteger(const std::string& Section, const std::string& Ident, int64_t Default) const
{
    // Reuses ReadString, so trimming and quote removal apply to numbers too.
    return StrToIntDef(ReadString(Section, Ident, std::string()), Default);
}

bool TIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) const
{
    std::string Value = ReadString(Section, Ident, std::string());
    if (SameText(Value, "true"))
        return true;
    if (SameText(Value, "false"))
        return false;
    // Any integer other than 0 is true, so "-1" (the Windows program's true) reads as true.
    long long AsZero = StrToIntDef(Value, 0);
    // "abc" gives 0 and 1, so Default is returned; "-1" gives -1 both times and reads as true.
    long long AsOne = StrToIntDef(Value, 1);
    if (AsZero != AsOne) // not an integer: each default came back
        return Default;
    return AsZero != 0;
}

void TIniFile::CreateSection(const std::string& Section)
{
    std::string Name = Trim(Section);
    if (HasLineBreak(Name))
        throw EQuillError("Invalid INI section name \"" + Section + "\"");
    // An existing section, matched without regard to case, is left as it is.
    if (FImpl->FindSection(Name) == nullptr)
        FImpl->AddSection(Name);
}

void TIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value)
{
    std::string SectionName = Trim(Section);
    std::string Key = Trim(Ident);
    // Anything that would read back as another line, section, comment or key is refused rather
    // than written into the file.
    if (HasLineBreak(SectionName))
        throw EQuillError("Invalid INI section name \"" + Section + "\"");
    if (Key.empty() || HasLineBreak(Key) || Key.find('=') != std::string::npos || Key[0] == '[' || Key[0] == ';' ||
        Key[0] == '#')
        throw EQuillError("Invalid INI key name \"" + Ident + "\"");
    if (HasLineBreak(Value))
        throw EQuillError("The value of \"" + Key + "\" holds a line break, which an INI file cannot store");

    TSection* S = FImpl->FindSection(SectionName);
    if (S == nullptr)
        S = &FImpl->AddSection(SectionName);
    // The value is encoded once and used for both the stored value and the written text.
    std::string Encoded = EncodeValue(Value);
    // An existing key keeps its position and its stored spelling. Only the first occurrence is
    // updated, which is the one reads find.
    for (TLine& L : S->Lines)
        if (L.IsEntry && SameText(L.Key, Key)) {
            L.Value = Encoded;
            L.Text = L.Key + "=" + Encoded;
            return;
        }
    // A new key goes after the section's last key, before the blank lines and comments that
    // usually lead to the next section.
    std::size_t At = 0;
    // With the lines "a=1", a blank line and ";note", the new key goes in at index 1, before the
    // blank line. A section with no entries gets it at index 0.
    for (std::size_t i = 0; i < S->Lines.size(); ++i)
        if (S->Lines[i].IsEntry)
            At = i + 1;
    TLine Entry;
    Entry.IsEntry = true;
    Entry.Key = Key;
    Entry.Value = Encoded;
    Entry.Text = Key + "=" + Encoded;
    S->Lines.insert(S->Lines.begin() + static_cast<std::ptrdiff_t>(At), std::move(Entry));
}

void TIniFile::WriteInteger(const std::string& Section, const std::string& Ident, int64_t Value)
{
    WriteString(Section, Ident, IntToStr(Value));
}

void TIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value)
{
    // Booleans are written as 1 or 0; ReadBool also accepts true, false and any other integer.
    WriteString(Section, Ident, Value ? "1" : "0");
}

bool TIniFile::SectionExists(const std::string& Section) const
{
    return FImpl->FindSection(Section) != nullptr;
}

bool TIniFile::ValueExists(const std::string& Section, const std::string& Ident) const
{
    const TSection* S = FImpl->FindSection(Section);
    return S != nullptr && S->Find(Trim(Ident)) != nullptr;
}

std::vector<std::string> TIniFile::ReadSections() const
{
    std::vector<std::string> Names;
    // Names come in file order, trimmed, with repeated headers already merged by Parse.
    for (const TSection& S : FImpl->Sections)
        Names.push_back(S.Name);
    return Names;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& Section) const
{
    std::vector<std::string> Keys;
    // Keys come through ReadSectionValues, so a repeated key is listed once.
    for (const auto& Pair : ReadSectionValues(Section))
        Keys.push_back(Pair.first);
    return Keys;
}

std::vector<std::pair<std::string, std::string>> TIniFile::ReadSectionValues(const std::string& Section) const
{
    std::vector<std::pair<std::string, std::string>> Values;
    const TSection* S = FImpl->FindSection(Section);
    if (S == nullptr)
        return Values;
    for (const TLine& L : S->Lines) {
        if (!L.IsEntry || S->Find(L.Key) != &L) // a repeated key reads as its first occurrence
            continue;
        Values.emplace_back(L.Key, DecodeValue(L.Value));
    }
    return Values;
}

void TIniFile::EraseSection(const std::string& Section)
{
    std::string Name = Trim(Section);
    // The section's comments and blank lines are removed with it.
    std::erase_if(FImpl->Sections, [&Name](const TSection& S) { return SameText(S.Name, Name); });
}

void TIniFile::DeleteKey(const std::string& Section, const std::string& Ident)
{
    TSection* S = FImpl->FindSection(Section);
    if (S == nullptr)
        return;
    std::string Key = Trim(Ident);
    // Removes every line with the key, repeated ones included; comments around them stay.
    std::erase_if(S->Lines, [&Key](const TLine& L) { return L.IsEntry && SameText(L.Key, Key); });
}

void TIniFile::Clear()
{
    // FileName and Encoding stay, so UpdateFile then writes an empty file, apart from any
    // byte-order mark.
    FImpl->Prelude.clear();
    FImpl->Sections.clear();
}

void TIniFile::UpdateFile()
{
    std::string Target = FImpl->FileName;
    auto Fail = [&Target](int Error) {
        throw EInOutError("Cannot create file \"" + Target + "\". " + ErrnoText(Error));
    };
    // Replacing a symbolic link would cut it off from the file it points to.
    std::error_code Ec;
    if (fs::is_symlink(Target, Ec)) {
        // When resolving fails, Target keeps the link's own path and the link itself is replaced.
        fs::path Resolved = fs::weakly_canonical(Target, Ec);
        if (!Ec)
            Target = Resolved.string();
    }
    fs::path Folder = fs::path(Target).parent_path();
    if (!Folder.empty()) {
        // Missing parent folders are created first, because the temporary file is made beside the
        // target.
        fs::create_directories(Folder, Ec);
        if (Ec)
            Fail(Ec.value());
    }

    std::string Text = FImpl->Compose();
    switch (FImpl->Encoding) {
    case TIniEncoding::Utf8: break;
    case TIniEncoding::Utf8Bom: Text = "\xEF\xBB\xBF" + Text; break;
    // Utf8ToUtf16 writes its own byte-order mark, so the file reads back in the same encoding.
    case TIniEncoding::Utf16LE: Text = Utf8ToUtf16(Text, false); break;
    case TIniEncoding::Utf16BE: Text = Utf8ToUtf16(Text, true); break;
    }

    // No mode keeps the existing file's permissions, and Sync makes the data reach the disk before
    // the rename.
    if (const int Error = ReplaceFileContents(Target, Text, std::nullopt, true))
        Fail(Error);
}

} // namespace quill
