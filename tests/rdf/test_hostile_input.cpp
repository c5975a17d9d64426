// Real-world and hostile input reaches the table faithfully: NUL bytes, stray Windows-1252
// bytes, UTF-16 files, "<>" without a base, XML that breaks off in a file read in chunks, and
// files that declare a great many prefixes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "logging/ULog.h"
#include "platform/UNameValueList.h"
#include "platform/UQuillError.h"
#include "rdf/UIriResolver.h"
#include "rdf/UNqLoader.h"
#include "rdf/UNtLoader.h"
#include "rdf/URdfReader.h"
#include "rdf/UTripleTable.h"
#include "rdf/UTurtleLoader.h"
#include "rdf/UTurtleParser.h"
#include "rdf/UXmlLoader.h"
#include "tests/support/UTestSupport.h"
#include "text/UEncoding.h"

namespace quill::test {
namespace {

using TRows = std::vector<std::vector<std::string>>;

std::unique_ptr<TRdfLoader> MakeLoader(const std::string& FileName)
{
    if (FileName.ends_with(".nq"))
        return std::make_unique<TNqLoader>(FileName);
    if (FileName.ends_with(".nt"))
        return std::make_unique<TNtLoader>(FileName);
    if (FileName.ends_with(".ttl"))
        return std::make_unique<TTurtleLoader>(FileName);
    return std::make_unique<TXmlLoader>(FileName);
}

// A loader over one file with its own table and lists, as the file structure lends them.
struct TLoaded {
    TTripleTable Table;
    TNameValueList Prefixes;
    std::vector<std::string> Classes;
    std::unique_ptr<TRdfLoader> Loader;
    TRows Rows; // every row of every chunk

