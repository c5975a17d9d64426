#pragma once
// The write strategies of the database writer: TBatchOperateExecutor sends batches of rows as
// one array execution, TOneByOneExecutor runs one prepared statement per row inside
// transactions. Both convert the source texts the same way (ConvertValue) and keep the error
// list of the run.
//
// A strategy lives from the writer's BeforeWork to its AfterWork. The SQL builder, the field
// names and the connection are lent by the writer and outlive the strategy; the statements the
// strategy prepares are its own and are freed with it, before the connection is closed.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "db/USqlCreator.h"
#include "engine/UDataWriter.h"
#include "tables/UFieldType.h"

namespace quill {

class TDBConnection;

class TDBWriteExecutor {
public:
    virtual ~TDBWriteExecutor();
    TDBWriteExecutor(const TDBWriteExecutor&) = delete;
    TDBWriteExecutor& operator=(const TDBWriteExecutor&) = delete;

    // --- virtual operations ---
    // Writes what is still held back (the last, partial batch).
    virtual void FlushPending() {}
    virtual void Prepare() = 0;
    virtual void Finish() = 0;
    virtual void WriteRow(int32_t RowIndex) = 0;
    virtual void SetValue(int32_t RowIndex, int32_t FieldIndex, const std::string& Text) = 0;
    virtual void BeginRow() {}
    virtual void SetQuery(TDBConnection& Connection) { FConnection = &Connection; }

    virtual std::string ClassName() const = 0;

    // The builder (already prepared for the run) and the destination columns, both lent.
    void SetSqlCreator(TSqlCreator& Creator) { FSqlCreator = &Creator; }
    void SetFieldNames(const std::vector<std::string>& FieldNames) { FFieldNames = &FieldNames; }
    // See TDataWriter::SetSourceColumnMap.
    void SetSourceColumnMap(const std::vector<int32_t>& Map) { FSourceColumnMap = Map; }

    // Records an error entry "At: <row>, <message>" + line break + SQL (the statement is left out
    // for Oracle's "value too large" messages, which name the column already). After 50 entries
    // the line "Write Error Count>50" is added once and later errors are not recorded.
    void AddError(int64_t RowNo, const std::string& Message, const std::string& SQL);
    // The entries, one per line.
    std::string GetErrorText() const;

    // What the last failed WriteRow or FlushPending refused; the row-by-row strategy refuses
    // the row just written.
    virtual TRefusedRows Refused() const { return {}; }
    // See TDataWriter::SetRefusalsToAllow.
    void SetRefusalsToAllow(int32_t Count) { FRefusalsToAllow = Count; }
    // Whether a batch written beside the reader ended the run: its Refused rows passed the
    // Allowance it was sent with (negative: no limit), or rows of it went unwritten for that.
    static bool RefusalsPassedAllowance(int32_t Allowance, int32_t Refused, int32_t Unwritten)
    {
        return Allowance >= 0 && (Unwritten > 0 || Refused > Allowance);
    }

    const std::string& BadRecords() const { return FBadRecords; }
    int32_t FailedCount() const { return FFailedCount; }
    int32_t BatchSize() const { return FBatchSize; }
    const std::vector<std::string>& Errors() const { return FErrors; }

    // Whether a value is the column's NULL text (without regard to case). A text column has no
    // other NULL text: "null" in a text is data.
    bool IsNullText(const std::string& Column, const std::string& Value) const;
    // Empty, "-", "--" or "N/A" (any case): no value in a number column.
    static bool IsEmptyLike(const std::string& Trimmed);
    // "null" or "(null)": no value in a number, truth or date column (such a column can hold
    // nothing else for it); a text column stores the word.
    static bool IsNullWord(const std::string& Trimmed);

    // The parameter type a column's values are bound with: integer kinds as 64-bit integers,
    // float kinds as floats, dates as text (the statement's date expression converts them),
    // anything else as the column's own type.
    static TFieldType ParamTypeOf(TFieldType ColumnType);
    static bool IsIntegerKind(TFieldType Type);
    static bool IsFloatKind(TFieldType Type);

protected:
    TDBWriteExecutor() = default;

    // What the run still allows once the FFailedCount refusals just reported are counted, as the
    // converter sets it after a raised refusal: for the last batch of a flush that reports the
    // batch before it too.
    void SpendReportedRefusals()
    {
        if (FRefusalsToAllow >= 0)
            FRefusalsToAllow = std::max(0, FRefusalsToAllow - FFailedCount);
    }

    // The text a source value of column Index is bound with; Null is set for NULL (Out is then
    // empty). Raises EQuillError naming the problem (a value that is no number in a numeric
    // column, a date the parser cannot read). Dates are noted in FDateLog.
    void ConvertValue(int32_t Index, const std::string& Text, std::string& Out, bool& Null);
    const std::string& ColumnName(int32_t Index) const;
    std::size_t ColumnCount() const { return FFieldNames ? FFieldNames->size() : 0; }
    // The column field types and NULL texts, by position, from the builder.
    void ReadFieldTypes();
    // The statement of the run with literal values (for the error list); built at Prepare.
    void PrepareLiteralTemplate();
    // The literal statement of one row, from its source values.
    std::string LiteralRowSQL(const std::vector<std::string>& SourceValues);

    int32_t FRowIndex = -1;
    std::string FBadRecords;
    std::vector<int32_t> FSourceColumnMap;
    TDBConnection* FConnection = nullptr;
    int32_t FBatchSize = 1;
    std::vector<std::string> FErrors;
    int32_t FFailedCount = 0;
    int32_t FErrorEntries = 0;
    int32_t FRefusalsToAllow = -1;
    const std::vector<std::string>* FFieldNames = nullptr;
    TSqlCreator* FSqlCreator = nullptr;
    std::string FDateLog;
    std::vector<TFieldType> FFieldTypes;
    // Whether a column's values are bound as they come (texts): only a NULL text changes them.
    std::vector<bool> FPlainColumns;
    TSqlTemplate FLiteralTemplate;
    // A text or large-object column without a NULL text: ConvertValue stores its values unchanged
    // (an empty one as NULL), so a writer may take them as they come.
    bool IsVerbatimColumn(std::size_t Index) const
    {
        return (FPlainColumns[Index] || IsBlobType(FFieldTypes[Index])) && !FHasNullText[Index];
    }

private:
    std::string ConvertNumberText(int32_t Index, const std::string& Trimmed, bool Integer);
    bool FMoreErrorsNoted = false;
    // The NULL text of each column (ReadFieldTypes), so that a value is not looked up by name.
    std::vector<std::string> FNullTexts;
    std::vector<bool> FHasNullText;
};

} // namespace quill
