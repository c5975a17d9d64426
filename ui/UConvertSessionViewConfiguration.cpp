/*
 * Wires one session window. The constructor makes the eight controllers: six come from the UI
 * factory by convert shape, and the rows-select and misc controllers are made directly. It
 * registers all of them with the form mapper, points each at its part of the session's options and
 * then binds each to its UI package. Afterwards the methods delegate: loading, saving and the
 * close check go to the save/load agent, run and stop to the execute controller, and viewing the
 * result to the destination set controller. Change events from the source set, destination set and
 * field map controllers fan out to the controllers that depend on them.
 */
#include "ui/UConvertSessionViewConfiguration.h"

#include "engine/UConvertMiscOptions.h"
#include "engine/UConvertRowsSelectOptions.h"
#include "engine/UConvertSession.h"
#include "engine/UConvertTypeOptions.h"
#include "engine/UDestSetOptions.h"
#include "engine/UItemMapOptions.h"
#include "engine/USourceSetOptions.h"
#include "sessions/UConvertSessionSaveLoadAgent.h"
#include "ui/UConvertRowsSelectController.h"
#include "ui/UConvertSessionUIFactory.h"
#include "ui/UDestSetController.h"
#include "ui/UExecuteController.h"
#include "ui/UFieldMapController.h"
#include "ui/UItemMapController.h"
#include "ui/UPreviewController.h"
#include "ui/USourceSetController.h"

namespace quill::ui {

namespace {

// Stores the controller in the owning list and hands back a typed pointer to it. The pointer is
// taken before the move, and it stays valid when the vector grows, because only the unique_ptr is
// moved, not the controller.
template <class T>
T* Keep(std::vector<std::unique_ptr<TDataConvertController>>& List, std::unique_ptr<T> Controller)
{
    T* Kept = Controller.get();
    List.push_back(std::move(Controller));
    return Kept;
}

} // namespace

TConvertSessionViewConfiguration::TConvertSessionViewConfiguration(TConvertSession& Session,
                                                                   TConvertUIPackage& UIPackage,
                                                                   TConvertSessionUIFactory& Factory,
                                                                   TSessionManager& Manager)
    : FSession(Session), FUIPackage(UIPackage),
      FAgent(std::make_unique<TConvertSessionSaveLoadAgent>(Session, FFormMapper, Manager))
{
    TConvertTypeOptions& ConvertType = Session.ConvertType();
    // Each factory call picks its class by the session's convert shape and raises for another
    // shape; controllers already kept in FControllers are then freed with it.
    FSourceSetController = Keep(FControllers, Factory.NewSourceSetController(ConvertType));
    FDestSetController = Keep(FControllers, Factory.NewDestSetController(ConvertType));
    FItemMapController = Keep(FControllers, Factory.NewItemMapController(ConvertType));
    FFieldMapController = Keep(FControllers, Factory.NewFieldMapController(ConvertType));
    FPreviewController = Keep(FControllers, Factory.NewPreviewController(ConvertType));
    // The rows-select and misc controllers are the same classes for every convert shape and do not
    // go through the factory.
    FRowsSelectController = Keep(FControllers, std::make_unique<TConvertRowsSelectController>());
    FExecuteController = Keep(FControllers, Factory.NewExcuteController(ConvertType));
    FMiscController = Keep(FControllers, std::make_unique<TConvertMiscController>());
    // Only these three controllers report changes. The handlers capture this, so they must not
    // fire once the configuration is destroyed.
    FSourceSetController->SetOnChange([this](TSender Sender) { SourceChanged(Sender); });
    FDestSetController->SetOnChange([this](TSender Sender) { DestChanged(Sender); });
    FFieldMapController->SetOnChange([this](TSender Sender) { FieldMapChanged(Sender); });

    // Every controller, rows select and misc included, goes into the one mapper that BeforeRun and
    // the save/load agent work through.
    for (auto& Controller : FControllers)
        FFormMapper.Add(*Controller);

    TSourceSetOptions& SourceSet = Session.SourceSet();
    TDestSetOptions& DestSet = Session.DestSet();
    // Options are set before any binding, so when BindUIPackage runs, each controller already
    // points at its options.
    FSourceSetController->SetOptions(&SourceSet);
    FDestSetController->SetOptions(&DestSet);
    // The destination set controller also reads the source set, and the field map and preview
    // controllers get the item options of both sides rather than the sets.
    FDestSetController->SetSourceSet(&SourceSet);
    FItemMapController->SetOptions(&Session.ItemMap());
    FFieldMapController->SetSourceOptions(&SourceSet.ItemOptions());
    FFieldMapController->SetDestOptions(&DestSet.ItemOptions());
    FPreviewController->SetSourceOptions(&SourceSet.ItemOptions());
    FPreviewController->SetDestOptions(&DestSet.ItemOptions());
    FRowsSelectController->SetOptions(&Session.RowsSelect());
    FExecuteController->SetSession(&Session);
    FMiscController->SetOptions(&Session.Misc());

    // Each controller takes the matching part of the package by raw pointer; the package keeps
    // ownership and must outlive this configuration.
    FSourceSetController->BindUIPackage(UIPackage.SourceArea());
    FDestSetController->BindUIPackage(UIPackage.DestArea());
    FItemMapController->BindUIPackage(UIPackage.ItemMap());
    FFieldMapController->BindUIPackage(UIPackage.FieldMap());
    FPreviewController->BindUIPackage(UIPackage.Preview());
    FRowsSelectController->BindUIPackage(UIPackage.RowsSelect());
    FExecuteController->BindUIPackage(UIPackage.Execute());
    FMiscController->BindUIPackage(UIPackage.Misc());
}

TConvertSessionViewConfiguration::~TConvertSessionViewConfiguration()
{
    // The form mapper and the agent refer to the controllers: forget them first.
    FFormMapper.Clear();
    FAgent.reset();
}

void TConvertSessionViewConfiguration::LoadSessionFile(const std::string& FileName)
{
    FAgent->Load(FileName);
}

void TConvertSessionViewConfiguration::BeforeRun()
{
    // Run does not copy the controls itself, so BeforeRun must come first or the run sees stale
    // options.
    FFormMapper.ControlsToModels();
}

void TConvertSessionViewConfiguration::Run()
{
    FExecuteController->Run();
}

void TConvertSessionViewConfiguration::Stop()
{
    FExecuteController->Stop();
}

bool TConvertSessionViewConfiguration::SaveSession()
{
    return FAgent->Save();
}

void TConvertSessionViewConfiguration::CanClose(bool& Allowed)
{
    // Allowed is whatever SaveIfChanged returns; a false result means the window should stay open.
    Allowed = FAgent->SaveIfChanged();
}

void TConvertSessionViewConfiguration::ViewResult()
{
    FDestSetController->ViewResult();
}

void TConvertSessionViewConfiguration::SourceChanged(TSender /*Sender*/)
{
    // A source change reaches four controllers in this order, so the destination set refresh runs
    // before the item map, field map and preview see the change.
    FDestSetController->SourceChanged();
    FItemMapController->SourceChanged();
    FFieldMapController->SourceChanged();
    FPreviewController->SourceChanged();
}

void TConvertSessionViewConfiguration::DestChanged(TSender /*Sender*/)
{
    // A destination change skips the preview, which is refreshed only when the field map
    // controller reports its own change through FieldMapChanged.
    FItemMapController->DestChanged();
    FFieldMapController->DestChanged();
}

void TConvertSessionViewConfiguration::FieldMapChanged(TSender /*Sender*/)
{
    FPreviewController->FieldMapChanged();
}

} // namespace quill::ui