    TLoaded(const std::string& FileName, bool LoadAll) : Loader(MakeLoader(FileName))
    {
        Loader->SetTable(&Table);
        Loader->SetPrefixes(&Prefixes);
        Loader->SetClasses(&Classes);
        Loader->SetLoadAll(LoadAll);
        Loader->Load();
        Take();
        while (Loader->HasNext()) {
            Loader->LoadNext();
            Take();
        }
    }
    void Take()
    {
        for (auto& R : Table.Rows())
            Rows.push_back(R);
    }
    int64_t Skipped() const { return Loader->Skipped().Count(); }
};

struct TLogCapture {
    TMemoryLogAppender Global, Cmdline;
    TLogCapture()
    {
        TLog::Logger().AddAppender(&Global);
        TLog::GetLogger("cmdline").AddAppender(&Cmdline);
    }
    ~TLogCapture()
    {
        TLog::Logger().RemoveAppender(&Global);
        TLog::GetLogger("cmdline").RemoveAppender(&Cmdline);
    }
};

// A NUL byte used to end the file: one row of 1,002 statements, nothing skipped, nothing said.
TEST(HostileInput, ANulByteSkipsItsLineAndReadingGoesOn)
{
    TTempDir Dir;
    for (const char* Name : {"nul.nt", "nul.nq"}) {
        for (bool LoadAll : {true, false}) {
            SCOPED_TRACE(std::string(Name) + (LoadAll ? " whole" : " in chunks"));
            std::string Text = "<http://e/s0> <http://e/p> \"v0\" .\n";
            Text += std::string("# comment ") + '\0' + " here\n";
            for (int I = 1; I <= 1000; ++I)
                Text += "<http://e/s" + std::to_string(I) + "> <http://e/p> \"v" + std::to_string(I) + "\" .\n";
            Text += std::string("<http://e/x> <http://e/p> \"a") + '\0' + "b\" .\n";
            const std::string File = Dir.Write(Name, Text);
            TLogCapture Log;
            TLoaded L(File, LoadAll);
            EXPECT_EQ(L.Rows.size(), 1001u);
            EXPECT_EQ(L.Rows.back()[0], "http://e/s1000");
            EXPECT_EQ(L.Skipped(), 2);
            EXPECT_EQ(L.Loader->Skipped().FirstMessage(), File + ":2:11: NUL byte in the line");
            EXPECT_NE(Log.Cmdline.GetText().find("Skipped 2 statement(s) of " + File), std::string::npos);
        }
    }
}

// One stray byte used to turn its whole block into Windows-1252: "Zürich" became "ZÃ¼rich".
TEST(HostileInput, OnlyTheInvalidBytesAreReadAsWindows1252AndTheyAreLogged)
{
    TTempDir Dir;
    const std::vector<std::pair<std::string, std::string>> Files = {
        {"mixed.nt", "<http://e/a> <http://e/city> \"Z\xC3\xBCrich\" .\n<http://e/b> <http://e/city> \"caf\xE9\" .\n"},
        {"mixed.nq", "<http://e/a> <http://e/city> \"Z\xC3\xBCrich\" .\n<http://e/b> <http://e/city> \"caf\xE9\" .\n"},
        {"mixed.ttl", "<http://e/a> <http://e/city> \"Z\xC3\xBCrich\" .\n<http://e/b> <http://e/city> \"caf\xE9\" .\n"},
    };
    for (const auto& [Name, Text] : Files) {
        SCOPED_TRACE(Name);
        const std::string File = Dir.Write(Name, Text);
        TLogCapture Log;
        TLoaded L(File, true);
        ASSERT_EQ(L.Rows.size(), 2u);
        EXPECT_EQ(L.Rows[0][2], "Z\xC3\xBCrich");
        EXPECT_EQ(L.Rows[1][2], "caf\xC3\xA9");
        const std::string Warning = "[warn]\tRead 1 byte(s) of " + File + " that are not valid UTF-8 as Windows-1252";
        EXPECT_NE(Log.Cmdline.GetText().find(Warning), std::string::npos) << Log.Cmdline.GetText();
        EXPECT_NE(Log.Global.GetText().find(Warning), std::string::npos);
    }
    // A clean file says nothing about its encoding.
    TLogCapture Log;
    TLoaded L(Dir.Write("clean.nt", "<http://e/a> <http://e/city> \"Z\xC3\xBCrich\" .\n"), true);
    EXPECT_EQ(Log.Cmdline.GetText().find("Windows-1252"), std::string::npos);
}

// UTF-16 with a byte-order mark used to load nothing (the line loader forced UTF-8).
TEST(HostileInput, Utf16FilesWithAMarkLoadLikeTheirUtf8Text)
{
    const std::string Text = "<http://e/a> <http://e/name> \"Z\xC3\xBCrich \xF0\x9F\x98\x80\" .\r\n"
                             "<http://e/b> <http://e/name> \"caf\xC3\xA9\"@fr .\r\n";
    TTempDir Dir;
    for (const char* Ext : {".nt", ".nq", ".ttl"}) {
        const TRows Expected = TLoaded(Dir.Write(std::string("utf8") + Ext, Text), true).Rows;
        ASSERT_EQ(Expected.size(), 2u);
        for (bool BigEndian : {false, true}) {
            SCOPED_TRACE(std::string(Ext) + (BigEndian ? " BE" : " LE"));
            const std::string Bytes = (BigEndian ? "\xFE\xFF" : "\xFF\xFE") + Utf8ToUtf16(Text, BigEndian);
            const std::string File = Dir.Write(std::string("utf16") + (BigEndian ? "be" : "le") + Ext, Bytes);
            TLoaded L(File, true);
            EXPECT_EQ(L.Rows, Expected);
            EXPECT_EQ(L.Skipped(), 0);
        }
    }
    // The parser reads 1 MiB blocks: a surrogate pair whose high half ends the first block (the
    // mark is 2 bytes, every character before the pair one code unit) is decoded whole.
    const std::string Head = "<http://e/s> <http://e/p> \"";
    const std::string Pad((TTurtleParser::BlockSize - 2 - 2) / 2 - Head.size(), 'x');
    const std::string Split = Head + Pad + "\xF0\x9F\x98\x80\" .\n";
    TLoaded L(Dir.Write("split.ttl", "\xFF\xFE" + Utf8ToUtf16(Split, false)), true);
    ASSERT_EQ(L.Rows.size(), 1u);
    EXPECT_EQ(L.Rows[0][2], Pad + "\xF0\x9F\x98\x80");
}

// "<>" without @base used to be stored as NULL: the file's own file: IRI is the base.
TEST(HostileInput, TurtleWithoutBaseResolvesAgainstTheFileItself)
{
    TTempDir Dir;
    const std::string File = Dir.Write("doc.ttl", "<> <http://e/title> \"This document\" .\n"
                                                  "<#part> <http://e/of> <> .\n"
                                                  "<other.ttl> <http://e/p> \"x\" .\n"
                                                  "@base <http://base.org/dir/> .\n"
                                                  "<> <http://e/p> <a> .\n");
    const std::string Self = FileNameToIri(File);
    const std::string Folder = Self.substr(0, Self.rfind('/') + 1);
    ASSERT_TRUE(Self.starts_with("file:///")) << Self;
    for (bool LoadAll : {true, false}) {
        TLoaded L(File, LoadAll);
        ASSERT_EQ(L.Rows.size(), 4u);
        EXPECT_EQ(L.Rows[0][0], Self);
        EXPECT_EQ(L.Rows[1][0], Self + "#part");
        EXPECT_EQ(L.Rows[1][2], Self);
        EXPECT_EQ(L.Rows[2][0], Folder + "other.ttl");
        EXPECT_EQ(L.Rows[3][0], "http://base.org/dir/");
        EXPECT_EQ(L.Rows[3][2], "http://base.org/dir/a");
    }
}

// An XML fault in a file read in chunks used to lose the rows read before it in its chunk.
TEST(HostileInput, ChunkedXmlWithAFaultHandsOutEveryRowBeforeItThenFails)
{
    const std::string Rdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
    TTempDir Dir;
    for (int Nodes : {450, 150, 400}) {
        SCOPED_TRACE(Nodes);
        std::string Text = "<?xml version=\"1.0\"?>\n<rdf:RDF xmlns:rdf=\"" + Rdf + "\" xmlns:ex=\"http://e/\">\n";
        for (int I = 0; I < Nodes; ++I)
            Text += "<rdf:Description rdf:about=\"http://e/n" + std::to_string(I) + "\"><ex:a>" + std::to_string(I) +
                    "</ex:a><ex:b>" + std::string(2000, 'x') + "</ex:b></rdf:Description>\n";
        Text += "<rdf:Description rdf:about=\"http://e/last\"><ex:a>1</ex:a></rdf:Descripton>\n</rdf:RDF>\n";
        const std::string File = Dir.Write("broken.rdf", Text);

        TTripleTable Table;
        TXmlLoader Loader(File);
        Loader.SetTable(&Table);
        Loader.SetLoadAll(false);
        Loader.Load();
        std::size_t Rows = static_cast<std::size_t>(Table.RowCount());
        std::string Error;
        while (Loader.HasNext()) {
            try {
                Loader.LoadNext();
                Rows += static_cast<std::size_t>(Table.RowCount());
            } catch (const EQuillError& E) {
                Error = E.what();
                break;
            }
        }
        // Two rows per complete node, and the one row of the node the fault breaks off.
        EXPECT_EQ(Rows, 2u * static_cast<std::size_t>(Nodes) + 1);
        EXPECT_EQ(Error, File + ":" + std::to_string(Nodes + 3) + ":60: mismatched tag");
        EXPECT_FALSE(Loader.HasNext());
        // Starting over reads the same rows again.
        Loader.Reset();
        EXPECT_EQ(Table.RowCount(), std::min<std::size_t>(400, 2u * static_cast<std::size_t>(Nodes) + 1));
    }
    // Loaded whole, the file fails in Load as before.
    TTripleTable Table;
    TXmlLoader Whole(Dir.File("broken.rdf"));
    Whole.SetTable(&Table);
    Whole.SetLoadAll(true);
    EXPECT_THROW(Whole.Load(), EQuillError);
}

// The same through the reader, as the record loop drives it, for a file above the size that is
// loaded whole: every row before the fault is read, then Next fails once with the fault.
TEST(HostileInput, ChunkedXmlWithAFaultReachesTheReaderRowByRow)
{
    const std::string Padding(48 * 1024, 'x');
    std::string Text = "<?xml version=\"1.0\"?>\n<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
                       "xmlns:ex=\"http://e/\">\n";
    for (int I = 0; I < 450; ++I)
        Text += "<rdf:Description rdf:about=\"http://e/n" + std::to_string(I) + "\"><ex:a>" + std::to_string(I) +
                "</ex:a><ex:b>" + Padding + "</ex:b></rdf:Description>\n";
    Text += "<rdf:Description rdf:about=\"http://e/last\"><ex:a>1</ex:a></rdf:Descripton>\n</rdf:RDF>\n";
    TTempDir Dir;
    const std::string File = Dir.Write("big-broken.rdf", Text);
    ASSERT_GT(Text.size(), static_cast<std::size_t>(TRdfLoader::LoadAllMaxSize));

    TRdfReader R;
    R.SetFileName(File);
    R.SetDataMode(TRdfDataMode::SPO);
    R.Open();
    ASSERT_TRUE(R.IsRecordCountUnknown());
    std::size_t Rows = 0;
    std::vector<std::string> Errors;
    std::string Last;
    for (int Guard = 0; R.HasNext() && Guard < 2000; ++Guard) {
        ++Rows;
        Last = R.FieldValue(0);
        try {
            R.Next();
        } catch (const EQuillError& E) {
            Errors.push_back(E.what());
        }
    }
    R.Close();
    EXPECT_EQ(Rows, 901u);
    EXPECT_EQ(Last, "http://e/last");
    EXPECT_EQ(Errors, (std::vector<std::string>{File + ":453:60: mismatched tag"}));
}

// The prefix list is indexed, not searched; what it holds is as before.
TEST(HostileInput, PrefixDeclarationsKeepTheirNamesAndTheLastNamespace)
{
    TTempDir Dir;
    std::string Ttl,
        Xml = "<?xml version=\"1.0\"?>\n<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"";
    for (int I = 0; I < 3000; ++I) {
        Ttl += "@prefix p" + std::to_string(I) + ": <http://e/" + std::to_string(I) + "/> .\n";
        Xml += " xmlns:p" + std::to_string(I) + "=\"http://e/" + std::to_string(I) + "/\"";
    }
    Ttl += "@prefix P1: <http://e/upper/> .\n@prefix p1: <http://e/again/> .\np1:s p2:p \"v\" .\n";
    Xml += " xmlns=\"http://e/default/\">\n<rdf:Description rdf:about=\"http://e/s\" xmlns:p1=\"http://e/inner/\">"
           "<p1:p>v</p1:p></rdf:Description>\n</rdf:RDF>\n";
    {
        TLoaded L(Dir.Write("many.ttl", Ttl), true);
        ASSERT_EQ(L.Prefixes.Count(), 3001u);
        EXPECT_EQ(L.Prefixes.NameAt(1), "p1");
        EXPECT_EQ(L.Prefixes.ValueAt(1), "http://e/again/");
        EXPECT_EQ(L.Prefixes.NameAt(3000), "P1");
        EXPECT_EQ(L.Prefixes.ValueAt(3000), "http://e/upper/");
        EXPECT_EQ(L.Rows, (TRows{{"http://e/again/s", "p2_p", "v", "", ""}}));
        // A second pass declares the same prefixes again, without doubling them.
        L.Loader->Reset();
        EXPECT_EQ(L.Prefixes.Count(), 3001u);
    }
    {
        TLoaded L(Dir.Write("many.rdf", Xml), true);
        ASSERT_EQ(L.Prefixes.Count(), 3002u);
        EXPECT_EQ(L.Prefixes.NameAt(2), "p1");
        EXPECT_EQ(L.Prefixes.ValueAt(2), "http://e/inner/");
        EXPECT_EQ(L.Prefixes.NameAt(3001), "xmlns");
        EXPECT_EQ(L.Rows, (TRows{{"http://e/s", "http://e/inner/p", "v", "", ""}}));
        // The owner empties its list between loads; the loader's index follows.
        L.Prefixes.Clear();
        L.Prefixes.Add("p1", "http://e/owner/");
        L.Loader->Reset();
        EXPECT_EQ(L.Prefixes.Count(), 3002u);
        EXPECT_EQ(L.Prefixes.NameAt(0), "p1");
        EXPECT_EQ(L.Prefixes.ValueAt(0), "http://e/inner/");
    }
}

} // namespace
} // namespace quill::test
