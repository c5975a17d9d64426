/*
 * Builds the UI side of a convert session from its convert type. A registry maps qualified class
 * names to creators of UI packages and controllers, filled by the constructor and by calls to the
 * Register methods. The New methods choose a class by shape (1-to-1 or N-to-1) and by source or
 * destination kind through the core object factory, create it by name and downcast it.
 * TConvertUIPackage asks the factory for each of its parts at construction, and Bind hands the
 * page to every part present. Instance keeps one factory for the current application's core
 * factory.
 */
#include "ui/UConvertSessionUIFactory.h"

#include "app/UConvertApp.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "sessions/USessionObjectFactory.h"
#include "ui/UConvertRowsSelectController.h"
#include "ui/UConvertSessionExecuteController.h"
#include "ui/UConvertUIPackages.h"
#include "ui/UDestSetController.h"
#include "ui/UExecuteController.h"
#include "ui/UFieldMapController.h"
#include "ui/UItemMapController.h"
#include "ui/UPreviewController.h"
#include "ui/USourceSetController.h"

namespace quill::ui {

namespace {

// The object as a T, or "Cast Error: <Declared> to <Target>, Real type: <its class>".
template <class T, class TBase>
std::unique_ptr<T> Downcast(std::unique_ptr<TBase> Object, const char* Declared, const char* Target)
{
    // A null object passes through as null without a cast check.
    if (!Object)
        return nullptr;
    auto* Typed = dynamic_cast<T*>(Object.get());
    if (Typed == nullptr)
        RaiseCastError(Declared, Target, Object->ClassName());
    // Ownership moves from the base pointer to the typed one; both point at the same object, so it
    // keeps exactly one owner.
    Object.release();
    return std::unique_ptr<T>(Typed);
}

} // namespace

TConvertSessionUIFactory::TConvertSessionUIFactory(TConvertSessionObjectFactory& Factory) : FFactory(Factory)
{
    // Registered by name like any other class; a later registration under the same name replaces
    // these.
    RegisterUIPackageClass("UFieldMapUIPackage.TFieldMapUIPackage",
                           [] { return std::make_unique<TFieldMapUIPackage>(); });
    RegisterUIPackageClass("UGridPreviewUIPackage.TGridPreviewUIPackage",
                           [] { return std::make_unique<TGridPreviewUIPackage>(); });
    RegisterControllerClass("UGridPreviewController.TGridPreviewController",
                            [] { return std::make_unique<TGridPreviewController>(); });
    RegisterControllerClass("UNullItemMapController.TNullItemMapController",
                            [] { return std::make_unique<TNullItemMapController>(); });
    // The execute controllers come from their own file's registration function.
    RegisterExecuteControllers(*this);
}

TConvertSessionUIFactory::~TConvertSessionUIFactory() = default;

TConvertSessionUIFactory& TConvertSessionUIFactory::Instance()
{
    static std::unique_ptr<TConvertSessionUIFactory> Factory;
    // Null also when the application's factory is of another type, not only when it has none.
    auto* Core = dynamic_cast<TConvertSessionObjectFactory*>(TConvertApp::Instance().SessionObjectFactory());
    if (Core == nullptr)
        throw EQuillError("TConvertSessionUIFactory: the application has no session object factory");
    // A new application object (tests make several) brings a new core factory.
    if (!Factory || &Factory->FFactory != Core)
        Factory = std::make_unique<TConvertSessionUIFactory>(*Core);
    return *Factory;
}

void TConvertSessionUIFactory::RegisterUIPackageClass(const std::string& QualifiedName, TUIPackageCreator Creator)
{
    // Assignment through operator[]: registering a name twice keeps the last creator.
    FPackageClasses[QualifiedName] = std::move(Creator);
}

void TConvertSessionUIFactory::RegisterControllerClass(const std::string& QualifiedName, TControllerCreator Creator)
{
    FControllerClasses[QualifiedName] = std::move(Creator);
}

std::unique_ptr<TPartUIPackage> TConvertSessionUIFactory::CreateUIPackageByName(const std::string& QualifiedName) const
{
    const auto Found = FPackageClasses.find(QualifiedName);
    // Lookup is by exact string; the same text is logged and then thrown.
    if (Found == FPackageClasses.end()) {
        TLog::Logger().Error("Can not find class type: " + QualifiedName);
        throw EQuillError("Can not find class type: " + QualifiedName);
    }
    return Found->second();
}

std::unique_ptr<TDataConvertController> TConvertSessionUIFactory::CreateControllerByName(
    const std::string& QualifiedName) const
{
    const auto Found = FControllerClasses.find(QualifiedName);
    if (Found == FControllerClasses.end()) {
        TLog::Logger().Error("Can not find class type: " + QualifiedName);
        throw EQuillError("Can not find class type: " + QualifiedName);
    }
    return Found->second();
}

bool TConvertSessionUIFactory::HasFirstFilePage(const std::string& Kind)
{
    // Compared with SameText, so "csv" matches "Csv"; any kind not in this list gets no first-file
    // page.
    for (const char* K : {"Txt", "Csv", "Tsv", "Ini", "Excel", "Xml", "Json", "Rdf"})
        if (SameText(Kind, K))
            return true;
    return false;
}

void TConvertSessionUIFactory::RaiseShape(const char* Operation, TConvertTypeOptions& ConvertType)
{
    // Always throws; the shape methods rely on this and have no return after calling it for a type
    // that is neither 1-to-1 nor N-to-1.
    throw EQuillError(std::string("TConvertSessionObjectFactory.") + Operation +
                      " Error ConvertTypeOptions: " + ConvertType.Description());
}

std::unique_ptr<TConvertUIPackage> TConvertSessionUIFactory::NewSessionUIPackage(TConvertTypeOptions& ConvertType)
{
    return std::make_unique<TConvertUIPackage>(ConvertType, *this);
}

std::unique_ptr<TPartUIPackage> TConvertSessionUIFactory::NewSourceAreaUIPackage(TConvertTypeOptions& ConvertType)
{
    if (ConvertType.Is1To1())
        return NewSourceUIPackage(ConvertType.SourceType);
    if (ConvertType.IsNTo1()) {
        // An N-to-1 source area pairs the set-choice package of the set's base kind with, for the
        // listed file kinds, a source package for the first file, and null otherwise.
        const std::string Kind = TConvertTypeOptions::GetSetBaseType(ConvertType.SourceType);
        return std::make_unique<TNItemSourceSetUIPackage>(NewSourceSetChoiceUIPackage(Kind),
                                                          HasFirstFilePage(Kind) ? NewSourceUIPackage(Kind) : nullptr);
    }
    RaiseShape("NewSourceAreaUIPackage", ConvertType);
}

std::unique_ptr<TPartUIPackage> TConvertSessionUIFactory::NewDestAreaUIPackage(TConvertTypeOptions& ConvertType)
{
    // Both shapes write to a single destination, so the destination package comes from DestType
    // alone.
    if (ConvertType.Is1To1() || ConvertType.IsNTo1())
        return NewDestUIPackage(ConvertType.DestType);
    RaiseShape("NewDestAreaUIPackage", ConvertType);
}

std::unique_ptr<TPartUIPackage> TConvertSessionUIFactory::NewItemMapUIPackage(TConvertTypeOptions& ConvertType)
{
    // Both shapes use the null item map.
    if (ConvertType.Is1To1() || ConvertType.IsNTo1())
        return std::make_unique<TNullItemMapUIPackage>();
    RaiseShape("NewItemMapUIPackage", ConvertType);
}

std::unique_ptr<TPartUIPackage> TConvertSessionUIFactory::NewFieldMapUIPackage(TConvertTypeOptions& /*ConvertType*/)
{
    // The field map and preview packages are the same for every convert type.
    return CreateUIPackageByName("UFieldMapUIPackage.TFieldMapUIPackage");
}

std::unique_ptr<TPartUIPackage> TConvertSessionUIFactory::NewPreviewUIPackage(TConvertTypeOptions& /*ConvertType*/)
{
    return CreateUIPackageByName("UGridPreviewUIPackage.TGridPreviewUIPackage");
}

std::unique_ptr<TPartUIPackage> TConvertSessionUIFactory::NewExecuteUIPackage(TConvertTypeOptions& ConvertType)
{
    if (ConvertType.Is1To1())
        return std::make_unique<TConvertExecuteUIPackage>();
    if (ConvertType.IsNTo1())
        return std::make_unique<TNItemConvertExecuteUIPackage>();
    RaiseShape("NewExecuteUIPackage", ConvertType);
}

std::unique_ptr<TSourceSetController> TConvertSessionUIFactory::NewSourceSetController(TConvertTypeOptions& ConvertType)
{
    if (ConvertType.Is1To1())
        return std::make_unique<T1ItemSourceSetController>(ConvertType.SourceType,
                                                           NewSourceController(ConvertType.SourceType));
    if (ConvertType.IsNTo1()) {
        const std::string Kind = TConvertTypeOptions::GetSetBaseType(ConvertType.SourceType);
        // Built like the N-to-1 source area: set-choice controller plus, only for file kinds, a
        // first-file source controller.
        return std::make_unique<TNItemSourceSetController>(Kind, SetTypeNTo1, NewSourceSetChoiceController(Kind),
                                                           HasFirstFilePage(Kind) ? NewSourceController(Kind)
                                                                                  : nullptr);
    }
    RaiseShape("NewSourceSetController", ConvertType);
}

std::unique_ptr<TDestSetController> TConvertSessionUIFactory::NewDestSetController(TConvertTypeOptions& ConvertType)
{
    if (ConvertType.Is1To1() || ConvertType.IsNTo1())
        return std::make_unique<T1ItemDestSetController>(ConvertType.DestType, NewDestController(ConvertType.DestType));
    RaiseShape("NewDestSetController", ConvertType);
}

std::unique_ptr<TItemMapController> TConvertSessionUIFactory::NewItemMapController(TConvertTypeOptions& ConvertType)
{
    if (ConvertType.Is1To1() || ConvertType.IsNTo1())
        return Downcast<TItemMapController>(CreateControllerByName("UNullItemMapController.TNullItemMapController"),
                                            "TDataConvertController", "TItemMapController");
    RaiseShape("NewItemMapController", ConvertType);
}

std::unique_ptr<TFieldMapController> TConvertSessionUIFactory::NewFieldMapController(TConvertTypeOptions& ConvertType)
{
    if (ConvertType.Is1To1() || ConvertType.IsNTo1())
        return Downcast<TFieldMapController>(CreateControllerByName(TConvertSessionObjectFactory::QualifiedClassName(
                                                 ConvertType.DestType + "FieldMapController")),
                                             "TDataConvertController", "TFieldMapController");
    RaiseShape("NewFieldMapController", ConvertType);
}

std::unique_ptr<TPreviewController> TConvertSessionUIFactory::NewPreviewController(TConvertTypeOptions& /*ConvertType*/)
{
    return Downcast<TPreviewController>(CreateControllerByName("UGridPreviewController.TGridPreviewController"),
                                        "TDataConvertController", "TPreviewController");
}

std::unique_ptr<TExecuteController> TConvertSessionUIFactory::NewExcuteController(TConvertTypeOptions& ConvertType)
{
    std::string Name;
    // The short name picks the shape; QualifiedClassName turns it into the registry key, which has
    // to match a name RegisterExecuteControllers used.
    if (ConvertType.Is1To1())
        Name = "ConvertSessionExecuteController";
    else if (ConvertType.IsNTo1())
        Name = "NItemConvertSessionExecuteController";
    else
        RaiseShape("NewExcuteController", ConvertType);
    return Downcast<TExecuteController>(CreateControllerByName(TConvertSessionObjectFactory::QualifiedClassName(Name)),
                                        "TDataConvertController", "TExecuteController");
}

std::unique_ptr<TSourceUIPackage> TConvertSessionUIFactory::NewSourceUIPackage(const std::string& Kind)
{
    // The core factory maps the kind and the role to a class name, which is then qualified and
    // looked up in this factory's registry.
    const std::string Class = FFactory.GetSourceTypeClass(Kind, "SourceUIPackage");
    return Downcast<TSourceUIPackage>(CreateUIPackageByName(TConvertSessionObjectFactory::QualifiedClassName(Class)),
                                      "TPartUIPackage", "TSourceUIPackage");
}

std::unique_ptr<TPartUIPackage> TConvertSessionUIFactory::NewSourceSetChoiceUIPackage(const std::string& Kind)
{
    const std::string Class = FFactory.GetSourceTypeClass(Kind, "SourceSetChoiceUIPackage");
    return CreateUIPackageByName(TConvertSessionObjectFactory::QualifiedClassName(Class));
}

std::unique_ptr<TPartUIPackage> TConvertSessionUIFactory::NewDestUIPackage(const std::string& Kind)
{
    const std::string Class = FFactory.GetDestTypeClass(Kind, "DestUIPackage");
    return CreateUIPackageByName(TConvertSessionObjectFactory::QualifiedClassName(Class));
}

std::unique_ptr<TSourceController> TConvertSessionUIFactory::NewSourceController(const std::string& Kind)
{
    const std::string Class = FFactory.GetSourceTypeClass(Kind, "SourceController");
    return Downcast<TSourceController>(CreateControllerByName(TConvertSessionObjectFactory::QualifiedClassName(Class)),
                                       "TDataConvertController", "TSourceController");
}

std::unique_ptr<TDataConvertController> TConvertSessionUIFactory::NewSourceSetChoiceController(const std::string& Kind)
{
    const std::string Class = FFactory.GetSourceTypeClass(Kind, "SourceSetChoiceController");
    return CreateControllerByName(TConvertSessionObjectFactory::QualifiedClassName(Class));
}

std::unique_ptr<TDestController> TConvertSessionUIFactory::NewDestController(const std::string& Kind)
{
    const std::string Class = FFactory.GetDestTypeClass(Kind, "DestController");
    return Downcast<TDestController>(CreateControllerByName(TConvertSessionObjectFactory::QualifiedClassName(Class)),
                                     "TDataConvertController", "TDestController");
}

// Every part is created here; a lookup or cast failure in any factory call throws and no package
// is made. The rows-select and misc parts are the same for every convert type.
TConvertUIPackage::TConvertUIPackage(TConvertTypeOptions& ConvertType, TConvertSessionUIFactory& Factory)
    : FConvertType(ConvertType), FSourceArea(Factory.NewSourceAreaUIPackage(ConvertType)),
      FDestArea(Factory.NewDestAreaUIPackage(ConvertType)), FItemMap(Factory.NewItemMapUIPackage(ConvertType)),
      FFieldMap(Factory.NewFieldMapUIPackage(ConvertType)), FPreview(Factory.NewPreviewUIPackage(ConvertType)),
      FRowsSelect(std::make_unique<TConvertRowsSelectUIPackage>()), FMisc(std::make_unique<TConvertMiscUIPackage>()),
      FExecute(Factory.NewExecuteUIPackage(ConvertType))
{
}

TConvertUIPackage::~TConvertUIPackage() = default;

void TConvertUIPackage::Bind(QWidget& Page)
{
    // Each part binds itself to the same page; a null part is skipped.
    for (TPartUIPackage* Part : {FSourceArea.get(), FDestArea.get(), FItemMap.get(), FFieldMap.get(), FPreview.get(),
                                 FRowsSelect.get(), FMisc.get(), FExecute.get()})
        if (Part != nullptr)
            Part->Bind(Page);
}

} // namespace quill::ui
