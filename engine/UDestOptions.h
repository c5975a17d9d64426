#pragma once
// The destination side of one convert item: the destination columns in the order of the
// selected source columns, with a date format and a NULL text per column, and the writer of a
// run. The table destination options derive from it.
//
// A derived class makes its writers in its constructor (CreateDataWriters) and frees them in
// its destructor (FreeDataWriters): the base cannot call those overrides while it is built or
// destroyed.
#include <memory>
#include <string>
#include <vector>

#include "engine/UDataConvertModel.h"
#include "engine/UDataWriter.h"
#include "formats/UDateFormatMatcher.h"
#include "platform/UNameValueList.h"

namespace quill {

// One destination column as the field map hands it over.
struct TDestItemInfo {
    std::string FieldName;
    std::string DateFormat;
    std::string NullValue;
    bool Flag = false;
};

class TDestOptions : public TDataConvertModel {
public:
    ~TDestOptions() override;

    std::vector<std::string> FFieldNames;    // destination columns, in selected source order
    TNameValueList FDateFormats;             // column = "auto detect" or a database format
    TNameValueList FNullValues;              // column = text that stands for NULL
    std::vector<std::string> FFlaggedFields; // columns whose item carried the flag
    TDataWriter* FDataWriter = nullptr;      // the writer of the run (owned by the derived class)
    bool FIsNTo1Item = false;                // set by the N-to-1 item map before each item
    bool FIsFirstItem = false;
    bool FIsLastItem = false;

    // The base saves and loads nothing; the table destination writes the field map.
    void SaveToFile(const std::string& FileName, const std::string& Section) override;
    void LoadFromIni(const TIniFile& Ini, const std::string& Section) override;
    // The texts of FFieldNames, FDateFormats and FNullValues (not FFlaggedFields).
    bool IsSame(const TDataConvertModel& Other) const override;
    // Base text + "\n" + "Dest:" + GetItemDesc.
    void GetDescription(std::string& Text) override;

    // --- virtual operations this class adds ---
    virtual void CreateDataWriters() = 0;
    virtual void FreeDataWriters() = 0;
    virtual void SelectDataWriter() = 0; // sets FDataWriter
    virtual bool NeedRefreshAfterNTo1First() { return false; }
    virtual void RefreshAfterNTo1First(const std::vector<std::string>& /*SourceColumns*/) {}
    virtual bool CanConvert() { return true; }
    virtual void GetItemDesc(std::string& Text) = 0;
    virtual void GetItemName(std::string& Text) = 0;
    virtual void AddDefaultItems() {}
    // For an item of an N-to-1 session: the writer's column of each source column (given by
    // name, in reader order), for destinations that find columns by name; empty when the
    // columns go in order. Raises EQuillError for a source column the destination lacks.
    virtual std::vector<int32_t> GetNTo1ColumnMap(const std::vector<std::string>& /*SourceColumns*/) { return {}; }

    // Appends the column; its date format is kept only when the name is not empty and the date
    // format matcher takes the column for a date column; a non-empty NULL text is kept; a
    // flagged item joins FFlaggedFields.
    void AddItem(const TDestItemInfo& Info);
    // The same, keeping any non-empty date format.
    void AddItemUnchecked(const TDestItemInfo& Info);
    // Look-ups by column index; empty for an index out of range or a column without an entry.
    std::string GetFieldName(int Index) const;
    std::string GetDateFormat(int Index) const;
    std::string GetNullValue(int Index) const;
    // Empties the four lists.
    void ClearItems();

    // Before a run: Refresh, then SelectDataWriter.
    void PrepareConvert();

    TDateFormatMatcher& DateFormatMatcher() { return *FDateFormatMatcher; }
    // Replaces the matcher (the table destination's knows its date columns).
    void SetDateFormatMatcher(std::unique_ptr<TDateFormatMatcher> Matcher);

    std::string ItemDesc()
    {
        std::string S;
        GetItemDesc(S);
        return S;
    }

protected:
    TDestOptions();

    // Takes no column for a date column: the base matcher is disabled.
    std::unique_ptr<TDateFormatMatcher> FDateFormatMatcher;

private:
    void AddItemCore(const TDestItemInfo& Info, bool CheckDate);
};

} // namespace quill
