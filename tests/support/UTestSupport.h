#pragma once
// Helpers shared by the tests: temporary folders, a temporary home, file fixtures.
#include <functional>
#include <string>
#include <vector>

namespace quill::test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    const std::string& Path() const { return FPath; }
    // Path + "/" + Name.
    std::string File(const std::string& Name) const;
    // Writes Bytes to Path/Name and returns the full path.
    std::string Write(const std::string& Name, const std::string& Bytes) const;

private:
    std::string FPath;
};

// Points HOME and the XDG variables at a temporary folder for its lifetime, then restores them.
class TTempHome {
public:
    TTempHome();
    ~TTempHome();
    const std::string& Path() const { return FDir.Path(); }

private:
    TTempDir FDir;
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> FSaved;
};

// Writes Dir/crontab, an executable that behaves like crontab(1) on a table kept in the file
// Spool: -l prints the table or fails with "no crontab for tester"; a file argument installs
// that file. Returns the program's path. Tests schedule through it so the user's crontab is
// never read or changed.
std::string WriteFakeCrontab(const TTempDir& Dir, const std::string& Spool);

// The message of the exception Action throws; empty when it throws none.
std::string MessageOf(const std::function<void()>& Action);

std::string ReadFileBytes(const std::string& FileName);
void WriteFileBytes(const std::string& FileName, const std::string& Bytes);

// The repository's root folder (from QUILL_SOURCE_DIR, set by the test runner).
std::string SourceDir();
// The folder of one W3C RDF 1.1 suite kept with the tests (tests/data/w3c-rdf-tests/<Suite>).
std::string W3cSuiteDir(const std::string& Suite);
// SourceDir() + "/tests/data/" + Name.
std::string DataFile(const std::string& Name);

} // namespace quill::test
