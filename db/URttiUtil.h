#pragma once
// Classes found by a qualified name ("UOracleDBDictionary.TOracleDBDictionary"), as the objects of
// a database kind are (see UDBKinds.h for the naming convention). A class is registered with the
// base classes it may be created as; creating it as another base is a cast error.
//
//   TRttiUtil::RegisterClass<TOracleDBDictionary, TDBDictionary>("UOracleDBDictionary.TOracleDBDictionary",
//                                                              "TOracleDBDictionary");
//   auto Dict = TRttiUtil::CreateObjectByName<TDBDictionary>("UOracleDBDictionary.TOracleDBDictionary",
//                                                           "TDBDictionary");
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace quill {

class TRttiUtil {
public:
    // Registers (or replaces) TClass under QualifiedName (compared without regard to case), to be
    // created as any of TBases. ClassName is the class's own name for messages.
    template <typename TClass, typename... TBases>
    static void RegisterClass(const std::string& QualifiedName, const std::string& ClassName)
    {
        std::vector<std::pair<std::type_index, std::function<void*()>>> Creators;
        (Creators.emplace_back(std::type_index(typeid(TBases)),
                               [] { return static_cast<void*>(static_cast<TBases*>(new TClass())); }),
         ...);
        Register(QualifiedName, ClassName, std::move(Creators));
    }

    // A new object of the class registered under QualifiedName, owned by the caller. An unknown
    // name is logged at error level and raises EQuillError "Can not find class type: " + name; a
    // class not registered as TBase raises "Cast Error: TObject to " + BaseName + ", Real type: " +
    // its class name.
    template <typename TBase>
    static std::unique_ptr<TBase> CreateObjectByName(const std::string& QualifiedName, const std::string& BaseName)
    {
        return std::unique_ptr<TBase>(
            static_cast<TBase*>(Create(QualifiedName, std::type_index(typeid(TBase)), BaseName, "TObject")));
    }

    // The same for classes created with an owner (the kinds' logon dialogs); only the created base
    // named in the cast error differs ("TComponent"). Nothing calls it yet: it stays because the
    // dialog roles of the naming convention are created through it once the window makes them.
    template <typename TBase>
    static std::unique_ptr<TBase> CreateComponentByName(const std::string& QualifiedName, const std::string& BaseName)
    {
        return std::unique_ptr<TBase>(
            static_cast<TBase*>(Create(QualifiedName, std::type_index(typeid(TBase)), BaseName, "TComponent")));
    }

    static bool IsRegistered(const std::string& QualifiedName);

    // One way to create a registered class: as TBase, by Make.
    using TCreator = std::pair<std::type_index, std::function<void*()>>;
    template <typename TBase, typename TMake>
    static TCreator CreatorAs(TMake Make)
    {
        return {std::type_index(typeid(TBase)),
                [Make] { return static_cast<void*>(static_cast<TBase*>(Make().release())); }};
    }
    // Registers (or replaces) a class made by functions rather than by its default constructor.
    static void RegisterCreators(const std::string& QualifiedName, const std::string& ClassName,
                                 std::vector<TCreator> Creators)
    {
        Register(QualifiedName, ClassName, std::move(Creators));
    }

private:
    static void Register(const std::string& QualifiedName, const std::string& ClassName,
                         std::vector<std::pair<std::type_index, std::function<void*()>>> Creators);
    static void* Create(const std::string& QualifiedName, std::type_index Base, const std::string& BaseName,
                        const std::string& CreatedBase);
};

} // namespace quill
