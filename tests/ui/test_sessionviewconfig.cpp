// The session view configuration: the controllers of a session built through the window's
// factory, bound to one page carrying every part's controls, and the changes passed between
// them; loading and saving through the session manager.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <memory>
#include <string>
#include <vector>

#include "engine/UConvertSession.h"
#include "engine/UConvertTypeOptions.h"
#include "engine/UDestSetOptions.h"
#include "engine/UFolderChoiceOptions.h"
#include "engine/USourceSetOptions.h"
#include "platform/UIniFile.h"
#include "sessions/UQuillbaseSessionObjectFactory.h"
#include "sessions/USessionManager.h"
#include "tests/engine/test_options_fixture.h"
#include "tests/support/UTestSupport.h"
#include "tests/ui/UUiTestSupport.h"
#include "ui/UConvertSessionUIFactory.h"
#include "ui/UConvertSessionViewConfiguration.h"
#include "ui/UConvertUIPackages.h"
#include "ui/UDestSetController.h"
#include "ui/UExecuteController.h"
#include "ui/UFieldMapController.h"
#include "ui/UPreviewController.h"
#include "ui/USourceSetController.h"

using namespace quill;
using namespace quill::ui;
using quill::test::MessageOf;

namespace {

// A collecting destination that keeps its column names and NULL texts in the session file.
class TFieldsDestOptions : public test::TTestDestOptions {
public:
    // The fields are written as "name;null" entries joined by "|". For example, a field "ID" with
    // an empty null text and a field "TOWN" with null text "-" give "ID;|TOWN;-". The ini is then
    // passed to UpdateSessionIniFile.
    void SaveToFile(const std::string& FileName, const std::string& Section) override
    {
        TTestDestOptions::SaveToFile(FileName, Section);
        std::string Fields;
        for (int I = 0; I < static_cast<int>(FFieldNames.size()); ++I)
            Fields += (I > 0 ? "|" : "") + GetFieldName(I) + ";" + GetNullValue(I);
        TIniFile Ini(FileName);
        Ini.WriteString(Section, "DestFields", Fields);
        UpdateSessionIniFile(Ini);
    }
    // ClearItems runs first so loading replaces the items instead of adding to them. Empty entries
    // are skipped, the text before the first ';' is the name, and everything after it is the null
    // text.
    void LoadFromIni(const TIniFile& Ini, const std::string& Section) override
    {
        TTestDestOptions::LoadFromIni(Ini, Section);
        ClearItems();
        const QString Fields = QString::fromStdString(Ini.ReadString(Section, "DestFields", ""));
        for (const QString& Entry : Fields.split('|', Qt::SkipEmptyParts))
            AddItemUnchecked({Entry.section(';', 0, 0).toStdString(), "", Entry.section(';', 1).toStdString(), false});
    }
};

// The product's factory with a text source in place of RDF and a collecting destination.
class TTestFactory : public TQuillbaseSessionObjectFactory {
public:
    TTestFactory()
    {
        RegisterModelClass("UTableDestOptions.TTableDestOptions",
                           [] { return std::make_unique<TFieldsDestOptions>(); });
        RegisterModelClass("URdfSourceOptions.TRdfSourceOptions",
                           [] { return std::make_unique<test::TTextTestSourceOptions>(); });
    }
};

// The source page: one file name edit.
class TFileSourcePackage : public TSourceUIPackage {
public:
    // The edit is found by the object name that MakeSessionPage gives it.
    void Bind(QWidget& Owner) override { File = FindRequired<QLineEdit>(Owner, "edtSourceFile"); }
    std::string ClassName() const override { return "TRdfSourceUIPackage"; }
    QLineEdit* File = nullptr;
};

class TFileSourceView : public TDataConvertView {
public:
    explicit TFileSourceView(QLineEdit* File)
    {
        // Every text change is reported as a change of the view. That is how typing a file name
        // reaches the destination, the field map and the preview.
        RegisterEvent(File, "OnChange", &QLineEdit::textChanged, [this](TSender S) { NotifyChange(S); });
    }
};

class TFileSourceController : public TSourceController {
public:
    void CreateView() override
    {
        FPackage = UIPackageCast<TFileSourcePackage>(FUIPackage, "TPartUIPackage", "TFileSourcePackage");
        SetView(std::make_unique<TFileSourceView>(FPackage->File));
    }
    void ViewToOptions() override { Source().SetSource(FPackage->File->text().toStdString()); }
    void OptionsToView() override
    {
        // While this guard lives, view events are off, so filling the edit from the options does
        // not report a change back.
        TViewEventsDisabled Quiet(View());
        FPackage->File->setText(QString::fromStdString(Source().FSourceFile));
    }
    // The edit is set with events on, so a file chosen by the folder page travels on exactly as a
    // typed one would.
    void SetSourceFile(const std::string& FileName) override
    {
        FPackage->File->setText(QString::fromStdString(FileName));
    }
    test::TTextTestSourceOptions& Source() { return static_cast<test::TTextTestSourceOptions&>(*FOptions); }
    TFileSourcePackage* FPackage = nullptr;
};

// The folder page: one folder edit.
class TFolderPackage : public TPartUIPackage {
public:
    void Bind(QWidget& Owner) override { Folder = FindRequired<QLineEdit>(Owner, "edtFolder"); }
    std::string ClassName() const override { return "TFolderChoiceUIPackage"; }
    QLineEdit* Folder = nullptr;
};

class TFolderController : public TDataConvertController {
public:
    void CreateView() override
    {
        FPackage = UIPackageCast<TFolderPackage>(FUIPackage, "TPartUIPackage", "TFolderPackage");
        // The folder page reuses the view that reports text changes of a single edit.
        SetView(std::make_unique<TFileSourceView>(FPackage->Folder));
    }
    void ViewToOptions() override
    {
        auto& Choice = static_cast<TFolderChoiceOptions&>(*FOptions);
        Choice.FDataFolder = FPackage->Folder->text().toStdString();
        // The filter is fixed to "*.txt" so the folder test's files are the ones listed.
        Choice.FFilter = "*.txt";
    }
    TFolderPackage* FPackage = nullptr;
};

class TNoControlsPackage : public TPartUIPackage {
public:
    // This package has no controls to bind.
    std::string ClassName() const override { return "TTableDestUIPackage"; }
};

// The destination only counts the calls that the tests check.
class TCountingDestController : public TDestController {
public:
    void SourceChanged() override { ++SourceChanges; }
    void ViewResult() override { ++Views; }
    int SourceChanges = 0;
    int Views = 0;
};

class TTypedFieldMapController : public TFieldMapController {
public:
    // The field map does not take fields from the destination; on a source change it refills its
    // view from the options.
    void FillDestFields() override {}
    void SourceChanged() override { OptionsToView(); }
    void DestChanged() override {}
};

class TCountingExecuteController : public TExecuteController {
public:
    void Run() override { ++Runs; }
    void Stop() override { ++Stops; }
    int Runs = 0;
    int Stops = 0;
};

// Every question is recorded and answered yes, and the save dialog returns ChosenName without
// asking for a batch file.
class TFakeDialogs : public TSessionDialogs {
public:
    bool AskYesNo(const std::string& Question) override
    {
        Questions.push_back(Question);
        return true;
    }
    bool ExecuteSaveDialog(TConvertSession&, std::string& FileName, bool& MakeBatchFile) override
    {
        FileName = ChosenName;
        MakeBatchFile = false;
        return true;
    }
    void ShowBatchFileDialog(const std::string&) override {}
    std::string ChosenName;
    std::vector<std::string> Questions;
};

// One page carrying the controls of every part.
std::unique_ptr<QWidget> MakeSessionPage()
{
    test::TestApp();
    auto Page = std::make_unique<QWidget>();
    Page->setObjectName("SessionPage");
    // Each control is parented to the page, which owns it, and gets the object name that the
    // packages' Bind looks up.
    auto Add = [&Page](QWidget* W, const char* Name) {
        W->setParent(Page.get());
        W->setObjectName(Name);
    };
    Add(new QLineEdit, "edtSourceFile");
    Add(new QLineEdit, "edtFolder");
    Add(new QProgressBar, "pbBatch");
    Add(new QLabel, "lblBatchMessage");
    Add(new QLabel, "lblBatchNotify");
    Add(new QLabel, "lblBatchPercent");
    Add(new QTableWidget, "grdFields");
    Add(new QPushButton, "btnSelectAll");
    Add(new QPushButton, "btnSelectNone");
    Add(new QTableWidget, "grdPreview");
    auto* Rows = new QComboBox;
    Rows->addItems({"All", "Part"});
    Add(Rows, "cbbConvertRows");
    Add(new QSpinBox, "edtConvertRows");
    Add(new QSpinBox, "edtSkipRows");
    Add(new QLabel, "lblSkipRows");
    Add(new QSpinBox, "edtErrorsToAllow");
    Add(new QLineEdit, "edtLogFile");
    Add(new QProgressBar, "pbConvert");
    Add(new QLabel, "lblMessage");
    Add(new QLabel, "lblNotify");
    Add(new QLabel, "lblPercent");
    Add(new QPlainTextEdit, "memOutput");
    Add(new QPushButton, "btnView");
    // The spin boxes' maximum is raised from Qt's default of 99, so larger values can be set.
    for (QSpinBox* S : Page->findChildren<QSpinBox*>())
        S->setMaximum(100000);
    return Page;
}

struct TSessionWindow {
    // Members are built in the order they are declared. Factory and Dialogs come before UIFactory
    // and Manager, which take them by reference. The test classes are registered before the
    // session and package are created, and the package is bound to the page before the
    // configuration's controllers use its controls.
    explicit TSessionWindow(const std::string& ConvertType = "RdfToTable")
        : UIFactory(Factory), Manager(Factory, Dialogs), Page(MakeSessionPage())
    {
        UIFactory.RegisterUIPackageClass("URdfSourceUIPackage.TRdfSourceUIPackage",
                                         [] { return std::make_unique<TFileSourcePackage>(); });
        UIFactory.RegisterUIPackageClass("UTableDestUIPackage.TTableDestUIPackage",
                                         [] { return std::make_unique<TNoControlsPackage>(); });
        UIFactory.RegisterUIPackageClass("UFolderChoiceUIPackage.TFolderChoiceUIPackage",
                                         [] { return std::make_unique<TFolderPackage>(); });
        UIFactory.RegisterControllerClass("UFolderChoiceController.TFolderChoiceController",
                                          [] { return std::make_unique<TFolderController>(); });
        UIFactory.RegisterControllerClass("UNItemConvertSessionExecuteController.TNItemConvertSessionExecuteController",
                                          [] { return std::make_unique<TCountingExecuteController>(); });
        UIFactory.RegisterControllerClass("URdfSourceController.TRdfSourceController",
                                          [] { return std::make_unique<TFileSourceController>(); });
        UIFactory.RegisterControllerClass("UTableDestController.TTableDestController",
                                          [] { return std::make_unique<TCountingDestController>(); });
        UIFactory.RegisterControllerClass("UTableFieldMapController.TTableFieldMapController",
                                          [] { return std::make_unique<TTypedFieldMapController>(); });
        UIFactory.RegisterControllerClass("UConvertSessionExecuteController.TConvertSessionExecuteController",
                                          [] { return std::make_unique<TCountingExecuteController>(); });
        Session = Factory.NewSession(TConvertTypeOptions::CreateByConvertType(ConvertType));
        Package = UIFactory.NewSessionUIPackage(Session->ConvertType());
        Package->Bind(*Page);
        Configuration = std::make_unique<TConvertSessionViewConfiguration>(*Session, *Package, UIFactory, Manager);
    }
    QLineEdit& SourceFile() { return *Page->findChild<QLineEdit*>("edtSourceFile"); }
    TFieldMapView& FieldMap() { return *Configuration->FieldMapController().FieldMapView(); }
    QTableWidget& Preview() { return *Page->findChild<QTableWidget*>("grdPreview"); }
    // The destination controller is reached through the one-item destination set controller.
    TCountingDestController& Dest()
    {
        return static_cast<TCountingDestController&>(
            *static_cast<T1ItemDestSetController&>(Configuration->DestSetController()).DestController());
    }

