/*
 * Base session factory: subclasses fill its tables through the four hooks Initialize calls, and
 * the factory then builds sessions and their options from them. A convert type chooses the
 * source-set, destination-set and item-map options. Each side's class name is found by role and
 * kind in FSourceClasses or FDestClasses, made qualified, and created by a function registered
 * with RegisterModelClass. NewSession builds an empty session for a convert type. LoadSession
 * takes the convert type from the INI file, or from the file's extension when the file has none,
 * then loads the session's content.
 */
#include "sessions/USessionObjectFactory.h"

#include "engine/UConvertSession.h"
#include "engine/UConvertSessionExecutor.h"
#include "engine/UDestSetOptions.h"
#include "engine/UItemMapOptions.h"
#include "engine/ULogConvertOutputer.h"
#include "engine/USourceSetOptions.h"
#include "logging/ULog.h"
#include "platform/UIniFile.h"
#include "platform/UQuillError.h"
#include "text/UFileUtils.h"

namespace quill {

namespace {

std::string ErrorForType(const char* Operation, const TConvertTypeOptions& ConvertType)
{
    return std::string("TConvertSessionObjectFactory.") + Operation +
           " Error ConvertTypeOptions: " + ConvertType.Clone()->Description();
}

} // namespace

void TConvertSessionObjectFactory::Initialize()
{
    // The hooks are virtual and run in this order. They must be called after the derived object is
    // constructed.
    RegisterExtensions();
    RegisterFileSettings();
    RegisterFormClasses();
    RegisterClasses();
}

void TConvertSessionObjectFactory::AddExtension(const std::string& Extension, const std::string& ConvertType)
{
    FExtensions.SetValue(Extension, ConvertType);
}

void TConvertSessionObjectFactory::AddFileSetting(const std::string& ConvertType, const TSessionFileSetting& Setting)
{
    // A second setting for the same convert type replaces the first.
    FFileSettings[ConvertType] = Setting;
}

void TConvertSessionObjectFactory::AddSourceClass(const std::string& Role, const std::string& Kind,
                                                  const std::string& ClassName)
{
    // operator[] creates the role's list on its first use.
    FSourceClasses[Role].SetValue(Kind, ClassName);
}

void TConvertSessionObjectFactory::AddDestClass(const std::string& Role, const std::string& Kind,
                                                const std::string& ClassName)
{
    FDestClasses[Role].SetValue(Kind, ClassName);
}

bool TConvertSessionObjectFactory::IsSessionFile(const std::string& FileName)
{
    std::string Ext = ExtractFileExt(FileName);
    // The extension is compared exactly, including case, with each registered name, while
    // GetConvertTypeByExt uses the list's own Value lookup.
    for (const auto& [Name, Type] : FExtensions.Items())
        if (Name == Ext)
            return true;
    return false;
}

std::string TConvertSessionObjectFactory::GetConvertTypeByExt(const std::string& Extension)
{
    return FExtensions.Value(Extension);
}

TSessionFileSetting TConvertSessionObjectFactory::GetFileSetting(const std::string& ConvertType) const
{
    auto It = FFileSettings.find(ConvertType);
    // An unknown convert type gives a default-constructed setting.
    return It == FFileSettings.end() ? TSessionFileSetting{} : It->second;
}

std::string TConvertSessionObjectFactory::GetTypeClass(
    const std::map<std::string, TNameValueList, TNoCaseLess>& Classes, const std::string& Kind, const std::string& Role,
    const char* Operation, const char* What) const
{
    // Csv and Tsv, in any case, share Txt's classes; the messages still report the kind that was
    // asked for. Example: Kind "csv" with Role "SourceOptions" looks up "Txt" in the SourceOptions
    // list.
    std::string LookupKind = (SameText(Kind, "Csv") || SameText(Kind, "Tsv")) ? "Txt" : Kind;
    std::string Prefix = std::string("TConvertSessionObjectFactory.") + Operation;
    std::string Suffix = std::string(" Error ") + What + "/ClassType: " + Kind + "/" + Role;
    auto It = Classes.find(Role);
    // A role that was never registered and a kind with no class in it give different messages.
    if (It == Classes.end())
        throw EQuillError(Prefix + " TryGetValue False" + Suffix);
    std::string Name = It->second.Value(LookupKind);
    if (Name.empty())
        throw EQuillError(Prefix + " Result Empty" + Suffix);
    return Name;
}

std::string TConvertSessionObjectFactory::GetSourceTypeClass(const std::string& Kind, const std::string& Role) const
{
    return GetTypeClass(FSourceClasses, Kind, Role, "GetSourceTypeClass", "SourceType");
}

std::string TConvertSessionObjectFactory::GetDestTypeClass(const std::string& Kind, const std::string& Role) const
{
    return GetTypeClass(FDestClasses, Kind, Role, "GetDestTypeClass", "DestType");
}

void TConvertSessionObjectFactory::RegisterModelClass(const std::string& QualifiedName, TModelCreator Creator)
{
    // A later registration under the same name replaces the earlier one, so a layer above can add
    // classes after construction.
    FModelClasses[QualifiedName] = std::move(Creator);
}

std::unique_ptr<TDataConvertModel> TConvertSessionObjectFactory::CreateModelByName(
    const std::string& QualifiedName) const
{
    auto It = FModelClasses.find(QualifiedName);
    std::unique_ptr<TDataConvertModel> Model;
    // A missing creator, an empty one and one that returns null are all treated as an unknown
    // class: logged, then thrown.
    if (It != FModelClasses.end() && It->second)
        Model = It->second();
    if (!Model) {
        TLog::Logger().Error("Can not find class type: " + QualifiedName);
        throw EQuillError("Can not find class type: " + QualifiedName);
    }
    return Model;
}

std::string TConvertSessionObjectFactory::QualifiedClassName(const std::string& Name)
{
    // Example: "Foo" gives "UFoo.TFoo".
    return "U" + Name + ".T" + Name;
}

template <class T>
std::unique_ptr<T> TConvertSessionObjectFactory::NewByRole(const std::string& ClassName, const char* Expected) const
{
    std::unique_ptr<TDataConvertModel> Model = CreateModelByName(QualifiedClassName(ClassName));
    // When the cast fails, Model still owns the object and frees it as the exception unwinds.
    T* Typed = dynamic_cast<T*>(Model.get());
    if (Typed == nullptr)
        throw EQuillError(std::string("Cast Error: TObject to ") + Expected + ", Real type: " + Model->ClassName());
    // Ownership passes from Model to the typed pointer of the same object; Model must release it
    // so the object is not deleted twice.
    Model.release();
    return std::unique_ptr<T>(Typed);
}

std::unique_ptr<TSourceOptions> TConvertSessionObjectFactory::NewSourceOptions(const std::string& Kind)
{
    return NewByRole<TSourceOptions>(GetSourceTypeClass(Kind, "SourceOptions"), "TSourceOptions");
}

std::unique_ptr<TSourceSetChoiceOptions> TConvertSessionObjectFactory::NewSourceSetChoiceOptions(
    const std::string& Kind)
{
    return NewByRole<TSourceSetChoiceOptions>(GetSourceTypeClass(Kind, "SourceSetChoiceOptions"),
                                              "TSourceSetChoiceOptions");
}

std::unique_ptr<TDestOptions> TConvertSessionObjectFactory::NewDestOptions(const std::string& Kind)
{
    return NewByRole<TDestOptions>(GetDestTypeClass(Kind, "DestOptions"), "TDestOptions");
}

std::unique_ptr<TSourceSetOptions> TConvertSessionObjectFactory::NewSourceSetOptions(
    const TConvertTypeOptions& ConvertType)
{
    // A 1-to-1 session uses its source type directly. N-to-1 and N-to-N use the set base type of
    // the source type for both the source options and the set-choice options.
    if (ConvertType.Is1To1())
        return std::make_unique<T1ItemSourceSetOptions>(ConvertType.SourceType,
                                                        NewSourceOptions(ConvertType.SourceType));
    if (ConvertType.IsNTo1() || ConvertType.IsNToN()) {
        std::string Kind = TConvertTypeOptions::GetSetBaseType(ConvertType.SourceType);
        return std::make_unique<TNItemSourceSetOptions>(Kind, NewSourceOptions(Kind), NewSourceSetChoiceOptions(Kind));
    }
    throw EQuillError(ErrorForType("NewSourceSetOptions", ConvertType));
}

std::unique_ptr<TDestSetOptions> TConvertSessionObjectFactory::NewDestSetOptions(const TConvertTypeOptions& ConvertType)
{
    // This product has no destination set of several items, so N-to-N ends here as well.
    if (ConvertType.Is1To1() || ConvertType.IsNTo1())
        return std::make_unique<T1ItemDestSetOptions>(ConvertType.DestType, NewDestOptions(ConvertType.DestType));
    throw EQuillError(ErrorForType("NewDestSetOptions", ConvertType));
}

std::unique_ptr<TItemMapOptions> TConvertSessionObjectFactory::NewItemMapOptions(const TConvertTypeOptions& ConvertType)
{
    // Only 1-to-1 and N-to-1 have item maps here; N-to-N throws.
    if (ConvertType.Is1To1())
        return std::make_unique<T1To1ItemMapOptions>();
    if (ConvertType.IsNTo1())
        return std::make_unique<TNTo1ItemMapOptions>();
    throw EQuillError(ErrorForType("NewItemMapOptions", ConvertType));
}

} // namespace quill

