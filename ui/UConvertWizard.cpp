/*
 * Builds and drives the import wizards: a chain of modal page windows over one conversion session.
 * Build makes the source pages through the derived class's CreateSourcePages, then the destination
 * page, any extra pages, and the summary and convert pages. It then wires each page's Next, Back
 * and close callbacks to wizard methods, binds the UI package parts to the pages, creates the
 * session and the view configuration that those callbacks use, and hands every page the step list.
 * MovePage shows one page and hides another. ShowModal runs a local event loop, and ClosePages
 * quits that loop once any page closes.
 */
#include "ui/UConvertWizard.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QPushButton>

#include "engine/UConvertSession.h"
#include "engine/UConvertTypeOptions.h"
#include "engine/USourceOptions.h"
#include "engine/USourceSetOptions.h"
#include "engine/UDestSetOptions.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "sessions/USessionObjectFactory.h"
#include "text/UStrUtils.h"
#include "ui/UConvertSessionViewConfiguration.h"
#include "ui/UConvertSessionUIFactory.h"
#include "ui/UConvertUIPackages.h"
#include "ui/UDestSetController.h"
#include "ui/UFindComponent.h"
#include "ui/UItemMapController.h"
#include "ui/UFieldMapController.h"
#include "ui/USourceSetController.h"
#include "ui/UOpenFolderDlg.h"
#include "ui/UOpenRdfDlg.h"
#include "ui/UOpenUrlDlg.h"
#include "ui/UOutputDlg.h"
#include "ui/UPreviewSummaryDlg.h"
#include "ui/USetTableDlg.h"
#include "ui/UWizardDlg.h"