    TTestFactory Factory;
    TConvertSessionUIFactory UIFactory;
    TFakeDialogs Dialogs;
    TSessionManager Manager;
    std::unique_ptr<QWidget> Page;
    std::unique_ptr<TConvertSession> Session;
    std::unique_ptr<TConvertUIPackage> Package;
    std::unique_ptr<TConvertSessionViewConfiguration> Configuration;
};

} // namespace

TEST(SessionViewConfiguration, ANewSourceReachesDestinationFieldMapAndPreview)
{
    test::TTempDir Dir;
    const std::string File = Dir.Write("people.txt", "id,name\n1,Ann\n2,Bob\n");
    TSessionWindow W;

    // One text change carries the file to the destination once, gives the field map the header's
    // two columns and gives the preview the two data rows.
    W.SourceFile().setText(QString::fromStdString(File));
    EXPECT_EQ(W.Dest().SourceChanges, 1);
    ASSERT_EQ(W.FieldMap().RowCount(), 2);
    EXPECT_EQ(W.FieldMap().SourceName(1), "name");
    ASSERT_EQ(W.Preview().rowCount(), 2);
    EXPECT_EQ(W.Preview().item(1, 2)->text(), "Bob");

    // Mapping the columns renames the preview's headers.
    W.FieldMap().SetDestName(0, "ID");
    // Field 1's new name appears as the header of preview column 2.
    W.FieldMap().SetDestName(1, "FULL_NAME");
    EXPECT_EQ(W.Preview().horizontalHeaderItem(2)->text(), "FULL_NAME");

    W.Configuration->ViewResult();
    EXPECT_EQ(W.Dest().Views, 1);
}

