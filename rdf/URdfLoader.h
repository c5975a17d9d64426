#pragma once
// The base of the RDF format loaders. A loader reads one file and appends flat rows to the
// triple table it is lent; it never owns the table or the lists.
//
// Driving order (by the file structure): SetPrefixes / SetClasses / SetTable / SetLoadAll, then
// Load once; while more rows are needed and HasNext, LoadNext; Reset to start over.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/UNameValueList.h"

namespace quill {

class TLogger;
class TTripleTable;

// While a loader parses on a second thread, the lines that TRdfSkipCounter::LogSummary and
// LogInvalidUtf8 would write are kept here instead (set for that thread alone), and the thread
// that owns the loader writes them with WriteOut: log appenders are not made for two threads.
class TRdfDeferredLog {
public:
    void Add(std::function<void()> Write) { FWrites.push_back(std::move(Write)); }
    // Writes the kept lines in order and forgets them.
    void WriteOut();
    // The calling thread's log, or null (the lines are then written at once).
    static TRdfDeferredLog* Current();
    static void SetCurrent(TRdfDeferredLog* Log);

private:
    std::vector<std::function<void()>> FWrites;
};

// Counts the statements of one pass over a file that could not be read and were skipped, and
// keeps the first one's position and message, so that bad input is reported once, after
// loading, instead of becoming rows.
class TRdfSkipCounter {
public:
    void Clear();
    // Message: the parser's text ("file:line:column: ...").
    void Add(int64_t Line, const std::string& Message);
    int64_t Count() const { return FCount; }
    int64_t FirstLine() const { return FFirstLine; }
    const std::string& FirstMessage() const { return FFirstMessage; }
    // "Skipped <n> statement(s) of <file> that could not be read; the first at line <l>: <msg>"
    // at info level on the two loggers set by SetLoggers, once per pass (until Clear); nothing
    // when no statement was skipped.
    void LogSummary(const std::string& FileName);
    // The general log and the run's log (either may be null); not owned.
    void SetLoggers(TLogger* Log, TLogger* RunLog)
    {
        FLog = Log;
        FRunLog = RunLog;
    }
    std::string SummaryText(const std::string& FileName) const;

private:
    int64_t FCount = 0;
    int64_t FFirstLine = 0;
    std::string FFirstMessage;
    bool FLogged = false;
    TLogger* FLog = nullptr;
    TLogger* FRunLog = nullptr;
};

// "Read <n> byte(s) of <file> that are not valid UTF-8 as Windows-1252" at warning level on the
// "Global" and "cmdline" loggers; nothing when Bytes is 0.
void LogInvalidUtf8(const std::string& FileName, int64_t Bytes);

class TRdfLoader {
public:
    // Files up to this size are loaded at once by the file structure.
    static constexpr int64_t LoadAllMaxSize = 20971520;

    // The skip summary goes to the "Global" logger and the run's log ("cmdline"), both taken
    // here once; SetRunLogger hands in another run log.
    explicit TRdfLoader(std::string FileName);
    virtual ~TRdfLoader() = default;
    TRdfLoader(const TRdfLoader&) = delete;
    TRdfLoader& operator=(const TRdfLoader&) = delete;

    // Sets FRecordCount and appends the whole file (FLoadAll) or its first chunk to the table,
    // which the caller has emptied.
    virtual void Load() = 0;
    // More of the file remains to be loaded.
    virtual bool HasNext() = 0;
    // Empties the table, then appends the next chunk.
    virtual void LoadNext() = 0;
    // Back to the start of the file; loads the first chunk again.
    virtual void Reset() = 0;

    // The lists and the table are lent: they must outlive the loader's use of them.
    void SetPrefixes(TNameValueList* Prefixes) { FPrefixes = Prefixes; }
    void SetClasses(std::vector<std::string>* Classes);
    void SetTable(TTripleTable* Table) { FTable = Table; }
    void SetLoadAll(bool Value) { FLoadAll = Value; }
    // The log of the run the loader reads for (not owned; must outlive the loader's use of it).
    void SetRunLogger(TLogger* Log);

    const std::string& FileName() const { return FFileName; }
    TNameValueList* Prefixes() const { return FPrefixes; }
    std::vector<std::string>* Classes() const { return FClasses; }
    TTripleTable* Table() const { return FTable; }
    bool LoadAll() const { return FLoadAll; }
    int32_t RecordCount() const { return FRecordCount; }
    // The statements skipped in the current pass over the file.
    const TRdfSkipCounter& Skipped() const { return FSkipped; }

    // Appends one row; each value loses its surrounding angle brackets first. Nothing is
    // checked or deduplicated.
    void AddTriple(const std::string& Subject, const std::string& Predicate, const std::string& Object,
                   const std::string& GraphName, const std::string& Datatype);
    // For the first declared prefix whose name + ":" occurs in Text, that first occurrence
    // replaced by the namespace (case-sensitive); Text unchanged when none occurs.
    std::string ExpandPrefix(const std::string& Text) const;

protected:
    // A class statement (rdf:type, "a", "@type", a typed node): adds Class, as given, to the
    // class list unless it is there already, and records that Subject has that class, which is
    // what the relational class filter selects by. The statement's row is stored as usual.
    void AddClass(std::string_view Subject, const std::string& Class);
    // Sets the namespace of the prefix Name (compared case-sensitively, as the syntaxes do) in the
    // prefix list, appending it when it is new. Constant time: files declare 100,000 prefixes.
    void SetPrefix(const std::string& Name, const std::string& Iri);
    // Appends one row with the texts as given: for loaders that hand over parsed terms, whose
    // literals may well begin with "<" and end with ">".
    void AppendRow(std::string_view Subject, std::string_view Predicate, std::string_view Object,
                   std::string_view GraphName, std::string_view Datatype);

    std::string FFileName;
    TNameValueList* FPrefixes = nullptr;
    std::vector<std::string>* FClasses = nullptr;
    TTripleTable* FTable = nullptr;
    bool FLoadAll = false;
    int32_t FRecordCount = 0;
    TRdfSkipCounter FSkipped;

private:
    // Mirrors FClasses so that a long class list is not searched for every rdf:type statement.
    std::unordered_set<std::string> FClassSet;
    // Prefix name -> its index in FPrefixes, so that a declaration does not search the list.
    std::unordered_map<std::string, std::size_t> FPrefixIndex;
    std::size_t FPrefixIndexed = 0; // the list's length when it was indexed
};

} // namespace quill
