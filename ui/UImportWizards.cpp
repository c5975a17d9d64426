/*
 * Wires the main window's import and session commands to the 1-to-1 and N-to-1 import wizards.
 * Each handler builds the convert type options for its wizard ("RdfToTable" for one file,
 * "RdfSetToTable" for a set). It then makes the wizard with the services' window factory and
 * session manager, runs it or loads a session file into it, and raises the main window.
 * TWizardServices::Application reaches the application's session object factory and session
 * manager only when a command first asks, and throws EQuillError when either is missing.
 */
#include "ui/UImportWizards.h"

#include <QAction>
#include <QFileDialog>
#include <QGroupBox>
#include <memory>

#include "app/UConvertApp.h"
#include "engine/UConvertTypeOptions.h"
#include "platform/UQuillError.h"
#include "sessions/USessionManager.h"
#include "sessions/USessionObjectFactory.h"
#include "ui/UConvertSessionUIFactory.h"
#include "ui/UConvertWizard.h"
#include "ui/UImportPages.h"
#include "ui/UMainForm.h"
#include "ui/USelectSourceFileTypeDlg.h"

namespace quill::ui {

namespace {

// Gives the main window focus back after a wizard; a null window is ignored.
void BringToFront(QWidget* Window)
{
    if (Window != nullptr) {
        Window->raise();
        Window->activateWindow();
    }
}

void Import1To1(TMainForm& Form, TSelectSourceFileTypeDlg& Dialog, const TWizardServices& Services)
{
    auto ConvertType = TConvertTypeOptions::CreateByConvertType("RdfToTable");
    // The 1-to-1 import asks only for the source kind, so the reused dialog's format group stays
    // hidden.
    Dialog.FormatGroup()->hide();
    // Cancelling the source kind dialog ends the command before any wizard is made.
    if (!Dialog.Execute())
        return;
    // The chosen source kind's text becomes the source store type of the options handed to the
    // wizard.
    ConvertType->SourceStoreType = Dialog.FromText().toStdString();
    // Factory() and Manager() throw EQuillError here when the application lacks either, and the
    // exception leaves the handler.
    T1To1Wizard Wizard(*ConvertType, Services.Factory(), Services.Manager());
    Wizard.Run();
    BringToFront(&Form);
}

void ImportNTo1(TMainForm& Form, const TWizardServices& Services)
{
    auto ConvertType = TConvertTypeOptions::CreateByConvertType("RdfSetToTable");
    TNTo1Wizard Wizard(*ConvertType, Services.Factory(), Services.Manager());
    Wizard.Run();
    BringToFront(&Form);
}

void OpenSession(TMainForm& Form, const TWizardServices& Services, bool NTo1)
{
    // The filter and default suffix follow the session kind: .rin files for N-to-1, .rif files for
    // 1-to-1.
    QFileDialog Dialog(&Form, "Open", QString(),
                       NTo1 ? "N To 1 RDF Import Session (*.rin)" : "1 To 1 RDF Import Session (*.rif)");
    Dialog.setObjectName("dlgOpenForm");
    Dialog.setDefaultSuffix(NTo1 ? "rin" : "rif");
    Dialog.setFileMode(QFileDialog::ExistingFile);
    Dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Cancel, or an accept with no file chosen, opens nothing.
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return;
    OpenSessionInWizard(&Form, Services, Dialog.selectedFiles().first(), NTo1);
}

} // namespace

TWizardServices TWizardServices::Application()
{
    TWizardServices Services;
    // one window factory per application object: a factory made for an earlier one would refer
    // to that one's session object factory
    auto Shared = std::make_shared<std::unique_ptr<TConvertSessionUIFactory>>();
    Services.Factory = [Shared]() -> TConvertSessionUIFactory& {
        // Made on the first call, then returned again on every later call of any copy.
        if (!*Shared) {
            // The dynamic_cast requires the application's factory to be the convert kind; a
            // factory of another type, or none, throws.
            auto* Core = dynamic_cast<TConvertSessionObjectFactory*>(TConvertApp::Instance().SessionObjectFactory());
            if (Core == nullptr)
                throw EQuillError("The application has no session object factory.");
            *Shared = std::make_unique<TConvertSessionUIFactory>(*Core);
            // A fresh factory gets the import page classes at once, so the wizards can look them
            // up by name.
            RegisterImportPageClasses(**Shared);
        }
        return **Shared;
    };
    // The manager is looked up on every call, not kept.
    Services.Manager = []() -> TSessionManager& {
        TSessionManager* Manager = TConvertApp::Instance().SessionManager();
        if (Manager == nullptr)
            throw EQuillError("The application has no session manager.");
        return *Manager;
    };
    return Services;
}

void OpenSessionInWizard(QWidget* Parent, const TWizardServices& Services, const QString& FileName, bool NTo1)
{
    const std::string File = FileName.toStdString();
    if (NTo1) {
        auto ConvertType = TConvertTypeOptions::CreateByConvertType("RdfSetToTable");
        TNTo1Wizard Wizard(*ConvertType, Services.Factory(), Services.Manager());
        Wizard.LoadSessionFile(File);
    } else {
        auto ConvertType = TConvertTypeOptions::CreateByConvertType("RdfToTable");
        // The 1-to-1 wizard is made with the source store type already set, so it is read from the
        // session file first; when that read yields nothing the defaults stay.
        if (auto Saved = TConvertTypeOptions::CreateFromSessionFile(File))
            ConvertType->SourceStoreType = Saved->SourceStoreType;
        T1To1Wizard Wizard(*ConvertType, Services.Factory(), Services.Manager());
        Wizard.LoadSessionFile(File);
    }
    BringToFront(Parent);
}

void InstallImportWizards(TMainForm& Form)
{
    InstallImportWizards(Form, TWizardServices::Application());
}

void InstallImportWizards(TMainForm& Form, TWizardServices Services)
{
    // the main window owns the source kind dialog and reuses it
    auto* Dialog = new TSelectSourceFileTypeDlg(&Form);
    // Handlers take Services by value, so each keeps the shared window factory alive; Form is
    // taken by reference and must outlive its handlers.
    Form.SetCommandHandler("act1To1", [&Form, Dialog, Services] { Import1To1(Form, *Dialog, Services); });
    Form.SetCommandHandler("actNTo1", [&Form, Services] { ImportNTo1(Form, Services); });
    Form.SetCommandHandler("actOpen1To1Session", [&Form, Services] { OpenSession(Form, Services, false); });
    Form.SetCommandHandler("actOpenNTo1Session", [&Form, Services] { OpenSession(Form, Services, true); });
    // Recent sessions from the start dialog open through the same path as the Open commands.
    Form.SetRecentSessionOpener([&Form, Services](const QString& FileName, bool NTo1) {
        OpenSessionInWizard(&Form, Services, FileName, NTo1);
    });
}

} // namespace quill::ui
