#pragma once
// The session object factory: which file extensions are sessions of which convert type, the
// file settings (recent list, dialog filter, default extension, section) of each convert type,
// and which options class plays which role for a source or destination kind. Options objects
// are made by class name ("U" + N + "." + "T" + N) from creators registered with the factory,
// so that a layer above this one (the database destination) can add its classes.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/UConvertTypeOptions.h"
#include "engine/UDataConvertModel.h"
#include "engine/UTaskSession.h" // TSessionFileSetting
#include "platform/UNameValueList.h"
#include "platform/UStrings.h"

namespace quill {

class TConvertSessionExecutor;
class TIniFile;
class TLogConvertOutputer;

// Makes a new object of one registered class.
using TModelCreator = std::function<std::unique_ptr<TDataConvertModel>()>;

class TSessionObjectFactory : public TConvertModelFactory {
public:
    ~TSessionObjectFactory() override = default;

    // --- virtual operations ---
    // Whether the file's extension (compared with case) is a registered session extension.
    virtual bool IsSessionFile(const std::string& FileName) = 0;
    // The session stored in the file, loaded. Raises EQuillError.
    virtual std::unique_ptr<TConvertSession> LoadSession(const std::string& FileName) = 0;
    // The same from a session file the caller has read.
    virtual std::unique_ptr<TConvertSession> LoadSession(const TIniFile& Ini) = 0;
    // The executor and the log outputer of a command-line run.
    virtual std::unique_ptr<TConvertSessionExecutor> CreateExecutor(const std::string& FileName) = 0;
    virtual std::unique_ptr<TLogConvertOutputer> CreateOutputer(const std::string& FileName,
                                                                const std::string& LogFile) = 0;

protected:
    // 4 to 7: fill the registries; run once, by Initialize.
    virtual void RegisterExtensions() = 0;
    virtual void RegisterFileSettings() = 0;
    virtual void RegisterFormClasses() = 0;
    virtual void RegisterClasses() = 0;
};

class TConvertSessionObjectFactory : public TSessionObjectFactory {
public:
    bool IsSessionFile(const std::string& FileName) override;
    // The convert type comes from the file's session section when it names both sides, else
    // from the file's extension; the session is then made for it and loaded. Raises
    // "Can not find file: " + name for a missing file and EQuillError when no convert type is
    // found, besides what loading raises.
    std::unique_ptr<TConvertSession> LoadSession(const std::string& FileName) override;
    std::unique_ptr<TConvertSession> LoadSession(const TIniFile& Ini) override;
    std::unique_ptr<TConvertSessionExecutor> CreateExecutor(const std::string& FileName) override;
    std::unique_ptr<TLogConvertOutputer> CreateOutputer(const std::string& FileName,
                                                        const std::string& LogFile) override;

    std::unique_ptr<TSourceSetOptions> NewSourceSetOptions(const TConvertTypeOptions& ConvertType) override;
    std::unique_ptr<TDestSetOptions> NewDestSetOptions(const TConvertTypeOptions& ConvertType) override;
    std::unique_ptr<TItemMapOptions> NewItemMapOptions(const TConvertTypeOptions& ConvertType) override;
    std::unique_ptr<TSourceOptions> NewSourceOptions(const std::string& Kind) override;
    std::unique_ptr<TSourceSetChoiceOptions> NewSourceSetChoiceOptions(const std::string& Kind) override;
    std::unique_ptr<TDestOptions> NewDestOptions(const std::string& Kind) override;
    // Compared without regard to case; "" when not registered.
    std::string GetConvertTypeByExt(const std::string& Extension) override;
    std::unique_ptr<TConvertSession> NewSession(std::unique_ptr<TConvertTypeOptions> ConvertType) override;

    // The file setting of a convert type; an empty setting when none is registered.
    TSessionFileSetting GetFileSetting(const std::string& ConvertType) const;
    // The class name registered for a kind ("Rdf") and a role ("SourceOptions"). "Csv" and
    // "Tsv" are looked up as "Txt". Raises EQuillError with the factory's message when the role
    // or the kind has no class.
    std::string GetSourceTypeClass(const std::string& Kind, const std::string& Role) const;
    std::string GetDestTypeClass(const std::string& Kind, const std::string& Role) const;

    // Registers how to make the class of a qualified name ("URdfSourceOptions.TRdfSourceOptions");
    // a later registration of the same name replaces the earlier one.
    void RegisterModelClass(const std::string& QualifiedName, TModelCreator Creator);
    // A new object of the registered class. An unknown name is logged at error level and raises
    // "Can not find class type: " + QualifiedName.
    std::unique_ptr<TDataConvertModel> CreateModelByName(const std::string& QualifiedName) const;
    // "U" + Name + "." + "T" + Name.
    static std::string QualifiedClassName(const std::string& Name);

    const TNameValueList& Extensions() const { return FExtensions; }

protected:
    TConvertSessionObjectFactory() = default;
    // Runs the four Register* operations in order. The most derived class calls it from its
    // constructor, where its own overrides are in effect.
    void Initialize();

    void AddExtension(const std::string& Extension, const std::string& ConvertType);
    void AddFileSetting(const std::string& ConvertType, const TSessionFileSetting& Setting);
    void AddSourceClass(const std::string& Role, const std::string& Kind, const std::string& ClassName);
    void AddDestClass(const std::string& Role, const std::string& Kind, const std::string& ClassName);

    struct TNoCaseLess {
        bool operator()(const std::string& A, const std::string& B) const { return LowerCase(A) < LowerCase(B); }
    };

    TNameValueList FExtensions;                                            // ".rif" = "RdfToTable"
    std::map<std::string, TSessionFileSetting, TNoCaseLess> FFileSettings; // by convert type
    std::map<std::string, std::string, TNoCaseLess> FFormClasses;          // empty in this product
    std::map<std::string, TNameValueList, TNoCaseLess> FSourceClasses;     // role -> kind = class
    std::map<std::string, TNameValueList, TNoCaseLess> FDestClasses;
    std::map<std::string, TModelCreator, TNoCaseLess> FModelClasses; // qualified name -> creator

private:
    std::string GetTypeClass(const std::map<std::string, TNameValueList, TNoCaseLess>& Classes, const std::string& Kind,
                             const std::string& Role, const char* Operation, const char* What) const;
    // The object of the class registered for Kind and Role, which must derive from T.
    template <class T>
    std::unique_ptr<T> NewByRole(const std::string& ClassName, const char* Expected) const;
};

} // namespace quill