TEST(SessionViewConfiguration, AChosenFolderShowsItsFirstFileOnTheFirstFilePage)
{
    test::TTempDir Dir;
    Dir.Write("a.txt", "");
    Dir.Write("b.txt", "id,city\n1,Oslo\n2,Rome\n");
    TSessionWindow W("RdfSetToTable");
    auto& Set = static_cast<TNItemSourceSetController&>(W.Configuration->SourceSetController());
    ASSERT_NE(Set.ItemSourceController(), nullptr) << "an RDF set has a first-file page";

    // "a.txt" is empty, so the first-file page takes "b.txt".
    W.Page->findChild<QLineEdit*>("edtFolder")->setText(QString::fromStdString(Dir.Path()));
    EXPECT_EQ(W.SourceFile().text().toStdString(), Dir.File("b.txt")) << "the first file that is not empty";
    ASSERT_EQ(W.FieldMap().RowCount(), 2);
    EXPECT_EQ(W.FieldMap().SourceName(1), "city");
    EXPECT_EQ(W.Preview().item(1, 2)->text(), "Rome");
    EXPECT_EQ(W.Dest().SourceChanges, 1);
    // An N-to-1 execute package has a progress part and no grid part.
    auto* Execute = dynamic_cast<TNItemConvertExecuteUIPackage*>(W.Package->Execute());
    ASSERT_NE(Execute, nullptr);
    EXPECT_NE(Execute->ProgressPart(), nullptr);
    EXPECT_EQ(Execute->GridPart(), nullptr);
}

