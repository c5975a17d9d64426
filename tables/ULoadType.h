#pragma once
// How rows reach a database table. Ordinals are fixed: a session file stores the number
// ("LoadType=0" is Append), and the names travel in messages and logs.
#include <optional>
#include <string>
#include <string_view>

#include "platform/UStrings.h"

namespace quill {

enum class TLoadType : int { Append = 0, Replace = 1, Update = 2, Upsert = 3 };

// "Append", "Replace", "Update" or "Upsert".
inline const char* LoadTypeName(TLoadType Value)
{
    switch (Value) {
    case TLoadType::Append: return "Append";
    case TLoadType::Replace: return "Replace";
    case TLoadType::Update: return "Update";
    case TLoadType::Upsert: return "Upsert";
    }
    return "Append";
}

// The load type of that name, in any case; none for another text.
inline std::optional<TLoadType> FindLoadType(std::string_view Name)
{
    for (TLoadType T : {TLoadType::Append, TLoadType::Replace, TLoadType::Update, TLoadType::Upsert})
        if (SameText(Name, LoadTypeName(T)))
            return T;
    return std::nullopt;
}

// The load type a session file stores as Index; none outside 0 to 3.
inline std::optional<TLoadType> LoadTypeOfIndex(long long Index)
{
    if (Index < 0 || Index > 3)
        return std::nullopt;
    return static_cast<TLoadType>(Index);
}

// Update and Upsert find their rows by the update key.
inline bool IsKeyedLoadType(TLoadType Value)
{
    return Value == TLoadType::Update || Value == TLoadType::Upsert;
}

} // namespace quill
