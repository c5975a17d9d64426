// SQL-file output of S-P-O triples into a table that does not exist yet, so that the columns
// are typed from the source's sample: the object and graph columns hold any literal or IRI, and
// their values are written as texts whatever the first rows look like. Run through the record
// loop with a real RDF source.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "db/UDBKinds.h"
#include "db/USqlWriter.h"
#include "engine/UConvertItem.h"
#include "engine/UConvertTypeOptions.h"
#include "engine/UDestOptions.h"
#include "engine/UGridDataConverter.h"
#include "rdf/URdfSourceOptions.h"
#include "tables/UTableStruct.h"
#include "tests/support/UTestSupport.h"

namespace quill {
namespace {

using test::ReadFileBytes;
using test::TTempDir;
using ::testing::HasSubstr;

// A script of a table the database does not have: no column types, only names.
class TScriptDest : public TDestOptions {
public:
    TScriptDest(const std::string& Kind, const std::vector<std::string>& Columns, const std::string& FileName)
    {
        Struct.SetDBType(Kind);
        Struct.SetTableName("NEW_SPO");
        Struct.SetColumns(Columns);
        Struct.SetLoadType(TLoadType::Append);
        Writer.SetDestStruct(Struct);
        Writer.SetFileName(FileName);
    }
    void SaveToFile(const std::string&, const std::string&) override {}
    void LoadFromIni(const TIniFile&, const std::string&) override {}
    bool IsSame(const TDataConvertModel&) const override { return false; }
    std::string ClassName() const override { return "TScriptDest"; }
    void CreateDataWriters() override {}
    void FreeDataWriters() override {}
    void SelectDataWriter() override { FDataWriter = &Writer; }
    void GetItemDesc(std::string& Text) override { Text = "To Script"; }
    void GetItemName(std::string& Text) override { Text = "NEW_SPO"; }

    TTableStruct Struct;
    TSqlWriter Writer;
};

TEST(SqlFileSpo, ObjectsAfterTenIntegersAreWrittenAsTheirTexts)
{
    DBKinds();
    TTempDir Dir;
    std::string Triples;
    for (int i = 1; i <= 10; ++i)
        Triples += "<http://ex/s" + std::to_string(i) + "> <http://ex/n> \"" + std::to_string(i * 7) +
                   "\"^^<http://www.w3.org/2001/XMLSchema#integer> .\n";
    // Values a number or date column would refuse or change.
    const std::vector<std::string> Later = {"text", "007", "1e3", "  padded  ", "2020-03-05", "12.50", "(12)", "null"};
    for (const auto& V : Later)
        Triples += "<http://ex/t> <http://ex/v> \"" + V + "\" .\n";
    Triples += "<http://ex/t> <http://ex/v> \"it's\" .\n";
    const std::string Source = Dir.Write("numbers.nt", Triples);

    struct TCase {
        const char* Mode;
        const char* Kind;
    } Cases[] = {{"S-P-O", "Oracle"}, {"S-P-O", "Sqlite"}, {"", "Sqlite"}}; // no mode named is S-P-O
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.Mode) + " " + C.Kind);
        TRdfSourceOptions Rdf;
        Rdf.SetSource(Source);
        Rdf.FDataMode = C.Mode;
        const std::string Script = Dir.File(std::string("out_") + C.Kind + ".sql");
        TScriptDest Dest(C.Kind, {"subject", "predicate", "object"}, Script);
        TConvertTypeOptions ConvertType;
        ConvertType.DestType = "Table";
        TConvertItem Item;
        Item.FConvertType = &ConvertType;
        Item.FSourceOptions = &Rdf;
        Item.FDestOptions = &Dest;
        TGridDataConverter Converter;
        Converter.SetItem(&Item);
        Converter.Execute();
        EXPECT_EQ(Converter.Status().FConverted, 19);
        const std::string Text = ReadFileBytes(Script);
        EXPECT_THAT(Text, HasSubstr("('http://ex/s1','n','7')")) << Text;
        EXPECT_THAT(Text, HasSubstr("('http://ex/s10','n','70')"));
        for (const auto& V : Later)
            EXPECT_THAT(Text, HasSubstr("('http://ex/t','v','" + V + "')")) << V;
        EXPECT_THAT(Text, HasSubstr("('http://ex/t','v','it''s')"));
    }
}

} // namespace
} // namespace quill