TEST(SessionViewConfiguration, SavedSessionLoadsBackIntoEveryPage)
{
    test::TTempDir Dir;
    const std::string File = Dir.Write("people.txt", "id,name,city\n1,Ann,Oslo\n");
    const std::string SessionFile = Dir.File("people.rif");
    {
        TSessionWindow W;
        W.SourceFile().setText(QString::fromStdString(File));
        W.FieldMap().SetIncluded(1, false);
        W.FieldMap().SetDestName(0, "ID");
        W.FieldMap().SetDestName(2, "TOWN");
        W.Page->findChild<QSpinBox*>("edtErrorsToAllow")->setValue(9);
        W.Dialogs.ChosenName = SessionFile;
        // The file name comes from the fake dialog's ChosenName.
        ASSERT_TRUE(W.Configuration->SaveSession());
        bool Allowed = false;
        // Right after saving, CanClose allows closing without asking.
        W.Configuration->CanClose(Allowed);
        EXPECT_TRUE(Allowed);
        EXPECT_TRUE(W.Dialogs.Questions.empty()) << "a just saved session is not asked about";
    }
    TSessionWindow W;
    W.Configuration->LoadSessionFile(SessionFile);
    EXPECT_EQ(W.SourceFile().text().toStdString(), File);
    ASSERT_EQ(W.FieldMap().RowCount(), 3);
    EXPECT_TRUE(W.FieldMap().Included(0));
    EXPECT_FALSE(W.FieldMap().Included(1));
    EXPECT_EQ(W.FieldMap().GetDestName(2), "TOWN");
    EXPECT_EQ(W.Page->findChild<QSpinBox*>("edtErrorsToAllow")->value(), 9);

    // Each call is passed on to the execute controller, which is bound to the window's session.
    W.Configuration->BeforeRun();
    W.Configuration->Run();
    W.Configuration->Stop();
    auto& Execute = static_cast<TCountingExecuteController&>(W.Configuration->ExecuteController());
    EXPECT_EQ(Execute.Runs, 1);
    EXPECT_EQ(Execute.Stops, 1);
    EXPECT_EQ(Execute.Session(), W.Session.get());
}

