#pragma once
#include <QMainWindow>

namespace quill::ui {

// The main window. For now the shell that window mode opens; the menus, the database browser
// and the child windows join it later.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* Parent = nullptr);
};

} // namespace quill::ui
