// Bytes -> one of the streaming RDF grammars, straight from memory (thousands of inputs a second,
// where the reader targets manage tens): the first byte chooses the grammar, the rest is the
// document. Bad input may raise EQuillError; anything else is a defect.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/UFuzzSupport.h"
#include "platform/UQuillError.h"
#include "rdf/UNTriplesParser.h"
#include "rdf/URdfXmlParser.h"
#include "rdf/UTurtleParser.h"

namespace {

class TCountingSink : public quill::TTurtleSink {
public:
    void Statement(const quill::TRdfStatement& St) override
    {
        Size += St.Subject.Value.size() + St.Predicate.Value.size() + St.Object.Value.size();
    }
    void EndNode(const quill::TRdfTerm& Node) override { Size += Node.Value.size(); }
    std::size_t Size = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    using namespace quill;
    if (Size == 0)
        return 0;
    const uint8_t Choice = Data[0] % 5;
    const std::string Text = fuzz::AsString(Data + 1, Size - 1);
    TCountingSink Sink;
    try {
        switch (Choice) {
        case 0:
        case 1: {
            TNTriplesParser Parser(Choice == 1, "input");
            (void)Parser.ParseDocument(Text, Sink);
            break;
        }
        case 2:
        case 3: {
            TTurtleParser Parser(Sink);
            Parser.SetN3(Choice == 3);
            Parser.SetBaseIri("http://example.org/base/doc");
            Parser.SetText(Text, "input");
            while (Parser.ReadStatement() != tsEnd) {
            }
            break;
        }
        default: {
            TRdfXmlParser Parser(Sink);
            Parser.SetBaseIri("http://example.org/base/doc");
            Parser.SetText(Text, "input");
            Parser.ParseAll();
            break;
        }
        }
    } catch (const EQuillError&) {
    }
    return 0;
}
