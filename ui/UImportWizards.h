#pragma once
// The main window's import commands: "Import 1 File to 1 Table", "Import N Files to 1 Table",
// "Open 1 To 1 Session", "Open N To 1 Session", and the start dialog's recent sessions.
#include <QString>
#include <functional>

class QWidget;

namespace quill {
class TSessionManager;
} // namespace quill

namespace quill::ui {

class TConvertSessionUIFactory;
class TMainForm;

// What the wizards are made with: a window factory over the application's session object
// factory, and the application's session manager.
struct TWizardServices {
    std::function<TConvertSessionUIFactory&()> Factory;
    std::function<TSessionManager&()> Manager;

    // Over the application object alive now; the window factory is made on first use and lives
    // as long as the copies of the services.
    static TWizardServices Application();
};

// Gives the main window's import and session commands their handlers.
void InstallImportWizards(TMainForm& Form);
void InstallImportWizards(TMainForm& Form, TWizardServices Services);

// Opens a saved session file in its wizard: the N-to-1 wizard when NTo1, else the 1-to-1
// wizard with the source store type read from the file. Returns when the wizard closes.
void OpenSessionInWizard(QWidget* Parent, const TWizardServices& Services, const QString& FileName, bool NTo1);

} // namespace quill::ui
