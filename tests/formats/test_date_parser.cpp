// Date format parsing: Oracle format models, values prepared for the database, SQL date
// expressions, column detection, locale translation and the parser registry.
#include <gtest/gtest.h>

#include <ctime>
#include <set>

#include "formats/UDateFormatDetector.h"
#include "formats/UDateFormatParser.h"
#include "formats/UDateFormatParserRegistry.h"
#include "db/UDBKinds.h"
#include "db/oracle/UOracleDateFormatParser.h"
#include "platform/URegex.h"
#include "platform/ULocaleInfo.h"
#include "platform/UQuillError.h"

using namespace quill;

namespace {

// An input text and the exact text expected back; the translation, error-message, picture and
// rendering tables all use it.
struct TTextCase {
    const char* Input;
    const char* Expected;
};

// A raw value, the format setting it is prepared under, and the text PrepareValue must return for
// that pair.
struct TPrepareCase {
    const char* Value;
    const char* Setting;
    const char* Expected;
};

// Takes the base-class reference so the same table helper checks both the Oracle parser and the
// plain TDateFormatParser; each failure names both value and setting.
void ExpectPrepared(TDateFormatParser& Parser, std::initializer_list<TPrepareCase> Cases)
{
    for (const TPrepareCase& C : Cases)
        EXPECT_EQ(Parser.PrepareValue(C.Value, C.Setting), C.Expected)
            << "value: " << C.Value << ", setting: " << C.Setting;
}

// Month names and AM/PM markers come from the user locale: pin one that every machine has.
class OracleDateParser : public ::testing::Test {
protected:
    // Declared before FParser because members are built in declaration order. The C locale is
    // therefore in force while the parser is constructed; swapping the two would build the parser
    // under the machine's own locale.
    TUserLocaleGuard FLocale{"C"};
    TOracleDateFormatParser FParser;
};

} // namespace

// Detector names become upper-case Oracle models. A run of f letters becomes FF plus its length
// (1, 6 and 9 here). A literal T or Z goes inside double quotes, and so does the T inside GMT and
// UTC. TZR becomes TZH:TZM. Special names such as Excel Time or detect per record are only
// upper-cased.
TEST_F(OracleDateParser, TranslatesDetectorFormatsIntoOracleModels)
{
    const TTextCase Cases[] = {
        {"yyyy-mm-dd hh24:mi:ss", "YYYY-MM-DD HH24:MI:SS"},
        {"yyyy-mm-dd hh24:mi:ss.f", "YYYY-MM-DD HH24:MI:SS.FF1"},
        {"yyyy-mm-dd hh24:mi:ss.ffffff", "YYYY-MM-DD HH24:MI:SS.FF6"},
        {"yyyy-mm-dd hh24:mi:ss.fffffffff", "YYYY-MM-DD HH24:MI:SS.FF9"},
        {"yyyy-mm-ddThh24:mi:ss.fffZ", "YYYY-MM-DD\"T\"HH24:MI:SS.FF3\"Z\""},
        {"yyyy-mm-dd hh24:mi:ssZ", "YYYY-MM-DD HH24:MI:SS\"Z\""},
        {"yyyy-mm-ddThh24:mi:ssTZR", "YYYY-MM-DD\"T\"HH24:MI:SSTZH:TZM"},
        {"dd/mon/yyyy:hh24:mi:ss TZR", "DD/MON/YYYY:HH24:MI:SS TZH:TZM"},
        {"dy mon dd yyyy hh24:mi:ss GMTTZR", "DY MON DD YYYY HH24:MI:SS GM\"T\"TZH:TZM"},
        {"yyyy-mm-dd hh24:mi:ss UTC", "YYYY-MM-DD HH24:MI:SS U\"T\"C"},
        {"mon dd yyyy hh:mi:ss:fffAM", "MON DD YYYY HH:MI:SS:FF3AM"},
        {"Excel DateTime", "EXCEL DATETIME"},
        {"Excel Time", "EXCEL TIME"},
        {"ISODate", "ISODATE"},
        {"Cannot Detect", "CANNOT DETECT"},
        {"detect per record", "DETECT PER RECORD"},
    };
    for (const TTextCase& C : Cases)
        EXPECT_EQ(FParser.TranslateFormat(C.Input), C.Expected) << C.Input;
}

