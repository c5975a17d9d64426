#pragma once
// The import wizards: a chain of page windows the user walks with "Back" and "Next", over one
// new session, its UI packages and the view configuration that ties them together.
//
//   T1To1Wizard  "RdfToTable": (URL page,) RDF source page, destination, summary, convert
//   TNTo1Wizard  "RdfSetToTable": folder page, first-file page, destination, summary, convert
//
// The caller creates a wizard for convert type options it keeps, then either Run()s it empty or
// opens a saved session with LoadSessionFile (which shows the summary page, or the URL page of
// a URL session). Both return once every page has been closed: cancelling or closing any page
// closes them all.
#include <QObject>
#include <QString>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QEventLoop;

namespace quill {
class TConvertSession;
class TConvertTypeOptions;
class TSessionManager;
} // namespace quill

namespace quill::ui {

class TConvertDlg;
class TConvertSessionUIFactory;
class TConvertSessionViewConfiguration;
class TConvertUIPackage;
class TOpenUrlDlg;
class TSummaryDlg;
class TWizardDlg;
enum class TCloseAction;

// The page of a kind of item ("Rdf", "RdfSet", "Table") for a page kind ("Source",
// "SourceFirst", "SourceSet", "Dest", "Summary", "Convert"). Raises "Error ItemType/DlgType: "
// + item kind + "/" + page kind for a pair no page serves.
std::unique_ptr<TWizardDlg> CreateWizardPage(const std::string& ItemKind, const std::string& PageKind);

class TConvertWizard : public QObject {
    Q_OBJECT
public:
    ~TConvertWizard() override;
    TConvertWizard(const TConvertWizard&) = delete;
    TConvertWizard& operator=(const TConvertWizard&) = delete;

    // Shows the first page; returns when all pages are closed.
    void Run();
    // Loads the session file into the options and every page, then shows it (ShowForSession).
    void LoadSessionFile(const std::string& FileName);

    const std::vector<std::unique_ptr<TWizardDlg>>& Pages() const { return FPages; }
    TConvertSession& Session() { return *FSession; }
    TConvertSessionViewConfiguration& Configuration() { return *FConfiguration; }
    // The steps, caption and comment.
    const std::vector<std::pair<QString, QString>>& Steps() const { return FSteps; }
    TWizardDlg* DestPage() const { return FDestPage; }
    TSummaryDlg* SummaryPage() const { return FSummaryPage; }
    TConvertDlg* ConvertPage() const { return FConvertPage; }
    // The page shown now (null when none is).
    TWizardDlg* CurrentPage() const;

protected:
    // All three are lent and must outlive the wizard. Factory makes the session, its packages and
    // controllers; Manager saves the session and keeps the recent list.
    TConvertWizard(TConvertTypeOptions& ConvertType, TConvertSessionUIFactory& Factory, TSessionManager& Manager);
    // Creates the pages, packages, session and configuration: called by the most derived
    // constructor, where its overrides are in effect.
    void Build();

    // --- virtual operations ---
    virtual void CreateSourcePages() = 0;
    virtual void CreateExtraPages() {}
    virtual void FillSteps() = 0;
    virtual void BindPagePackages() = 0;
    // Binds the parts every wizard has: destination and field map, summary, convert page.
    void BindDestAndRunPackages();
    virtual void AfterCreateSession() {}
    virtual void AfterCreateUIPackage() {}
    // The destination page's "Next".
    virtual void DestNext();
    // Shows the summary page filled from the session.
    virtual void ShowForSession();

    // Appends Page to the pages (owned) and returns it.
    template <typename T>
    T* AddPage(std::unique_ptr<T> Page)
    {
        T* Raw = Page.get();
        AddPageImpl(std::unique_ptr<TWizardDlg>(Page.release()));
        return Raw;
    }
    // Shows To, brings it to the front, hides From.
    void MovePage(TWizardDlg& From, TWizardDlg& To);
    // Runs the modal loop with Page shown.
    void ShowModal(TWizardDlg& Page);
    void Back(TWizardDlg& Page);
    void SummaryNext();
    void ClosePages(TWizardDlg& Page, TCloseAction& Action);
    int IndexOf(const TWizardDlg& Page) const;

    TConvertTypeOptions& FConvertType;
    TConvertSessionUIFactory& FFactory;
    TSessionManager& FManager;
    std::unique_ptr<TConvertUIPackage> FUIPackage;
    std::unique_ptr<TConvertSession> FSession;
    std::unique_ptr<TConvertSessionViewConfiguration> FConfiguration;
    std::vector<std::pair<QString, QString>> FSteps;
    TWizardDlg* FDestPage = nullptr;
    TSummaryDlg* FSummaryPage = nullptr;
    TConvertDlg* FConvertPage = nullptr;
    std::vector<std::unique_ptr<TWizardDlg>> FPages;
    bool FClosing = false;
    QEventLoop* FLoop = nullptr;

private:
    void AddPageImpl(std::unique_ptr<TWizardDlg> Page);
};

class T1To1Wizard : public TConvertWizard {
    Q_OBJECT
public:
    T1To1Wizard(TConvertTypeOptions& ConvertType, TConvertSessionUIFactory& Factory, TSessionManager& Manager);

    TOpenUrlDlg* UrlPage() const { return FUrlPage; }
    TWizardDlg* SourcePage() const { return FSourcePage; }

protected:
    void CreateSourcePages() override;
    void FillSteps() override;
    void BindPagePackages() override;
    void ShowForSession() override;

private:
    bool IsUrlSource() const;
    void UrlNext();
    void SourceNext();

    TOpenUrlDlg* FUrlPage = nullptr;
    TWizardDlg* FSourcePage = nullptr;
};

class TNTo1Wizard : public TConvertWizard {
    Q_OBJECT
public:
    TNTo1Wizard(TConvertTypeOptions& ConvertType, TConvertSessionUIFactory& Factory, TSessionManager& Manager);

    TWizardDlg* FolderPage() const { return FFolderPage; }
    TWizardDlg* FirstFilePage() const { return FFirstFilePage; }

protected:
    void CreateSourcePages() override;
    void FillSteps() override;
    void BindPagePackages() override;
    void AfterCreateSession() override;

private:
    void FolderNext();
    void FirstFileNext();

    bool FHasFirstFilePage = false;
    TWizardDlg* FFolderPage = nullptr;
    TWizardDlg* FFirstFilePage = nullptr;
};

} // namespace quill::ui
