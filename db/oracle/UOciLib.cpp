#include "db/oracle/UOciLib.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>

#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill::oci {

namespace {

std::mutex LoadLock;
TOciApi LoadedApi;
bool Loaded = false;

template <typename T>
void Resolve(void* Library, const char* Name, T& Target)
{
    void* Symbol = dlsym(Library, Name);
    if (Symbol == nullptr)
        throw EQuillError(std::string("The Oracle client library lacks the function ") + Name +
                          "; Oracle Instant Client 12.1 or newer is needed.");
    Target = reinterpret_cast<T>(Symbol);
}

} // namespace

std::vector<std::string> OciLibraryNames()
{
    std::vector<std::string> Names = {"libclntsh.so",      "libclntsh.so.23.1", "libclntsh.so.21.1",
                                      "libclntsh.so.19.1", "libclntsh.so.18.1", "libclntsh.so.12.1"};
    const char* Home = std::getenv("ORACLE_HOME");
    if (Home != nullptr && *Home != '\0')
        Names.push_back(std::string(Home) + "/lib/libclntsh.so");
    return Names;
}

std::string OciLoadErrorMessage(const std::vector<std::pair<std::string, std::string>>& Attempts)
{
    std::string Tried;
    for (const auto& [Name, Text] : Attempts) {
        // dlerror usually starts with the name already; say it only when it does not.
        const std::string Line = Text.compare(0, Name.size(), Name) == 0 ? Text : Name + ": " + Text;
        Tried += (Tried.empty() ? "" : "; ") + Line;
    }
    return "Can not load the Oracle client library; tried: " + Tried +
           ". Oracle access needs Oracle Instant Client: install it and add its folder to LD_LIBRARY_PATH.";
}

const TOciApi& OciApi()
{
    std::lock_guard<std::mutex> Guard(LoadLock);
    if (Loaded)
        return LoadedApi;
    void* Library = nullptr;
    // Every name tried with the loader's reason: a client that is there but of the wrong
    // architecture or missing a dependency shows up under its own name, not under the first one.
    std::vector<std::pair<std::string, std::string>> Attempts;
    for (const auto& Name : OciLibraryNames()) {
        Library = dlopen(Name.c_str(), RTLD_NOW | RTLD_GLOBAL);
        if (Library != nullptr)
            break;
        const char* Text = dlerror();
        Attempts.emplace_back(Name, Text != nullptr ? Text : "not found");
    }
    if (Library == nullptr)
        throw EQuillError(OciLoadErrorMessage(Attempts));
    TOciApi Loading;
    try {
        Resolve(Library, "OCIEnvNlsCreate", Loading.EnvNlsCreate);
        Resolve(Library, "OCIHandleAlloc", Loading.HandleAlloc);
        Resolve(Library, "OCIHandleFree", Loading.HandleFree);
        Resolve(Library, "OCIDescriptorFree", Loading.DescriptorFree);
        Resolve(Library, "OCIErrorGet", Loading.ErrorGet);
        Resolve(Library, "OCIAttrGet", Loading.AttrGet);
        Resolve(Library, "OCIAttrSet", Loading.AttrSet);
        Resolve(Library, "OCIParamGet", Loading.ParamGet);
        Resolve(Library, "OCIServerAttach", Loading.ServerAttach);
        Resolve(Library, "OCIServerDetach", Loading.ServerDetach);
        Resolve(Library, "OCISessionBegin", Loading.SessionBegin);
        Resolve(Library, "OCISessionEnd", Loading.SessionEnd);
        Resolve(Library, "OCIStmtPrepare2", Loading.StmtPrepare2);
        Resolve(Library, "OCIStmtRelease", Loading.StmtRelease);
        Resolve(Library, "OCIStmtExecute", Loading.StmtExecute);
        Resolve(Library, "OCIStmtFetch2", Loading.StmtFetch2);
        Resolve(Library, "OCIBindByName2", Loading.BindByName2);
        Resolve(Library, "OCIDefineByPos2", Loading.DefineByPos2);
        Resolve(Library, "OCITransCommit", Loading.TransCommit);
        Resolve(Library, "OCITransRollback", Loading.TransRollback);
        Resolve(Library, "OCIServerVersion", Loading.ServerVersion);
        Resolve(Library, "OCIPing", Loading.Ping);
        Resolve(Library, "OCIBreak", Loading.Break);
    } catch (...) {
        dlclose(Library);
        throw;
    }
    // The library stays loaded for the life of the process: OCI keeps global state.
    LoadedApi = Loading;
    Loaded = true;
    return LoadedApi;
}

std::string OciErrorText(const TOciApi& Api, void* Handle, ub4 HandleType, sword Status)
{
    switch (Status) {
    case OCI_INVALID_HANDLE: return "OCI: invalid handle";
    case OCI_NO_DATA: return "OCI: no data";
    case OCI_NEED_DATA: return "OCI: more data needed";
    case OCI_STILL_EXECUTING: return "OCI: still executing";
    default: break;
    }
    std::string Text;
    if (Handle != nullptr && Api.ErrorGet != nullptr) {
        OraText Buffer[3072] = {};
        sb4 Code = 0;
        // Several records may be there (a batch, a chain of causes); each is one line.
        for (ub4 Record = 1; Record <= 8; ++Record) {
            Buffer[0] = 0;
            if (Api.ErrorGet(Handle, Record, nullptr, &Code, Buffer, sizeof(Buffer), HandleType) != OCI_SUCCESS)
                break;
            const std::string Line = TrimRight(reinterpret_cast<const char*>(Buffer));
            if (!Line.empty())
                Text += (Text.empty() ? "" : "\n") + Line;
        }
    }
    if (Text.empty())
        Text = "OCI error, status " + IntToStr(Status);
    return Text;
}

sb4 OciErrorCode(const TOciApi& Api, OCIError* Handle)
{
    if (Handle == nullptr || Api.ErrorGet == nullptr)
        return 0;
    OraText Buffer[512] = {};
    sb4 Code = 0;
    if (Api.ErrorGet(Handle, 1, nullptr, &Code, Buffer, sizeof(Buffer), OCI_HTYPE_ERROR) != OCI_SUCCESS)
        return 0;
    return Code;
}

void OciCheck(const TOciApi& Api, OCIError* Err, sword Status, const char* Call)
{
    if (Status == OCI_SUCCESS || Status == OCI_SUCCESS_WITH_INFO)
        return;
    throw EQuillError(std::string(Call) + ": " + OciErrorText(Api, Err, OCI_HTYPE_ERROR, Status));
}

bool IsOciConnectionError(sb4 Code)
{
    switch (Code) {
    case 28:    // your session has been killed
    case 1012:  // not logged on
    case 1033:  // initialization or shutdown in progress
    case 1034:  // ORACLE not available
    case 1089:  // immediate shutdown in progress
    case 2396:  // exceeded maximum idle time
    case 3113:  // end-of-file on communication channel
    case 3114:  // not connected to ORACLE
    case 3135:  // connection lost contact
    case 24343: // user defined callback error
    case 25408: // can not safely replay call
        return true;
    default: return Code >= 12150 && Code < 12700; // TNS errors
    }
}

void TOciHandleDeleter::operator()(void* Handle) const
{
    // A handle exists only when the library was loaded, so OciApi() cannot raise here.
    if (Handle != nullptr && Loaded && LoadedApi.HandleFree != nullptr)
        LoadedApi.HandleFree(Handle, Type);
}

} // namespace quill::oci
