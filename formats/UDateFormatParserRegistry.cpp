/*
 * Holds a process-wide map from upper-cased qualified class names to parser creators, guarded by a
 * mutex, and builds parsers from it. The map is created on first use with the base parser already
 * in it. RegisterDateFormatParserClass adds or replaces an entry, and CreateDateFormatParser looks
 * a name up without regard to case.
 */
#include "formats/UDateFormatParserRegistry.h"

#include <map>
#include <mutex>

#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill {

namespace {

struct TRegistry {
    std::mutex Lock;
    std::map<std::string, TDateFormatParserCreator> Creators; // upper-case name -> creator

    TRegistry()
    {
        // The parsers of the database kinds are added by the kinds' table (db/UDBKinds.h).
        Creators[UpperCase("UDateFormatParser.TDateFormatParser")] = [] {
            return std::make_unique<TDateFormatParser>();
        };
    }
};

TRegistry& Registry()
{
    // Built on the first call, which C++ makes thread-safe for a function-local static, so the
    // base parser's entry exists before any lookup or registration.
    static TRegistry Instance;
    return Instance;
}

} // namespace

void RegisterDateFormatParserClass(const std::string& QualifiedName, TDateFormatParserCreator Creator)
{
    TRegistry& R = Registry();
    std::lock_guard<std::mutex> Guard(R.Lock);
    R.Creators[UpperCase(QualifiedName)] = std::move(Creator);
}

std::string DateFormatParserClassName(const std::string& DBKind)
{
    return "U" + DBKind + "DateFormatParser.T" + DBKind + "DateFormatParser";
}

std::unique_ptr<TDateFormatParser> CreateDateFormatParser(const std::string& QualifiedName)
{
    // The creator is copied out under the lock and called only after the lock is released, so a
    // creator that itself registers a class does not deadlock on the mutex.
    TDateFormatParserCreator Creator;
    {
        TRegistry& R = Registry();
        std::lock_guard<std::mutex> Guard(R.Lock);
        auto It = R.Creators.find(UpperCase(QualifiedName));
        if (It != R.Creators.end())
            Creator = It->second;
    }
    if (!Creator) {
        TLog::Logger().Error("Can not find class type: " + QualifiedName);
        throw EQuillError("Can not find class type: " + QualifiedName);
    }
    return Creator();
}

} // namespace quill