// Entry 0 is Auto Detect and entry i is the model for detector entry i-1, as the base-parser test
// shows with index 1 against FormatName(0). The set comparison checks that no two detector formats
// collapse into one model.
TEST_F(OracleDateParser, FormatListHoldsDistinctModelsThatTranslateToThemselves)
{
    const std::vector<std::string>& List = FParser.GetFormatList();
    ASSERT_EQ(List.size(), FParser.Detector().Count() + 1);
    EXPECT_EQ(List[0], "Auto Detect");
    EXPECT_EQ(std::set<std::string>(List.begin(), List.end()).size(), List.size());
    // Settings chosen from the list are translated again when values are prepared and SQL is
    // built, so a model must survive a second translation.
    const std::set<std::string> Unstable = {"ISODATE", "EXCEL DATE", "EXCEL TIME", "EXCEL DATETIME"};
    // Starts at 1 to pass over Auto Detect; the four special names in Unstable are left out of the
    // identity check.
    for (std::size_t i = 1; i < List.size(); ++i) {
        if (!Unstable.count(List[i])) {
            EXPECT_EQ(FParser.TranslateFormat(List[i]), List[i]);
        }
    }
}

// Spreadsheet serials count days, and fractions are parts of a day. Rounding 1.99999999999 up to 2
// gives 1900-01-01, so day 0 is 1899-12-30; 0.5 is twelve hours. A fraction under Excel Date still
// yields a date and a time, and detect per record takes a bare serial as a date.
TEST_F(OracleDateParser, PreparesValuesForTheirSetting)
{
    // FF7 values are cut, not rounded, to six digits: 1234567 gives 123456, where rounding would
    // give 123457. An offset after the fraction is kept. Only a quoted ISODate argument is
    // unwrapped, after blanks are trimmed. A month name is lower-cased only when the setting holds
    // MON.
    ExpectPrepared(
        FParser,
        {
            {"", "YYYY-MM-DD", ""},
            {"2020-01-02 10:20:30", "YYYY-MM-DD HH24:MI:SS", "2020-01-02 10:20:30"},
            {"2020-01-02", "a model of the user's own", "2020-01-02"},
            // Spreadsheet serial numbers, by detector name or by model of the list.
            {"12345", "Excel Date", "1933-10-18"},
            {"12345", "EXCEL DATE", "1933-10-18"},
            {"0.5", "Excel Time", "12:00:00"},
            {"12345.5", "Excel DateTime", "1933-10-18 12:00:00"},
            {"44000.25", "EXCEL DATETIME", "2020-06-18 06:00:00"},
            {"12345.5", "Excel Date", "1933-10-18 12:00:00"},
            {"1.99999999999", "Excel DateTime", "1900-01-01 00:00:00"}, // rounds into the next day
            {"44000", "detect per record", "2020-06-18"},
            // Oracle takes six fraction digits at most.
            {"2020-01-02 03:04:05.1234567", "YYYY-MM-DD HH24:MI:SS.FF7", "2020-01-02 03:04:05.123456"},
            {"2020-01-02 03:04:05.123456", "YYYY-MM-DD HH24:MI:SS.FF7", "2020-01-02 03:04:05.123456"},
            {"2020-01-02 03:04:05", "yyyy-mm-dd hh24:mi:ss.fffffff", "2020-01-02 03:04:05"},
            {"2020-01-02 03:04:05.1234567 +01:00", "YYYY-MM-DD HH24:MI:SS.FF7 TZH:TZM",
             "2020-01-02 03:04:05.123456 +01:00"},
            {"2020-01-02 03:04:05.123 +01:00", "YYYY-MM-DD HH24:MI:SS.FF7 TZH:TZM", "2020-01-02 03:04:05.123 +01:00"},
            // ISODate("...") wrappers.
            {"ISODate(\"2020-01-02T10:20:30.123Z\")", "ISODATE", "2020-01-02T10:20:30.123Z"},
            {" isodate(\"2020-01-02T10:20:30Z\") ", "detect per record", "2020-01-02T10:20:30Z"},
            {"ISODate(2020)", "ISODATE", "ISODate(2020)"},
            // English month names of the C locale: only the name is touched.
            {"05 Mar 2020", "DD MON YYYY", "05 mar 2020"},
            {"Mar 05, 2020", "MON DD, YYYY", "mar 05, 2020"},
            {"05 Mar 2020", "YYYY-MM-DD", "05 Mar 2020"},
            {"10:20:30 PM", "HH24:MI:SS AM", "10:20:30 PM"},
        });
}

