// Session files through the session object factory: the registries and their errors, saving
// and loading every key, older aliases, update in place with a backup, files without a convert
// type, UTF-16 files; and the window-side saving (session manager, save/load agent).
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/UConvertMiscOptions.h"
#include "engine/UConvertRowsSelectOptions.h"
#include "engine/UConvertSession.h"
#include "engine/UDestSetOptions.h"
#include "engine/UFolderChoiceOptions.h"
#include "engine/UItemMapOptions.h"
#include "engine/USourceSetOptions.h"
#include "platform/UFolders.h"
#include "platform/UIniFile.h"
#include "platform/UQuillError.h"
#include "sessions/UConvertSessionFormMapper.h"
#include "sessions/UConvertSessionSaveLoadAgent.h"
#include "sessions/UMyIniFile.h"
#include "sessions/UQuillbaseSessionObjectFactory.h"
#include "sessions/USessionManager.h"
#include "tests/engine/test_options_fixture.h"
#include "tests/support/UTestSupport.h"

namespace fs = std::filesystem;

namespace quill {
namespace {

using test::TTempDir;
using test::TTestDestOptions;
using test::TTextTestSourceOptions;

// The product's factory with the table destination a higher layer would register, and a
// source over small text files in place of RDF files.
class TTestFactory : public TQuillbaseSessionObjectFactory {
public:
    // The factory looks up model classes by "Unit.Class" names. Registering the test classes under
    // the table destination's and the RDF source's names makes every session built by this factory
    // use them.
    TTestFactory()
    {
        RegisterModelClass("UTableDestOptions.TTableDestOptions", [] { return std::make_unique<TTestDestOptions>(); });
        RegisterModelClass("URdfSourceOptions.TRdfSourceOptions",
                           [] { return std::make_unique<TTextTestSourceOptions>(); });
    }
    using TConvertSessionObjectFactory::AddSourceClass;
};

// The static casts are unchecked; they hold only because this factory registered the test classes
// for the item source and destination.
TTextTestSourceOptions& ItemSource(TConvertSession& S)
{
    return static_cast<TTextTestSourceOptions&>(S.SourceSet().ItemOptions());
}
TTestDestOptions& ItemDest(TConvertSession& S)
{
    return static_cast<TTestDestOptions&>(S.DestSet().ItemOptions());
}

// Returns the message of an EQuillError thrown by F, or "" when F returns normally. Other
// exceptions are not caught, so such a call ends the test.
std::string ErrorOf(const std::function<void()>& F)
{
    try {
        F();
    } catch (const EQuillError& E) {
        return E.what();
    }
    return "";
}

// IsSessionFile is case sensitive ("A.RIF" is no session file), yet GetConvertTypeByExt still maps
// ".RIF" to RdfToTable. ".bak" and a name with no extension give no convert type.
TEST(SessionObjectFactory, ExtensionsAndFileSettings)
{
    TTestFactory F;
    struct TCase {
        const char* File;
        bool IsSession;
        const char* Type;
    } Cases[] = {
        {"/x/a.rif", true, "RdfToTable"},
        {"/x/a.rin", true, "RdfSetToTable"},
        {"/x/A.RIF", false, "RdfToTable"},
        {"/x/a.rif.bak", false, ""},
        {"/x/rif", false, ""},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.File);
        EXPECT_EQ(F.IsSessionFile(C.File), C.IsSession);
        EXPECT_EQ(F.GetConvertTypeByExt(fs::path(C.File).extension().string()), C.Type);
    }
    // Both convert types keep their keys in the "Load" section; they differ in list name, file
    // filter and default extension.
    TSessionFileSetting One = F.GetFileSetting("RdfToTable");
    EXPECT_EQ(One.ListName, "1To1SessionList");
    EXPECT_EQ(One.FileFilter, "1 To 1 Rdf Import Session (*.rif)|*.rif");
    EXPECT_EQ(One.DefaultExt, "rif");
    EXPECT_EQ(One.Section, "Load");
    TSessionFileSetting N = F.GetFileSetting("RdfSetToTable");
    EXPECT_EQ(N.ListName, "NTo1SessionList");
    EXPECT_EQ(N.FileFilter, "N To 1 Rdf Import Session (*.rin)|*.rin");
    EXPECT_EQ(N.DefaultExt, "rin");
    EXPECT_EQ(N.Section, "Load");
}

TEST(SessionObjectFactory, ClassLookupsAndTheirErrors)
{
    TTestFactory F;
    EXPECT_EQ(F.GetSourceTypeClass("rdf", "SourceSetChoiceOptions"), "FolderChoiceOptions");
    EXPECT_EQ(F.GetDestTypeClass("Table", "DestController"), "TableDestController");
    // Once Txt has a SourceOptions class, the Csv and Tsv source types resolve to that same class.
    F.AddSourceClass("SourceOptions", "Txt", "TxtSourceOptions");
    EXPECT_EQ(F.GetSourceTypeClass("Csv", "SourceOptions"), "TxtSourceOptions");
    EXPECT_EQ(F.GetSourceTypeClass("Tsv", "SourceOptions"), "TxtSourceOptions");

    // The two lookup errors differ: "TryGetValue False" when the class type itself is unknown
    // (Wizard), "Result Empty" when the class type is known but has no class for the source or
    // destination type (Xml, File). Each message names both types.
    struct TCase {
        std::function<void()> Call;
        const char* Message;
    } Cases[] = {
        {[&] { F.GetSourceTypeClass("Rdf", "Wizard"); },
         "TConvertSessionObjectFactory.GetSourceTypeClass TryGetValue False Error SourceType/ClassType: Rdf/Wizard"},
        {[&] { F.GetSourceTypeClass("Xml", "SourceOptions"); },
         "TConvertSessionObjectFactory.GetSourceTypeClass Result Empty Error SourceType/ClassType: Xml/SourceOptions"},
        {[&] { F.GetDestTypeClass("Table", "Wizard"); },
         "TConvertSessionObjectFactory.GetDestTypeClass TryGetValue False Error DestType/ClassType: Table/Wizard"},
        {[&] { F.GetDestTypeClass("File", "DestOptions"); },
         "TConvertSessionObjectFactory.GetDestTypeClass Result Empty Error DestType/ClassType: File/DestOptions"},
        {[&] { F.NewSourceOptions("Txt"); }, "Can not find class type: UTxtSourceOptions.TTxtSourceOptions"},
        {[&] { F.NewItemMapOptions(*TConvertTypeOptions::CreateByConvertType("RdfToTableSet")); },
         "TConvertSessionObjectFactory.NewItemMapOptions Error ConvertTypeOptions: DataConvertModel class "
         "TConvertTypeOptions\nConvertType: RdfToTableSet, SourceType: Rdf, DestType: TableSet, SourceStoreType: "},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(ErrorOf(C.Call), C.Message);

    // A class registered under the name of another role's class is refused by its type.
    F.RegisterModelClass("UTableDestOptions.TTableDestOptions",
                         [] { return std::make_unique<TFolderChoiceOptions>(); });
    // The creator registered under the destination's name does run, but its object is not a
    // TDestOptions, so the factory refuses it and names the real type.
    EXPECT_EQ(ErrorOf([&] { F.NewDestOptions("Table"); }),
              "Cast Error: TObject to TDestOptions, Real type: TFolderChoiceOptions");
}

// A 1-to-1 session gets a single-item source set and a 1To1 map. An N-to-1 session gets a folder
// choice over Rdf items whose set type is "SetTypeNTo1" and an NTo1 map, and both kinds save under
// "Load".
TEST(SessionObjectFactory, SessionsOfBothConvertTypesHaveTheirSetsAndSettings)
{
    TTestFactory F;
    auto One = F.NewSession(TConvertTypeOptions::CreateByConvertType("RdfToTable"));
    EXPECT_NE(dynamic_cast<T1ItemSourceSetOptions*>(&One->SourceSet()), nullptr);
    EXPECT_NE(dynamic_cast<T1To1ItemMapOptions*>(&One->ItemMap()), nullptr);
    EXPECT_EQ(One->DefaultExt(), "rif");

    auto N = F.NewSession(TConvertTypeOptions::CreateByConvertType("RdfSetToTable"));
    auto* Set = dynamic_cast<TNItemSourceSetOptions*>(&N->SourceSet());
    ASSERT_NE(Set, nullptr);
    EXPECT_NE(dynamic_cast<TFolderChoiceOptions*>(&Set->Choice()), nullptr);
    EXPECT_EQ(Set->SourceType(), "Rdf");
    EXPECT_EQ(Set->ItemOptions().FSetType, "SetTypeNTo1");
    EXPECT_NE(dynamic_cast<TNTo1ItemMapOptions*>(&N->ItemMap()), nullptr);
    EXPECT_EQ(N->DestSet().DestType(), "Table");
    EXPECT_EQ(N->Section(), "Load");
}

// Each test gets its own temporary folder and a fresh factory; SetUp puts two CSV files with the
// header "A,B" in the "in" folder, which the test source reads.
class SessionFileTest : public ::testing::Test {
protected:
    TTempDir Dir;
    test::TTempHome Home;
    TTestFactory Factory;
    std::string Folder;

    void SetUp() override
    {
        Folder = Dir.File("in");
        fs::create_directory(Folder);
        Dir.Write("in/1.csv", "A,B\na1,b1\n");
        Dir.Write("in/2.csv", "A,B\na2,b2\n");
    }

    // Sets at least one value on each options page so a save and load can be compared key by key.
    std::unique_ptr<TConvertSession> FilledNTo1Session()
    {
        auto S = Factory.NewSession(TConvertTypeOptions::CreateByConvertType("RdfSetToTable"));
        auto& Choice = static_cast<TFolderChoiceOptions&>(
            static_cast<TNItemSourceSetOptions&>(S->SourceSet()).Choice());
        Choice.FDataFolder = Folder;
        Choice.FFilter = "*.csv;*.txt";
        Choice.FRecursive = true;
        Choice.FMoveFiles = true;
        Choice.FMoveToFolder = Dir.File("done");
        auto& Src = ItemSource(*S);
        // Indexes are saved one-based in the order given: {1, 0} is written as "2|1".
        Src.FSelectedIndexes = {1, 0};
        Src.FSelectedNames = {"B", "A"};
        Src.FMapColumns = true;
        Src.SetSource(Folder + "/1.csv");
        ItemDest(*S).FTable = "PEOPLE";
        S->RowsSelect().FLoadRowsType = "Part";
        S->RowsSelect().FLoadRows = 10;
        S->RowsSelect().FSkipRows = 2;
        S->Misc().FErrorsToAllow = 7;
        S->Misc().FLogFile = Dir.File("run.log");
        return S;
    }
};

TEST_F(SessionFileTest, EveryKeyIsSavedInOrderAndLoadsBackTheSame)
{
    auto S = FilledNTo1Session();
    std::string File = Dir.File("s.rin");
    S->SaveToFile(File);

    TIniFile Ini(File);
    // Keys come out in page order: convert type and sides, then folder choice, item source,
    // destination, rows select and misc. Booleans are written as "1".
    EXPECT_EQ(Ini.ReadSection("Load"),
              (std::vector<std::string>{"ConvertType", "SourceType", "DestType", "SourceStoreType", "DataFolder",
                                        "Recursive", "Filter", "MoveFiles", "MoveToFolder", "Columns",
                                        "SelectedColumnNames", "MapColumns", "SourceFile", "DestTable", "LoadRowsType",
                                        "LoadRows", "SkipRows", "ErrorsToAllow", "LogFile"}));
    EXPECT_EQ(Ini.ReadString("Load", "Columns", ""), "2|1");
    EXPECT_EQ(Ini.ReadString("Load", "Recursive", ""), "1");

    // LoadSession picks the session type from the file and remembers its name; IsSame is checked
    // in both directions.
    auto Loaded = Factory.LoadSession(File);
    EXPECT_EQ(Loaded->ConvertType().ConvertType, "RdfSetToTable");
    EXPECT_TRUE(Loaded->IsSame(*S));
    EXPECT_TRUE(S->IsSame(*Loaded));
    EXPECT_EQ(Loaded->FileName(), File);
    EXPECT_EQ(ItemSource(*Loaded).FSelectedNames, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(ItemDest(*Loaded).FTable, "PEOPLE");
    EXPECT_EQ(Loaded->Misc().FLogFile, Dir.File("run.log"));
    EXPECT_EQ(Loaded->RowsSelect().FSkipRows, 2);
    // Two items: the two CSV files in the folder, both matching the "*.csv" part of the filter.
    EXPECT_EQ(Loaded->GetItemCount(), 2);

    // One changed setting makes the sessions differ.
    Loaded->RowsSelect().FLoadRows = 11;
    EXPECT_FALSE(Loaded->IsSame(*S));
}

// Saving over an existing file keeps the keys and sections the session does not write, keeps the
// leading comment, and first copies the file's previous content to the ".bak" file beside it.
TEST_F(SessionFileTest, SavingUpdatesInPlaceKeepsOtherKeysAndSectionsAndBacksUp)
{
    std::string Earlier = "; written earlier\n[Load]\nConvertType=RdfToTable\nUpdateKey=ID\nLoadType=2\n\n"
                          "[TargetDB]\nUsername=scott\nDatabase=orcl\n";
    std::string File = Dir.Write("s.rif", Earlier);
    auto S = Factory.NewSession(TConvertTypeOptions::CreateByConvertType("RdfToTable"));
    ItemSource(*S).SetSource(Folder + "/1.csv");
    S->SaveToFile(File);

    EXPECT_EQ(test::ReadFileBytes(File + ".bak"), Earlier);
    TIniFile Ini(File);
    EXPECT_EQ(Ini.ReadString("Load", "UpdateKey", ""), "ID");
    EXPECT_EQ(Ini.ReadString("Load", "LoadType", ""), "2");
    EXPECT_EQ(Ini.ReadString("TargetDB", "Database", ""), "orcl");
    EXPECT_EQ(Ini.ReadString("Load", "SourceFile", ""), Folder + "/1.csv");
    EXPECT_EQ(test::ReadFileBytes(File).rfind("; written earlier\n", 0), 0u);

    // A second save makes the first save's content the backup.
    std::string First = test::ReadFileBytes(File);
    S->Misc().FErrorsToAllow = 1;
    S->SaveToFile(File);
    EXPECT_EQ(test::ReadFileBytes(File + ".bak"), First);
}

// Without a ConvertType key, the SourceType and DestType keys decide when present, else the
// extension: ".rin" gives an N-to-1 session over the folder, ".rif" a 1-to-1 session over one
// file.
TEST_F(SessionFileTest, AFileWithoutConvertTypeTakesItFromItsExtension)
{
    struct TCase {
        const char* Name;
        std::string Text;
        const char* Type;
    } Cases[] = {
        {"old.rin", "[Load]\nDataFolder=" + Folder + "\nExt=csv\nDestTable=T\n", "RdfSetToTable"},
        {"old.rif", "[Load]\nSourceFile=" + Folder + "/2.csv\n", "RdfToTable"},
        // Sides named but no ConvertType: the name is the sides joined by "To".
        {"sides.rif", "[Load]\nSourceType=Rdf\nDestType=Table\nSourceFile=" + Folder + "/2.csv\n", "RdfToTable"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto S = Factory.LoadSession(Dir.Write(C.Name, C.Text));
        EXPECT_EQ(S->ConvertType().ConvertType, C.Type);
        EXPECT_EQ(S->GetItemCount(), std::string(C.Type) == "RdfSetToTable" ? 2 : 1);
    }
    auto N = Factory.LoadSession(Dir.File("old.rin"));
    auto& Choice = static_cast<TFolderChoiceOptions&>(static_cast<TNItemSourceSetOptions&>(N->SourceSet()).Choice());
    // The older Ext key "csv" becomes the filter "*.csv".
    EXPECT_EQ(Choice.FFilter, "*.csv");

    // An extension with no session type and no ConvertType key is refused with the file's name; a
    // missing file raises EInOutError instead.
    EXPECT_EQ(ErrorOf([&] { Factory.LoadSession(Dir.Write("x.txt", "[Other]\n")); }),
              "Unknown session file type: " + Dir.File("x.txt"));
    EXPECT_THROW(Factory.LoadSession(Dir.File("missing.rif")), EInOutError);
}

TEST_F(SessionFileTest, AUtf16SessionFileLoadsAndStaysUtf16)
{
    std::u16string Text = u"[Load]\r\nConvertType=RdfToTable\r\nSourceType=Rdf\r\nDestType=Table\r\nSourceFile=" +
                          std::u16string(Folder.begin(), Folder.end()) + u"/1.csv\r\nDestTable=\"Stra\u00DFe\"\r\n";
    // The text is written little-endian after the FF FE mark. The table name holds ß (U+00DF) and
    // is in double quotes, so it reads back as the UTF-8 bytes C3 9F without the quotes.
    std::string Bytes("\xFF\xFE", 2);
    for (char16_t C : Text) {
        Bytes += static_cast<char>(C & 0xFF);
        Bytes += static_cast<char>(C >> 8);
    }
    std::string File = Dir.Write("u.rif", Bytes);
    auto S = Factory.LoadSession(File);
    EXPECT_EQ(ItemDest(*S).FTable, "Stra\xC3\x9F"
                                   "e");
    // Loading also reads the source file, so its header line gives the column names A and B.
    EXPECT_EQ(ItemSource(*S).FColumnNames, (std::vector<std::string>{"A", "B"}));
    S->SaveToFile(File);
    // Saving a session loaded from UTF-16 keeps the byte-order mark, and the value still reads
    // back the same.
    EXPECT_EQ(test::ReadFileBytes(File).substr(0, 2), std::string("\xFF\xFE", 2));
    EXPECT_EQ(ItemDest(*Factory.LoadSession(File)).FTable, "Stra\xC3\x9F"
                                                           "e");
}

// The product's own RDF source, over a real N-Triples file, from an older file's keys.
TEST(RdfSessionFile, AnOlderRifFileReadsItsRdfFileFromDataFile)
{
    TTempDir Dir;
    // The plain product factory with only the destination registered, so the source here is the
    // product's own TRdfSourceOptions.
    TQuillbaseSessionObjectFactory Factory;
    Factory.RegisterModelClass("UTableDestOptions.TTableDestOptions",
                               [] { return std::make_unique<TTestDestOptions>(); });
    std::string Data = Dir.Write("people.nt", "<http://x/a> <http://x/name> \"Ann\" .\n"
                                              "<http://x/b> <http://x/name> \"Bob\" .\n");
    // The file names its RDF data under DataFile, not SourceFile. RdfDataMode "S-P-O" gives three
    // columns and one sample row per triple.
    std::string File = Dir.Write("old.rif", "[Load]\nDataFile=" + Data + "\nRdfDataMode=S-P-O\nTable=T1\n");

    auto S = Factory.LoadSession(File);
    EXPECT_EQ(S->ConvertType().ConvertType, "RdfToTable");
    TSourceOptions& Source = S->SourceSet().ItemOptions();
    EXPECT_EQ(Source.ClassName(), "TRdfSourceOptions");
    EXPECT_EQ(Source.FColumnNames, (std::vector<std::string>{"subject", "predicate", "object"}));
    ASSERT_EQ(Source.FSampleRows.size(), 2u);
    // Row 1 is the second triple, and column 2 its object: the literal without its quotes.
    EXPECT_EQ(Source.FSampleRows[1][2], "Bob");

    // Saved again, the file names the source under the current key and keeps the older ones.
    S->SaveToFile(File);
    TIniFile Ini(File);
    EXPECT_EQ(Ini.ReadString("Load", "SourceFile", ""), Data);
    EXPECT_EQ(Ini.ReadString("Load", "DataFile", ""), Data);
    EXPECT_EQ(Ini.ReadString("Load", "Table", ""), "T1");
    EXPECT_TRUE(Factory.LoadSession(File)->IsSame(*S));
}

// --- saving from the window ---

class TFakeDialogs : public TSessionDialogs {
public:
    // The question asked is recorded and answered with Answer; the save dialog returns Confirm and
    // hands out ChosenName and MakeBatch; each batch dialog call records its session file.
    bool Answer = true;
    bool Confirm = true;
    bool MakeBatch = false;
    std::string ChosenName;
    std::vector<std::string> Questions;
    std::vector<std::string> BatchFiles;

    bool AskYesNo(const std::string& Question) override
    {
        Questions.push_back(Question);
        return Answer;
    }
    bool ExecuteSaveDialog(TConvertSession& /*Session*/, std::string& FileName, bool& MakeBatchFile) override
    {
        FileName = ChosenName;
        MakeBatchFile = MakeBatch;
        return Confirm;
    }
    void ShowBatchFileDialog(const std::string& SessionFile) override { BatchFiles.push_back(SessionFile); }
};

TEST_F(SessionFileTest, SessionManagerAsksOnlyForChangedSessionsAndSavesAsChosen)
{
    TFakeDialogs Dialogs;
    TSessionManager Manager(Factory, Dialogs);
    auto S = Factory.NewSession(TConvertTypeOptions::CreateByConvertType("RdfToTable"));
    // A session without a destination is not offered for saving: AskSave returns false and asks
    // nothing.
    EXPECT_FALSE(Manager.AskSave(*S)); // blank: no destination yet
    EXPECT_TRUE(Dialogs.Questions.empty());

    ItemSource(*S).SetSource(Folder + "/1.csv");
    ItemDest(*S).FTable = "T";
    EXPECT_TRUE(Manager.AskSave(*S));
    ASSERT_EQ(Dialogs.Questions.size(), 1u);
    // A session never saved is named in the question by its description; once saved, by its file
    // name.
    EXPECT_EQ(Dialogs.Questions[0], "Save changed session now?\n" + S->Description());

    Dialogs.ChosenName = Dir.File("saved.rif");
    Dialogs.MakeBatch = true;
    // SaveAs takes the name and the batch choice from the dialog, saves, then opens the batch
    // dialog for the saved file because MakeBatch is set.
    EXPECT_TRUE(Manager.SaveAs(*S));
    EXPECT_EQ(Dialogs.BatchFiles, (std::vector<std::string>{Dir.File("saved.rif")}));
    // After a save the session counts as unchanged until one of its settings changes.
    EXPECT_FALSE(Manager.IsChanged(*S));
    EXPECT_FALSE(Manager.AskSave(*S));
    ItemDest(*S).FTable = "U";
    EXPECT_TRUE(Manager.IsChanged(*S));
    EXPECT_TRUE(Manager.AskSave(*S));
    EXPECT_EQ(Dialogs.Questions.back(), "Save changed session now?\n" + Dir.File("saved.rif"));

    Dialogs.Confirm = false;
    // With the dialog cancelled, SaveAs returns false.
    EXPECT_FALSE(Manager.SaveAs(*S));
    EXPECT_EQ(TSessionManager::SaveDialogLabel(*S), "Save Session (From : " + Folder + "/1.csv  To : To Table: U)");
}

// The name is trimmed. A bare name goes into a Quillmore folder under the documents folder, with
// blanks turned into underscores and the extension added. A full path keeps its blanks. The
// extension is added even to the name of an existing file that lacks it. A folder that does not
// exist is reported with the system's error text.
TEST_F(SessionFileTest, SaveDialogChecksTheName)
{
    std::string Docs = GetDocumentsFolder() + "/Quillmore/";
    std::string Existing = Dir.Write("exists", "x");
    struct TCase {
        std::string Name;
        bool Ok;
        std::string FileName;
        std::string Message;
    } Cases[] = {
        {"  ", false, "", "Please choose/enter Sessoin file."},
        {"my session", true, Docs + "my_session.rif", ""},
        {" other.rif ", true, Docs + "other.rif", ""},
        {Dir.File("with blank"), true, Dir.File("with blank.rif"), ""},
        {Existing, true, Existing + ".rif", ""},
        {Dir.File("no/such/folder/x.rif"), false, "",
         "Can not create Session file \"" + Dir.File("no/such/folder/x.rif") +
             "\": No such file or directory, please select another file."},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        std::string FileName, Message;
        EXPECT_EQ(TSessionManager::CheckSessionFileName(C.Name, "rif", FileName, Message), C.Ok);
        EXPECT_EQ(Message, C.Message);
        if (C.Ok) {
            EXPECT_EQ(FileName, C.FileName);
            EXPECT_FALSE(fs::exists(FileName)); // the probe leaves nothing behind
        }
    }
    // Checking a bare name creates the Quillmore folder in the documents folder.
    EXPECT_TRUE(fs::is_directory(Docs));
}

// Logs each call as "name.Method" into a log shared by several controllers, so the order across
// them can be checked; Validate returns FValid.
class TFakeController : public TSessionFormController {
public:
    explicit TFakeController(std::vector<std::string>& Log, std::string Name, bool Valid = true)
        : FLog(Log), FName(std::move(Name)), FValid(Valid)
    {
    }
    void ModelsToControls() override { FLog.push_back(FName + ".ModelsToControls"); }
    void ControlsToModels() override { FLog.push_back(FName + ".ControlsToModels"); }
    bool Validate() override
    {
        FLog.push_back(FName + ".Validate");
        return FValid;
    }
    std::vector<std::string>& FLog;
    std::string FName;
    bool FValid;
};

TEST_F(SessionFileTest, SaveLoadAgentRunsTheControllersInOrder)
{
    std::vector<std::string> Log;
    TFakeController Source(Log, "source"), Dest(Log, "dest", false);
    TConvertSessionFormMapper Mapper;
    Mapper.Add(Source);
    Mapper.Add(Dest);
    TFakeDialogs Dialogs;
    Dialogs.ChosenName = Dir.File("agent.rif");
    TSessionManager Manager(Factory, Dialogs);
    auto S = Factory.NewSession(TConvertTypeOptions::CreateByConvertType("RdfToTable"));
    ItemSource(*S).SetSource(Folder + "/1.csv");
    ItemDest(*S).FTable = "T";
    TConvertSessionSaveLoadAgent Agent(*S, Mapper, Manager);

    // Save validates each controller in the order it was added and writes no file while one of
    // them is invalid.
    EXPECT_FALSE(Agent.Save()); // the destination page is not valid: nothing is saved
    EXPECT_EQ(Log, (std::vector<std::string>{"source.Validate", "dest.Validate"}));
    EXPECT_FALSE(fs::exists(Dir.File("agent.rif")));
    EXPECT_FALSE(Agent.SaveIfChanged()); // asked, answered Yes, but a page is invalid

    Dest.FValid = true;
    Log.clear();
    // SaveIfChanged first copies every page's controls into the models, then the save validates
    // again in the same order. The dialog's ChosenName gives the file.
    EXPECT_TRUE(Agent.SaveIfChanged());
    EXPECT_EQ(Log, (std::vector<std::string>{"source.ControlsToModels", "dest.ControlsToModels", "source.Validate",
                                             "dest.Validate"}));
    EXPECT_TRUE(fs::exists(Dir.File("agent.rif")));

    Log.clear();
    // Load reads the file into the session, then refreshes the controls of each controller in the
    // order they were added.
    Agent.Load(Dir.File("agent.rif"));
    EXPECT_EQ(Log, (std::vector<std::string>{"source.ModelsToControls", "dest.ModelsToControls"}));
    EXPECT_EQ(S->FileName(), Dir.File("agent.rif"));

    // Unchanged now: the window may close without a question.
    std::size_t Asked = Dialogs.Questions.size();
    // Returns true without asking, since nothing changed after the load.
    EXPECT_TRUE(Agent.SaveIfChanged());
    EXPECT_EQ(Dialogs.Questions.size(), Asked);
}

} // namespace
} // namespace quill