namespace quill::ui {

namespace {

// The items of a ";"-separated list whose items may be double-quoted.
QStringList SplitFilterList(const std::string& Text)
{
    QStringList Items;
    // Each piece passes through DequoteString with '"' before it is added, so items may be given
    // quoted.
    for (const std::string& Item : SplitString(Text, ";"))
        Items << QString::fromStdString(DequoteString(Item, '"'));
    return Items;
}

// A new page of the class TPage, named Name.
template <class TPage>
std::unique_ptr<TWizardDlg> MakePage(const char* Name)
{
    // The page is made as TPage and returned as the base pointer once its object name is set.
    auto Page = std::make_unique<TPage>();
    Page->setObjectName(Name);
    return Page;
}

} // namespace

// Pairs are tested in order, so the specific Table/Summary pair wins over the general Summary
// case: ("Table","Summary") gives a preview summary and ("Rdf","Summary") a simple one. For
// Convert, a set item kind (IsSetType) gets the output-all page and any other kind gets the plain
// output page.
std::unique_ptr<TWizardDlg> CreateWizardPage(const std::string& ItemKind, const std::string& PageKind)
{
    std::unique_ptr<TWizardDlg> Page;
    if (ItemKind == "Rdf" && PageKind == "Source")
        Page = MakePage<TOpenRdfDlg>("OpenRdfDlg");
    else if (ItemKind == "RdfSet" && PageKind == "SourceFirst")
        Page = MakePage<TOpenRdfDlg>("OpenRdfDlg");
    else if (ItemKind == "RdfSet" && PageKind == "SourceSet") {
        Page = MakePage<TOpenFolderDlg>("OpenFolderDlg");
        // The folder page's filter box is refilled with the four patterns that SplitFilterList
        // yields, and the first pattern is selected.
        auto* Filter = FindComponentOrRaise<QComboBox>(*Page, "cbbFilter");
        Filter->clear();
        Filter->addItems(SplitFilterList("*.ttl;*.nt;*.ntriples;*.*"));
        Filter->setCurrentIndex(0);
        // The folder page is the first page of a set wizard, so its Back button is hidden.
        Page->BackButton()->hide();
    } else if (ItemKind == "Table" && PageKind == "Dest")
        Page = MakePage<TSetTableDlg>("SetTableDlg");
    else if (ItemKind == "Table" && PageKind == "Summary")
        Page = std::make_unique<TPreviewSummaryDlg>();
    else if (PageKind == "Summary")
        Page = std::make_unique<TSimpleSummaryDlg>();
    else if (PageKind == "Convert" && TConvertTypeOptions::IsSetType(ItemKind))
        Page = std::make_unique<TOutputAllDlg>();
    else if (PageKind == "Convert")
        Page = std::make_unique<TOutputDlg>();
    else
        throw EQuillError("Error ItemType/DlgType: " + ItemKind + "/" + PageKind);
    // Every page made here gets the same caption; the URL page in T1To1Wizard is not made here and
    // sets the caption itself.
    Page->setWindowTitle("Wizard Dlg");
    return Page;
}

// --- TConvertWizard ---

TConvertWizard::TConvertWizard(TConvertTypeOptions& ConvertType, TConvertSessionUIFactory& Factory,
                               TSessionManager& Manager)
    : FConvertType(ConvertType), FFactory(Factory), FManager(Manager)
{
}

TConvertWizard::~TConvertWizard()
{
    // the configuration's views and controllers point into the pages: they go first
    FUIPackage.reset();
    FConfiguration.reset();
    // The configuration was built over *FSession, so the session is released only after the
    // configuration.
    FSession.reset();
    FSteps.clear();
    FPages.clear();
}

void TConvertWizard::AddPageImpl(std::unique_ptr<TWizardDlg> Page)
{
    // Every page passes through here, so every page is application modal and blocks input to other
    // windows while it is shown.
    Page->setWindowModality(Qt::ApplicationModal);
    FPages.push_back(std::move(Page));
}

// The order matters. Pages come first, because binding and the callbacks need the page pointers.
// The configuration comes after the session and package it is built from. The steps come last, so
// that the index passed to ApplySteps is each page's final position.
void TConvertWizard::Build()
{
    CreateSourcePages();
    FDestPage = AddPage(CreateWizardPage(FConvertType.DestType, "Dest"));
    CreateExtraPages();
    // The summary page is chosen by the destination kind and the convert page by the source kind.
    // Both are downcast without a check, so CreateWizardPage must return a TSummaryDlg and a
    // TConvertDlg subtype for those pairs.
    FSummaryPage = AddPage(std::unique_ptr<TSummaryDlg>(
        static_cast<TSummaryDlg*>(CreateWizardPage(FConvertType.DestType, "Summary").release())));
    FConvertPage = AddPage(std::unique_ptr<TConvertDlg>(
        static_cast<TConvertDlg*>(CreateWizardPage(FConvertType.SourceType, "Convert").release())));

    FDestPage->SetOnNext([this](TWizardDlg&) { DestNext(); });
    FSummaryPage->SetOnNext([this](TWizardDlg&) { SummaryNext(); });
    // Back and close are wired on every page, including the source pages added earlier; Next is
    // wired page by page.
    for (const auto& Page : FPages) {
        Page->SetOnBack([this](TWizardDlg& P) { Back(P); });
        Page->SetOnPageClose([this](TWizardDlg& P, TCloseAction& Action) { ClosePages(P, Action); });
    }

    FUIPackage = FFactory.NewSessionUIPackage(FConvertType);
    AfterCreateUIPackage();
    BindPagePackages();

    FSession = FFactory.ObjectFactory().NewSession(FConvertType.Clone());
    // AfterCreateSession runs before the configuration exists; TNTo1Wizard uses it to mark the
    // destination's first item.
    AfterCreateSession();

    FConfiguration = std::make_unique<TConvertSessionViewConfiguration>(*FSession, *FUIPackage, FFactory, FManager);
    // These callbacks read FConfiguration only when they fire, so setting them now is fine.
    FConvertPage->SetOnStop([this](TConvertDlg&) { FConfiguration->Stop(); });
    FConvertPage->SetOnSaveSession([this](TConvertDlg&) { FConfiguration->SaveSession(); });
    FConvertPage->SetOnCloseQuery([this](TConvertDlg&, bool& Allowed) { FConfiguration->CanClose(Allowed); });
    FConvertPage->SetOnView([this](TConvertDlg&) { FConfiguration->ViewResult(); });

    FSteps.clear();
    FillSteps();
    // Each page gets the whole step list and its own index. For example, a URL T1To1Wizard has the
    // pages URL, source, destination, summary and convert, which match its five steps one to one.
    for (std::size_t i = 0; i < FPages.size(); ++i)
        FPages[i]->ApplySteps(FSteps, static_cast<int>(i));
}

// Matching is by address. A page that is not owned by this wizard gives -1, and Back then does
// nothing.
int TConvertWizard::IndexOf(const TWizardDlg& Page) const
{
    for (std::size_t i = 0; i < FPages.size(); ++i)
        if (FPages[i].get() == &Page)
            return static_cast<int>(i);
    return -1;
}

TWizardDlg* TConvertWizard::CurrentPage() const
{
    // The first visible page in page order.
    for (const auto& Page : FPages)
        if (Page->isVisible())
            return Page.get();
    return nullptr;
}

void TConvertWizard::Run()
{
    // The front page is the first source page: the URL page, the source page or the folder page.
    ShowModal(*FPages.front());
}

void TConvertWizard::ShowModal(TWizardDlg& Page)
{
    // The flag is reset so that ClosePages handles a close during this run; a previous run left it
    // true.
    FClosing = false;
    Page.show();
    Page.raise();
    Page.activateWindow();
    QEventLoop Loop;
    // FLoop lets ClosePages quit this loop from a page's close callback. It points at a local, so
    // it is cleared before returning.
    FLoop = &Loop;
    // every page may have been closed while the first one was being shown
    if (CurrentPage() != nullptr)
        Loop.exec();
    FLoop = nullptr;
}

void TConvertWizard::LoadSessionFile(const std::string& FileName)
{
    TLog::Logger().Debug("Load session file: " + FileName);
    // The file is loaded before anything is shown, so ShowForSession, which T1To1Wizard overrides
    // for URL sessions, reads the loaded options.
    FConfiguration->LoadSessionFile(FileName);
    ShowForSession();
}

void TConvertWizard::ShowForSession()
{
    // A loaded session skips straight to the summary; Back from there still leads to the
    // destination page.
    FSummaryPage->ShowSummary(*FSession);
    ShowModal(*FSummaryPage);
}

void TConvertWizard::MovePage(TWizardDlg& From, TWizardDlg& To)
{
    // To is shown and activated before From is hidden, so at no point between the two calls is
    // neither page visible.
    To.show();
    To.raise();
    To.activateWindow();
    From.hide();
}

void TConvertWizard::Back(TWizardDlg& Page)
{
    // The first page has index 0 and nothing happens. For example, Back on a summary page at index
    // 2 shows the page at index 1.
    const int Index = IndexOf(Page);
    if (Index > 0)
        MovePage(Page, *FPages[static_cast<std::size_t>(Index - 1)]);
}

void TConvertWizard::DestNext()
{
    // Both checks run before anything is applied, so an invalid destination or field map leaves
    // the session unchanged and the page open.
    if (!FConfiguration->DestSetController().IsValid() || !FConfiguration->FieldMapController().IsValid())
        return;
    // The field map is applied before ShowSummary, so the summary reflects the new mapping.
    FConfiguration->FieldMapController().Apply();
    FSummaryPage->ShowSummary(*FSession);
    MovePage(*FDestPage, *FSummaryPage);
}

void TConvertWizard::SummaryNext()
{
    MovePage(*FSummaryPage, *FConvertPage);
    FConfiguration->BeforeRun();
    FConvertPage->BeginRun();
    // EndRun and RunFinished run on both paths. On failure the exception is rethrown after them,
    // so the caller still sees it while the page has left its running state.
    try {
        FConfiguration->Run();
    } catch (...) {
        FConvertPage->EndRun();
        FConfiguration->ItemMapController().RunFinished();
        throw;
    }
    FConvertPage->EndRun();
    FConfiguration->ItemMapController().RunFinished();
}

void TConvertWizard::ClosePages(TWizardDlg& Page, TCloseAction& /*Action*/)
{
    // This guards re-entry: closing another page fires that page's close callback, which comes
    // back here and returns at once.
    if (FClosing)
        return;
    FClosing = true;
    for (const auto& Other : FPages)
        if (Other.get() != &Page && Other->isVisible())
            Other->close();
    // A page that refuses close() stays visible, so this second pass hides every other page
    // regardless.
    for (const auto& Other : FPages)
        if (Other.get() != &Page)
            Other->hide();
    // Quitting ends ShowModal's loop, so Run or LoadSessionFile returns.
    if (FLoop != nullptr)
        FLoop->quit();
}

// --- T1To1Wizard ---

T1To1Wizard::T1To1Wizard(TConvertTypeOptions& ConvertType, TConvertSessionUIFactory& Factory, TSessionManager& Manager)
    : TConvertWizard(ConvertType, Factory, Manager)
{
    Build();
}

bool T1To1Wizard::IsUrlSource() const
{
    // The store type decides the page chain: "Url" puts the URL page and its step in front, and
    // any other value, including empty, does not.
    return FConvertType.SourceStoreType == "Url";
}

void T1To1Wizard::CreateSourcePages()
{
    // The URL page is built here rather than by CreateWizardPage. It is the first page, so its
    // Back button is hidden.
    if (IsUrlSource()) {
        auto Url = std::make_unique<TOpenUrlDlg>();
        Url->setWindowTitle("Wizard Dlg");
        Url->SetSourceKind(FConvertType.SourceType);
        Url->BackButton()->hide();
        FUrlPage = AddPage(std::move(Url));
        FUrlPage->SetOnNext([this](TWizardDlg&) { UrlNext(); });
    }
    FSourcePage = AddPage(CreateWizardPage(FConvertType.SourceType, "Source"));
    // Without a URL page the source page is first, so its Back is hidden; with one, Back returns
    // to the URL page.
    if (!IsUrlSource())
        FSourcePage->BackButton()->hide();
    FSourcePage->SetOnNext([this](TWizardDlg&) { SourceNext(); });
}

void T1To1Wizard::FillSteps()
{
    if (IsUrlSource()) {
        FSteps.emplace_back("Url", "Open Url");
        FSteps.emplace_back("Source", "Config Source");
    } else {
        FSteps.emplace_back("Source", "Open Source");
    }
    FSteps.emplace_back("Target", "Set Target");
    FSteps.emplace_back("Summary", "Summary");
    FSteps.emplace_back("Convert", "Convert Data");
}

void TConvertWizard::BindDestAndRunPackages()
{
    FUIPackage->DestArea()->Bind(*FDestPage);
    FUIPackage->FieldMap()->Bind(*FDestPage);
    FUIPackage->Preview()->Bind(*FSummaryPage);
    FUIPackage->RowsSelect()->Bind(*FSummaryPage);
    FUIPackage->Misc()->Bind(*FSummaryPage);
    FUIPackage->Execute()->Bind(*FConvertPage);
}

void T1To1Wizard::BindPagePackages()
{
    FUIPackage->SourceArea()->Bind(*FSourcePage);
    BindDestAndRunPackages();
}

void T1To1Wizard::UrlNext()
{
    // The URL page stays shown while CheckDownloaded says no.
    if (!FUrlPage->CheckDownloaded())
        return;
    // The saved file becomes the source file, and the URL is kept as a session parameter that
    // ShowForSession reads back as "Url".
    MovePage(*FUrlPage, *FSourcePage);
    FConfiguration->SourceSetController().ItemSourceController()->SetSourceFile(
        FUrlPage->GetSaveToFile().toStdString());
    FSession->SourceSet().ItemOptions().SetParam("Url", FUrlPage->GetUrl().toStdString());
}

void T1To1Wizard::SourceNext()
{
    if (FConfiguration->SourceSetController().IsValid())
        MovePage(*FSourcePage, *FDestPage);
}

void T1To1Wizard::ShowForSession()
{
    // Only URL sessions reopen on the URL page, filled with the stored URL and data file, instead
    // of on the summary.
    if (!IsUrlSource()) {
        TConvertWizard::ShowForSession();
        return;
    }
    TSourceOptions& Item = FSession->SourceSet().ItemOptions();
    std::string Url, DataFile;
    Item.GetParam("Url", Url);
    Item.GetParam("DataFile", DataFile);
    // the session's file name replaces the one the URL suggests
    FUrlPage->SetUrl(QString::fromStdString(Url));
    FUrlPage->SetSaveToFile(QString::fromStdString(DataFile));
    ShowModal(*FUrlPage);
}

// --- TNTo1Wizard ---

TNTo1Wizard::TNTo1Wizard(TConvertTypeOptions& ConvertType, TConvertSessionUIFactory& Factory, TSessionManager& Manager)
    : TConvertWizard(ConvertType, Factory, Manager)
{
    Build();
}

void TNTo1Wizard::CreateSourcePages()
{
    // The folder page is added first, so it is the page that Run shows.
    FFolderPage = AddPage(CreateWizardPage(FConvertType.SourceType, "SourceSet"));
    FFolderPage->SetOnNext([this](TWizardDlg&) { FolderNext(); });
    // The flag is stored because FillSteps and BindPagePackages, which run later in Build, must
    // agree with the pages made here.
    FHasFirstFilePage = TConvertSessionUIFactory::HasFirstFilePage(
        TConvertTypeOptions::GetSetBaseType(FConvertType.SourceType));
    if (FHasFirstFilePage) {
        FFirstFilePage = AddPage(CreateWizardPage(FConvertType.SourceType, "SourceFirst"));
        FFirstFilePage->SetOnNext([this](TWizardDlg&) { FirstFileNext(); });
    }
}

void TNTo1Wizard::FillSteps()
{
    FSteps.emplace_back("Open Source", "Open Source Set");
    if (FHasFirstFilePage)
        FSteps.emplace_back("Source Config", "Config Source");
    FSteps.emplace_back("Target", "Set Target");
    FSteps.emplace_back("Summary", "Summary");
    FSteps.emplace_back("Convert", "Convert Data");
}

void TNTo1Wizard::BindPagePackages()
{
    auto* SourceArea = UIPackageCast<TNItemSourceSetUIPackage>(FUIPackage->SourceArea(), "TPartUIPackage",
                                                               "TNItemSourceSetUIPackage");
    SourceArea->ChoicePart()->Bind(*FFolderPage);
    // When there is no item part, the first-file page is left unbound.
    if (FHasFirstFilePage && SourceArea->ItemPart() != nullptr)
        SourceArea->ItemPart()->Bind(*FFirstFilePage);
    BindDestAndRunPackages();
}

void TNTo1Wizard::AfterCreateSession()
{
    // This is set on the new session before the configuration is built from it.
    FSession->DestSet().ItemOptions().FIsFirstItem = true;
}

void TNTo1Wizard::FolderNext()
{
    // A reference dynamic_cast throws std::bad_cast if the controller is not a
    // TNItemSourceSetController.
    auto& Controller = dynamic_cast<TNItemSourceSetController&>(FConfiguration->SourceSetController());
    // the folder goes into the options and the first file starts loading into the first-file
    // page, which validates it on its own "Next" once it has been read
    Controller.ApplyChoice();
    // With a first-file page, only the folder choice must be valid here. Without one, the whole
    // controller is checked, since no later page would check the item.
    if (!(FFirstFilePage != nullptr ? Controller.ChoiceController().IsValid() : Controller.IsValid()))
        return;
    // The first item is configured and the controller applied only after validation passes.
    FSession->SourceSet().ConfigItem(0);
    Controller.Apply();
    MovePage(*FFolderPage, FFirstFilePage != nullptr ? *FFirstFilePage : *FDestPage);
}

void TNTo1Wizard::FirstFileNext()
{
    // This is the same check as the 1-to-1 source page makes.
    if (FConfiguration->SourceSetController().IsValid())
        MovePage(*FFirstFilePage, *FDestPage);
}

} // namespace quill::ui
