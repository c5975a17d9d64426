#include "ui/UMainForm.h"

namespace quill::ui {

TMainForm::TMainForm(QWidget* Parent) : QMainWindow(Parent)
{
    setObjectName("MainForm");
    setWindowTitle("Quillmore");
    resize(1024, 700);
}

} // namespace quill::ui