TEST(SessionUIFactory, ShapesKindsAndClassesItDoesNotKnowAreNamed)
{
    TTestFactory Factory;
    TConvertSessionUIFactory UIFactory(Factory);
    auto NToN = TConvertTypeOptions::CreateByConvertType("RdfSetToTableSet");
    // An N-to-N type has no source area package and no execute controller here; rfind at position
    // 0 checks that the message starts with the prefix.
    EXPECT_EQ(MessageOf([&] {
                  UIFactory.NewSourceAreaUIPackage(*NToN);
              }).rfind("TConvertSessionObjectFactory.NewSourceAreaUIPackage Error ConvertTypeOptions: ", 0),
              0u);
    EXPECT_EQ(MessageOf([&] {
                  UIFactory.NewExcuteController(*NToN);
              }).rfind("TConvertSessionObjectFactory.NewExcuteController Error ConvertTypeOptions: ", 0),
              0u);
    auto OneToOne = TConvertTypeOptions::CreateByConvertType("RdfToTable");
    // This factory has no registration under the name the error message gives, so creating the
    // controller fails with that name.
    EXPECT_EQ(MessageOf([&] { UIFactory.NewSourceSetController(*OneToOne); }),
              "Can not find class type: URdfSourceController.TRdfSourceController");
    EXPECT_TRUE(TConvertSessionUIFactory::HasFirstFilePage("Rdf"));
    EXPECT_FALSE(TConvertSessionUIFactory::HasFirstFilePage("Table"));

    // A class registered under a role with another base is refused at creation.
    UIFactory.RegisterControllerClass("URdfSourceController.TRdfSourceController",
                                      [] { return std::make_unique<TCountingDestController>(); });
    EXPECT_EQ(MessageOf([&] { UIFactory.NewSourceController("Rdf"); }),
              "Cast Error: TDataConvertController to TSourceController, Real type: TDestController");
}

TEST(SessionUIFactory, NItemSourceSetNeedsItsOwnPackage)
{
    // The controller is built with null arguments and only its package binding is tested; a field
    // map package fails the cast.
    TNItemSourceSetController Controller("Rdf", SetTypeNTo1, nullptr, nullptr);
    TFieldMapUIPackage Wrong;
    EXPECT_EQ(MessageOf([&] { Controller.BindUIPackage(&Wrong); }),
              "Cast Error: TPartUIPackage to TNItemSourceSetUIPackage, Real type: TFieldMapUIPackage");
}
