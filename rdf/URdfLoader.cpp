/*
 * Implements what every RDF loader shares: skip and UTF-8 messages that can be held back for the
 * owning thread, and helpers that keep the lent class and prefix lists indexed while rows go to
 * the table. A parse on a worker thread sets a TRdfDeferredLog as current with SetCurrent, the
 * loader runs, and then the owning thread calls WriteOut. With no current log, every message is
 * written at once.
 */
#include "rdf/URdfLoader.h"

#include "logging/ULog.h"
#include "rdf/URdfUtil.h"
#include "rdf/UTripleTable.h"

namespace quill {

// ---------------------------------------------------------------- TRdfDeferredLog

namespace {

// Each thread has its own pointer, so a log set by the worker thread is never seen by the window
// thread.
thread_local TRdfDeferredLog* CurrentDeferredLog = nullptr;

// Write at once, or later on the owning thread when this one parses for it.
void WriteOrDefer(std::function<void()> Write)
{
    if (TRdfDeferredLog* Log = TRdfDeferredLog::Current())
        Log->Add(std::move(Write));
    else
        Write();
}

} // namespace

void TRdfDeferredLog::WriteOut()
{
    // Swapping first empties FWrites before any kept write runs, so each kept line is written
    // once.
    std::vector<std::function<void()>> Writes;
    Writes.swap(FWrites);
    for (const auto& Write : Writes)
        Write();
}

TRdfDeferredLog* TRdfDeferredLog::Current()
{
    return CurrentDeferredLog;
}

void TRdfDeferredLog::SetCurrent(TRdfDeferredLog* Log)
{
    CurrentDeferredLog = Log;
}

// ---------------------------------------------------------------- TRdfSkipCounter

void TRdfSkipCounter::Clear()
{
    FCount = 0;
    FFirstLine = 0;
    FFirstMessage.clear();
    FLogged = false;
}

void TRdfSkipCounter::Add(int64_t Line, const std::string& Message)
{
    if (FCount++ == 0) {
        FFirstLine = Line;
        FFirstMessage = Message;
    }
}

std::string TRdfSkipCounter::SummaryText(const std::string& FileName) const
{
    return "Skipped " + std::to_string(FCount) + " statement(s) of " + FileName +
           " that could not be read; the first at line " + std::to_string(FFirstLine) + ": " + FFirstMessage;
}

void TRdfSkipCounter::LogSummary(const std::string& FileName)
{
    if (FCount == 0 || FLogged)
        return;
    // Set before the write is made or deferred, so a second LogSummary in the same pass does
    // nothing until Clear.
    FLogged = true;
    // Logger pointers and text are captured by value: a deferred write reads nothing from this
    // counter, which may have been cleared by then.
    WriteOrDefer([Log = FLog, RunLog = FRunLog, Text = SummaryText(FileName)] {
        if (Log)
            Log->Info(Text);
        if (RunLog)
            RunLog->Info(Text);
    });
}

void LogInvalidUtf8(const std::string& FileName, int64_t Bytes)
{
    if (Bytes <= 0)
        return;
    std::string Text = "Read " + std::to_string(Bytes) + " byte(s) of " + FileName +
                       " that are not valid UTF-8 as Windows-1252";
    WriteOrDefer([Text = std::move(Text)] {
        TLog::Logger().Warn(Text);
        TLog::GetLogger("cmdline").Warn(Text);
    });
}

// ---------------------------------------------------------------- TRdfLoader

TRdfLoader::TRdfLoader(std::string FileName) : FFileName(std::move(FileName))
{
    // Both loggers are set even if SetRunLogger is never called.
    FSkipped.SetLoggers(&TLog::Logger(), &TLog::GetLogger("cmdline"));
}

void TRdfLoader::SetRunLogger(TLogger* Log)
{
    FSkipped.SetLoggers(&TLog::Logger(), Log);
}

void TRdfLoader::SetClasses(std::vector<std::string>* Classes)
{
    FClasses = Classes;
    FClassSet.clear();
    if (FClasses)
        FClassSet.insert(FClasses->begin(), FClasses->end());
}

void TRdfLoader::AddClass(std::string_view Subject, const std::string& Name)
{
    if (FTable)
        FTable->AppendClass(Subject, Name);
    if (!FClasses)
        return;
    // The owner may have cleared the list since it was lent.
    if (FClassSet.size() != FClasses->size()) {
        FClassSet.clear();
        FClassSet.insert(FClasses->begin(), FClasses->end());
    }
    // Only a name not yet in the set is appended, so the list keeps each class once, in the order
    // first seen.
    if (FClassSet.insert(Name).second)
        FClasses->push_back(Name);
}

void TRdfLoader::SetPrefix(const std::string& Name, const std::string& Iri)
{
    if (!FPrefixes)
        return;
    auto It = FPrefixIndex.find(Name);
    // Stale covers a list whose length changed since indexing, or an index entry that points past
    // the end or to another name.
    const bool Stale = FPrefixIndexed != FPrefixes->Count() ||
                       (It != FPrefixIndex.end() &&
                        (It->second >= FPrefixes->Count() || FPrefixes->NameAt(It->second) != Name));
    if (Stale) {
        // The owner has changed the list since it was lent: index it again.
        FPrefixIndex.clear();
        for (std::size_t I = 0; I < FPrefixes->Count(); ++I)
            FPrefixIndex.try_emplace(FPrefixes->NameAt(I), I);
        FPrefixIndexed = FPrefixes->Count();
        It = FPrefixIndex.find(Name);
    }
    if (It != FPrefixIndex.end()) {
        if (FPrefixes->ValueAt(It->second) != Iri)
            FPrefixes->SetValueAt(It->second, Iri);
        return;
    }
    // The index is taken before Add, so it is the position the new entry will get.
    FPrefixIndex.emplace(Name, FPrefixes->Count());
    FPrefixes->Add(Name, Iri);
    FPrefixIndexed = FPrefixes->Count();
}

void TRdfLoader::AddTriple(const std::string& Subject, const std::string& Predicate, const std::string& Object,
                           const std::string& GraphName, const std::string& Datatype)
{
    // SetTable must have been called first.
    FTable->Append(RemoveAngleBrackets(Subject), RemoveAngleBrackets(Predicate), RemoveAngleBrackets(Object),
                   RemoveAngleBrackets(GraphName), RemoveAngleBrackets(Datatype));
}

void TRdfLoader::AppendRow(std::string_view Subject, std::string_view Predicate, std::string_view Object,
                           std::string_view GraphName, std::string_view Datatype)
{
    FTable->Append(Subject, Predicate, Object, GraphName, Datatype);
}

std::string TRdfLoader::ExpandPrefix(const std::string& Text) const
{
    if (!FPrefixes)
        return Text;
    for (const auto& [Name, Namespace] : FPrefixes->Items()) {
        std::string Key = Name + ":";
        std::size_t P = Text.find(Key);
        if (P != std::string::npos) {
            std::string Result = Text;
            Result.replace(P, Key.size(), Namespace);
            return Result;
        }
    }
    return Text;
}

} // namespace quill
