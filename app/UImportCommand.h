#pragma once
// The import named on the command line without a session file:
//
//   quillmore import=data.ttl dbtype=sqlite database=out.db table=people mode=relational
//             class=schema:Person create_table=yes
//
// The parameters become the keys a session file holds, written into a file and loaded by the
// session object factory, so the run is the one the equivalent session file gives. The names the
// command line knows (for the report of an unknown one) are kept here as well.
#include <memory>
#include <string>
#include <vector>

#include "platform/UNameValueList.h"
#include "tables/ULoadType.h"

namespace quill {

class TConvertSession;
class TConvertSessionObjectFactory;
class TIniFile;

struct TImportRequest {
    // import=: a file, a folder, or an http(s)/ftp URL.
    std::string Source;
    bool IsUrl = false;
    bool IsFolder = false;
    // The local file a URL is downloaded to: download_to=, else the URL's file name in the
    // application data folder. Its extension tells the RDF format.
    std::string DownloadFile;
    std::string Filter;
    bool Recursive = false;
    // "S-P-O" or "Relational" as sessions store it; Relational when a class is named.
    std::string DataMode;
    std::string ClassType;
    std::string Table;
    std::string Schema;
    TLoadType LoadType = TLoadType::Append;
    std::string Key;
    std::string SqlFile;
    int ErrorsToAllow = 50;
    std::string SaveSession;
    // preview=N (0: none) and profile=yes: nothing is written.
    int PreviewRows = 0;
    bool Profile = false;

    // The request of the parsed parameters. Raises EQuillError naming the parameter for a value
    // that cannot be used (an unknown mode or load type, Update without key=, errors= not a
    // number, a folder without table=).
    static TImportRequest FromParams(const TNameValueList& Params);
    // The convert type as sessions name it: "RdfToTable", or "RdfSetToTable" for a folder.
    std::string ConvertType() const;
    // Writes the keys of the session section ("Load") into FileName, which is replaced.
    void WriteSessionKeys(const std::string& FileName) const;
    // Whether a mode= value names a data mode (S-P-O, SPO, Relational); any other value is the
    // logon's mode of a database kind that has one.
    static bool IsDataMode(const std::string& Value);
};

// The session written by the request into a file (read by the caller), loaded as a session file is loaded (every
// model reads its keys and refreshes; the source reads its file or downloads its URL), but not
// added to the recent session files: the file may be a temporary one. Raises what loading raises;
// a source that cannot be read raises ESourceError.
std::unique_ptr<TConvertSession> LoadImportSession(TConvertSessionObjectFactory& Factory, const TIniFile& Ini);

// A folder of its own under the system's temporary folder, removed with everything in it when
// the object goes.
class TPrivateTempFolder {
public:
    TPrivateTempFolder();
    ~TPrivateTempFolder();
    TPrivateTempFolder(const TPrivateTempFolder&) = delete;
    TPrivateTempFolder& operator=(const TPrivateTempFolder&) = delete;
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

// Every parameter name the command line reads. Names containing "database" or "server" are
// logon names of some kind and count as known as well.
const std::vector<std::string>& KnownParamNames();
bool IsKnownParamName(const std::string& Name);
// The known name nearest to Name (edit distance, without regard to case) when it is near enough
// to be a typing slip; "" otherwise.
std::string ClosestParamName(const std::string& Name);
// "Unknown parameter 'sesion' (did you mean 'session'?)" for each unknown name, in order.
std::vector<std::string> UnknownParamMessages(const TNameValueList& Params);

} // namespace quill