namespace quill {

std::unique_ptr<TConvertSession> TConvertSessionObjectFactory::NewSession(
    std::unique_ptr<TConvertTypeOptions> ConvertType)
{
    if (!ConvertType)
        throw EQuillError("TConvertSessionObjectFactory.NewSession: no convert type");
    // A file that names both sides but no convert type: its name is the sides joined by "To",
    // which is also what its file setting is registered under.
    if (ConvertType->ConvertType.empty() && !ConvertType->SourceType.empty() && !ConvertType->DestType.empty())
        ConvertType->ConvertType = ConvertType->SourceType + "To" + ConvertType->DestType;
    // A copy that misses a side takes it from the convert type's name.
    if (ConvertType->SourceType.empty() || ConvertType->DestType.empty()) {
        // Only the sides that are empty are taken from the derived type; sides that are already
        // set are kept.
        auto Derived = TConvertTypeOptions::CreateByConvertType(ConvertType->ConvertType);
        if (ConvertType->SourceType.empty())
            ConvertType->SourceType = Derived->SourceType;
        if (ConvertType->DestType.empty())
            ConvertType->DestType = Derived->DestType;
    }
    // The setting is looked up before ConvertType is moved into the session, because the pointer
    // is null after the move.
    TSessionFileSetting Setting = GetFileSetting(ConvertType->ConvertType);
    auto Session = std::make_unique<TConvertSession>(std::move(ConvertType), *this);
    Session->SetSessionFileSetting(Setting);
    return Session;
}

std::unique_ptr<TConvertSession> TConvertSessionObjectFactory::LoadSession(const std::string& FileName)
{
    // A missing file is reported as EInOutError before any INI object is made.
    if (!FileExists(FileName))
        throw EInOutError("Can not find file: " + FileName);
    const TIniFile Ini(FileName);
    return LoadSession(Ini);
}

std::unique_ptr<TConvertSession> TConvertSessionObjectFactory::LoadSession(const TIniFile& Ini)
{
    const std::string& FileName = Ini.FileName();
    // The file's own content is tried first. The extension is used only when that yields no type,
    // and an unknown extension throws.
    std::unique_ptr<TConvertTypeOptions> ConvertType = TConvertTypeOptions::CreateFromSessionFile(Ini);
    if (!ConvertType) {
        std::string Type = GetConvertTypeByExt(ExtractFileExt(FileName));
        if (Type.empty())
            throw EQuillError("Unknown session file type: " + FileName);
        ConvertType = TConvertTypeOptions::CreateByConvertType(Type);
    }
    std::unique_ptr<TConvertSession> Session = NewSession(std::move(ConvertType));
    // The session is built empty for its type and then filled from the same INI object.
    Session->LoadFromIni(Ini);
    return Session;
}

std::unique_ptr<TConvertSessionExecutor> TConvertSessionObjectFactory::CreateExecutor(const std::string& /*FileName*/)
{
    // The file name is not used here.
    return std::make_unique<TConvertSessionExecutor>();
}

std::unique_ptr<TLogConvertOutputer> TConvertSessionObjectFactory::CreateOutputer(const std::string& /*FileName*/,
                                                                                  const std::string& LogFile)
{
    auto Outputer = std::make_unique<TLogConvertOutputer>();
    // The outputer is set up to write to LogFile.
    Outputer->SetLogFile(LogFile);
    return Outputer;
}

} // namespace quill
