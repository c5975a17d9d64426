/*
 * Builds the write statements for one destination table and turns source values into SQL literal
 * text for script output. SetTableStruct must come first: it lends the structure and creates the
 * database helper that every quoting and expression call goes through, and RequireStruct raises
 * EQuillError when either is missing. PrepareColumns then fills per-column vectors (parameter
 * names, number shapes, value expressions and plans) in the order of the structure's columns,
 * along with the date, numeric and LOB name lists. The Build*SQL methods join one value per column
 * into INSERT, UPDATE or MERGE text. For literal rows, GetWriteTemplate builds the statement with
 * slot markers and TSqlTemplate::Parse cuts it at them, and SubstituteValue makes each column's
 * slot text from its plan, so rows never re-parse SQL.
 */
#include "db/USqlCreator.h"
#include "formats/UNumberFormatParser.h"

#include <unordered_set>

#include "db/UDBKinds.h"
#include "db/UDBText.h"
#include "formats/UDateFormatParser.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "tables/UTableStruct.h"
#include "text/UStrUtils.h"

namespace quill {

namespace {

// A slot marker is MarkerStart, the decimal column index, then MarkerEnd. Parse treats every
// MarkerStart byte as the start of a slot, so such a byte inside literal statement text would be
// read as one.
constexpr char MarkerStart = '\x01';
constexpr char MarkerEnd = '\x02';

// Case-insensitive membership test by SameText with a linear scan, so each lookup costs the length
// of the list.
bool ContainsText(const std::vector<std::string>& List, const std::string& Name)
{
    for (const auto& Item : List)
        if (SameText(Item, Name))
            return true;
    return false;
}

// "'&" stands for "&" in the sources that escape SQL*Plus substitution; a script must not
// carry the escape into the data.
void LineBreaksToBlanks(std::string& V)
{
    // Replaces each CR and LF with a blank in place. The length is kept and the value ends up on
    // one script line.
    for (char& C : V)
        if (C == '\r' || C == '\n')
            C = ' ';
}

// Tests ASCII '0' to '9' on a plain char, so bytes at or above 0x80 need no cast to unsigned char.
bool IsDigit(char C)
{
    return C >= '0' && C <= '9';
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TSqlTemplate

std::string TSqlTemplate::SlotMarker(std::size_t Index)
{
    // SlotMarker(3) is MarkerStart, "3", MarkerEnd; Parse reads the digits back with StrToInt.
    return std::string(1, MarkerStart) + std::to_string(Index) + std::string(1, MarkerEnd);
}

// Walks the text once, adding characters to the current literal. At each MarkerStart it closes
// that literal and records the index found before the next MarkerEnd as a slot. The last literal
// is pushed after the loop, so FLiterals always has one more entry than FSlots, even for an empty
// text. Example: "a=", marker 2, " b" gives literals "a=" and " b" and slots {2}.
TSqlTemplate TSqlTemplate::Parse(const std::string& MarkedText)
{
    TSqlTemplate T;
    std::string Literal;
    std::size_t i = 0;
    while (i < MarkedText.size()) {
        const char C = MarkedText[i];
        if (C == MarkerStart) {
            const std::size_t End = MarkedText.find(MarkerEnd, i + 1);
            // A MarkerStart with no later MarkerEnd raises instead of taking the rest of the
            // statement as an index.
            if (End == std::string::npos)
                throw EQuillError("TSqlTemplate: unterminated value slot");
            T.FLiterals.push_back(std::move(Literal));
            Literal.clear();
            // The stored number is a column index into Render's SlotTexts, not the slot's
            // position, so one column can fill several slots.
            T.FSlots.push_back(static_cast<std::size_t>(StrToInt(MarkedText.substr(i + 1, End - i - 1))));
            i = End + 1;
            continue;
        }
        Literal += C;
        ++i;
    }
    T.FLiterals.push_back(std::move(Literal));
    return T;
}

// Appends literal i, then the text for slot i, and the trailing literal last. A slot whose index
// is past SlotTexts is left empty instead of raising. The empty check only matters for a
// default-constructed template, which has no literals.
void TSqlTemplate::Render(const std::vector<std::string>& SlotTexts, std::string& Out) const
{
    for (std::size_t i = 0; i < FSlots.size(); ++i) {
        Out += FLiterals[i];
        if (FSlots[i] < SlotTexts.size())
            Out += SlotTexts[FSlots[i]];
    }
    if (!FLiterals.empty())
        Out += FLiterals.back();
}

std::string TSqlTemplate::Text(const std::vector<std::string>& Texts) const
{
    std::string Out;
    Render(Texts, Out);
    return Out;
}

// ---------------------------------------------------------------------------------------------
// TSqlCreator

TSqlCreator::TSqlCreator() = default;
TSqlCreator::~TSqlCreator() = default;

// Only a pointer to the structure is kept. Each call replaces the helper, so a changed database
// kind takes effect on the next statement.
void TSqlCreator::SetTableStruct(TTableStruct& Struct)
{
    FTableStruct = &Struct;
    // A structure without a kind is a script for the default destination.
    FHelper = CreateDBHelper(Struct.DBType().empty() ? std::string("Oracle") : Struct.DBType());
}

void TSqlCreator::SetFieldTypes(const std::map<std::string, TFieldType>& FieldTypeMap)
{
    // Keeps only the names whose type is numeric. Clearing first means an empty map leaves
    // ClassifyColumns falling back to the structure's own numeric columns.
    FTypedNumericColumns.clear();
    for (const auto& [Name, Type] : FieldTypeMap)
        if (IsNumericType(Type))
            FTypedNumericColumns.push_back(Name);
}

void TSqlCreator::ReadSourceSample(const TSampleRows& SampleRows)
{
    // Lets the structure read formats from the sample, then lists every column with a date format
    // except those forced to text. SetTextColumns must therefore be called first. ClassifyColumns
    // rebuilds this list on every PrepareColumns.
    RequireStruct();
    FTableStruct->ReadSourceSampleForToFile(SampleRows);
    FDateColumns.clear();
    for (const auto& [Name, Format] : FTableStruct->DateFormats().Items())
        if (!ContainsText(FTextColumns, Name))
            FDateColumns.push_back(Name);
}

void TSqlCreator::RequireStruct() const
{
    // Both are set together by SetTableStruct, so this fails only before that call.
    if (FTableStruct == nullptr || !FHelper)
        throw EQuillError("TSqlCreator: no table structure set");
}

const std::vector<std::string>& TSqlCreator::Columns() const
{
    RequireStruct();
    return FTableStruct->Columns();
}

std::string TSqlCreator::GetQuotedTableName() const
{
    RequireStruct();
    return FHelper->QuoteTableName(FTableStruct->SchemaName(), FTableStruct->TableName());
}

std::string TSqlCreator::MakeParamName(const std::string& Column)
{
    // Every character in Replaced, blank and double quote included, becomes '_'. CR and LF are
    // dropped, and everything from the first '/' on is cut. The result is cut by Utf8Left at 28
    // before the two-character "_0". Examples: "a/b" gives "p_a_0", and "Unit-Price" gives
    // "p_Unit_Price_0".
    static const std::string Replaced = ".-:\"\\?|`~!@#$%^&*()[]<>' ";
    std::string Name;
    Name.reserve(Column.size());
    for (char C : Column) {
        if (C == '\n' || C == '\r')
            continue;
        Name += Replaced.find(C) != std::string::npos ? '_' : C;
    }
    const std::size_t Slash = Name.find('/');
    if (Slash != std::string::npos)
        Name.erase(Slash);
    return Utf8Left("p_" + Name, 28) + "_0";
}

std::string TSqlCreator::MakeUniqueName(const std::string& Name, int MaxLen, int Digits)
{
    // When MaxLen is not above Digits nothing of Name is kept, and only "_" and the counter
    // remain.
    const std::size_t Keep = static_cast<std::size_t>(MaxLen > Digits ? MaxLen - Digits : 0);
    const std::string Kept = Utf8Left(Name, Keep);
    long long Counter = 1;
    if (Kept.size() < Name.size()) {
        const std::string Rest = Name.substr(Kept.size());
        // Only a "_" followed by a digit right at the cut point continues a counter. With MaxLen
        // 30 and Digits 4, a 30-character name ending "_001" keeps 26 characters, reads 1 and
        // returns the stem plus "_002", still 30 long. A short name is kept whole, so "p_a_0"
        // becomes "p_a_0_001".
        if (Rest.size() > 1 && Rest[0] == '_' && IsDigit(Rest[1])) {
            std::size_t End = 1;
            while (End < Rest.size() && IsDigit(Rest[End]))
                ++End;
            Counter = StrToIntDef(Rest.substr(1, End - 1), 0) + 1;
        }
    }
    std::string Number = std::to_string(Counter);
    // One of the Digits places goes to the "_", so Digits 4 pads to three digits ("001"). A
    // counter with more digits is kept whole.
    const std::size_t Width = static_cast<std::size_t>(Digits > 1 ? Digits - 1 : 1);
    if (Number.size() < Width)
        Number.insert(0, Width - Number.size(), '0');
    return Kept + "_" + Number;
}

bool TSqlCreator::IsEmptyDate(const std::string& W)
{
    return IsEmptyDateView(W);
}

bool TSqlCreator::IsEmptyDateView(std::string_view W)
{
    // Each entry is compared whole with SameText and nothing is trimmed here. "" is listed, so an
    // empty value means no date.
    static const char* const Empty[] = {"",
                                        "-",
                                        "--",
                                        "null",
                                        "n/a",
                                        "1899-12-31",
                                        "1899-12-31 00:00:00",
                                        "1900-01-01",
                                        "1900-01-01 00:00:00",
                                        "0000-00-00 00:00:00.0",
                                        "00-00-0000",
                                        "0/0/0 0:0:0.0"};
    for (const char* E : Empty)
        if (SameText(W, E))
            return true;
    return false;
}

void TSqlCreator::PrepareColumns()
{
    // The order matters. The date parser's caches are cleared first, then names and classes are
    // built, because MakeValueExprs reads FParamNames and the class lists. FNumberFormats is reset
    // to nfUndefined so each column's number shape is detected again from its next value.
    RequireStruct();
    FTableStruct->DateFormatParser().ClearCaches();
    MakeParamNames();
    ClassifyColumns();
    FNumberFormats.assign(Columns().size(), nfUndefined);
    MakeValueExprs();
}

void TSqlCreator::MakeParamNames()
{
    FParamNames.clear();
    // Uniqueness is checked on lower-cased names. Columns "a b" and "A-b" both map to "p_a_b_0"
    // ignoring case; the second becomes "p_A_b_0_001", and the loop renames again while the name
    // is taken.
    std::unordered_set<std::string> Used;
    for (const auto& Column : Columns()) {
        std::string Name = MakeParamName(Column);
        while (Used.count(LowerCase(Name)) > 0)
            Name = MakeUniqueName(Name, 30, 4);
        Used.insert(LowerCase(Name));
        FParamNames.push_back(Name);
    }
}

TFieldType TSqlCreator::GetFieldType(int Index) const
{
    const auto& Cols = Columns();
    // An index out of range gives ftUnknown instead of raising. Lookup is exact first, then a
    // case-insensitive scan.
    if (Index < 0 || static_cast<std::size_t>(Index) >= Cols.size())
        return ftUnknown;
    const auto& Types = FTableStruct->FieldTypes();
    const std::string& Column = Cols[static_cast<std::size_t>(Index)];
    const auto Found = Types.find(Column);
    if (Found != Types.end())
        return Found->second;
    for (const auto& [Name, Type] : Types)
        if (SameText(Name, Column))
            return Type;
    return ftUnknown;
}

void TSqlCreator::ClassifyColumns()
{
    FDateColumns.clear();
    FNumericColumns.clear();
    FLobColumns.clear();
    FHasBinaryLob = false;
    const auto& Cols = Columns();
    // Without field types, dates come from the sample's date formats and numbers from
    // SetFieldTypes' list (when non-empty) or else the structure's list, both minus the text
    // columns. No LOB columns are found on this path. With field types each column is classified
    // by type in the order date, numeric, blob, and FTextColumns is not consulted.
    if (FTableStruct->FieldTypes().empty()) {
        for (const auto& [Name, Format] : FTableStruct->DateFormats().Items())
            if (!ContainsText(FTextColumns, Name))
                FDateColumns.push_back(Name);
        for (const auto& Name : !FTypedNumericColumns.empty() ? FTypedNumericColumns : FTableStruct->NumericColumns())
            if (!ContainsText(FTextColumns, Name))
                FNumericColumns.push_back(Name);
    } else {
        for (std::size_t i = 0; i < Cols.size(); ++i) {
            const TFieldType Type = GetFieldType(static_cast<int>(i));
            if (IsDateTimeType(Type))
                FDateColumns.push_back(Cols[i]);
            else if (IsNumericType(Type))
                FNumericColumns.push_back(Cols[i]);
            else if (IsBlobType(Type)) {
                FLobColumns.push_back(Cols[i]);
                if (IsBinaryBlobType(Type))
                    FHasBinaryLob = true;
            }
        }
    }
}

bool TSqlCreator::IsDateColumn(const std::string& Column) const
{
    return ContainsText(FDateColumns, Column);
}

bool TSqlCreator::IsNumericColumn(const std::string& Column) const
{
    return ContainsText(FNumericColumns, Column);
}

bool TSqlCreator::IsLobColumn(const std::string& Column) const
{
    return ContainsText(FLobColumns, Column);
}

bool TSqlCreator::HasDBType(const std::string& Name) const
{
    RequireStruct();
    // Exact, case-sensitive comparison against each column's database type name.
    for (const auto& [Column, Type] : FTableStruct->FieldDBTypes().Items())
        if (Type == Name)
            return true;
    return false;
}

std::string TSqlCreator::GetPlainValueExpr(std::size_t Index) const
{
    const std::string& Column = Columns()[Index];
    const auto& DBTypes = FTableStruct->FieldDBTypes();
    // A column without a database type gets the bare bind ":name"; otherwise the helper builds the
    // expression for that type. Index is not range-checked here.
    if (!DBTypes.Contains(Column))
        return ":" + FParamNames[Index];
    return FHelper->GetParamExpr(FParamNames[Index], DBTypes.Value(Column));
}

std::string TSqlCreator::GetDateValueExpr(std::size_t Index, std::string& Prefix, std::string& Suffix) const
{
    // Prefix and Suffix stay empty unless the helper needs a string-to-date function and the
    // parser yields a model. When they are empty, SubstituteValue writes a bare quoted literal.
    // Missing or unknown types are treated as ftDateTime.
    Prefix.clear();
    Suffix.clear();
    const std::string Plain = GetPlainValueExpr(Index);
    if (!FHelper->NeedStringToDateFunction())
        return Plain;
    const std::string& Column = Columns()[Index];
    TFieldType Type = GetFieldType(static_cast<int>(Index));
    if (FTableStruct->FieldTypes().empty() || Type == ftUnknown)
        Type = ftDateTime;
    const std::string Param = ":" + FParamNames[Index];
    const std::string Model = FTableStruct->DateFormatParser().GetSqlDateExpression(
        FTableStruct->DateFormats().Value(Column), DateTargetTypeOf(FieldTypeName(Type)));
    // A blank model or "auto detect" in any case leaves the date to the plain bind expression.
    if (Trim(Model).empty() || LowerCase(Model) == "auto detect")
        return Plain;
    const std::size_t At = Model.find("ParamName");
    // A model containing "ParamName" is a pattern: the text before and after it (9 being the
    // length of "ParamName") become Prefix and Suffix. Otherwise the model is a format. With
    // function F and model M, the result is "F(:p_X_0,'M')".
    if (At != std::string::npos) {
        Prefix = Model.substr(0, At);
        Suffix = Model.substr(At + 9);
    } else {
        Prefix = FHelper->GetStringToDateFunction(Type) + "(";
        Suffix = ",'" + Model + "')";
    }
    return Prefix + Param + Suffix;
}

void TSqlCreator::MakeValueExprs()
{
    const auto& Cols = Columns();
    FValueExprs.clear();
    FPlans.assign(Cols.size(), TColumnPlan());
    // Builds one expression and one plan per column, in column order. LOB is tested before date
    // for the expression. The plan's class tests date, then a boolean field type, then numeric;
    // anything else, LOB included, stays ccText.
    for (std::size_t i = 0; i < Cols.size(); ++i) {
        const std::string& Column = Cols[i];
        TColumnPlan& Plan = FPlans[i];
        if (IsLobColumn(Column)) {
            FValueExprs.push_back(FHelper->GetLobParamExpr(FParamNames[i], FTableStruct->FieldDBTypes().Value(Column)));
        } else if (IsDateColumn(Column)) {
            FValueExprs.push_back(GetDateValueExpr(i, Plan.DatePrefix, Plan.DateSuffix));
        } else {
            FValueExprs.push_back(GetPlainValueExpr(i));
        }
        // The class a literal is written in; the order of the checks is the order of the rules.
        if (IsDateColumn(Column))
            Plan.Class = ccDate;
        else if (GetFieldType(static_cast<int>(i)) == ftBoolean)
            Plan.Class = ccBoolean;
        else if (IsNumericColumn(Column))
            Plan.Class = ccNumeric;
        // Null text, date format and the helper's "now" text are copied into the plan so
        // SubstituteValue needs no lookups per row. HasNullText separates an empty null text from
        // having no entry at all.
        const int NullIndex = FTableStruct->NullValues().IndexOfName(Column);
        if (NullIndex >= 0) {
            Plan.HasNullText = true;
            Plan.NullText = FTableStruct->NullValues().ValueAt(static_cast<std::size_t>(NullIndex));
        }
        Plan.DateFormat = FTableStruct->DateFormats().Value(Column);
        Plan.CurrentDate = FHelper->GetCurrentDateFunction();
    }
}

bool TSqlCreator::IsNullValue(const std::string& Column, const std::string& Value) const
{
    RequireStruct();
    const auto& Nulls = FTableStruct->NullValues();
    // Case-insensitive comparison; a column with no null entry never matches.
    const int Index = Nulls.IndexOfName(Column);
    return Index >= 0 && SameText(Nulls.ValueAt(static_cast<std::size_t>(Index)), Value);
}

std::string TSqlCreator::PrepareDateValue(const std::string& Column, const std::string& Value) const
{
    RequireStruct();
    return FTableStruct->DateFormatParser().PrepareValue(Value, FTableStruct->DateFormats().Value(Column));
}

std::string TSqlCreator::ConvertColumnNumber(int Index, const std::string& Value, const std::string& Target)
{
    if (Index < 0 || static_cast<std::size_t>(Index) >= FNumberFormats.size())
        throw EQuillError("TSqlCreator.ConvertColumnNumber: column index " + std::to_string(Index) + " out of range");
    TNumberFormat& Shape = FNumberFormats[static_cast<std::size_t>(Index)];
    // Shape is a reference into FNumberFormats, so the shape detected from the first value after
    // PrepareColumns is kept. Every later value of that column is converted with it.
    if (Shape == nfUndefined) {
        Shape = FNumberParser.DetectNumberFormat(Value);
        TLog::Logger().Debug("In TSqlCreator.ParseNumber, " + Columns()[static_cast<std::size_t>(Index)] + " => " +
                             NumberFormatName(Shape));
    }
    return FNumberParser.ConvertNumber(Value, Shape, Target);
}

std::string TSqlCreator::SubstituteValue(int Index, const std::string& Value)
{
    std::string Slot;
    SubstituteValue(Index, Value, Slot);
    return Slot;
}

void TSqlCreator::SubstituteValue(int Index, const std::string& Value, std::string& Slot)
{
    // Without a PrepareColumns, FPlans is empty and every index raises.
    if (Index < 0 || static_cast<std::size_t>(Index) >= FPlans.size())
        throw EQuillError("TSqlCreator.SubstituteValue: column index " + std::to_string(Index) + " out of range");
    const std::size_t I = static_cast<std::size_t>(Index);
    const TColumnPlan& Plan = FPlans[I];
    // The raw value, untrimmed, is compared to the null text. On a match V becomes "null", which
    // each class maps to SQL null on its own path. V is the member FWork, so one creator cannot
    // run two calls at once.
    const bool IsNull = Plan.HasNullText && SameText(Plan.NullText, Value);
    std::string& V = FWork;
    V = IsNull ? std::string("null") : Value;
    Slot.clear();

    switch (Plan.Class) {
    case ccDate: {
        // The empty and current-date tests use the trimmed view W, but PrepareValue gets the
        // untrimmed V. " NULL " gives null. With CurrentDate "sysdate", " SYSDATE " gives
        // "sysdate" with no quotes and no wrapper.
        LineBreaksToBlanks(V);
        if (V.find('\'') != std::string::npos)
            V = FHelper->QuoteString(V);
        const std::string_view W = TrimView(V);
        if (IsEmptyDateView(W)) {
            Slot = "null";
            return;
        }
        if (!Plan.CurrentDate.empty() && SameText(W, Plan.CurrentDate)) {
            Slot = LowerCase(W);
            return;
        }
        // Gives Prefix, the quoted prepared value, then Suffix, e.g. "F('<value>','M')". When no
        // function is needed it is just the quoted value.
        Slot = Plan.DatePrefix;
        Slot += '\'';
        Slot += FTableStruct->DateFormatParser().PrepareValue(V, Plan.DateFormat);
        Slot += '\'';
        Slot += Plan.DateSuffix;
        return;
    }
    case ccBoolean: {
        // A NULL text stays NULL rather than failing as a number.
        if (TrimView(Value).empty() || IsNull) {
            Slot = "null";
            return;
        }
        // Any non-blank value goes through the column's number shape, is read as an integer, and
        // is passed to the helper, so "1" becomes GetTruthLiteral(1).
        Slot = FHelper->GetTruthLiteral(StrToInt(Trim(ConvertColumnNumber(Index, V, "SQL"))));
        return;
    }
    case ccNumeric: {
        LineBreaksToBlanks(V);
        const std::string_view W = TrimView(V);
        // "(12)" is 12; the words for "no number" are those of the value as it came.
        const bool Bracketed = W.find('(') != std::string::npos;
        if (!Bracketed && (W.empty() || SameText(W, "null") || SameText(W, "n/a") || SameText(W, "na") ||
                           SameText(W, "nan") || W == "-" || W == "--")) {
            Slot = "null";
            return;
        }
        if (Bracketed) {
            const std::size_t Open = V.find('(');
            const std::size_t Close = V.find(')', Open + 1);
            V = V.substr(Open + 1, Close == std::string::npos ? std::string::npos : Close - Open - 1);
        }
        // A plain number of an ordinary column comes out of the conversion as it went in.
        if (FNumberFormats[I] == nfNormal && IsPlainNumberText(V)) {
            Slot = V;
            return;
        }
        Slot = Trim(ConvertColumnNumber(Index, V, "SQL"));
        // An empty conversion result becomes null. A result that is not a plain number raises,
        // quoting the value as it came.
        if (Slot.empty()) {
            Slot = "null";
            return;
        }
        if (!IsPlainNumberText(Slot))
            throw EQuillError("Column " + Columns()[I] + ": '" + Value + "' is not a valid number");
        return;
    }
    case ccText: break;
    }
    // A text is written exactly as it came (an RDF literal "null" is data); only the column's
    // own NULL text, and an empty text, which the database path also stores as NULL, are NULL.
    if (IsNull || V.empty()) {
        Slot = "null";
        return;
    }
    // Unlike dates and numbers, text keeps its line breaks and blanks. Only a value containing a
    // quote goes through the helper's QuoteString.
    Slot += '\'';
    if (V.find('\'') != std::string::npos)
        Slot += FHelper->QuoteString(V);
    else
        Slot += V;
    Slot += '\'';
}

// ---------------------------------------------------------------------------------------------
// Statements

std::size_t TSqlCreator::KeyColumnIndex(const char* LoadType) const
{
    // Looks for the trimmed update key among the columns, ignoring case; the first match wins. An
    // empty key and a key that is not a column raise different messages, each naming LoadType.
    const auto& Cols = Columns();
    const std::string Key = Trim(FTableStruct->UpdateKey());
    for (std::size_t i = 0; i < Cols.size(); ++i)
        if (!Key.empty() && SameText(Cols[i], Key))
            return i;
    if (Key.empty())
        throw EQuillError(std::string("The load type ") + LoadType + " needs an update key column for " +
                          GetQuotedTableName() + ".");
    throw EQuillError("The update key column \"" + Key + "\" is not one of the destination columns of " +
                      GetQuotedTableName() + ": without it the " + LoadType +
                      " would not find its rows. Add the key column to the field map.");
}

std::string TSqlCreator::BuildInsertSQL(const std::vector<std::string>& Values) const
{
    const auto& Cols = Columns();
    // Values are joined with commas in the order given, one per column. Values.size() is not
    // checked against the column count.
    std::string SQL = "insert into " + GetQuotedTableName() + " (" + FHelper->QuoteNameList(Cols) + ") \n  values (";
    for (std::size_t i = 0; i < Values.size(); ++i) {
        if (i > 0)
            SQL += ',';
        SQL += Values[i];
    }
    return SQL + ") ";
}

std::string TSqlCreator::BuildUpdateSQL(const std::vector<std::string>& Values) const
{
    const auto& Cols = Columns();
    // Every column except the key, compared upper-cased, goes into SET, and the key's value goes
    // into WHERE. Columns ID, NAME with key ID give "update T set NAME=v1 where ID=v0".
    const std::size_t Key = KeyColumnIndex("Update");
    const std::string KeyUpper = UpperCase(Cols[Key]);
    std::string Set;
    for (std::size_t i = 0; i < Cols.size(); ++i) {
        if (UpperCase(Cols[i]) == KeyUpper)
            continue;
        if (!Set.empty())
            Set += ',';
        Set += FHelper->QuoteName(Cols[i]) + "=" + Values[i];
    }
    if (Set.empty())
        throw EQuillError("The load type Update has nothing to update in " + GetQuotedTableName() +
                          ": the key column \"" + Cols[Key] + "\" is the only destination column.");
    return "update " + GetQuotedTableName() + " set " + Set + "\nwhere " + FHelper->QuoteName(Cols[Key]) + "=" +
           Values[Key] + " ";
}

std::string TSqlCreator::BuildUpsertSQL(const std::vector<std::string>& Values) const
{
    const std::size_t Key = KeyColumnIndex("Upsert");
    std::string SQL;
    // The helper builds the MERGE text from all values, the column list and the key column's name.
    FHelper->GetMergeSQL(FTableStruct->SchemaName(), FTableStruct->TableName(), SQL, Values, Columns(), Columns()[Key]);
    return SQL;
}

std::string TSqlCreator::BuildWriteSQL(const std::vector<std::string>& Values) const
{
    // Any load type other than Update or Upsert gives an INSERT.
    const TLoadType LoadType = FTableStruct->LoadType();
    if (LoadType == TLoadType::Update)
        return BuildUpdateSQL(Values);
    if (LoadType == TLoadType::Upsert)
        return BuildUpsertSQL(Values);
    return BuildInsertSQL(Values);
}

std::string TSqlCreator::GetWriteSQL()
{
    // Always prepares again, so number shapes detected in an earlier run are reset.
    PrepareColumns();
    return BuildWriteSQL(FValueExprs);
}

TSqlTemplate TSqlCreator::GetWriteTemplate()
{
    // Marker i takes the place of column i's whole value expression. A date's Prefix and Suffix
    // are therefore rebuilt by SubstituteValue, and Render takes its slot texts by column index.
    PrepareColumns();
    std::vector<std::string> Markers;
    Markers.reserve(FValueExprs.size());
    for (std::size_t i = 0; i < FValueExprs.size(); ++i)
        Markers.push_back(TSqlTemplate::SlotMarker(i));
    return TSqlTemplate::Parse(BuildWriteSQL(Markers));
}

void TSqlCreator::EnsurePrepared()
{
    // Prepares again only when the sizes differ from the column count. A structure changed with
    // the same number of columns keeps the old expressions until PrepareColumns is called.
    if (FValueExprs.size() != Columns().size() || FPlans.size() != Columns().size())
        PrepareColumns();
}

std::string TSqlCreator::GetInsertSQL()
{
    EnsurePrepared();
    return BuildInsertSQL(FValueExprs);
}

std::string TSqlCreator::GetParamInsertSQL()
{
    // Uses raw column names, not FParamNames, as binds; a name containing a blank appears as is.
    PrepareColumns();
    std::vector<std::string> Values;
    for (const auto& Column : Columns())
        Values.push_back(":" + Column);
    return BuildInsertSQL(Values);
}

std::string TSqlCreator::GetUpdateSQL()
{
    EnsurePrepared();
    return BuildUpdateSQL(FValueExprs);
}

std::string TSqlCreator::GetUpsertSQL()
{
    EnsurePrepared();
    return BuildUpsertSQL(FValueExprs);
}

std::string TSqlCreator::GetTruncateSQL() const
{
    // Neither statement has a WHERE clause, so each one acts on every row of the table.
    return "truncate table " + GetQuotedTableName();
}

std::string TSqlCreator::GetDeleteSQL() const
{
    return "delete from " + GetQuotedTableName();
}

} // namespace quill
