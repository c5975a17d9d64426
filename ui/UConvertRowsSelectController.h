#pragma once
// Which rows a run converts ("All", or "Part": a number of rows after skipped ones), and the
// run's error allowance and log file; both on the summary page.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "ui/UDataConvertController.h"

namespace quill {
class TConvertMiscOptions;
class TConvertRowsSelectOptions;
} // namespace quill

namespace quill::ui {

class TConvertMiscUIPackage;
class TConvertRowsSelectUIPackage;

class TConvertRowsSelectView : public TDataConvertView {
public:
    // Package is bound and outlives the view. Shows the first item; hides the row count, the
    // skip count and its label.
    explicit TConvertRowsSelectView(TConvertRowsSelectUIPackage& Package);
    TConvertRowsSelectUIPackage& Package() const { return FPackage; }
    // Shows or hides the row count, the skip count and its label.
    void ShowPartControls(bool Shown);

private:
    TConvertRowsSelectUIPackage& FPackage;
};

class TConvertRowsSelectController : public TDataConvertController {
public:
    std::string ClassName() const override { return "TConvertRowsSelectController"; }
    void SetOptions(TDataConvertModel* Options) override;
    // The package must be a TConvertRowsSelectUIPackage.
    void CreateView() override;
    void ViewToOptions() override;
    void OptionsToView() override;

private:
    TConvertRowsSelectOptions* FRowsSelect = nullptr;
    TConvertRowsSelectView* FRowsView = nullptr;
};

// Checks that FileName can be written as a log file without changing what it holds: an
// existing file is opened for appending only, a missing one is created empty. "" when it can,
// otherwise the system's reason.
std::string CheckLogFileWritable(const std::string& FileName);

// No view: no validation and no change notifications; binds the two controls itself.
class TConvertMiscController : public TDataConvertController {
public:
    std::string ClassName() const override { return "TConvertMiscController"; }
    void SetOptions(TDataConvertModel* Options) override;
    // The package must be a TConvertMiscUIPackage. The log file edit takes no typed input and
    // starts with GetAppDataFolder("Quillmore") + the date as "yyyymmdd" + ".log".
    void CreateView() override;
    void ViewToOptions() override;
    void OptionsToView() override;

    // Sets the log file name; a name that cannot be written shows "Can not create log file
    // ..." and empties it. False then.
    bool SetLogFile(const QString& FileName);
    // The message shown; a test replaces it.
    void SetMessageHandler(std::function<void(const QString&)> Handler) { FShowMessage = std::move(Handler); }
    static QString DefaultLogFileName();

private:
    void ShowMessage(const QString& Text);

    TConvertMiscOptions* FMisc = nullptr;
    TConvertMiscUIPackage* FPackage = nullptr;
    std::function<void(const QString&)> FShowMessage;
    bool FFilling = false; // the controller, not the user, sets the name
    // Ends the connection to the log file edit with the controller, which may go before its page.
    std::unique_ptr<QObject> FConnections = std::make_unique<QObject>();
};

} // namespace quill::ui
