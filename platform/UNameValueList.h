#pragma once
// A list of name=value entries: names compared without regard to case, insertion order kept.
// Carries per-column settings (field types, date formats, NULL texts, proposed column types).
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/UStrings.h"

namespace quill {

class TNameValueList {
public:
    std::size_t Count() const { return FItems.size(); }
    bool Empty() const { return FItems.empty(); }
    void Clear() { FItems.clear(); }

    // Index of Name, or -1.
    int IndexOfName(const std::string& Name) const;
    bool Contains(const std::string& Name) const { return IndexOfName(Name) >= 0; }
    // The value of Name, or an empty text.
    std::string Value(const std::string& Name) const;
    // Sets the value of Name, appending a new entry when it is not there.
    void SetValue(const std::string& Name, const std::string& Value);
    void Add(const std::string& Name, const std::string& Value) { FItems.emplace_back(Name, Value); }
    void SetValueAt(std::size_t i, const std::string& Value) { FItems[i].second = Value; }
    void Delete(const std::string& Name);

    const std::string& NameAt(std::size_t i) const { return FItems[i].first; }
    const std::string& ValueAt(std::size_t i) const { return FItems[i].second; }
    const std::vector<std::pair<std::string, std::string>>& Items() const { return FItems; }

    // "name=value" lines joined by "\n", and back (a line without "=" is a name with an empty value).
    std::string Text() const;
    void SetText(const std::string& Text);

    bool operator==(const TNameValueList& Other) const = default;

private:
    std::vector<std::pair<std::string, std::string>> FItems;
};

} // namespace quill
