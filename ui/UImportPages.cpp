/*
 * Registers the import wizards' page packages and controllers with a session UI factory under
 * their class names, and points the destination page's hooks at the Create Table dialog and the
 * file viewer. InstallImportPages sets the hooks first and then registers with the factory's
 * shared instance. A failure to register is logged, not thrown, so the hooks stay set either way.
 */
#include "ui/UImportPages.h"

#include <exception>
#include <memory>
#include <string>

#include "logging/ULog.h"
#include "ui/UConvertSessionUIFactory.h"
#include "ui/UCreateTableCommand.h"
#include "ui/UFileViewerForm.h"
#include "ui/UFolderChoiceController.h"
#include "ui/URdfSourceController.h"
#include "ui/UTableDestController.h"
#include "ui/UTableFieldMapController.h"

namespace quill::ui {

void RegisterImportPageClasses(TConvertSessionUIFactory& Factory)
{
    // Each name pairs a unit with its class, and each call of a creator lambda makes a fresh
    // object.
    Factory.RegisterUIPackageClass("URdfSourceUIPackage.TRdfSourceUIPackage",
                                   [] { return std::make_unique<TRdfSourceUIPackage>(); });
    Factory.RegisterControllerClass("URdfSourceController.TRdfSourceController",
                                    [] { return std::make_unique<TRdfSourceController>(); });
    Factory.RegisterUIPackageClass("UFolderChoiceUIPackage.TFolderChoiceUIPackage",
                                   [] { return std::make_unique<TFolderChoiceUIPackage>(); });
    Factory.RegisterControllerClass("UFolderChoiceController.TFolderChoiceController",
                                    [] { return std::make_unique<TFolderChoiceController>(); });
    Factory.RegisterUIPackageClass("UTableDestUIPackage.TTableDestUIPackage",
                                   [] { return std::make_unique<TTableDestUIPackage>(); });
    Factory.RegisterControllerClass("UTableDestController.TTableDestController",
                                    [] { return std::make_unique<TTableDestController>(); });
    // The field map gets a controller only; no package class is registered for it here.
    Factory.RegisterControllerClass("UTableFieldMapController.TTableFieldMapController",
                                    [] { return std::make_unique<TTableFieldMapController>(); });
}

void InstallImportPages(TMainForm& /*Form*/)
{
    TDestPageHooks& Hooks = DestPageHooks();
    // The dialog's results come back through CreatedTable and CreatedSchema, and the hook returns
    // what the dialog returns.
    Hooks.CreateTable = [](QWidget* Parent, TDBObjectFactory& Factory, const TTableCreateHelper& Proposal,
                           QString& CreatedTable, QString* CreatedSchema) {
        return ShowCreateTableDlg(Parent, Factory, Proposal, CreatedTable, CreatedSchema);
    };
    Hooks.ShowFile = [](QWidget* Parent, const std::string& FileName) {
        // The viewer takes a QString, so the std::string name is converted from UTF-8 here.
        TFileViewerForm::ShowFile(QString::fromStdString(FileName), Parent);
    };
    // The hooks are set before this, so an exception from Instance() or from a registration still
    // leaves them in place.
    try {
        RegisterImportPageClasses(TConvertSessionUIFactory::Instance());
    } catch (const std::exception& E) {
        // An application without sessions (none in this product) has no import wizards.
        TLog::Logger().Error(std::string("InstallImportPages: ") + E.what());
    }
}

} // namespace quill::ui
