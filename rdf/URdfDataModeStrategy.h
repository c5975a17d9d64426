#pragma once
// The two ways of turning the triple table into rows for the conversion engine: one row per
// triple (S-P-O) or one row per subject with a column per predicate (Relational). A strategy
// reads the table's ids and hands out texts only for the row asked for; the file structure owns
// everything it is lent.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

class TTripleTable;

// How the triples become rows: one per triple, or one per subject.
enum class TRdfDataMode : uint8_t { SPO, Relational };

// The session and command-line text of a mode: "S-P-O", "Relational".
const char* RdfDataModeText(TRdfDataMode Mode);
// "Relational" (without regard to case) is the relational mode; any other text the S-P-O mode.
TRdfDataMode RdfDataModeFromText(std::string_view Text);

using TRdfRows = std::vector<std::vector<std::string>>;

// Where a data query's rows come from: a strategy's walk over the table.
class TRdfRowSource {
public:
    virtual ~TRdfRowSource() = default;
    // Moves to the next row (the first, on the first call); false when there is none.
    virtual bool Step() = 0;
    // The current row's field texts in column order, into Values (whose strings are reused).
    virtual void Read(std::vector<std::string>& Values) const = 0;
};

// The data query: one row source stepped row by row. The file structure reads the current row;
// the strategies set and reset the source.
class TRdfDataQuery {
public:
    // Takes the source and moves to its first row.
    void Open(std::unique_ptr<TRdfRowSource> Source);
    void Close();
    bool IsOpen() const { return FSource != nullptr; }
    // Whether the query stands on a row.
    bool HasRow() const { return FHasRow; }
    void Next();
    // The current row's field texts in column order; empty when there is no row.
    void ReadValues(std::vector<std::string>& Values) const;

private:
    std::unique_ptr<TRdfRowSource> FSource;
    bool FHasRow = false;
};

class TRdfDataModeStrategy {
public:
    // Classes, Columns, Rows, Table and Query are lent by the file structure and must outlive
    // the strategy.
    TRdfDataModeStrategy(std::vector<std::string>& Classes, std::vector<std::string>& Columns, TRdfRows& Rows,
                         TTripleTable& Table, TRdfDataQuery& Query)
        : FClasses(&Classes), FColumns(&Columns), FRows(&Rows), FTable(&Table), FQuery(&Query)
    {
    }
    virtual ~TRdfDataModeStrategy() = default;
    TRdfDataModeStrategy(const TRdfDataModeStrategy&) = delete;
    TRdfDataModeStrategy& operator=(const TRdfDataModeStrategy&) = delete;

    // Fills the column list for the current table content and settings.
    virtual void Prepare() = 0;
    // The number of rows the data query gives for the current table content.
    virtual int32_t RecordCount() = 0;
    // Replaces the preview rows with at most Limit rows.
    virtual void LoadRows(int32_t Limit) = 0;
    // Sets the data query's statement and moves it to its first row.
    virtual void Open() = 0;
    // Open for a reader that reads no more than Limit rows (a sample): a strategy whose rows
    // all cost something before the first may do less; the others simply Open.
    virtual void OpenLimited(int32_t /*Limit*/) { Open(); }
    virtual void Close() = 0;

    void SetFormat(const std::string& Format) { FFormat = Format; }
    const std::string& Format() const { return FFormat; }

protected:
    std::string FFormat;
    std::vector<std::string>* FClasses;
    std::vector<std::string>* FColumns;
    TRdfRows* FRows;
    TTripleTable* FTable;
    TRdfDataQuery* FQuery;
};

// Count as a record count: at most the largest int32_t.
int32_t ClampCount(std::size_t Count);

} // namespace quill
