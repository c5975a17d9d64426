// Process entry of quillmore: command-line mode with any parameter, the window otherwise.
#include <exception>
#include <iostream>

#include "app/UQuillmore.h"
#include "platform/UQuillError.h"
#include "ui/UWindowHooks.h"

int main(int argc, char** argv)
{
    quill::TApp::SetProcessArguments(argc, argv);
    quill::ui::InstallWindowHooks();
    int Status = 0;
    try {
        Status = quill::TQuillmore::GetInstance().Run();
    } catch (const quill::EAbort&) {
        // already reported
        Status = 1;
    } catch (const std::exception& E) {
        std::cerr << quill::AppNameFromExecutable(argv[0]) << ": " << E.what() << std::endl;
        Status = 1;
    }
    quill::TQuillmore::FreeInstance();
    return Status;
}
