#pragma once
// Builds the controllers of one session window, binds them to the session's options and UI
// packages, and passes changes between them: a new source refreshes the destination proposal,
// the field map and the preview; a new destination the field map; a field map change the
// preview. The pages never know each other.
#include <memory>
#include <string>
#include <vector>

#include "sessions/UConvertSessionFormMapper.h"
#include "ui/UDataConvertView.h"

namespace quill {
class TConvertSession;
class TConvertSessionSaveLoadAgent;
class TSessionManager;
} // namespace quill

namespace quill::ui {

class TConvertMiscController;
class TConvertRowsSelectController;
class TConvertSessionUIFactory;
class TConvertUIPackage;
class TDataConvertController;
class TDestSetController;
class TExecuteController;
class TFieldMapController;
class TItemMapController;
class TPreviewController;
class TSourceSetController;

class TConvertSessionViewConfiguration {
public:
    // All four are lent and must outlive the configuration (the wizard owns the session and
    // the package; the application the factory and the manager).
    TConvertSessionViewConfiguration(TConvertSession& Session, TConvertUIPackage& UIPackage,
                                     TConvertSessionUIFactory& Factory, TSessionManager& Manager);
    ~TConvertSessionViewConfiguration();
    TConvertSessionViewConfiguration(const TConvertSessionViewConfiguration&) = delete;
    TConvertSessionViewConfiguration& operator=(const TConvertSessionViewConfiguration&) = delete;

    // The session loads itself from the file, then every page shows it.
    void LoadSessionFile(const std::string& FileName);
    // Every page into the options.
    void BeforeRun();
    void Run();
    void Stop();
    // Validates, takes the pages into the options and saves under a name the user picks.
    bool SaveSession();
    // When the window is about to close: Allowed tells whether it may.
    void CanClose(bool& Allowed);
    void ViewResult();

    // The change handlers (public for the wizards and tests).
    void SourceChanged(TSender Sender);
    void DestChanged(TSender Sender);
    void FieldMapChanged(TSender Sender);

    TSourceSetController& SourceSetController() const { return *FSourceSetController; }
    TDestSetController& DestSetController() const { return *FDestSetController; }
    TItemMapController& ItemMapController() const { return *FItemMapController; }
    TFieldMapController& FieldMapController() const { return *FFieldMapController; }
    TPreviewController& PreviewController() const { return *FPreviewController; }
    TConvertRowsSelectController& RowsSelectController() const { return *FRowsSelectController; }
    TExecuteController& ExecuteController() const { return *FExecuteController; }
    TConvertMiscController& MiscController() const { return *FMiscController; }
    TConvertSessionFormMapper& FormMapper() { return FFormMapper; }
    TConvertSession& Session() const { return FSession; }

private:
    // The list owns the controllers; the typed pointers below look into it.
    std::vector<std::unique_ptr<TDataConvertController>> FControllers;
    TSourceSetController* FSourceSetController = nullptr;
    TDestSetController* FDestSetController = nullptr;
    TItemMapController* FItemMapController = nullptr;
    TFieldMapController* FFieldMapController = nullptr;
    TPreviewController* FPreviewController = nullptr;
    TConvertSessionFormMapper FFormMapper;
    TConvertSession& FSession;
    TConvertUIPackage& FUIPackage;
    std::unique_ptr<TConvertSessionSaveLoadAgent> FAgent;
    TConvertRowsSelectController* FRowsSelectController = nullptr;
    TExecuteController* FExecuteController = nullptr;
    TConvertMiscController* FMiscController = nullptr;
};

} // namespace quill::ui
