#pragma once
// The window half of the session object factory: the UI packages and controllers of a
// session, by convert shape (1-to-1, N-to-1) and by the classes the core factory registers for
// a source or destination kind ("Rdf" -> "RdfSourceUIPackage", "RdfSourceController", ...).
//
// A kind's window classes are registered here by qualified class name ("U" + N + "." + "T" +
// N) from the code that defines them (the source and destination pages), and the execute
// controllers from the run display; the generic classes of the framework are registered by the
// constructor.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ui/UUIPackage.h"

namespace quill {
class TConvertSessionObjectFactory;
class TConvertTypeOptions;
} // namespace quill

namespace quill::ui {

class TConvertUIPackage;
class TDataConvertController;
class TDestController;
class TDestSetController;
class TExecuteController;
class TFieldMapController;
class TItemMapController;
class TPreviewController;
class TSourceController;
class TSourceSetController;
class TSourceUIPackage;

using TUIPackageCreator = std::function<std::unique_ptr<TPartUIPackage>()>;
using TControllerCreator = std::function<std::unique_ptr<TDataConvertController>()>;

class TConvertSessionUIFactory {
public:
    // Factory is lent and must outlive this one.
    explicit TConvertSessionUIFactory(TConvertSessionObjectFactory& Factory);
    ~TConvertSessionUIFactory();
    TConvertSessionUIFactory(const TConvertSessionUIFactory&) = delete;
    TConvertSessionUIFactory& operator=(const TConvertSessionUIFactory&) = delete;

    // The factory of the window over the application's session object factory, made on first
    // use (and again for a new application object). Raises when the application has none.
    static TConvertSessionUIFactory& Instance();

    // A later registration of the same name replaces the earlier one.
    void RegisterUIPackageClass(const std::string& QualifiedName, TUIPackageCreator Creator);
    void RegisterControllerClass(const std::string& QualifiedName, TControllerCreator Creator);
    // Objects of registered classes; an unknown name raises "Can not find class type: " + name.
    std::unique_ptr<TPartUIPackage> CreateUIPackageByName(const std::string& QualifiedName) const;
    std::unique_ptr<TDataConvertController> CreateControllerByName(const std::string& QualifiedName) const;

    // Whether the item kind shows its set's first file on a page of its own.
    static bool HasFirstFilePage(const std::string& Kind);

    // --- the parts of a session, by convert shape; another shape raises
    // "TConvertSessionObjectFactory.<operation> Error ConvertTypeOptions: " + its description ---
    std::unique_ptr<TConvertUIPackage> NewSessionUIPackage(TConvertTypeOptions& ConvertType);
    std::unique_ptr<TPartUIPackage> NewSourceAreaUIPackage(TConvertTypeOptions& ConvertType);
    std::unique_ptr<TPartUIPackage> NewDestAreaUIPackage(TConvertTypeOptions& ConvertType);
    std::unique_ptr<TPartUIPackage> NewItemMapUIPackage(TConvertTypeOptions& ConvertType);
    std::unique_ptr<TPartUIPackage> NewFieldMapUIPackage(TConvertTypeOptions& ConvertType);
    std::unique_ptr<TPartUIPackage> NewPreviewUIPackage(TConvertTypeOptions& ConvertType);
    std::unique_ptr<TPartUIPackage> NewExecuteUIPackage(TConvertTypeOptions& ConvertType);
    std::unique_ptr<TSourceSetController> NewSourceSetController(TConvertTypeOptions& ConvertType);
    std::unique_ptr<TDestSetController> NewDestSetController(TConvertTypeOptions& ConvertType);
    std::unique_ptr<TItemMapController> NewItemMapController(TConvertTypeOptions& ConvertType);
    // The class "<DestType>FieldMapController" ("TableFieldMapController").
    std::unique_ptr<TFieldMapController> NewFieldMapController(TConvertTypeOptions& ConvertType);
    std::unique_ptr<TPreviewController> NewPreviewController(TConvertTypeOptions& ConvertType);
    // "ConvertSessionExecuteController" (1-to-1) or "NItemConvertSessionExecuteController" (N-to-1).
    std::unique_ptr<TExecuteController> NewExcuteController(TConvertTypeOptions& ConvertType);

    // --- by item kind ---
    std::unique_ptr<TSourceUIPackage> NewSourceUIPackage(const std::string& Kind);
    std::unique_ptr<TPartUIPackage> NewSourceSetChoiceUIPackage(const std::string& Kind);
    std::unique_ptr<TPartUIPackage> NewDestUIPackage(const std::string& Kind);
    std::unique_ptr<TSourceController> NewSourceController(const std::string& Kind);
    std::unique_ptr<TDataConvertController> NewSourceSetChoiceController(const std::string& Kind);
    std::unique_ptr<TDestController> NewDestController(const std::string& Kind);

    TConvertSessionObjectFactory& ObjectFactory() const { return FFactory; }

private:
    [[noreturn]] static void RaiseShape(const char* Operation, TConvertTypeOptions& ConvertType);

    TConvertSessionObjectFactory& FFactory;
    std::map<std::string, TUIPackageCreator> FPackageClasses;
    std::map<std::string, TControllerCreator> FControllerClasses;
};

// The UI packages of one session, owned, in the order source area, destination area, item
// map, field map, preview, rows select, misc, execute.
class TConvertUIPackage : public TUIPackage {
public:
    TConvertUIPackage(TConvertTypeOptions& ConvertType, TConvertSessionUIFactory& Factory);
    ~TConvertUIPackage() override;

    // Binds all eight to one page (the wizards bind each part to its own page instead).
    void Bind(QWidget& Page) override;
    std::string ClassName() const override { return "TConvertUIPackage"; }

    TPartUIPackage* SourceArea() const { return FSourceArea.get(); }
    TPartUIPackage* DestArea() const { return FDestArea.get(); }
    TPartUIPackage* ItemMap() const { return FItemMap.get(); }
    TPartUIPackage* FieldMap() const { return FFieldMap.get(); }
    TPartUIPackage* Preview() const { return FPreview.get(); }
    TPartUIPackage* RowsSelect() const { return FRowsSelect.get(); }
    TPartUIPackage* Misc() const { return FMisc.get(); }
    TPartUIPackage* Execute() const { return FExecute.get(); }
    TConvertTypeOptions& ConvertType() const { return FConvertType; }

private:
    TConvertTypeOptions& FConvertType;
    std::unique_ptr<TPartUIPackage> FSourceArea;
    std::unique_ptr<TPartUIPackage> FDestArea;
    std::unique_ptr<TPartUIPackage> FItemMap;
    std::unique_ptr<TPartUIPackage> FFieldMap;
    std::unique_ptr<TPartUIPackage> FPreview;
    std::unique_ptr<TPartUIPackage> FRowsSelect;
    std::unique_ptr<TPartUIPackage> FMisc;
    std::unique_ptr<TPartUIPackage> FExecute;
};

} // namespace quill::ui
