/*
 * Keeps a process-wide table of classes, found by qualified name under one mutex, each with one
 * creator for every base type it may be made as. Register adds an entry or replaces the one with
 * the same name. Create finds the entry and the creator for the requested base while holding the
 * lock, then runs that creator after releasing it. Lookup is a linear search that ignores case.
 */
#include "db/URttiUtil.h"

#include <mutex>

#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill {

namespace {

struct TEntry {
    std::string QualifiedName;
    std::string ClassName;
    std::vector<std::pair<std::type_index, std::function<void*()>>> Creators;
};

struct TRegistry {
    std::mutex Lock;
    std::vector<TEntry> Entries;

    TEntry* Find(const std::string& Name)
    {
        for (auto& E : Entries)
            if (SameText(E.QualifiedName, Name))
                return &E;
        return nullptr;
    }
};

TRegistry& Registry()
{
    // Built on the first call, so the table exists whenever Register is first reached, even during
    // another file's static initialisation.
    static TRegistry R;
    return R;
}

} // namespace

void TRttiUtil::Register(const std::string& QualifiedName, const std::string& ClassName,
                         std::vector<std::pair<std::type_index, std::function<void*()>>> Creators)
{
    TRegistry& R = Registry();
    std::lock_guard<std::mutex> Guard(R.Lock);
    // A re-registered name keeps its place and the spelling of its first registration; only the
    // class name and the creators are replaced.
    if (TEntry* Existing = R.Find(QualifiedName)) {
        Existing->ClassName = ClassName;
        Existing->Creators = std::move(Creators);
        return;
    }
    R.Entries.push_back({QualifiedName, ClassName, std::move(Creators)});
}

bool TRttiUtil::IsRegistered(const std::string& QualifiedName)
{
    TRegistry& R = Registry();
    std::lock_guard<std::mutex> Guard(R.Lock);
    return R.Find(QualifiedName) != nullptr;
}

void* TRttiUtil::Create(const std::string& QualifiedName, std::type_index Base, const std::string& BaseName,
                        const std::string& CreatedBase)
{
    std::function<void*()> Creator;
    std::string ClassName;
    {
        TRegistry& R = Registry();
        std::lock_guard<std::mutex> Guard(R.Lock);
        TEntry* E = R.Find(QualifiedName);
        if (E == nullptr) {
            TLog::Logger().Error("Can not find class type: " + QualifiedName);
            throw EQuillError("Can not find class type: " + QualifiedName);
        }
        ClassName = E->ClassName;
        // If several creators are listed for the same base, the last one wins.
        for (const auto& [Type, Make] : E->Creators)
            if (Type == Base)
                Creator = Make;
    }
    // The creator is called after the lock has been released, so a constructor that itself
    // registers or creates classes does not block on this non-recursive mutex.
    if (!Creator)
        throw EQuillError("Cast Error: " + CreatedBase + " to " + BaseName + ", Real type: " + ClassName);
    return Creator();
}

} // namespace quill
