#pragma once
// The triple table t_spo: every RDF format is loaded into it and the row strategies read it.
// It is a store of its own, made for one pass of appending and a few passes of reading:
//
// - every distinct text (a term) is kept once, in an arena of large byte blocks, and known by a
//   number, its id; a hash from text to id finds the id of a text already stored;
// - a row is five ids: subject, predicate, object, graph_name, object_datatype. Rows stay in
//   the order they were appended (the file order), duplicates included.
//
// Readers work with ids (comparing, grouping) and look a text up only when a value is handed
// out. The empty text is the id 0. Beside the rows, t_class (subject, class) lists the class
// statements the loader recognised.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quill {

class TTripleTable {
public:
    static constexpr const char* TableName = "t_spo";
    static constexpr int ColumnCount = 5;
    // "subject", "predicate", "object", "graph_name", "object_datatype".
    static const char* ColumnName(int Index);

    using TTermId = uint32_t;
    // The id of the empty text, and the answer of FindTerm for a text not stored.
    static constexpr TTermId EmptyTerm = 0;
    static constexpr TTermId NoTerm = 0xFFFFFFFFu;

    // One row; the fields in column order.
    struct TTriple {
        TTermId Subject;
        TTermId Predicate;
        TTermId Object;
        TTermId GraphName;
        TTermId Datatype;
    };
    struct TClassRow {
        TTermId Subject;
        TTermId Class;
    };

    TTripleTable();
    ~TTripleTable();
    TTripleTable(const TTripleTable&) = delete;
    TTripleTable& operator=(const TTripleTable&) = delete;

    // Appends one row; the texts are copied (each distinct text once).
    void Append(std::string_view Subject, std::string_view Predicate, std::string_view Object,
                std::string_view GraphName, std::string_view Datatype);
    // Records that Subject is of class Class (a class statement, whose row is appended as
    // usual): the list t_class beside t_spo, emptied with it.
    void AppendClass(std::string_view Subject, std::string_view Class);
    // Loaders call it at the end of every Load / LoadNext; the rows are readable at once, so
    // there is nothing left to do.
    void Flush() {}
    // Removes every row and term. The memory is kept for the next chunk.
    void Clear();
    // Exchanges the content with Other's (a chunk loaded beside this one); both versions change.
    void Swap(TTripleTable& Other);
    int64_t RowCount() const { return static_cast<int64_t>(FTriples.size()); }
    // Changes with every Append and Clear: equal versions mean t_spo holds the same rows, so
    // what was worked out from it may be kept.
    int64_t Version() const { return FVersion; }
    // Every row, each as its five texts: for tests and small previews.
    std::vector<std::vector<std::string>> Rows() const;

    const std::vector<TTriple>& Triples() const { return FTriples; }
    const std::vector<TClassRow>& ClassRows() const { return FClassRows; }
    // The number of distinct texts stored (ids run from 0 to TermCount() - 1).
    std::size_t TermCount() const { return FTerms.size(); }
    // The text of an id; valid until Clear.
    std::string_view Term(TTermId Id) const { return {FTerms[Id].Data, FTerms[Id].Size}; }
    // The id of a stored text, or NoTerm.
    TTermId FindTerm(std::string_view Text) const;
    // The id of Text, storing it when new.
    TTermId Intern(std::string_view Text);
    // Bytes held by the terms, rows and index (not counting freed capacity): for diagnostics.
    std::size_t MemoryBytes() const;

private:
    struct TTerm {
        const char* Data;
        uint32_t Size;
        uint32_t Hash;
    };
    // Copies Text into the arena.
    const char* Store(std::string_view Text);
    void Grow();
    // Intern for a column whose text often repeats the previous row's (the subject of a
    // Turtle ";" list, a datatype): Last holds that id, checked before the hash is asked.
    TTermId InternAgain(std::string_view Text, TTermId& Last);

    std::vector<TTriple> FTriples;
    std::vector<TClassRow> FClassRows;
    std::vector<TTerm> FTerms;
    // Open addressing: each slot an id or NoTerm; never more than half full.
    std::vector<TTermId> FSlots;
    std::size_t FMask = 0;
    // The arena: blocks in use up to FBlock, filled up to FBlockUsed; texts larger than a block
    // get a block of their own in FLarge.
    std::vector<std::unique_ptr<char[]>> FBlocks;
    std::size_t FBlock = 0;
    std::size_t FBlockUsed = 0;
    std::vector<std::unique_ptr<char[]>> FLarge;
    std::size_t FArenaBytes = 0;
    int64_t FVersion = 0;
    TTermId FLastSubject = EmptyTerm;
    TTermId FLastPredicate = EmptyTerm;
    TTermId FLastDatatype = EmptyTerm;
};

} // namespace quill
