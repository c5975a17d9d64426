/*
 * Builds and owns the database factories of a conversion application's two sides and lends them to
 * the convert factories, the batch file creator, the table destination and the command-line
 * processor. The kinds come from InternalName split at "To". CreateObjectFactories always makes
 * both convert factories, but makes the database factories only outside command-line mode, where
 * RunCommandLine builds them once the plan names the destination kind. UseDestDBKind can switch
 * the destination later; it keeps earlier destination factories alive and repoints everything that
 * holds the destination.
 */
#include "app/UDBConvertApp.h"

#include "app/UBatchFileCreator.h"
#include "app/UDBConvertCmdLineProcessor.h"
#include "db/UDBConnection.h"
#include "db/UDBConvertObjectFactory.h"
#include "db/UDBKinds.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/UTableDestOptions.h"
#include "db/UDBType.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "sessions/USessionObjectFactory.h"

namespace quill {

TDBConvertApp::~TDBConvertApp()
{
    // Factories are freed only when this object is the one held as the singleton.
    if (FInstance == this)
        FreeObjectFactories();
}

TDBConvertApp& TDBConvertApp::Instance()
{
    // The cast gives null both when no application exists and when it is not a TDBConvertApp, so
    // both cases raise.
    auto* App = dynamic_cast<TDBConvertApp*>(FInstance);
    if (App == nullptr)
        throw EQuillError("TDBConvertApp not create.");
    return *App;
}

void TDBConvertApp::GetSourceDBType()
{
    const std::string Name = InternalName();
    // The first "To" splits the name: "RdfToOracle" gives "Rdf"; a name without "To" is the source
    // kind as a whole.
    const std::size_t To = Name.find("To");
    FSourceDBType = NormalizeDBType(To == std::string::npos ? Name : Name.substr(0, To));
}

void TDBConvertApp::GetDestDBType()
{
    const std::string Name = InternalName();
    const std::size_t To = Name.find("To");
    // Skipping the two letters of "To" gives "Oracle" for "RdfToOracle"; a name without "To"
    // passes an empty name.
    FDestDBType = NormalizeDBType(To == std::string::npos ? std::string() : Name.substr(To + 2));
}

TDBObjectFactory* TDBConvertApp::DestDBObjectFactory() const
{
    // When IsSameDB, FDestDBObjectFactory stays empty, so the source factory serves both sides.
    return FDestDBObjectFactory ? FDestDBObjectFactory.get() : FSourceDBObjectFactory.get();
}

void TDBConvertApp::CreateObjectFactories()
{
    GetSourceDBType();
    GetDestDBType();
    FSourceConvertObjectFactory = std::make_unique<TDBConvertObjectFactory>();
    FDestConvertObjectFactory = std::make_unique<TDBConvertObjectFactory>();
    // A command-line run decides its destination kind from its arguments first (RunCommandLine),
    // so that it builds the one factory it uses.
    if (!IsCommandLineMode())
        CreateDBObjectFactories();
}

void TDBConvertApp::CreateDBObjectFactories()
{
    // An empty kind builds no factory, and the source convert factory gets no connection here.
    if (!FSourceDBType.empty()) {
        FSourceDBObjectFactory = CreateDBObjectFactory(FSourceDBType);
        FSourceConvertObjectFactory->SetConnection(&FSourceDBObjectFactory->GetConnection());
    }
    if (!IsSameDB() && !FDestDBType.empty()) {
        FDestDBObjectFactory = CreateDBObjectFactory(FDestDBType);
        // The kind is taken back from the factory so that later SameText comparisons in
        // UseDestDBKind match its own spelling.
        FDestDBType = FDestDBObjectFactory->GetDBType();
    }
    // Runs after both sides exist, so a shared destination gets the source factory's connection.
    if (TDBObjectFactory* Dest = DestDBObjectFactory())
        FDestConvertObjectFactory->SetConnection(&Dest->GetConnection());
    if (FBatchFileCreator) {
        FBatchFileCreator->SetSourceLogonOption(GetSourceLogonOption());
        FBatchFileCreator->SetDestLogonOption(GetDestLogonOption());
    }
    RegisterDestOptions();
}

void TDBConvertApp::RegisterDestOptions()
{
    // Nothing is registered unless the session factory is a TConvertSessionObjectFactory and some
    // destination factory exists.
    auto* Factory = dynamic_cast<TConvertSessionObjectFactory*>(FSessionObjectFactory.get());
    if (Factory != nullptr && DestDBObjectFactory() != nullptr)
        RegisterTableDestOptions(*Factory, DestDBObjectFactory(), FDestConvertObjectFactory.get());
}

TDBObjectFactory* TDBConvertApp::UseDestDBKind(const std::string& DBKind)
{
    TDBObjectFactory* Current = DestDBObjectFactory();
    const std::string Kind = NormalizeDBKind(NormalizeDBType(DBKind));
    if (Current != nullptr && SameText(Current->GetDBType(), Kind))
        return Current;
    // The factory of the kind left stays alive, since objects made for it may still hold it; a
    // kind used before gets its own factory back.
    std::unique_ptr<TDBObjectFactory> Next;
    // The loop breaks right after erase, because the iterator is no longer valid.
    for (auto It = FKeptDestDBObjectFactories.begin(); It != FKeptDestDBObjectFactories.end(); ++It) {
        if (SameText((*It)->GetDBType(), Kind)) {
            Next = std::move(*It);
            FKeptDestDBObjectFactories.erase(It);
            break;
        }
    }
    if (!Next)
        Next = CreateDBObjectFactory(Kind);
    // When the destination was shared with the source there is no own factory to keep.
    if (FDestDBObjectFactory)
        FKeptDestDBObjectFactories.push_back(std::move(FDestDBObjectFactory));
    FDestDBObjectFactory = std::move(Next);
    FDestDBType = FDestDBObjectFactory->GetDBType();
    FDestConvertObjectFactory->SetConnection(&FDestDBObjectFactory->GetConnection());
    if (FBatchFileCreator)
        FBatchFileCreator->SetDestLogonOption(GetDestLogonOption());
    RegisterDestOptions();
    return FDestDBObjectFactory.get();
}

void TDBConvertApp::FreeObjectFactories()
{
    // The kept factories go too, so nothing made by UseDestDBKind outlives this call.
    FSourceDBObjectFactory.reset();
    FDestDBObjectFactory.reset();
    FKeptDestDBObjectFactories.clear();
    FSourceConvertObjectFactory.reset();
    FDestConvertObjectFactory.reset();
}

TDBLogonOption* TDBConvertApp::GetSourceLogonOption()
{
    return FSourceDBObjectFactory ? &FSourceDBObjectFactory->GetDBLogon().LogonOption() : nullptr;
}

TDBLogonOption* TDBConvertApp::GetDestLogonOption()
{
    TDBObjectFactory* Dest = DestDBObjectFactory();
    return Dest != nullptr ? &Dest->GetDBLogon().LogonOption() : nullptr;
}

int TDBConvertApp::RunCommandLine()
{
    TDBConvertCmdLineProcessor Processor;
    Processor.SetSessionObjectFactory(FSessionObjectFactory.get());
    // A failed parse returns before any database factory is built.
    if (!Processor.ParseParams())
        return Processor.ExitCode();
    // The run's plan names the destination kind before any database object exists.
    try {
        // Nothing built yet: the plan's kind becomes the destination kind, unless both sides share
        // one factory.
        if (FSourceDBObjectFactory == nullptr && DestDBObjectFactory() == nullptr) {
            if (!IsSameDB())
                FDestDBType = Processor.Plan().DestDBKind;
            CreateDBObjectFactories();
        } else if (!IsSameDB()) {
            UseDestDBKind(Processor.Plan().DestDBKind); // an application that built its factories already
        }
    } catch (const std::exception& E) {
        Processor.ReportFailure(E.what());
        return Processor.ExitCode();
    }
    // Handed over only now, once the plan's kinds have been built.
    Processor.SetSourceDBObjectFactory(FSourceDBObjectFactory.get());
    Processor.SetDestDBObjectFactory(DestDBObjectFactory());
    Processor.Run();
    return Processor.ExitCode();
}

namespace {
void AppendVersion(std::string& Text, TDBObjectFactory* Factory, const char* Label)
{
    // A side without a factory or without a connection adds nothing.
    if (Factory == nullptr || !Factory->GetConnection().Connected())
        return;
    Text += std::string("\n") + Label + Factory->GetConnection().ServerVersion();
}

void DBInfo(std::string& Text, TDBObjectFactory* Factory)
{
    Text.clear();
    if (Factory == nullptr || !Factory->GetConnection().Connected())
        return;
    // E.g. "DB Type: Oracle\nVersion: " followed by the server's version text.
    Text = "DB Type: " + Factory->GetDBType() + "\nVersion: " + Factory->GetConnection().ServerVersion();
}
} // namespace

void TDBConvertApp::GetSystemInfo(std::string& Text)
{
    // The base text comes first; each connected side then appends a line.
    TConvertApp::GetSystemInfo(Text);
    AppendVersion(Text, FSourceDBObjectFactory.get(), "Source DB Version: ");
    AppendVersion(Text, DestDBObjectFactory(), "Dest DB Version: ");
}

void TDBConvertApp::GetSourceDBInfo(std::string& Text)
{
    DBInfo(Text, FSourceDBObjectFactory.get());
}

void TDBConvertApp::GetDestDBInfo(std::string& Text)
{
    DBInfo(Text, DestDBObjectFactory());
}

} // namespace quill
