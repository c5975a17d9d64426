#pragma once
// The two ways of turning the triple table into rows for the conversion engine: one row per
// triple (S-P-O) or one row per subject with a column per predicate (Relational). A strategy
// works only through SQL on the table's database; the file structure owns everything it is lent.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/USqlite.h"

namespace quill {

class TTripleTable;

// How the triples become rows: one per triple, or one per subject.
enum class TRdfDataMode : uint8_t { SPO, Relational };

// The session and command-line text of a mode: "S-P-O", "Relational".
const char* RdfDataModeText(TRdfDataMode Mode);
// "Relational" (without regard to case) is the relational mode; any other text the S-P-O mode.
TRdfDataMode RdfDataModeFromText(std::string_view Text);

using TRdfRows = std::vector<std::vector<std::string>>;

// The data query: one statement stepped row by row. The file structure reads the current row;
// the strategies set and reset the statement.
class TRdfDataQuery {
public:
    // Takes the prepared (and bound) statement and moves to its first row.
    void Open(TSqliteStatement Statement);
    void Close();
    bool IsOpen() const { return FStatement.IsPrepared(); }
    // Whether the query stands on a row.
    bool HasRow() const { return FHasRow; }
    void Next();
    // The current row's field texts in column order (NULL as empty); empty when there is no row.
    void ReadValues(std::vector<std::string>& Values) const;

private:
    TSqliteStatement FStatement;
    bool FHasRow = false;
};

class TRdfDataModeStrategy {
public:
    // Classes, Columns, Rows, Table and Query are lent by the file structure and must outlive
    // the strategy.
    TRdfDataModeStrategy(std::vector<std::string>& Classes, std::vector<std::string>& Columns, TRdfRows& Rows,
                         TTripleTable& Table, TRdfDataQuery& Query)
        : FClasses(&Classes), FColumns(&Columns), FRows(&Rows), FTable(&Table), FQuery(&Query) {}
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

// The first field of the statement's first row as a count; 0 when there is no row or it is not
// a number.
int32_t QueryCount(TSqliteStatement& Statement);

} // namespace quill
