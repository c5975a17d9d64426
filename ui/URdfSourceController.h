#pragma once
// The RDF source page's package, view and controller.
//
// Reading a file can take long (a large file, a slow disk): the view parses it on a worker
// thread (TRdfFileReading) and the page stays usable meanwhile. Only the parse and the file's
// line count run there, through the thread-safe structure cache; everything that reads the
// parsed structure (the preview rows, the relational pivot) runs on the window thread once the
// parse is over, so a structure is never used by two threads at once.
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/USourceOptions.h" // SetType1To1
#include "ui/UConvertUIPackages.h"
#include "ui/UDataConvertView.h"
#include "ui/USourceSetController.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QWidget;

namespace quill {
class TRdfFileStruct;
class TRdfSourceOptions;
} // namespace quill

namespace quill::ui {

class TRdfSourceUIPackage : public TSourceUIPackage {
public:
    // With "SetType1To1" the file edit is required; otherwise the file label and edit are
    // optional and the edit, when there, is disabled (the folder chooses the file).
    void Bind(QWidget& Owner) override;
    std::string ClassName() const override { return "TRdfSourceUIPackage"; }

    QLabel* FFileLabel = nullptr;
    QLineEdit* FFileEdit = nullptr;
    QGroupBox* FDataModeGroup = nullptr;
    QButtonGroup* FDataModeButtons = nullptr;
    QLabel* FClassLabel = nullptr;
    QComboBox* FClassBox = nullptr;
    QPlainTextEdit* FFileText = nullptr;
    QTableWidget* FGrid = nullptr;
};

// What the worker thread found out about one file.
struct TRdfFileReadResult {
    uint64_t Ticket = 0;
    std::string FileName;
    std::shared_ptr<TRdfFileStruct> FileStruct; // null when reading failed
    std::string Error;                          // the reader's message when it failed
    std::string FileText;                       // the first lines for the text box
};

// Parses files for the page on a worker thread, one file at a time: a file asked for while
// another is being read waits its turn, and only the newest request that is waiting is kept.
// Results come back on the window thread through OnDone; requests made before the latest one
// are reported too (with their ticket), so the caller can drop them.
class TRdfFileReading : public QObject {
public:
    TRdfFileReading();
    ~TRdfFileReading() override;
    TRdfFileReading(const TRdfFileReading&) = delete;
    TRdfFileReading& operator=(const TRdfFileReading&) = delete;

    // Queues FileName; the ticket of the request.
    uint64_t Start(const std::string& FileName);
    bool Busy() const;
    std::function<void(const TRdfFileReadResult&)> OnDone;

    // The work itself, on any thread: the structure from the cache and the file's first lines.
    static TRdfFileReadResult Read(const std::string& FileName);

private:
    struct TShared;
    void RunNext();
    std::shared_ptr<TShared> FShared;
};

class TRdfSourceView : public TDataConvertView {
public:
    // The package is lent and must outlive the view.
    explicit TRdfSourceView(TRdfSourceUIPackage& Package);
    ~TRdfSourceView() override;

    // No file edit or a disabled one: valid. Otherwise an empty name ("Please select data
    // file."), a missing file ("Rdf File: \"<name>\" not exists."), a file still being read
    // ("Reading the file, please wait.") or one that could not be read (the reader's message)
    // is refused; the message is shown and the edit focused.
    bool Validate() override;

    // Data mode "S-P-O", empty class box, empty grid (events quiet).
    void Reset();
    // Starts reading the file edit's file; the page fills when the worker is done.
    void LoadFile();
    void ApplyDataMode();
    void ApplyClassType();
    void FillGrid();
    void FileChanged();
    void DataModeClicked();
    // Reset, the edit takes FileName, LoadFile.
    void SetFileName(const std::string& FileName);
    std::string GetFileName() const;
    std::string GetDataMode() const;
    std::string GetClassType() const;
    // Selects the mode (or shows "DataMode: \"<mode>\" not exists."). While the file is being
    // read, the choice is kept and applied when the reading is done.
    void SelectDataMode(const std::string& Mode);
    // Selects the class (or shows "RdfClassType: \"<class>\" not exists."); kept as above while
    // the file is being read.
    void SelectClassType(const std::string& ClassType);

    bool Loading() const { return FLoadingTicket != 0; }
    // The message of the last file that could not be read; empty otherwise.
    const std::string& LoadError() const { return FLoadError; }
    int PreviewRows() const { return FPreviewRows; }
    TRdfFileStruct* FileStruct() const { return FFileStruct.get(); }
    TRdfSourceUIPackage& Package() const { return *FPackage; }

private:
    void ShowFileText(const QString& Text);
    void Loaded(const TRdfFileReadResult& Result);
    void ShowMessage(const QString& Text) const;
    void SetBusy(bool Busy);
    void SetLoadingControls(bool Loading);

    int FPreviewRows = 20;
    TRdfSourceUIPackage* FPackage;
    std::shared_ptr<TRdfFileStruct> FFileStruct;
    TRdfFileReading FReading;
    uint64_t FLoadingTicket = 0;
    std::string FLoadingFile;
    std::string FLoadError;
    // Choices made while the file was being read, applied when it is done.
    std::string FWantedMode;
    std::string FWantedClass;
    bool FBusyCursor = false;
    // The running read was started by the controller (events quiet).
    bool FQuietLoad = false;
    // Applying choices without reporting a change.
    bool FSilent = false;
};

class TRdfSourceController : public TSourceController {
public:
    void SetOptions(TDataConvertModel* Options) override;
    void CreateView() override;
    void ViewToOptions() override;
    void OptionsToView() override;
    std::string ClassName() const override { return "TRdfSourceController"; }

    // The page shows FileName (the first file of a folder in an N-to-1 session).
    void SetSourceFile(const std::string& FileName) override;

    TRdfSourceView* RdfView() const { return FRdfView; }
    TRdfSourceOptions* RdfOptions() const { return FRdfOptions; }

private:
    TRdfSourceView* FRdfView = nullptr;
    TRdfSourceOptions* FRdfOptions = nullptr;
};

} // namespace quill::ui
