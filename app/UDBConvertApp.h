#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/UConvertApp.h"
#include "db/UDBConvertObjectFactory.h"
#include "db/UDBObjectFactory.h"

namespace quill {

// Adds the database kinds of the source and destination side, their factories and the
// command line.
class TDBConvertApp : public TConvertApp {
public:
    ~TDBConvertApp() override;

    // The singleton as a TDBConvertApp; raises "TDBConvertApp not create." otherwise.
    static TDBConvertApp& Instance();

    // Parses the arguments into the run's plan, builds the database factories of the kinds it
    // names (one per side), then runs the plan; its exit status.
    int RunCommandLine() override;

    void GetSystemInfo(std::string& Text) override;
    // "DB Type: <kind>\nVersion: <server version>" of a connected side, else empty.
    void GetSourceDBInfo(std::string& Text);
    void GetDestDBInfo(std::string& Text);

    const std::string& SourceDBType() const { return FSourceDBType; }
    const std::string& DestDBType() const { return FDestDBType; }
    TDBObjectFactory* SourceDBObjectFactory() const { return FSourceDBObjectFactory.get(); }
    // The destination's factory: its own, or the source's when both sides share one.
    TDBObjectFactory* DestDBObjectFactory() const;
    TDBConvertObjectFactory* DestConvertObjectFactory() const { return FDestConvertObjectFactory.get(); }

    // The destination follows the logon's kind ("Oracle", "Sqlite"): the factory of that kind
    // (made on its first use, kept for the application's life) becomes the destination, and
    // everything that holds the destination is pointed at it: the convert factory's connection,
    // the batch file creator's logon option and the table destination. The destination factory
    // afterwards.
    TDBObjectFactory* UseDestDBKind(const std::string& DBKind);

    // "<source kind>To<destination kind>", e.g. "RdfToOracle".
    virtual std::string InternalName() const = 0;

protected:
    TDBConvertApp() = default;

    // The database factories of the window are built here; a command-line run builds them in
    // RunCommandLine, once its destination kind is known.
    void CreateObjectFactories() override;
    // The factories of FSourceDBType and FDestDBType, lent to the convert factories, the batch
    // file creator and the table destination.
    void CreateDBObjectFactories();
    void FreeObjectFactories() override;
    TDBLogonOption* GetSourceLogonOption() override;
    TDBLogonOption* GetDestLogonOption() override;
    virtual void GetSourceDBType();
    virtual void GetDestDBType();
    virtual bool IsSameDB() { return false; }
    // Makes the session object factory's table destination use the current destination factories.
    virtual void RegisterDestOptions();

    std::string FSourceDBType;
    std::string FDestDBType;
    std::unique_ptr<TDBObjectFactory> FSourceDBObjectFactory;
    std::unique_ptr<TDBObjectFactory> FDestDBObjectFactory; // empty when IsSameDB
    // Destination factories of kinds used before (UseDestDBKind).
    std::vector<std::unique_ptr<TDBObjectFactory>> FKeptDestDBObjectFactories;
    std::unique_ptr<TDBConvertObjectFactory> FSourceConvertObjectFactory;
    std::unique_ptr<TDBConvertObjectFactory> FDestConvertObjectFactory;
};

} // namespace quill
