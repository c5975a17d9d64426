#pragma once
// Turns a destination table structure into the statements the writers need: the INSERT,
// UPDATE and MERGE of the load types with one parameter expression per column, the statements
// that empty a table, and, for SQL-script output, the same statement with each row's values
// written as SQL literals.
//
// Literal rows are built by position (TSqlTemplate): the statement is cut once into literal
// pieces and value slots, and every row fills the slots. A value is therefore never searched
// for parameter references again, and a parameter name that is the start of another one
// (:p_Date_0 and :p_Date_0_001) cannot be hit by mistake.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/UDBHelper.h"
#include "engine/UDataWriter.h"
#include "formats/UNumberFormatParser.h"
#include "tables/UFieldType.h"

namespace quill {

class TTableStruct;

// A statement cut into literal pieces and value slots, each slot standing for the whole value
// expression of one destination column (a column may have several slots, as the key of an
// UPDATE or MERGE has).
class TSqlTemplate {
public:
    // Slot texts by column index; Out gets the statement appended.
    void Render(const std::vector<std::string>& SlotTexts, std::string& Out) const;
    // Cuts a statement built with SlotMarker values into pieces and slots.
    static TSqlTemplate Parse(const std::string& MarkedText);
    // The value that stands for column Index while a template is built.
    static std::string SlotMarker(std::size_t Index);

    std::size_t SlotCount() const { return FSlots.size(); }
    // The statement with every slot filled by Texts[column].
    std::string Text(const std::vector<std::string>& Texts) const;

private:
    // FLiterals has one more entry than FSlots: literal, slot, literal, ..., literal.
    std::vector<std::string> FLiterals;
    std::vector<std::size_t> FSlots;
};

class TSqlCreator {
public:
    TSqlCreator();
    virtual ~TSqlCreator();
    TSqlCreator(const TSqlCreator&) = delete;
    TSqlCreator& operator=(const TSqlCreator&) = delete;

    // --- virtual operation ---
    // The text that the slot of column Index takes for a source value: an SQL literal ('O''Brien',
    // 12, null) or, for a date column, its date expression around the literal (or null/sysdate
    // in place of the whole expression). Raises EQuillError for a value that is not a number in
    // a numeric or boolean column, and passes on the date parser's conversion errors.
    virtual void SubstituteValue(int Index, const std::string& Value, std::string& Slot);
    std::string SubstituteValue(int Index, const std::string& Value);

    // Keeps the structure (lent: it must outlive this builder's use of it) and creates the
    // helper of its database kind (Oracle when the structure names none).
    void SetTableStruct(TTableStruct& Struct);
    // The numeric columns of a field type map (the source's), for script output without a
    // live table.
    void SetFieldTypes(const std::map<std::string, TFieldType>& FieldTypeMap);
    // Columns written as texts whatever the source sample or the source's types say, for
    // script output without a live table.
    void SetTextColumns(const std::vector<std::string>& Columns) { FTextColumns = Columns; }
    // Date and number columns settled from the source sample, for script output.
    void ReadSourceSample(const TSampleRows& SampleRows);

    // Prepares the columns, then the statement of the load type: UPDATE for "update", MERGE
    // (or the kind's upsert) for "upsert", INSERT otherwise. Raises EQuillError when an update
    // or upsert key is not among the destination columns.
    std::string GetWriteSQL();
    // As GetWriteSQL, cut into pieces and slots for literal rows.
    TSqlTemplate GetWriteTemplate();
    // The statements over the value expressions of the last PrepareColumns (run first when the
    // columns were never prepared).
    std::string GetInsertSQL();
    // An INSERT with ":" + the raw column name as each value (prepares the columns first).
    std::string GetParamInsertSQL();
    std::string GetUpdateSQL();
    std::string GetUpsertSQL();
    std::string GetTruncateSQL() const;
    std::string GetDeleteSQL() const;
    std::string GetQuotedTableName() const;

    // Parameter names, column classes, number shapes and value expressions, afresh.
    void PrepareColumns();

