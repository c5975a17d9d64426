/*
 * Reads date/time text by an Oracle-style format model and writes the result in one canonical
 * layout. The constructor splits the model once into element and literal tokens, merging adjacent
 * literal characters into one token. Parse then walks those tokens over the normalised value with
 * a single cursor, collecting raw numbers, names, AM/PM and zone parts. Only after the whole value
 * is consumed does it check them and fill the missing parts into a TParsedDateTime.
 * FormatIsoDateTime turns such a result into text; Parse keeps no state between calls, so one
 * model can read many values.
 */
#include "formats/UDateFormatModel.h"

#include <cstdio>
#include <ctime>

namespace quill {

namespace {

char Lower(char C)
{
    return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
}

// As the detector trims: every control character and the blank.
bool IsBlank(char C)
{
    return static_cast<unsigned char>(C) <= ' ';
}

bool IsDigit(char C)
{
    return C >= '0' && C <= '9';
}

bool IsLetter(char C)
{
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}

// ASCII punctuation: what separates the elements of a date ("-", "/", ".", ":", "_", ",").
bool IsPunctuation(char C)
{
    return C > ' ' && C < 0x7F && !IsLetter(C) && !IsDigit(C);
}

// Whether Text at Pos starts with Word (lower case), without regard to case.
bool StartsWithAt(std::string_view Text, std::size_t Pos, std::string_view Word)
{
    // Pos must not be past the end of Text, or the unsigned subtraction wraps; every caller passes
    // a cursor that is at most the size.
    if (Text.size() - Pos < Word.size())
        return false;
    for (std::size_t I = 0; I < Word.size(); ++I)
        if (Lower(Text[Pos + I]) != Word[I])
            return false;
    return true;
}

bool IsLeapYear(int Year)
{
    return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
}

int DaysInMonth(int Year, int Month)
{
    static const int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Month must be 1 to 12; Parse checks the month range before it calls this. 1900 is not a leap
    // year (divisible by 100), but 2000 is (divisible by 400).
    return Month == 2 && IsLeapYear(Year) ? 29 : Days[Month - 1];
}

const char* const MonthNames[] = {"january", "february", "march",     "april",   "may",      "june",
                                  "july",    "august",   "september", "october", "november", "december"};

// The month of an English month name or of an abbreviation of it with three letters or more.
int MonthOfName(std::string_view Word)
{
    if (Word.size() < 3)
        return 0;
    for (int M = 0; M < 12; ++M) {
        const std::string_view Name = MonthNames[M];
        // A prefix test, tried in calendar order: "jun" gives June before July is tried, "marc"
        // gives March, while "mayo" is longer than "may" and matches no month.
        bool Same = Word.size() <= Name.size();
        for (std::size_t I = 0; Same && I < Word.size(); ++I)
            Same = Lower(Word[I]) == Name[I];
        if (Same)
            return M + 1;
    }
    return 0;
}

// The value as the detector sees it: without surrounding blanks and enclosing quotes.
std::string_view Normalise(std::string_view Value)
{
    // Trimming and dequoting alternate until neither changes anything, so ` "2020-01-02" ` loses
    // its blanks, then its quotes, then any blanks that were inside the quotes.
    for (;;) {
        while (!Value.empty() && IsBlank(Value.front()))
            Value.remove_prefix(1);
        while (!Value.empty() && IsBlank(Value.back()))
            Value.remove_suffix(1);
        if (Value.size() >= 2 && (Value.front() == '"' || Value.front() == '\'') && Value.back() == Value.front()) {
            Value = Value.substr(1, Value.size() - 2);
            continue;
        }
        return Value;
    }
}

std::string TwoDigitText(int Value)
{
    char Buf[8];
    // Values above 99 are printed wider; the zone check in Parse keeps its hours at 14 or below
    // and its minutes at 59 or below.
    std::snprintf(Buf, sizeof Buf, "%02d", Value);
    return Buf;
}

} // namespace

bool TDateFormatModel::IsNumeric(TElement Element)
{
    switch (Element) {
    case deYear4:
    case deYear2:
    case deMonth:
    case deDay:
    case deHour24:
    case deHour12:
    case deMinute:
    case deSecond:
    case deFraction: return true;
    default: return false;
    }
}

TDateFormatModel::TDateFormatModel(std::string_view Model) : FModel(Model)
{
    struct TKeyword {
        std::string_view Text;
        TElement Element;
    };
    // Longer words before the words they start with.
    static const TKeyword Keywords[] = {
        {"a.m.", deAmPm},     {"p.m.", deAmPm},   {"month", deMonthName}, {"yyyy", deYear4},   {"rrrr", deYear4},
        {"hh24", deHour24},   {"hh12", deHour12}, {"tzr", deZoneRegion},  {"tzh", deZoneHour}, {"tzm", deZoneMinute},
        {"mon", deMonthName}, {"day", deDayName}, {"yy", deYear2},        {"rr", deYear2},     {"mm", deMonth},
        {"dd", deDay},        {"dy", deDayName},  {"hh", deHour12},       {"mi", deMinute},    {"ss", deSecond},
        {"am", deAmPm},       {"pm", deAmPm},
    };
    auto AddLiteral = [this](std::string_view Text) {
        if (!FTokens.empty() && FTokens.back().Element == deLiteral)
            FTokens.back().Text += Text;
        else
            FTokens.push_back({deLiteral, std::string(Text)});
    };
    std::size_t P = 0;
    while (P < Model.size()) {
        const char C = Lower(Model[P]);
        // Quoted text is one literal, quotes dropped; an unclosed quote makes the rest of the
        // model literal.
        if (C == '"') {
            const std::size_t End = Model.find('"', P + 1);
            const std::size_t Stop = End == std::string_view::npos ? Model.size() : End;
            AddLiteral(Model.substr(P + 1, Stop - P - 1));
            P = Stop == Model.size() ? Stop : Stop + 1;
            continue;
        }
        // "fm" and "fx" are skipped as modifiers. Any other run of f's is one fraction element:
        // "fff" consumes three letters, and "ff9" consumes the run and then the digit. Fraction
        // width is always 9 when parsing.
        if (C == 'f') {
            if (StartsWithAt(Model, P, "fm") || StartsWithAt(Model, P, "fx")) {
                P += 2;
                continue;
            }
            std::size_t Run = 0;
            while (P + Run < Model.size() && Lower(Model[P + Run]) == 'f')
                ++Run;
            P += Run;
            if (Run == 2 && P < Model.size() && Model[P] >= '1' && Model[P] <= '9')
                ++P;
            FTokens.push_back({deFraction, {}});
            FHasElements = true;
            continue;
        }
        bool Found = false;
        for (const TKeyword& K : Keywords) {
            if (StartsWithAt(Model, P, K.Text)) {
                FTokens.push_back({K.Element, {}});
                FHasElements = true;
                P += K.Text.size();
                Found = true;
                break;
            }
        }
        // Any character that begins no keyword is literal, so "T" in "ddThh24" or a lone "d" is
        // matched as text.
        if (!Found) {
            AddLiteral(Model.substr(P, 1));
            ++P;
        }
    }
}

bool TDateFormatModel::Parse(std::string_view Value, TParsedDateTime& Out) const
{
    // A model without elements, such as "Excel Date", never reads a value.
    if (!FHasElements)
        return false;
    const std::string_view V = Normalise(Value);
    std::size_t P = 0;
    auto SkipBlanks = [&] {
        while (P < V.size() && IsBlank(V[P]))
            ++P;
    };
    int Year = -1, Month = -1, Day = -1, Hour = -1, Minute = -1, Second = -1;
    int AmPm = 0; // 1 AM, 2 PM
    bool TwelveHour = false, TwoDigitYear = false, Utc = false;
    std::string Fraction, Zone;
    int ZoneHour = 0, ZoneMinute = 0;
    bool HasZoneHour = false, ZoneNegative = false;

    for (std::size_t T = 0; T < FTokens.size(); ++T) {
        const TToken& Token = FTokens[T];
        if (Token.Element == deLiteral) {
            for (const char C : Token.Text) {
                // A blank in the model skips any run of blanks in the value, including none, so
                // "10:30PM" and "10:30 PM" both fit "hh:mi am".
                if (IsBlank(C)) {
                    SkipBlanks();
                } else if (P < V.size() && Lower(V[P]) == Lower(C)) {
                    ++P;
                } else if (IsPunctuation(C) && P < V.size() && IsPunctuation(V[P])) {
                    // As with Oracle, one separator stands for another ("2020/01/02" read by
                    // "yyyy.mm.dd"); letters must match.
                    ++P;
                } else {
                    return false;
                }
            }
            // A literal zone word after the time ("ssZ", " UTC"; "GMT" before an offset is
            // overridden by it).
            std::string Word;
            // Only checked once an hour has been read: in "hh24:mi:ssZ" the final literal "Z"
            // marks the time as UTC.
            for (const char C : Token.Text)
                if (!IsBlank(C))
                    Word += Lower(C);
            if (Hour >= 0 && (Word == "z" || Word == "utc" || Word == "gmt"))
                Utc = true;
            continue;
        }
        if (IsNumeric(Token.Element)) {
            // Elements written side by side ("yyyymmdd") take their full width; otherwise a
            // number may be shorter ("5.1.2020").
            const bool Fixed = T + 1 < FTokens.size() && IsNumeric(FTokens[T + 1].Element);
            std::size_t Width = 2;
            if (Token.Element == deYear4 || (Token.Element == deYear2 && !Fixed))
                Width = 4;
            else if (Token.Element == deFraction)
                Width = 9;
            const std::size_t MinWidth = Fixed && Token.Element != deFraction ? Width : 1;
            std::size_t N = 0;
            while (N < Width && P + N < V.size() && IsDigit(V[P + N]))
                ++N;
            if (N < MinWidth)
                return false;
            const std::string_view Digits = V.substr(P, N);
            P += N;
            // Up to nine digits are kept as text; a tenth is left unread and fails the end check.
            if (Token.Element == deFraction) {
                Fraction.assign(Digits);
                continue;
            }
            int Number = 0;
            for (const char D : Digits)
                Number = Number * 10 + (D - '0');
            switch (Token.Element) {
            case deYear4: Year = Number; break;
            case deYear2:
                Year = Number;
                // Only a year written with one or two digits is shifted into a century later;
                // "2020" read by "rr" stays 2020.
                TwoDigitYear = N <= 2;
                break;
            case deMonth: Month = Number; break;
            case deDay: Day = Number; break;
            case deHour24: Hour = Number; break;
            case deHour12:
                Hour = Number;
                TwelveHour = true;
                break;
            case deMinute: Minute = Number; break;
            case deSecond: Second = Number; break;
            default: break;
            }
            continue;
        }
        switch (Token.Element) {
        case deMonthName:
        // Day names are consumed as any run of letters and not checked; month names must resolve
        // through MonthOfName. One trailing dot is allowed in both.
        case deDayName: {
            std::size_t N = 0;
            while (P + N < V.size() && IsLetter(V[P + N]))
                ++N;
            if (N == 0)
                return false;
            if (Token.Element == deMonthName) {
                Month = MonthOfName(V.substr(P, N));
                if (Month == 0)
                    return false;
            }
            P += N;
            if (P < V.size() && V[P] == '.') // "Sept." / "Thu."
                ++P;
            break;
        }
        case deAmPm:
            // Blanks before the marker are skipped, so both "10PM" and "10 PM" are read.
            SkipBlanks();
            if (StartsWithAt(V, P, "a.m.") || StartsWithAt(V, P, "p.m.")) {
                AmPm = Lower(V[P]) == 'a' ? 1 : 2;
                P += 4;
            } else if (StartsWithAt(V, P, "am") || StartsWithAt(V, P, "pm")) {
                AmPm = Lower(V[P]) == 'a' ? 1 : 2;
                P += 2;
            } else {
                return false;
            }
            break;
        case deZoneRegion:
        case deZoneHour: {
            SkipBlanks();
            // A signed offset has one or two hour digits. Only TZR also takes an optional ":mm"
            // here, and only when two digits follow: "+05:30" gives 5 and 30, while "-7" gives
            // hour 7, negative. With TZH the minutes are left to a following TZM.
            if (P < V.size() && (V[P] == '+' || V[P] == '-')) {
                ZoneNegative = V[P] == '-';
                ++P;
                std::size_t N = 0;
                while (N < 2 && P + N < V.size() && IsDigit(V[P + N]))
                    ++N;
                if (N == 0)
                    return false;
                ZoneHour = N == 2 ? (V[P] - '0') * 10 + (V[P + 1] - '0') : V[P] - '0';
                P += N;
                HasZoneHour = true;
                if (Token.Element == deZoneRegion) {
                    const std::size_t Colon = P < V.size() && V[P] == ':' ? 1 : 0;
                    if (P + Colon + 1 < V.size() && IsDigit(V[P + Colon]) && IsDigit(V[P + Colon + 1])) {
                        ZoneMinute = (V[P + Colon] - '0') * 10 + (V[P + Colon + 1] - '0');
                        P += Colon + 2;
                    }
                }
            } else if (Token.Element == deZoneRegion && P > 0 && IsBlank(V[P - 1]) && P < V.size() && IsDigit(V[P])) {
                // An offset written without its sign after a blank ("13:55:36 0700"): hh or hhmm.
                std::size_t N = 0;
                while (P + N < V.size() && IsDigit(V[P + N]))
                    ++N;
                if (N != 2 && N != 4)
                    return false;
                ZoneHour = (V[P] - '0') * 10 + (V[P + 1] - '0');
                if (N == 4)
                    ZoneMinute = (V[P + 2] - '0') * 10 + (V[P + 3] - '0');
                P += N;
                HasZoneHour = true;
            } else if (Token.Element == deZoneRegion && P < V.size() && IsLetter(V[P])) {
                std::size_t N = 0;
                while (P + N < V.size() && (IsLetter(V[P + N]) || IsDigit(V[P + N]) || V[P + N] == '/' ||
                                            V[P + N] == '_' || V[P + N] == '-' || V[P + N] == '+'))
                    ++N;
                if (N == 0)
                    return false;
                std::string Name(V.substr(P, N));
                std::string Key;
                for (const char C : Name)
                    Key += Lower(C);
                if (Key == "z" || Key == "utc" || Key == "gmt" || Key == "ut")
                    Utc = true;
                else
                    Zone = Name;
                P += N;
            } else {
                return false;
            }
            break;
        }
        case deZoneMinute: {
            // Exactly two digits, with no blanks skipped first.
            if (P + 1 >= V.size() || !IsDigit(V[P]) || !IsDigit(V[P + 1]))
                return false;
            ZoneMinute = (V[P] - '0') * 10 + (V[P + 1] - '0');
            P += 2;
            break;
        }
        default: break;
        }
    }
    // Trailing blanks are allowed; any other text left over, such as the "x" in "2020-01-02x",
    // rejects the value.
    SkipBlanks();
    if (P != V.size())
        return false;

    TParsedDateTime R;
    // Day names set nothing, so a model with only "DAY" yields neither date nor time.
    R.HasDate = Year >= 0 || Month >= 0 || Day >= 0;
    R.HasTime = Hour >= 0 || Minute >= 0 || Second >= 0 || !Fraction.empty();
    if (R.HasDate) {
        // A missing year is the current local year, so "02/29" read by "mm/dd" is accepted only in
        // leap years. A missing month or day becomes 1.
        if (Year < 0) {
            const std::time_t Now = std::time(nullptr);
            std::tm Local{};
            localtime_r(&Now, &Local);
            Year = Local.tm_year + 1900;
        } else if (TwoDigitYear) {
            // Pivot at 50: "49" gives 2049 and "50" gives 1950.
            Year += Year < 50 ? 2000 : 1900;
        }
        R.Year = Year;
        R.Month = Month < 0 ? 1 : Month;
        R.Day = Day < 0 ? 1 : Day;
        if (R.Year < 1 || R.Year > 9999 || R.Month < 1 || R.Month > 12 || R.Day < 1 ||
            R.Day > DaysInMonth(R.Year, R.Month))
            return false;
    }
    if (R.HasTime) {
        int H = Hour < 0 ? 0 : Hour;
        // With a 12-hour element or a marker, the hour must be 1 to 12: "1 PM" gives 13, "12:15
        // PM" stays 12, "12:15 AM" gives 0. "13 PM" is rejected.
        if ((TwelveHour || AmPm != 0) && (H < 1 || H > 12))
            return false;
        if (AmPm == 2 && H < 12)
            H += 12;
        else if (AmPm == 1 && H == 12)
            H = 0;
        R.Hour = H;
        R.Minute = Minute < 0 ? 0 : Minute;
        R.Second = Second < 0 ? 0 : Second;
        if (R.Hour > 23 || R.Minute > 59 || R.Second > 59)
            return false;
        R.Fraction = std::move(Fraction);
    }
    // A numeric offset wins over a region name, which wins over a UTC word, so "GMT+02:00" read by
    // "\"GMT\"tzr" gives "+02:00".
    if (HasZoneHour) {
        if (ZoneHour > 14 || ZoneMinute > 59)
            return false;
        R.Zone = std::string(ZoneNegative ? "-" : "+") + TwoDigitText(ZoneHour) + ":" + TwoDigitText(ZoneMinute);
    } else if (!Zone.empty()) {
        R.Zone = Zone;
    } else if (Utc) {
        R.Zone = "Z";
    }
    // Out is written only when every check passes; on false it keeps its old contents.
    Out = std::move(R);
    return true;
}

std::string FormatIsoDateTime(const TParsedDateTime& Value)
{
    char Buf[48];
    std::string Text;
    if (Value.HasDate) {
        std::snprintf(Buf, sizeof Buf, "%04d-%02d-%02d", Value.Year, Value.Month, Value.Day);
        Text = Buf;
    }
    if (Value.HasTime) {
        std::snprintf(Buf, sizeof Buf, "%02d:%02d:%02d", Value.Hour, Value.Minute, Value.Second);
        if (!Text.empty())
            Text += ' ';
        Text += Buf;
        if (!Value.Fraction.empty())
            Text += "." + Value.Fraction;
    }
    if (!Value.Zone.empty()) {
        const char C = Value.Zone[0];
        // "Z" and signed offsets follow the time directly ("13:55:36+07:00"), while a region name
        // gets a blank ("13:55:36 Europe/Paris").
        if (Value.Zone != "Z" && C != '+' && C != '-')
            Text += ' ';
        Text += Value.Zone;
    }
    return Text;
}

} // namespace quill
