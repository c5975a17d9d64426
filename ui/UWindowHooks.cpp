/*
 * Connects the application object to the Qt window. InstallWindowHooks hands RunMainWindow and
 * ShowErrorReport to TApp, which calls them later. Both create a TQuillApplication only when none
 * exists yet, after CheckDisplay has found a display, and a unique_ptr destroys it again on
 * return. RunMainWindow names the application, loads the saved settings, picks the destination
 * database factory when the app is a TDBConvertApp, builds the main form with its dialogs and
 * pages, and runs the event loop.
 */
#include "ui/UWindowHooks.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>

#include "app/UDBConvertApp.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "ui/UAppSettings.h"
#include "ui/UBatchFileCreateDlg.h"
#include "ui/UErrorReportDlg.h"
#include "ui/UImportPages.h"
#include "ui/UImportWizards.h"
#include "ui/ULoadOptionDlg.h"
#include "ui/UMainForm.h"
#include "ui/USaveSessionDlg.h"
#include "ui/USqlForm.h"

namespace quill::ui {

namespace {

// Qt ends the process when no platform plugin can start; say why before that happens.
void CheckDisplay()
{
    // QT_QPA_PLATFORM also counts, since it names the platform plugin to use directly.
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM"))
        return;
    throw EQuillError("Cannot open the window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set). "
                      "Give parameters to run from the command line.");
}

// Routes exceptions that escape event handlers to the application object instead of letting
// them end the process.
class TQuillApplication : public QApplication {
public:
    TQuillApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}

    bool notify(QObject* Receiver, QEvent* Event) override
    {
        try {
            return QApplication::notify(Receiver, Event);
        } catch (const std::exception& E) {
            // HandleException is reached only while an application instance exists; otherwise the
            // exception is dropped.
            if (TApp::HasInstance())
                TApp::GetInstance().HandleException(E.what());
        } catch (...) {
            if (TApp::HasInstance())
                TApp::GetInstance().HandleException("Unknown error");
        }
        // Reached only after an exception; Qt takes false as an event that was not handled.
        return false;
    }
};

// Qt keeps references to argc and argv for the application's lifetime.
int QtArgc = 1;
// The program name must be writable, and argv ends with a null pointer like the C runtime's; argc
// counts only the name.
char QtArg0[] = "quillmore";
char* QtArgv[] = {QtArg0, nullptr};

void ShowErrorReport(const std::string& Message)
{
    std::unique_ptr<QApplication> Own;
    // Without a display the message goes to standard error, because building a QApplication there
    // would end the process.
    if (QApplication::instance() == nullptr) {
        try {
            CheckDisplay();
        } catch (const EQuillError&) {
            std::cerr << Message << std::endl;
            return;
        }
        // Own destroys this temporary application once ShowErrorReportDialog returns.
        Own = std::make_unique<TQuillApplication>(QtArgc, QtArgv);
    }
    ShowErrorReportDialog(Message);
}

} // namespace

QApplication* CreateApplication(int& Argc, char** Argv)
{
    return new TQuillApplication(Argc, Argv);
}

int RunMainWindow(TApp& App, const std::function<void(TMainForm&)>& AfterShow)
{
    std::unique_ptr<QApplication> Own;
    if (QApplication::instance() == nullptr) {
        CheckDisplay();
        Own = std::make_unique<TQuillApplication>(QtArgc, QtArgv);
    }
    QApplication::setApplicationName(QString::fromStdString(App.AppName()));
    QApplication::setApplicationDisplayName("Quillmore");
    QApplication::setStyle("Fusion");
    TAppSettings::Load();
    TDBObjectFactory* Factory = nullptr;
    TDBFacade::TKindSwitcher Switcher;
    if (auto* DBApp = dynamic_cast<TDBConvertApp*>(&App)) {
        Factory = DBApp->DestDBObjectFactory();
        // The kind chosen in the logon dialog last time, so a user without Oracle starts with
        // the kind they use.
        const std::string Kind = TAppSettings::LogonDBKind();
        // A saved kind that cannot be used is only logged at debug level, and Factory keeps the
        // default destination factory.
        if (!Kind.empty()) {
            try {
                Factory = DBApp->UseDestDBKind(Kind);
            } catch (const std::exception& E) {
                TLog::Logger().Debug(std::string("Cannot use the database kind ") + Kind + ": " + E.what());
            }
        }
        // Lets the main form change the destination kind later; for any other TApp, Factory stays
        // null and Switcher stays empty.
        Switcher = [DBApp](const std::string& DBKind) { return DBApp->UseDestDBKind(DBKind); };
    }
    TMainForm Form(Factory, Switcher);
    InstallSessionDialogs(Form);
    InstallBatchFiles(Form);
    InstallOptionsDialog(Form);
    InstallSqlWindow(Form);
    InstallImportPages(Form);
    InstallImportWizards(Form);
    Form.show();
    if (AfterShow)
        QTimer::singleShot(0, &Form, [&] { AfterShow(Form); });
    return QApplication::exec();
}

void InstallWindowHooks()
{
    TWindowHooks Hooks;
    Hooks.RunWindow = [](TApp& App) { return RunMainWindow(App); };
    Hooks.ShowErrorReport = ShowErrorReport;
    TApp::SetWindowHooks(std::move(Hooks));
}

} // namespace quill::ui