// A text that does not read as a floating-point number fails with one message. The comma in 12,5
// is not the C locale's separator. A number that reads but gives no date, such as nan or 3000000,
// fails with the other. 99999.5 is still in range.
TEST_F(OracleDateParser, SerialNumbersThatAreNoDatesRaise)
{
    const TTextCase Cases[] = {
        {"abc", "'abc' is not a valid floating point value"},
        {"12,5", "'12,5' is not a valid floating point value"},
        {"nan", "'nan' is not a valid date and time"},
        {"3000000", "'3000000' is not a valid date and time"},
        {"-700000.5", "'-700000.5' is not a valid date and time"},
    };
    // Each case must throw; ADD_FAILURE records a case that returns normally, and the message is
    // compared in full.
    for (const TTextCase& C : Cases) {
        try {
            FParser.PrepareValue(C.Input, "Excel DateTime");
            ADD_FAILURE() << "no error for " << C.Input;
        } catch (const EQuillError& E) {
            EXPECT_EQ(std::string(E.what()), C.Expected);
        }
    }
    EXPECT_EQ(FParser.PrepareValue("99999.5", "Excel DateTime"), "2173-10-13 12:00:00");
}

// SysdatePicture turns an Oracle model into a picture. An empty model gives the default layout,
// HH24 becomes HH, and MI always becomes upper-case NN. FFn becomes n zeros in quotes, because the
// current time carries no fraction. Other letters keep their case.
TEST_F(OracleDateParser, SysdateBecomesTheCurrentTimeInTheColumnsLayout)
{
    const TTextCase Pictures[] = {
        {"", "YYYY-MM-DD HH:NN:SS"},
        {"YYYY-MM-DD HH24:MI:SS", "YYYY-MM-DD HH:NN:SS"},
        {"yyyy-mm-dd hh24:mi", "yyyy-mm-dd hh:NN"},
        {"YYYY-MM-DD HH24:MI:SS.FF6", "YYYY-MM-DD HH:NN:SS.\"000000\""},
        {"YYYY-MM-DD\"T\"HH24:MI:SS.FF3\"Z\"", "YYYY-MM-DD\"T\"HH:NN:SS.\"000\"\"Z\""},
    };
    for (const TTextCase& C : Pictures)
        EXPECT_EQ(SysdatePicture(C.Input), C.Expected) << C.Input;

    // tm_year counts from 1900 and tm_mon from zero, so 2 is March; 15 o'clock under an AM marker
    // renders as 03 PM.
    struct tm Time {};
    Time.tm_year = 2021 - 1900;
    Time.tm_mon = 2;
    Time.tm_mday = 4;
    Time.tm_hour = 15;
    Time.tm_min = 6;
    Time.tm_sec = 7;
    // Quoted text is copied literally, a trailing dot stays, MON gives MAR and YY gives the last
    // two digits, 21.
    const TTextCase Rendered[] = {
        {"YYYY-MM-DD HH:NN:SS", "2021-03-04 15:06:07"},
        {"yyyy-mm-dd hh:nn:ss", "2021-03-04 15:06:07"},
        {"YYYY-MM-DD\"T\"HH:NN:SS.\"000\"\"Z\"", "2021-03-04T15:06:07.000Z"},
        {"DD.MM.YYYY.", "04.03.2021."},
        {"DD-MON-YY", "04-MAR-21"},
        {"MM/DD/YYYY HH:NN:SS AM", "03/04/2021 03:06:07 PM"},
    };
    for (const TTextCase& C : Rendered)
        EXPECT_EQ(FormatDateTimePicture(C.Input, Time), C.Expected) << C.Input;

    // The sysdate keyword is matched whatever its case, and both an explicit setting and an empty
    // one give the default layout.
    TRegex Layout(R"re(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$)re");
    for (const char* Setting : {"YYYY-MM-DD HH24:MI:SS", ""})
        EXPECT_TRUE(Layout.IsMatch(FParser.PrepareValue("SysDate", Setting))) << Setting;
    // Now is read before PrepareValue, so the prepared time is no earlier. Its year is either
    // Now's year or the next one if the year turns over in between.
    std::time_t Now = std::time(nullptr);
    struct tm Local {};
    localtime_r(&Now, &Local);
    std::string Year = FParser.PrepareValue("sysdate", "YYYY");
    EXPECT_TRUE(Year == std::to_string(Local.tm_year + 1900) || Year == std::to_string(Local.tm_year + 1901));
    // With parentheses the text is no longer the keyword and comes back unchanged.
    EXPECT_EQ(FParser.PrepareValue("sysdate()", "YYYY-MM-DD"), "sysdate()");
}

