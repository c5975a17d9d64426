/*
 * Builds the CREATE TABLE and CREATE INDEX text for a lent TTableInfo, and cleans and checks names
 * for the dialog, taking dialect details from the virtual operations a database kind overrides.
 * Initialise must run first: it fills the character lists and creates FHelper, which BuildSql and
 * GetQualifiedTableName use to quote every name. BuildSql works in numbered steps (NOT NULL flags,
 * unique column names, one line per column, the primary key, then the indexes), and each later
 * step reads what earlier steps left in FUniqueFieldNames and in the definition's lists.
 */
#include "db/UTableCreator.h"

#include "db/UDBText.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "tables/UDelphiFieldTypeMap.h"
#include "text/UStrUtils.h"

namespace quill {

namespace {

// Compares with SameText, so "ID" and "id" count as the same entry; the name lists of this file
// are all searched this way.
bool ContainsText(const std::vector<std::string>& List, const std::string& Name)
{
    for (const auto& Item : List)
        if (SameText(Item, Name))
            return true;
    return false;
}

std::string RemoveAll(std::string Text, const std::string& Sub)
{
    return StringReplaceAll(Text, Sub, "");
}

} // namespace

void TTableCreator::Initialise()
{
    InitColumnTypes();
    InitLargeObjectTypes();
    FQuoteChars = {"\"", "[", "]"};
    FRemovedChars = {"(", ")", "'", "#", "$"};
    FReplacedChars = {" ", "\t", "|", "/", ".", ",", ";", ":", "-", "+", "<br/>", "<br>"};
    FWideParens = {"\xEF\xBC\x88", "\xEF\xBC\x89"}; // full-width ( and )
    FHelper = CreateDBHelper();
    // Read before the user setting below replaces FDefaultColumnType. The clob type is added only
    // when it differs, ignoring case, so the list holds no duplicate.
    FFieldTypeModes = {LowerCase(FDefaultColumnType)};
    const std::string Clob = LowerCase(FHelper->GetClobTypeName());
    if (!ContainsText(FFieldTypeModes, Clob))
        FFieldTypeModes.push_back(Clob);
    // New columns get the user's preferred type; the whole-table choice keeps the kind's own.
    const std::string Setting = TDelphiFieldTypeMap::DefaultFieldType();
    if (!Setting.empty())
        FDefaultColumnType = Setting;
}

std::string TTableCreator::GetQualifiedTableName() const
{
    // Without a definition there is no name to quote, so the result is empty.
    if (FTableInfo == nullptr)
        return std::string();
    return FHelper->QuoteTableName(FTableInfo->SchemaName, FTableInfo->TableName);
}

bool TTableCreator::IsLargeObjectType(const std::string& Type) const
{
    // Type is trimmed and matched ignoring case, so " CLOB " matches an entry "clob".
    return ContainsText(FLargeObjectTypes, Trim(Type));
}

void TTableCreator::BuildSql()
{
    if (FTableInfo == nullptr)
        throw EQuillError("TTableCreator.BuildSql: no table definition");
    TTableInfo& Info = *FTableInfo;
    // Reseeded on every call, so building the same definition twice gives the same index-name
    // suffixes.
    FRandom.seed(20240601u);

    // 1. NOT NULL: primary-key columns and the columns of single-column unique indexes. A flag the
    // user set in the dialog is kept as well: dropping it would lose a constraint asked for.
    std::vector<std::string> UserNotNulls;
    // Only flags that read as true survive: the list is rebuilt from them, so a false entry
    // disappears instead of being kept.
    for (const auto& [Name, Value] : Info.NotNulls.Items())
        if (ReadTruth(Value))
            UserNotNulls.push_back(Name);
    Info.NotNulls.Clear();
    for (const auto& Name : UserNotNulls)
        Info.NotNulls.SetValue(Name, TruthTrue);
    for (const auto& [Name, Value] : Info.PrimaryKeys.Items())
        if (ReadTruth(Value))
            Info.NotNulls.SetValue(Name, TruthTrue);
    // A comma in the column text marks a multi-column index, which adds no flag. Example: a UNIQUE
    // index with columns " code " sets NotNulls["code"].
    for (const auto& [Index, Columns] : Info.IndexColumns.Items())
        if (Info.IndexTypes.Value(Index) == "UNIQUE" && Columns.find(',') == std::string::npos)
            Info.NotNulls.SetValue(Trim(Columns), TruthTrue);

    // 2. Column names within the length limit and unique without regard to case. A shortened or
    // suffixed column keeps the entries recorded under the name it was given.
    const std::size_t MaxField = static_cast<std::size_t>(MaxFieldNameLength());
    FUniqueFieldNames.clear();
    std::vector<std::string> SourceNames;
    // Example with a limit of 5: "Amount" becomes "Amoun"; a later "Amounts" also cuts to "Amoun",
    // collides, and tries "_2". 5 + 2 > 5 cuts the base to "Amo", so the column is "Amo_2".
    for (const auto& Original : Info.FieldNames) {
        std::string Name = Utf8Left(Original, MaxField);
        if (ContainsText(FUniqueFieldNames, Name)) {
            for (int k = 2;; ++k) {
                const std::string Suffix = "_" + std::to_string(k);
                std::string Base = Name;
                // The base is shortened so that base plus suffix stays within the limit; a suffix
                // longer than the limit leaves an empty base.
                if (Utf8Length(Base) + Suffix.size() > MaxField)
                    Base = Utf8Left(Base, MaxField > Suffix.size() ? MaxField - Suffix.size() : 0);
                if (!ContainsText(FUniqueFieldNames, Base + Suffix)) {
                    Name = Base + Suffix;
                    break;
                }
            }
        }
        FUniqueFieldNames.push_back(Name);
        // SourceNames[i] stays aligned with FUniqueFieldNames[i], so the loop below reads types,
        // flags and defaults by the original name while writing the new one.
        SourceNames.push_back(Original);
    }

    // 3.-4. One line per column.
    FCreateSql = "create table " + GetQualifiedTableName() + " (\n";
    std::string KeyList;
    std::vector<std::string> KeyColumns;
    for (std::size_t i = 0; i < FUniqueFieldNames.size(); ++i) {
        const std::string& Source = SourceNames[i];
        FFieldInfo = TFieldInfo();
        FFieldInfo.Name = FUniqueFieldNames[i];
        FFieldInfo.FieldType = Info.FieldTypes.Value(Source);
        // A blank type falls back to the default column type, which Initialise may have set from
        // the user's setting.
        if (Trim(FFieldInfo.FieldType).empty())
            FFieldInfo.FieldType = FDefaultColumnType;
        FFieldInfo.NotNull = ReadTruth(Info.NotNulls.Value(Source));
        FFieldInfo.PrimaryKey = ReadTruth(Info.PrimaryKeys.Value(Source));
        FFieldInfo.AutoIncrement = ReadTruth(Info.AutoIncs.Value(Source));
        FFieldInfo.DefaultValue = Trim(Info.Defaults.Value(Source));
        // Checked before type and default are pasted into the line; the first refused column stops
        // the build, and the message names it by its new name.
        if (const std::string Bad = CheckColumnType(FFieldInfo.FieldType); !Bad.empty())
            throw EQuillError(Bad + " (Field " + FFieldInfo.Name + ")");
        if (const std::string Bad = CheckDefaultValue(FFieldInfo.FieldType, FFieldInfo.DefaultValue); !Bad.empty())
            throw EQuillError(Bad + " (Field " + FFieldInfo.Name + ")");

        // Clause order in the line: name, mapped type, DEFAULT, NOT NULL, auto-increment. Every
        // line ends in ",\n", and steps 5-6 deal with the last comma.
        std::string Line = FHelper->QuoteName(FFieldInfo.Name) + " " + MapColumnType(FFieldInfo.FieldType);
        if (!FFieldInfo.DefaultValue.empty())
            Line += GetDefaultClause();
        if (FFieldInfo.NotNull)
            Line += " not null ";
        if (FFieldInfo.AutoIncrement)
            Line += GetAutoIncrementClause();
        FCreateSql += Line + ",\n";
        // KeyList collects the quoted new names for the constraint; KeyColumns collects the source
        // names, which step 7 compares with index columns.
        if (FFieldInfo.PrimaryKey) {
            KeyList += FHelper->QuoteName(FFieldInfo.Name) + ",";
            KeyColumns.push_back(Source);
        }
    }

    // 5.-6. The primary key, unless a column type already declared one.
    const std::string Table = Trim(Info.TableName);
    // The search covers the whole statement in upper case, so a type or clause that already
    // contains PRIMARY KEY suppresses the constraint.
    if (!KeyList.empty() && UpperCase(FCreateSql).find("PRIMARY KEY") == std::string::npos) {
        // Drops the comma after the last key column.
        KeyList.pop_back();
        // Example: table "Sales Order-A" gives "pk_SalesOrder_A", cut to the field-name limit.
        const std::string KeyName = Utf8Left("pk_" + StringReplaceAll(RemoveAll(Table, " "), "-", "_"), MaxField);
        FCreateSql += "CONSTRAINT " + FHelper->QuoteName(KeyName) + " PRIMARY KEY(" + KeyList + ")";
    } else {
        // With no constraint added, the statement ends in ",\n"; trimming removes the line break,
        // which exposes the comma so that it can be dropped.
        FCreateSql = Trim(FCreateSql);
        if (!FCreateSql.empty() && FCreateSql.back() == ',')
            FCreateSql.pop_back();
    }
    FCreateSql += "\n)" + GetTableOptions();

    // 7. Indexes; one over a primary-key column would duplicate the key's own index.
    FIndexSqls.clear();
    std::vector<std::string> UsedNames;
    // Index columns are compared with the source names of the key columns, ignoring case; blank
    // pieces of the column text are skipped, and an index with no column left is dropped.
    for (const auto& [Index, ColumnText] : Info.IndexColumns.Items()) {
        std::vector<std::string> Columns;
        bool OnKey = false;
        for (const auto& Column : SplitString(ColumnText, ",")) {
            const std::string Name = Trim(Column);
            if (Name.empty())
                continue;
            OnKey = OnKey || ContainsText(KeyColumns, Name);
            Columns.push_back(Name);
        }
        if (OnKey || Columns.empty())
            continue;
        const std::string Name = MakeIndexName(Index, UsedNames);
        const bool Unique = Info.IndexTypes.Value(Index) == "UNIQUE";
        FIndexSqls.push_back("create " + std::string(Unique ? "unique " : "") + "index " + FHelper->QuoteName(Name) +
                             " on " + GetQualifiedTableName() + " (" + FHelper->QuoteNameList(Columns) + ")");
    }
}

std::string TTableCreator::MakeIndexName(const std::string& IndexName, std::vector<std::string>& Used)
{
    // Example with schema-scoped names: index "ix code" on table "orders" becomes "ixcode_orders".
    // The blanks go after the table is appended, the result is cut to the field-name limit, and
    // dots become underscores.
    const std::string Table = FTableInfo != nullptr ? Trim(FTableInfo->TableName) : std::string();
    std::string Name = IndexName;
    if (!IndexNamesAreTableScoped() && !EndsText(Table, Name))
        Name += "_" + Table;
    Name = RemoveAll(Name, " ");
    Name = Utf8Left(Name, static_cast<std::size_t>(MaxFieldNameLength()));
    Name = StringReplaceAll(Name, ".", "_");
    // A colliding name loses its last three characters and takes "_" plus a number. Example:
    // "ix_a_t" already used gives "ix_" + "_" + a draw such as 37, which is "ix__37".
    if (Name.size() > 3 && ContainsText(Used, Name)) {
        const std::string Base = Name.substr(0, Name.size() - 3);
        std::uniform_int_distribution<int> Suffix(0, 99);
        int Tries = 0;
        do {
            // After every two-digit suffix is taken, count on so that the loop always ends.
            const int Number = Tries < 1000 ? Suffix(FRandom) : Tries;
            Name = Base + "_" + std::to_string(Number);
            ++Tries;
        } while (ContainsText(Used, Name));
    }
    // Recorded so that later indexes of the same build avoid this name.
    Used.push_back(Name);
    return Name;
}

std::string TTableCreator::GetSqlText() const
{
    // The CREATE statement comes first, then each index statement, every one followed by a line
    // break.
    std::string Text = FCreateSql + "\n";
    for (const auto& Sql : FIndexSqls)
        Text += Sql + "\n";
    return Text;
}

std::string TTableCreator::StripDottedPrefixes(const std::string& Name)
{
    // Pairs of neighbouring pieces are tested on the original split, but each cut is applied to
    // Result, so several prefixes can go in one pass.
    const std::vector<std::string> Parts = SplitString(Name, ".");
    std::string Result = Trim(Name);
    for (std::size_t i = 0; i + 1 < Parts.size(); ++i) {
        const std::string& Part = Parts[i];
        const std::string& Next = Parts[i + 1];
        // A piece equal to the next piece plus "s" is removed together with its dot, along with
        // everything before it.
        if (Part == Next + "s") {
            const std::size_t At = Result.find(Part + ".");
            if (At != std::string::npos)
                Result = Result.substr(At + Part.size() + 1);
        } else if (Part.find('-') != std::string::npos && Next.rfind(StrAfter(Part, "-"), 0) == 0) {
            const std::size_t At = Result.find(Part);
            if (At != std::string::npos)
                Result = Result.substr(0, At) + StrBefore(Part, "-") + Result.substr(At + Part.size());
        }
    }
    return Result;
}

std::string TTableCreator::NormalizeName(const std::string& Name, int MaxLength, bool StripPrefixes) const
{
    // The order matters: quotes and dropped characters go first, and prefixes are stripped while
    // dots still separate the pieces, before "." is replaced. Example: "[Unit Price ($)]" loses
    // its brackets, then "(", ")" and "$", giving "Unit Price ", and the blanks become
    // "Unit_Price_".
    std::string Result = Trim(Name);
    for (const auto& C : FQuoteChars)
        Result = RemoveAll(Result, C);
    for (const auto& C : FRemovedChars)
        Result = RemoveAll(Result, C);
    if (StripPrefixes)
        Result = StripDottedPrefixes(Result);
    for (const auto& C : FReplacedChars)
        Result = StringReplaceAll(Result, C, "_");
    for (const auto& C : FWideParens)
        Result = StringReplaceAll(Result, C, "_");
    if (Utf8Length(Result) > static_cast<std::size_t>(MaxLength))
        Result = Utf8Left(Result, static_cast<std::size_t>(MaxLength));
    return NormalizeNameCase(Result);
}

std::string TTableCreator::NormalizeTableName(const std::string& Name) const
{
    return NormalizeName(Name, MaxTableNameLength(), false);
}

std::string TTableCreator::NormalizeFieldName(const std::string& Name) const
{
    return NormalizeName(Name, MaxFieldNameLength(), true);
}

std::string TTableCreator::CheckName(const std::string& Kind, const std::string& Name, int MaxLength) const
{
    // The length is checked first and reported alone; otherwise every removed or replaced
    // character found is listed. Quote characters and full-width parentheses are not reported.
    if (Utf8Length(Name) > static_cast<std::size_t>(MaxLength))
        return Kind + " length can not > " + std::to_string(MaxLength) + ".";
    std::string Found;
    for (const auto* List : {&FRemovedChars, &FReplacedChars})
        for (const auto& C : *List)
            if (Name.find(C) != std::string::npos)
                Found += C + " ";
    if (Found.empty())
        return std::string();
    return Kind + " can not contain char \" " + Found + " \".";
}

bool TTableCreator::IsNumberLiteral(const std::string& Text)
{
    // Traces: "-.5e3" passes (sign, no integer digits, one fraction digit, exponent 3); "." fails
    // with no mantissa digits; "1e" fails with no exponent digits; "1.5x" fails because text
    // remains; an empty text fails.
    std::size_t i = 0;
    const auto Digits = [&] {
        const std::size_t Start = i;
        while (i < Text.size() && Text[i] >= '0' && Text[i] <= '9')
            ++i;
        return i - Start;
    };
    if (i < Text.size() && (Text[i] == '+' || Text[i] == '-'))
        ++i;
    std::size_t Mantissa = Digits();
    if (i < Text.size() && Text[i] == '.') {
        ++i;
        Mantissa += Digits();
    }
    if (Mantissa == 0)
        return false;
    if (i < Text.size() && (Text[i] == 'e' || Text[i] == 'E')) {
        ++i;
        if (i < Text.size() && (Text[i] == '+' || Text[i] == '-'))
            ++i;
        if (Digits() == 0)
            return false;
    }
    return i == Text.size();
}

std::string TTableCreator::CheckDefaultValue(const std::string& Type, const std::string& Default) const
{
    // Cases: a blank default always passes; a type that is neither numeric nor truth takes any
    // default; true or false pass for a truth type; number literals pass for a numeric type; a
    // truth-only type also takes "1" or "0".
    const std::string Value = Trim(Default);
    if (Value.empty())
        return std::string();
    const bool Numeric = IsNumericColumnType(Type);
    const bool Truth = IsTruthColumnType(Type);
    if (!Numeric && !Truth)
        return std::string();
    if (Truth && (SameText(Value, "true") || SameText(Value, "false")))
        return std::string();
    if (Numeric && IsNumberLiteral(Value))
        return std::string();
    if (!Numeric) {
        if (Value == "1" || Value == "0")
            return std::string();
        return "Default Value of a " + Trim(Type) + " column must be true or false: " + Value;
    }
    return "Default Value of a " + Trim(Type) + " column must be a number: " + Value;
}

std::string TTableCreator::CheckColumnType(const std::string& Type) const
{
    // Depth counts open parentheses. A close paren below zero stops the scan, and any depth other
    // than zero is reported. Example: "decimal(10,2)" passes, ")(" is unbalanced, and "int;drop"
    // is refused at ";".
    int Depth = 0;
    for (const char C : Type) {
        const bool Plain = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == ' ' ||
                           C == '_' || C == ',' || C == '[' || C == ']';
        if (C == '(')
            ++Depth;
        else if (C == ')')
            --Depth;
        else if (!Plain)
            return "Data Type can not contain char \" " + std::string(1, C) + " \": " + Type;
        if (Depth < 0)
            break;
    }
    if (Depth != 0)
        return "Data Type has unbalanced parentheses: " + Type;
    return std::string();
}

std::string TTableCreator::CheckTableName(const std::string& Name) const
{
    return CheckName("Table Name", Name, MaxTableNameLength());
}

std::string TTableCreator::CheckFieldName(const std::string& Name) const
{
    return CheckName("Field Name", Name, MaxFieldNameLength());
}

std::string TTableCreator::CheckIndexName(const std::string& Name) const
{
    // Index names share the field-name length limit.
    return CheckName("Index Name", Name, MaxFieldNameLength());
}

} // namespace quill
