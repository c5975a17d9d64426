#pragma once
// Registers the window with the application object. Deliberately free of Qt headers, so the
// process entry can call it without pulling the window framework into the core.
#include <functional>

class QApplication;

namespace quill {
class TApp;
} // namespace quill

namespace quill::ui {

class TMainForm;

// Makes TApp's window mode run the Qt main window and show errors in a dialog.
void InstallWindowHooks();

// The application object of window mode: exceptions that escape an event handler go to
// TApp::HandleException (and so to the error report) instead of ending the process. Argc and
// Argv must outlive it.
QApplication* CreateApplication(int& Argc, char** Argv);

// Initialises Qt (when no application object exists yet), shows the main window and runs the
// event loop until it closes. AfterShow, when given, runs once the window is shown (tests use it
// to close the window). Returns the event loop's status.
int RunMainWindow(TApp& App, const std::function<void(TMainForm&)>& AfterShow = {});

} // namespace quill::ui