// A plain model is returned unchanged. With fractions and a dttDateTime target, the value goes
// through TO_TIMESTAMP and to_char to drop them. An offset model is kept only for
// dttTimeStampOffset; otherwise TO_TIMESTAMP_TZ is narrowed to a DATE or to a TIMESTAMP with FF6.
// Excel names give the layout PrepareValue writes, and unknown names are only upper-cased.
TEST_F(OracleDateParser, SqlDateExpressionsByColumnType)
{
    struct TCase {
        const char* Format;
        TDateTargetType Type;
        const char* Expected;
    };
    // The column value appears in every expression as the literal text ParamName.
    const std::string TsTz = "TO_TIMESTAMP_TZ(ParamName,'DD/MON/YYYY:HH24:MI:SS TZH:TZM')";
    const std::string IsoTz = "TO_TIMESTAMP_TZ(ParamName,'YYYY-MM-DD\"T\"HH24:MI:SS.FF3TZH:TZM')";
    const std::string ToDate1 = "TO_DATE(to_char(" + TsTz + ",'YYYY-MM-DD HH24:MI:SS'),'YYYY-MM-DD HH24:MI:SS')";
    const std::string ToTs1 = "TO_TIMESTAMP(to_char(" + TsTz +
                              ",'YYYY-MM-DD HH24:MI:SS.FF6'),'YYYY-MM-DD HH24:MI:SS.FF6')";
    const std::string ToDateIso = "TO_DATE(to_char(" + IsoTz + ",'YYYY-MM-DD HH24:MI:SS'),'YYYY-MM-DD HH24:MI:SS')";
    const char* Fraction = "TO_DATE(to_char(TO_TIMESTAMP(ParamName,'YYYY-MM-DD HH24:MI:SS.FF3'),'YYYY-MM-DD "
                           "HH24:MI:SS'),'YYYY-MM-DD HH24:MI:SS')";
    const TCase Cases[] = {
        {"YYYY-MM-DD HH24:MI:SS", dttDateTime, "YYYY-MM-DD HH24:MI:SS"},
        {"YYYY-MM-DD HH24:MI:SS", dttTimeStamp, "YYYY-MM-DD HH24:MI:SS"},
        {"YYYY-MM-DD HH24:MI:SS.FF3", dttDateTime, Fraction},
        {"yyyy-mm-dd hh24:mi:ss.fff", dttDateTime, Fraction},
        {"YYYY-MM-DD HH24:MI:SS.FF3", dttTimeStamp, "YYYY-MM-DD HH24:MI:SS.FF3"},
        {"YYYY-MM-DD HH24:MI:SS.FF3", dttTimeStampOffset, "YYYY-MM-DD HH24:MI:SS.FF3"},
        {"DD/MON/YYYY:HH24:MI:SS TZH:TZM", dttDateTime, ToDate1.c_str()},
        {"DD/MON/YYYY:HH24:MI:SS TZH:TZM", dttTimeStamp, ToTs1.c_str()},
        {"DD/MON/YYYY:HH24:MI:SS TZH:TZM", dttTimeStampOffset, "DD/MON/YYYY:HH24:MI:SS TZH:TZM"},
        {"ISODATE", dttDateTime, ToDateIso.c_str()},
        {"EXCEL DATETIME", dttDateTime, "YYYY-MM-DD HH24:MI:SS"},
        {"EXCEL DATE", dttDateTime, "YYYY-MM-DD"},
        {"EXCEL TIME", dttDateTime, "HH24:MI:SS"},
        {"Excel Date", dttDateTime, "YYYY-MM-DD"},
        {"auto detect", dttDateTime, "AUTO DETECT"},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(FParser.GetSqlDateExpression(C.Format, C.Type), C.Expected) << C.Format << " / " << C.Type;

    // Type names are compared without regard to case; ftDate, an empty name and any other name
    // fall back to dttDateTime.
    const std::pair<const char*, TDateTargetType> Types[] = {{"ftTimeStamp", dttTimeStamp},
                                                             {"fttimestampoffset", dttTimeStampOffset},
                                                             {"ftDateTime", dttDateTime},
                                                             {"ftDate", dttDateTime},
                                                             {"", dttDateTime}};
    for (const auto& [Name, Type] : Types)
        EXPECT_EQ(DateTargetTypeOf(Name), Type) << Name;
}

TEST_F(OracleDateParser, ColumnsAreSettledByTheirLastValue)
{
    struct TCase {
        TSampleRows Rows;
        int Column;
        const char* Format;   // DetectColumnFormat
        const char* DBFormat; // DetectColumnDBFormat
    };
    // Empty cells are passed over. DetectColumnFormat detects the last remaining value and gives
    // the detector's own Cannot Detect when it is no date. Upper-case CANNOT DETECT means no value
    // at all, including a missing or negative column. DetectColumnDBFormat also passes over N/A in
    // any case, and falls back to the default model when the last value is no date.
    const TCase Cases[] = {
        {{{"2020-01-02"}, {"N/A"}}, 0, "Cannot Detect", "YYYY-MM-DD"},
        {{{"2020-01-02"}, {"n/a"}, {""}}, 0, "Cannot Detect", "YYYY-MM-DD"},
        {{{""}, {""}}, 0, "CANNOT DETECT", "YYYY-MM-DD HH24:MI:SS"},
        {{}, 0, "CANNOT DETECT", "YYYY-MM-DD HH24:MI:SS"},
        {{{"2020-01-02"}, {"hello"}}, 0, "Cannot Detect", "YYYY-MM-DD HH24:MI:SS"},
        {{{"hello"}, {"2020-01-02T10:20:30.123Z"}},
         0,
         "yyyy-mm-ddThh24:mi:ss.fffZ",
         "YYYY-MM-DD\"T\"HH24:MI:SS.FF3\"Z\""},
        {{{"x", "2020-01-02 10:20:30"}}, 1, "yyyy-mm-dd hh24:mi:ss", "YYYY-MM-DD HH24:MI:SS"},
        {{{"2020-01-02"}}, 1, "CANNOT DETECT", "YYYY-MM-DD HH24:MI:SS"},
        {{{"2020-01-02"}}, -1, "CANNOT DETECT", "YYYY-MM-DD HH24:MI:SS"},
        // A row shorter than the first is passed over.
        {{{"a", "20200102"}, {"b"}}, 1, "yyyymmdd", "YYYYMMDD"},
    };
    for (const TCase& C : Cases) {
        EXPECT_EQ(FParser.DetectColumnFormat(C.Rows, C.Column), C.Format) << C.Format;
        EXPECT_EQ(FParser.DetectColumnDBFormat(C.Rows, C.Column), C.DBFormat) << C.DBFormat;
    }
    // A single value that is no date gets the default model, not a Cannot Detect name.
    EXPECT_EQ(FParser.DetectDBFormat("hello"), "YYYY-MM-DD HH24:MI:SS");
    EXPECT_EQ(FParser.DetectDBFormat("02.01.2020"), "DD.MM.YYYY");
}

// The base parser does no translation, so list entries, the default model, column results and SQL
// expressions keep the detector's lower-case spelling. Fractions stay uncut and ISODate wrappers
// stay in place, yet the Excel names still work whatever their case.
TEST(DateFormatParser, BaseParserKeepsDetectorNames)
{
    TUserLocaleGuard Locale("C");
    TDateFormatParser Parser;
    EXPECT_EQ(Parser.GetFormatList().size(), Parser.Detector().Count() + 1);
    EXPECT_EQ(Parser.GetFormatList()[1], Parser.Detector().FormatName(0));
    EXPECT_EQ(Parser.GetDefaultDBFormat(), "yyyy-mm-dd hh24:mi:ss");
    EXPECT_EQ(Parser.DetectColumnDBFormat({{"2020-01-02T10:20:30.123Z"}}, 0), "yyyy-mm-ddThh24:mi:ss.fffZ");
    EXPECT_EQ(Parser.GetSqlDateExpression("yyyy-mm-dd hh24:mi:ss.fff", dttDateTime), "yyyy-mm-dd hh24:mi:ss.fff");
    // No Oracle rewriting of values; spreadsheet serial numbers are converted by every parser.
    ExpectPrepared(Parser,
                   {
                       {"sysdate", "yyyy-mm-dd", "sysdate"},
                       {"2020-01-02 03:04:05.1234567", "yyyy-mm-dd hh24:mi:ss.fffffff", "2020-01-02 03:04:05.1234567"},
                       {"ISODate(\"2020-01-02\")", "ISODate", "ISODate(\"2020-01-02\")"},
                       {"12345", "excel date", "1933-10-18"},
                   });
}

// Local month names and AM/PM markers become English ones, whatever the machine's locale.
TEST(DateLocaleTranslation, LocalNamesBecomeEnglish)
{
    struct TCase {
        const char* Locale;
        const char* Value;
        const char* Setting;
        const char* Expected;
    };
    // Under German, Mär and Mai become mar and may, but only where the setting holds MON. A comma
    // or a dot both work as the separator of a serial. Korean morning and afternoon markers become
    // AM and PM even under detect per record.
    const TCase Cases[] = {
        {"de_DE.UTF-8", "05 Mär 2020", "dd mon yyyy", "05 mar 2020"},
        {"de_DE.UTF-8", "05-Mai-20", "DD-MON-YY", "05-may-20"},
        {"de_DE.UTF-8", "05 Mär 2020", "YYYY-MM-DD", "05 Mär 2020"},
        // German has no AM/PM markers: nothing is taken for one.
        {"de_DE.UTF-8", "10:20:30 AM", "HH24:MI:SS AM", "10:20:30 AM"},
        {"de_DE.UTF-8", "44000,25", "Excel DateTime", "2020-06-18 06:00:00"},
        {"de_DE.UTF-8", "44000.25", "Excel DateTime", "2020-06-18 06:00:00"},
        {"en_US.UTF-8", "05 Mar 2020", "DD MON YYYY", "05 mar 2020"},
        {"en_US.UTF-8", "01/02/2020 10:20:30 PM", "MM/DD/YYYY HH:MI:SS AM", "01/02/2020 10:20:30 PM"},
        {"ko_KR.UTF-8", "2020/01/02 오후 03:04:05", "YYYY/MM/DD AM HH:MI:SS", "2020/01/02 PM 03:04:05"},
        {"ko_KR.UTF-8", "2020-01-02 오전 03:04:05", "detect per record", "2020-01-02 AM 03:04:05"},
    };
    // Cases whose locale is not installed are passed over; the rest still run before the test
    // reports itself skipped, naming the alphabetically first missing locale.
    std::set<std::string> Missing;
    for (const TCase& C : Cases) {
        if (!IsLocaleAvailable(C.Locale)) {
            Missing.insert(C.Locale);
            continue;
        }
        // The guard comes first so that the parser is constructed under this case's locale.
        TUserLocaleGuard Locale(C.Locale);
        TOracleDateFormatParser Parser;
        EXPECT_EQ(Parser.PrepareValue(C.Value, C.Setting), C.Expected) << C.Locale << ": " << C.Value;
    }
    if (!Missing.empty())
        GTEST_SKIP() << "locales not installed (package locales-all): " << *Missing.begin();
}

TEST(DateFormatParserRegistry, CreatesParsersByQualifiedClassName)
{
    // Called for its side effect of registering each database kind's parser; without it the Oracle
    // lookups below would fail.
    DBKinds(); // adds the parsers of the database kinds
    // The qualified name is built as U, the kind, DateFormatParser, a dot, then T, the kind,
    // DateFormatParser; lookup ignores case, and an unknown name raises EQuillError quoting it.
    EXPECT_EQ(DateFormatParserClassName("Oracle"), "UOracleDateFormatParser.TOracleDateFormatParser");
    EXPECT_EQ(CreateDateFormatParser("UOracleDateFormatParser.TOracleDateFormatParser")->ClassName(),
              "TOracleDateFormatParser");
    EXPECT_EQ(CreateDateFormatParser("uoracledateformatparser.toracledateformatparser")->ClassName(),
              "TOracleDateFormatParser");
    EXPECT_EQ(CreateDateFormatParser("UDateFormatParser.TDateFormatParser")->ClassName(), "TDateFormatParser");
    try {
        CreateDateFormatParser(DateFormatParserClassName("Nosuchkind"));
        ADD_FAILURE() << "no error";
    } catch (const EQuillError& E) {
        EXPECT_STREQ(E.what(), "Can not find class type: UNosuchkindDateFormatParser.TNosuchkindDateFormatParser");
    }
    // The base constructor is deferred and Initialise runs in the derived body. There virtual
    // calls reach this TranslateFormat; inside the base constructor they would reach
    // TDateFormatParser's own.
    class TTestKindParser : public TDateFormatParser {
    public:
        TTestKindParser() : TDateFormatParser(TDeferInitialise{}) { Initialise(); }
        std::string TranslateFormat(const std::string& Format) const override { return "<" + Format + ">"; }
        std::string ClassName() const override { return "TTestKindDateFormatParser"; }
    };
    RegisterDateFormatParserClass(DateFormatParserClassName("TestKind"),
                                  [] { return std::make_unique<TTestKindParser>(); });
    auto Parser = CreateDateFormatParser(DateFormatParserClassName("TestKind"));
    EXPECT_EQ(Parser->ClassName(), "TTestKindDateFormatParser");
    // Its own translation builds its tables.
    EXPECT_EQ(Parser->GetFormatList()[1], "<dd/mon/yyyy:hh24:mi:ss TZR>");
    // A setting equal to this parser's translation of Excel Date is still read as a serial: 12345
    // gives 1933-10-18.
    EXPECT_EQ(Parser->PrepareValue("12345", "<Excel Date>"), "1933-10-18");
}
