#include "rdf/UJsonLdLoader.h"

#include <charconv>
#include <simdjson.h>

#include "platform/UQuillError.h"
#include "rdf/UJsonNodeCache.h"
#include "rdf/UJsonObjectReader.h"
#include "rdf/URdfUtil.h"
#include "rdf/UTripleTable.h"

namespace quill {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

namespace {

constexpr std::string_view ContextKey = "@context";
constexpr std::string_view GraphKey = "@graph";
constexpr std::string_view ListKey = "@list";
constexpr std::string_view SetKey = "@set";

// Room for the text of any number.
struct TNumberBuffer {
    char Chars[40];
};

// The length of the text from First up to End, which to_chars never puts before First.
std::size_t Length(const char* First, const char* End)
{
    return static_cast<std::size_t>(End - First);
}

// The text a scalar is stored as: a string as decoded, an integer as written, a fraction in the
// shortest form that reads back as the same double (1.50 gives 1.5, 1.0 stays 1.0), "true",
// "false", "null". False for an array or object.
bool ScalarText(const element& Value, TNumberBuffer& Buffer, std::string_view& Text)
{
    char* const First = Buffer.Chars;
    char* const Last = Buffer.Chars + sizeof(Buffer.Chars);
    switch (Value.type()) {
    case element_type::STRING: Text = Value.get_string().value_unsafe(); return true;
    case element_type::INT64:
        Text = std::string_view(First, Length(First, std::to_chars(First, Last, Value.get_int64().value_unsafe()).ptr));
        return true;
    case element_type::UINT64:
        Text = std::string_view(First,
                                Length(First, std::to_chars(First, Last, Value.get_uint64().value_unsafe()).ptr));
        return true;
    case element_type::DOUBLE: {
        char* End = std::to_chars(First, Last - 2, Value.get_double().value_unsafe()).ptr;
        // 1.0 stays a fraction rather than turning into the integer 1.
        if (std::string_view(First, Length(First, End)).find_first_of(".e") == std::string_view::npos) {
            *End++ = '.';
            *End++ = '0';
        }
        Text = std::string_view(First, Length(First, End));
        return true;
    }
    case element_type::BOOL: Text = Value.get_bool().value_unsafe() ? "true" : "false"; return true;
    case element_type::NULL_VALUE: Text = "null"; return true;
    default: return false;
    }
}

std::string ValueText(const element& Value)
{
    TNumberBuffer Buffer;
    std::string_view Text;
    if (!ScalarText(Value, Buffer, Text))
        throw EQuillError("Not a value");
    return std::string(Text);
}

// The first member of that name, if any.
bool FindMember(const object& Value, std::string_view Key, element& Member)
{
    for (const auto& Field : Value) {
        if (Field.key == Key) {
            Member = Field.value;
            return true;
        }
    }
    return false;
}

} // namespace

// Applies an object's context for as long as the object is walked: an inner context adds to the
// aliases of the outer ones or overrides them, and the outer ones hold again after it.
class TJsonLdLoader::TContextScope {
public:
    TContextScope(TJsonLdLoader& Loader, const object& Value) : FLoader(Loader)
    {
        element Context;
        if (!FindMember(Value, ContextKey, Context))
            return;
        FSaved = true;
        FId = Loader.FIdAlias;
        FValue = Loader.FValueAlias;
        FType = Loader.FTypeAlias;
        Loader.ReadContext(Context);
    }
    ~TContextScope()
    {
        if (!FSaved)
            return;
        FLoader.FIdAlias = std::move(FId);
        FLoader.FValueAlias = std::move(FValue);
        FLoader.FTypeAlias = std::move(FType);
    }
    TContextScope(const TContextScope&) = delete;
    TContextScope& operator=(const TContextScope&) = delete;

private:
    TJsonLdLoader& FLoader;
    bool FSaved = false;
    std::string FId, FValue, FType;
};

TJsonLdLoader::TJsonLdLoader(const std::string& FileName) : TRdfLoader(FileName) {}

TJsonLdLoader::~TJsonLdLoader() = default;

void TJsonLdLoader::Load()
{
    FRecordCount = 0;
    FBlankIndex = 0;
    FJsonReader = TJsonNodeCache::GetReader(FFileName);
    WalkRoot();
}

void TJsonLdLoader::LoadNext()
{
    FTable->Clear();
    // The table starts empty, so do the count and the labels.
    FRecordCount = 0;
    FBlankIndex = 0;
    if (!FJsonReader)
        FJsonReader = TJsonNodeCache::GetReader(FFileName);
    WalkRoot();
}

void TJsonLdLoader::Reset()
{
    FRecordCount = 0;
    FBlankIndex = 0;
    LoadNext();
}

void TJsonLdLoader::WalkRoot()
{
    FCurrentSubject.clear();
    FIdAlias.clear();
    FValueAlias.clear();
    FTypeAlias.clear();
    Walk(std::string_view(), std::string_view(), FJsonReader->Value());
    FTable->Flush();
}

void TJsonLdLoader::Walk(std::string_view Subject, std::string_view Name, const element& Value)
{
    switch (Value.type()) {
    case element_type::ARRAY: WalkArray(Subject, Name, Value.get_array().value_unsafe()); break;
    case element_type::OBJECT: WalkObject(Subject, Name, Value.get_object().value_unsafe()); break;
    default: WalkValue(Subject, Name, Value); break;
    }
}

void TJsonLdLoader::WalkValue(std::string_view Subject, std::string_view Name, const element& Value)
{
    // A bare scalar outside any object (a document that is just a string) belongs to nothing.
    if (Subject.empty() && Name.empty())
        return;
    TNumberBuffer Buffer;
    std::string_view Text;
    if (!ScalarText(Value, Buffer, Text))
        throw EQuillError("Not a value");
    AddStatement(Subject, Name, Text);
}

void TJsonLdLoader::WalkArray(std::string_view Subject, std::string_view Name, const array& Value)
{
    if (Name == GraphKey) {
        WalkGraph(Value);
        return;
    }
    for (const element Element : Value)
        Walk(Subject, Name, Element);
}

void TJsonLdLoader::WalkGraph(const array& Value)
{
    for (const element Element : Value) {
        if (Element.type() != element_type::OBJECT)
            continue;
        const object Node = Element.get_object().value_unsafe();
        const TContextScope Scope(*this, Node);
        // A value object names no node of the graph.
        if (DetermineSubject(Node) == TSubjectKind::Value)
            continue;
        const std::string NodeId = FCurrentSubject;
        WalkMembers(NodeId, Node);
    }
}

void TJsonLdLoader::WalkObject(std::string_view Subject, std::string_view Name, const object& Value)
{
    const TContextScope Scope(*this, Value);
    // A list or set object is no node: its items are the values of the member, in order.
    element Items;
    if (FindMember(Value, ListKey, Items) || FindMember(Value, SetKey, Items)) {
        Walk(Subject, Name, Items);
        return;
    }
    bool AllObjects = true;
    for (const auto& Field : Value) {
        if (Field.value.type() != element_type::OBJECT) {
            AllObjects = false;
            break;
        }
    }
    if (AllObjects) {
        WalkNamedChildren(Subject, Name, Value);
        return;
    }
    const TSubjectKind Kind = DetermineSubject(Value);
    std::string NodeId = FCurrentSubject;
    const bool Linked = !Subject.empty() && !Name.empty();
    if (Kind == TSubjectKind::Value) {
        // A literal, not a node: its type or language describes the parent's value and makes
        // no class and no row of its own.
        if (!Linked)
            return;
        std::string Datatype;
        for (const auto& Field : Value) {
            if (Field.key == "@type" || (!FTypeAlias.empty() && Field.key == FTypeAlias) ||
                (Datatype.empty() && Field.key == "@language")) {
                TNumberBuffer Buffer;
                std::string_view Text;
                if (ScalarText(Field.value, Buffer, Text))
                    Datatype.assign(Text);
            }
        }
        AddStatement(Subject, Name, NodeId, Datatype);
        return;
    }
    WalkMembers(NodeId, Value);
    std::string SingleId = GetSingleArrayId(Value);
    if (!SingleId.empty())
        NodeId = std::move(SingleId);
    if (Linked)
        AddStatement(Subject, Name, NodeId);
}

void TJsonLdLoader::WalkMembers(std::string_view Subject, const object& Value)
{
    for (const auto& Field : Value) {
        if (Field.key != ContextKey)
            Walk(Subject, Field.key, Field.value);
    }
}

void TJsonLdLoader::WalkNamedChildren(std::string_view Subject, std::string_view Name, const object& Value)
{
    std::string ChildName;
    for (const auto& Field : Value) {
        // The context has been applied; it is not data.
        if (Field.key == ContextKey)
            continue;
        if (Field.key == GraphKey) {
            ChildName.assign(GraphKey);
        } else {
            ChildName.assign(Name);
            ChildName += '_';
            ChildName += GetLocalName(Field.key);
        }
        Walk(Subject, ChildName, Field.value);
    }
}

void TJsonLdLoader::ReadContext(const element& Context)
{
    if (Context.type() == element_type::ARRAY) {
        // Remote contexts (strings) among them are not fetched.
        const array Items = Context.get_array().value_unsafe();
        for (const element Item : Items) {
            if (Item.type() == element_type::OBJECT)
                ReadContext(Item);
        }
        return;
    }
    if (Context.type() != element_type::OBJECT)
        return;
    const object Terms = Context.get_object().value_unsafe();
    for (const auto& Field : Terms) {
        TNumberBuffer Buffer;
        std::string_view Text;
        // Expanded term definitions are objects: not read.
        if (!ScalarText(Field.value, Buffer, Text))
            continue;
        const std::string Term(Field.key);
        if (FPrefixes)
            FPrefixes->SetValue(Term, std::string(Text));
        // A term the context maps elsewhere stops being the alias it was in an outer context.
        auto Map = [&](std::string& Alias, std::string_view Keyword) {
            if (Text == Keyword)
                Alias = Term;
            else if (Alias == Term)
                Alias.clear();
        };
        Map(FIdAlias, "@id");
        Map(FValueAlias, "@value");
        Map(FTypeAlias, "@type");
    }
}

TJsonLdLoader::TSubjectKind TJsonLdLoader::DetermineSubject(const object& Value)
{
    // The first member found in this order of preference: "@id", "id", the id alias, "@value",
    // the value alias. A bare "value" is an ordinary member: taking it as an id would make
    // unrelated nodes with equal values one subject.
    int BestRank = 6;
    element Best;
    for (const auto& Field : Value) {
        const std::string_view Key = Field.key;
        int Rank = 6;
        if (Key == "@id")
            Rank = 0;
        else if (Key == "id")
            Rank = 1;
        else if (!FIdAlias.empty() && Key == FIdAlias)
            Rank = 2;
        else if (Key == "@value")
            Rank = 3;
        else if (!FValueAlias.empty() && Key == FValueAlias)
            Rank = 4;
        if (Rank < BestRank) {
            BestRank = Rank;
            Best = Field.value;
            if (Rank == 0)
                break;
        }
    }
    if (BestRank == 6) {
        FCurrentSubject = "_:b" + std::to_string(FBlankIndex++);
        return TSubjectKind::Blank;
    }
    FCurrentSubject = ValueText(Best);
    return BestRank >= 3 ? TSubjectKind::Value : TSubjectKind::Id;
}

std::string TJsonLdLoader::GetSingleArrayId(const object& Value) const
{
    auto It = Value.begin();
    if (It == Value.end())
        return {};
    const element Member = It.value();
    if (++It != Value.end() || Member.type() != element_type::ARRAY)
        return {};
    const array Items = Member.get_array().value_unsafe();
    auto First = Items.begin();
    if (First == Items.end())
        return {};
    const element Item = *First;
    if (++First != Items.end() || Item.type() != element_type::OBJECT)
        return {};
    element Id;
    if (!FindMember(Item.get_object().value_unsafe(), "@id", Id))
        return {};
    TNumberBuffer Buffer;
    std::string_view Text;
    return ScalarText(Id, Buffer, Text) ? std::string(Text) : std::string();
}

bool TJsonLdLoader::IsIdName(std::string_view Name) const
{
    return Name == "@id" || Name == "id" || (!FIdAlias.empty() && Name == FIdAlias);
}

bool TJsonLdLoader::IsValueName(std::string_view Name) const
{
    return Name == "@value" || (!FValueAlias.empty() && Name == FValueAlias);
}

bool TJsonLdLoader::IsTypeName(std::string_view Name) const
{
    return Name == "@type" || Name == "type" || (!FTypeAlias.empty() && Name == FTypeAlias);
}

void TJsonLdLoader::AddStatement(std::string_view Subject, std::string_view Name, std::string_view Text,
                                 std::string_view Datatype)
{
    if (IsIdName(Name) || IsValueName(Name))
        return;
    if (IsTypeName(Name)) {
        const std::string Base = GetUriFileBaseName(std::string(Text));
        AddClass(Subject, Base);
        // "@type" is stored as "type"; "type" and an alias as they are written.
        AppendRow(Subject, Name.starts_with('@') ? Name.substr(1) : Name, Base, std::string_view(), Datatype);
        ++FRecordCount;
        return;
    }
    if (Name.starts_with('@'))
        return;
    // JSON strings are values, not IRIs in angle brackets: they are stored exactly as decoded.
    AppendRow(Subject, Name, Text, std::string_view(), Datatype);
    ++FRecordCount;
}

} // namespace quill
