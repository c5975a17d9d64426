#pragma once
// The JSON-LD loader. It does not build an RDF graph: it walks the parsed JSON and stores one
// triple per scalar member, the member name as written being the predicate. Subjects come from
// "@id" or "id" (or a term the context maps to "@id"); an object without one gets a generated
// blank node label "_:b" + number, numbered on across the whole file. A nested object links its
// parent to its own subject; a value object ("@value") gives its value (and its "@type" or
// "@language" as the datatype) to its parent; "@type" values become classes under their base
// names. A bare "value" is an ordinary member. The items of a "@list" or "@set" become rows of
// the member that holds the list, in order. Numbers are stored as the text they were written
// with (the object readers hand them over as such), so no digit is lost or re-rendered. Contexts are not expanded and remote contexts are never fetched: a context only supplies
// the prefix list and the aliases of "@id", "@value" and "@type", for the object that holds it
// and everything inside it.
//
// The whole file is loaded at once whatever LoadAll says; HasNext is always false. The parsed
// file comes from TJsonNodeCache and is shared with other loaders of the same file.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "rdf/URdfLoader.h"

namespace simdjson::dom {
class element;
class object;
class array;
} // namespace simdjson::dom

namespace quill {

class TJsonObjectReader;

class TJsonLdLoader : public TRdfLoader {
public:
    explicit TJsonLdLoader(const std::string& FileName);
    ~TJsonLdLoader() override;

    // Raises EInOutError when the file cannot be read, EQuillError with the parser's message
    // when it is not JSON, and EQuillError "Not a value" where an id or a value is not a scalar.
    // FRecordCount ends as the number of triples stored.
    void Load() override;
    bool HasNext() override { return false; }
    // Empties the table and walks the parsed file again from the start.
    void LoadNext() override;
    void Reset() override;

private:
    class TContextScope;
    enum class TSubjectKind { Id, Value, Blank };

    void WalkRoot();
    void Walk(std::string_view Subject, std::string_view Name, const simdjson::dom::element& Value);
    void WalkValue(std::string_view Subject, std::string_view Name, const simdjson::dom::element& Value);
    void WalkArray(std::string_view Subject, std::string_view Name, const simdjson::dom::array& Value);
    void WalkGraph(const simdjson::dom::array& Value);
    void WalkObject(std::string_view Subject, std::string_view Name, const simdjson::dom::object& Value);
    void WalkMembers(std::string_view Subject, const simdjson::dom::object& Value);
    void WalkNamedChildren(std::string_view Subject, std::string_view Name, const simdjson::dom::object& Value);
    // Applies the scalar members of a context object (or of each object of a context array) to
    // the prefix list and the aliases.
    void ReadContext(const simdjson::dom::element& Context);
    // Sets FCurrentSubject from the object's id or value member, or to a new blank node label.
    TSubjectKind DetermineSubject(const simdjson::dom::object& Value);
    std::string GetSingleArrayId(const simdjson::dom::object& Value) const;
    void AddStatement(std::string_view Subject, std::string_view Name, std::string_view Text,
                      std::string_view Datatype = std::string_view());

    bool IsIdName(std::string_view Name) const;
    bool IsValueName(std::string_view Name) const;
    bool IsTypeName(std::string_view Name) const;

    int32_t FBlankIndex = 0;
    std::string FCurrentSubject;
    std::string FIdAlias;
    std::string FValueAlias;
    std::string FTypeAlias;
    // Shared with TJsonNodeCache; kept alive here for as long as the loader may walk it again.
    std::shared_ptr<const TJsonObjectReader> FJsonReader;
};

} // namespace quill
