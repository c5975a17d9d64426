// The RDF/XML parser beyond the W3C suite: messages with their place,
// skipping in lenient mode, input read across blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/UQuillError.h"
#include "rdf/URdfXmlParser.h"
#include "tests/support/UTestSupport.h"

namespace quill::test {
namespace {

// Keeps every statement and every skip notice in arrival order. Each skip is stored as its line
// number, a space and the message, so one vector comparison checks both the reported line and the
// text.
struct TCollector : TRdfXmlSink {
    std::vector<TRdfStatement> Statements;
    std::vector<std::string> Skips;
    void Statement(const TRdfStatement& St) override { Statements.push_back(St); }
    void ElementSkipped(int64_t Line, const std::string& Message) override
    {
        Skips.push_back(std::to_string(Line) + " " + Message);
    }
};

const std::string RdfRoot = "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
                            "xmlns:ex=\"http://example.org/\">";

TEST(RdfXmlParser, AGrammarFaultRaisesWithItsPlaceUnlessSkipped)
{
    const std::string Text = RdfRoot + "\n<rdf:Description rdf:about=\"http://example.org/a\">\n"
                                       "  <ex:p rdf:resource=\"http://example.org/b\" rdf:nodeID=\"n\"/>\n"
                                       "  <ex:q>kept</ex:q>\n"
                                       "  <ex:s other=\"1\">kept too</ex:s>\n"
                                       "  <ex:r>text<ex:Inner/></ex:r>\n"
                                       "</rdf:Description>\n</rdf:RDF>";
    {
        TCollector Sink;
        TRdfXmlParser P(Sink);
        P.SetText(Text, "doc.rdf");
        try {
            P.ParseAll();
            FAIL() << "accepted";
        } catch (const EQuillError& E) {
            EXPECT_EQ(std::string(E.what()),
                      "doc.rdf:3:3: a property element takes only one of rdf:resource and rdf:nodeID");
        }
    }
    TCollector Sink;
    TRdfXmlParser P(Sink);
    // With skipping on, the same text parses to the end. Each fault is reported through
    // ElementSkipped instead of thrown.
    P.SetSkipErrors(true);
    P.SetText(Text, "doc.rdf");
    P.ParseAll();
    // The faulty property elements go with their content, their siblings stay; an attribute
    // without a namespace means nothing and is passed over.
    ASSERT_EQ(Sink.Statements.size(), 2u);
    EXPECT_EQ(Sink.Statements[0].Object.Value, "kept");
    EXPECT_EQ(Sink.Statements[1].Object.Value, "kept too");
    EXPECT_EQ(Sink.Skips, (std::vector<std::string>{
                              "3 doc.rdf:3:3: a property element takes only one of rdf:resource and rdf:nodeID",
                              "5 doc.rdf:5:3: attribute other has no namespace",
                              "6 doc.rdf:6:13: a property element holds either text or a node element"}));
    // ErrorCount counts reports, not dropped elements, so the passed-over attribute counts too.
    EXPECT_EQ(P.ErrorCount(), 3);
}

TEST(RdfXmlParser, TextAndNamesSplitAcrossBlocksArriveWhole)
{
    // A literal of several blocks, with multi-byte characters falling on the block borders.
    std::string Long, Expected;
    // In the file each unit is 15 bytes: 5 bytes of multi-byte characters plus the 10 of "abc
    // &amp; ". In Expected it is 11 bytes, since the entity becomes "&". Block borders therefore
    // fall at shifting offsets inside the unit, some of them inside a character or the entity.
    while (Long.size() < 3 * TRdfXmlParser::BlockSize) {
        Long += "\xC3\xA4\xE2\x82\xAC"
                "abc &amp; ";
        Expected += "\xC3\xA4\xE2\x82\xAC"
                    "abc & ";
    }
    TTempDir Dir;
    const std::string File = Dir.Write("long.rdf", RdfRoot +
                                                       "<rdf:Description rdf:about=\"http://example.org/a\"><ex:text>" +
                                                       Long + "</ex:text></rdf:Description></rdf:RDF>");
    TCollector Sink;
    TRdfXmlParser P(Sink);
    P.OpenFile(File);
    // Starting at one also counts the final call that returns false, so Blocks is the number of
    // calls made.
    int Blocks = 1;
    while (P.ParseNextBlock())
        ++Blocks;
    EXPECT_GE(Blocks, 3);
    ASSERT_EQ(Sink.Statements.size(), 1u);
    // Compared with EXPECT_TRUE so that a failure does not print two strings of several blocks
    // each, as EXPECT_EQ would.
    EXPECT_TRUE(Sink.Statements[0].Object.Value == Expected);
    // The parser must have consumed the whole file, not stopped at the end of the literal's last
    // block.
    EXPECT_EQ(P.BytesRead(), P.InputSize());
}

} // namespace
} // namespace quill::test