    bool HasDBType(const std::string& Name) const;
    bool HasLobColumns() const { return !FLobColumns.empty(); }
    bool HasBinaryLob() const { return FHasBinaryLob; }
    bool IsNullValue(const std::string& Column, const std::string& Value) const;
    std::string PrepareDateValue(const std::string& Column, const std::string& Value) const;
    // The number text of a value of column Index; the column's shape is fixed by its first
    // value of the run. Target "DB" for parameters, "SQL" for literals.
    std::string ConvertColumnNumber(int Index, const std::string& Value, const std::string& Target);

    TFieldType GetFieldType(int Index) const;
    const std::string& GetParamName(int Index) const { return FParamNames.at(static_cast<std::size_t>(Index)); }
    const std::string& GetValueExpr(int Index) const { return FValueExprs.at(static_cast<std::size_t>(Index)); }
    const std::vector<std::string>& ParamNames() const { return FParamNames; }
    const std::vector<std::string>& ValueExprs() const { return FValueExprs; }
    const std::vector<std::string>& DateColumns() const { return FDateColumns; }
    const std::vector<std::string>& NumericColumns() const { return FNumericColumns; }
    const std::vector<std::string>& LobColumns() const { return FLobColumns; }
    bool IsDateColumn(const std::string& Column) const;
    bool IsNumericColumn(const std::string& Column) const;
    bool IsLobColumn(const std::string& Column) const;
    const TDBHelper& Helper() const { return *FHelper; }
    TTableStruct* TableStruct() const { return FTableStruct; }

    // "Order Date" -> "p_Order_Date_0": at most 30 characters, safe as a bind name.
    static std::string MakeParamName(const std::string& Column);
    // Name cut to MaxLen - Digits characters + "_" + a counter of Digits - 1 digits; the counter
    // continues a "_n" that the cut removed.
    static std::string MakeUniqueName(const std::string& Name, int MaxLen, int Digits);
    // Whether a date value (lower-cased, trimmed) stands for no date.
    static bool IsEmptyDate(const std::string& LowerTrimmed);
    static bool IsEmptyDateView(std::string_view Trimmed); // without regard to case

private:
    enum TColumnClass { ccText, ccDate, ccBoolean, ccNumeric };
    struct TColumnPlan {
        TColumnClass Class = ccText;
        bool HasNullText = false;
        std::string NullText;
        std::string DateFormat;
        // A date expression around its parameter: Prefix + parameter + Suffix.
        std::string DatePrefix;
        std::string DateSuffix;
        std::string CurrentDate; // the helper's text for "now" ("sysdate"), empty when none
    };

    void RequireStruct() const;
    void EnsurePrepared();
    void MakeParamNames();
    void ClassifyColumns();
    void MakeValueExprs();
    std::string GetPlainValueExpr(std::size_t Index) const;
    std::string GetDateValueExpr(std::size_t Index, std::string& Prefix, std::string& Suffix) const;
    std::size_t KeyColumnIndex(const char* LoadType) const;
    std::string BuildWriteSQL(const std::vector<std::string>& Values) const;
    std::string BuildInsertSQL(const std::vector<std::string>& Values) const;
    std::string BuildUpdateSQL(const std::vector<std::string>& Values) const;
    std::string BuildUpsertSQL(const std::vector<std::string>& Values) const;
    const std::vector<std::string>& Columns() const;

    bool FHasBinaryLob = false;
    std::vector<std::string> FParamNames;
    std::vector<std::string> FDateColumns;
    std::vector<std::string> FNumericColumns;
    std::vector<std::string> FLobColumns;
    std::vector<std::string> FValueExprs;
    TNumberFormatParser FNumberParser;
    std::vector<TNumberFormat> FNumberFormats;
    std::vector<std::string> FTypedNumericColumns;
    std::vector<std::string> FTextColumns;
    TTableStruct* FTableStruct = nullptr;
    std::unique_ptr<TDBHelper> FHelper;
    std::vector<TColumnPlan> FPlans;
    std::string FWork; // reused by SubstituteValue
};

} // namespace quill
