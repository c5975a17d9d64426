#pragma once
// Base of every options object of a session. Each object saves its keys into one section of an
// INI-format session file, reads them back (a missing key gives the class's default) and
// compares itself with another object of its class, which tells the wizards whether a session
// changed.
//
// Saving updates the file in place: keys that an object does not write again, other sections
// and comments stay as they were. Values are read trimmed and lose one pair of enclosing
// quotes; values of any length are read in full.
#include <memory>
#include <string>
#include <vector>

namespace quill {

class TIniFile;

class TDataConvertModel {
public:
    virtual ~TDataConvertModel() = default;

    // --- virtual operations ---
    // Writes the object's keys into Section of FileName (creating the file when missing).
    virtual void SaveToFile(const std::string& FileName, const std::string& Section) = 0;
    // Reads them back from a session file read once by the caller; a missing key gives the
    // class's default.
    virtual void LoadFromIni(const TIniFile& Ini, const std::string& Section) = 0;
    // Whether Other, an object of the same class, holds the same settings. An object of
    // another class is never the same.
    virtual bool IsSame(const TDataConvertModel& Other) const = 0;
    // Run after loading and before a run; nothing in the base.
    virtual void Refresh() {}
    // "DataConvertModel class " + ClassName(); subclasses append their settings.
    virtual void GetDescription(std::string& Text);

    // The class name shown in descriptions ("TConvertMiscOptions").
    virtual std::string ClassName() const = 0;

    // Reads FileName and loads Section from it.
    void LoadFromFile(const std::string& FileName, const std::string& Section);

    std::string Description()
    {
        std::string S;
        GetDescription(S);
        return S;
    }

protected:
    TDataConvertModel() = default;
    TDataConvertModel(const TDataConvertModel&) = delete;
    TDataConvertModel& operator=(const TDataConvertModel&) = delete;
};

class TIniFile;

// Writes Ini back to its file. A session file that holds a stored password (a non-empty
// "Password" or "SSHPassword" key in any section, as the logon sections have) is readable and
// writable by its owner only (mode 0600), already while it is written; other files keep their
// mode. Raises EInOutError.
void UpdateSessionIniFile(TIniFile& Ini);
bool HoldsStoredPassword(const TIniFile& Ini);
// Copies an existing session file to FileName + ".bak", replacing an older backup; nothing when
// the file does not exist. The backup has the file's mode, and mode 0600 when the file holds a
// stored password. Raises EInOutError.
void BackupSessionFile(const std::string& FileName);

class TConvertTypeOptions;
class TSourceOptions;
class TSourceSetOptions;
class TSourceSetChoiceOptions;
class TDestOptions;
class TDestSetOptions;
class TItemMapOptions;
class TConvertSession;

// The part of the session object factory that makes the options objects of a session. The
// convert session takes it at creation to make its source set, destination set and item map;
// sessions/USessionObjectFactory.h implements it (by class names registered per kind).
// Every New* operation returns a new object owned by the caller, or raises EQuillError with the
// factory's message for a convert type or kind it does not know.
class TConvertModelFactory {
public:
    virtual ~TConvertModelFactory() = default;

    // One-item source set for a 1-to-1 type, N-item source set ("SetTypeNTo1") over the kind's
    // source set choice options for an N-to-1 type; the item options are made for the base kind.
    virtual std::unique_ptr<TSourceSetOptions> NewSourceSetOptions(const TConvertTypeOptions& ConvertType) = 0;
    // One-item destination set of the destination kind.
    virtual std::unique_ptr<TDestSetOptions> NewDestSetOptions(const TConvertTypeOptions& ConvertType) = 0;
    // T1To1ItemMapOptions or TNTo1ItemMapOptions (not yet told its sets).
    virtual std::unique_ptr<TItemMapOptions> NewItemMapOptions(const TConvertTypeOptions& ConvertType) = 0;
    virtual std::unique_ptr<TSourceOptions> NewSourceOptions(const std::string& Kind) = 0;
    virtual std::unique_ptr<TSourceSetChoiceOptions> NewSourceSetChoiceOptions(const std::string& Kind) = 0;
    virtual std::unique_ptr<TDestOptions> NewDestOptions(const std::string& Kind) = 0;
    // The convert type registered for a file extension (with its dot, compared exactly), or "".
    virtual std::string GetConvertTypeByExt(const std::string& Extension) = 0;
    // A new session of ConvertType with the file setting registered for its convert type.
    virtual std::unique_ptr<TConvertSession> NewSession(std::unique_ptr<TConvertTypeOptions> ConvertType) = 0;
};

} // namespace quill
