#pragma once
// "Select Convert Type": where the source of a 1-to-1 import comes from ("File" or "Url"). The
// main window owns one and reuses it; the format group is hidden here, since every source of
// this program is RDF.
#include <QDialog>

class QButtonGroup;
class QGroupBox;

namespace quill::ui {

class TSelectSourceFileTypeDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSelectSourceFileTypeDlg(QWidget* Parent = nullptr);

    // Shows the dialog modally; true when it was closed with "OK".
    bool Execute();
    bool Confirmed() const { return FConfirmed; }
    // The text of the selected "From" item ("File" or "Url").
    QString FromText() const;
    // Selects the "From" item with this text (nothing for an unknown text).
    void SetFromText(const QString& Text);
    QGroupBox* FormatGroup() const { return FFormat; }

private:
    QGroupBox* FFormat = nullptr;
    QGroupBox* FFrom = nullptr;
    QButtonGroup* FFormatButtons = nullptr;
    QButtonGroup* FFromButtons = nullptr;
    bool FConfirmed = false;
};

} // namespace quill::ui
