#pragma once
// The import wizards' source and destination pages as the rest of the window reaches them:
// their packages and controllers by class name in the window's session factory, and the
// destination page's links to the Create Table dialog and the file viewer.
namespace quill::ui {

class TConvertSessionUIFactory;
class TMainForm;

// "URdfSourceUIPackage.TRdfSourceUIPackage", "URdfSourceController.TRdfSourceController",
// "UFolderChoiceUIPackage.TFolderChoiceUIPackage", "UFolderChoiceController.TFolderChoiceController",
// "UTableDestUIPackage.TTableDestUIPackage", "UTableDestController.TTableDestController" and
// "UTableFieldMapController.TTableFieldMapController".
void RegisterImportPageClasses(TConvertSessionUIFactory& Factory);

// Registers the classes with the window's factory and sets the destination page's hooks.
void InstallImportPages(TMainForm& Form);

} // namespace quill::ui
