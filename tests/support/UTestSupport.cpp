/*
 * Implements the shared test helpers: a temporary folder made by mkdtemp and removed recursively
 * when its object goes, a temporary home that saves, redirects and restores HOME and the XDG
 * variables, whole-file reads and writes, paths into the repository's test data, a fake crontab
 * script, and capture of an exception's message. TTempHome owns a TTempDir member, so the folder
 * exists before the variables point at it and is removed only after the destructor has restored
 * them.
 */
#include "tests/support/UTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace quill::test {

TTempDir::TTempDir()
{
    std::string Pattern = (fs::temp_directory_path() / "quill-test-XXXXXX").string();
    // mkdtemp replaces the trailing six X's in place and creates the folder, which is why the
    // pattern is passed as a writable buffer; on failure it returns null.
    if (!mkdtemp(Pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    FPath = Pattern;
}

TTempDir::~TTempDir()
{
    std::error_code Ec;
    // The error_code overload reports failure in Ec instead of throwing, so a folder that cannot
    // be removed never throws out of the destructor.
    fs::remove_all(FPath, Ec);
}

std::string TTempDir::File(const std::string& Name) const
{
    return FPath + "/" + Name;
}

std::string TTempDir::Write(const std::string& Name, const std::string& Bytes) const
{
    std::string Path = File(Name);
    // Missing parent folders are created first, so Name may contain subfolders such as
    // "sub/file.txt".
    fs::create_directories(fs::path(Path).parent_path());
    WriteFileBytes(Path, Bytes);
    return Path;
}

static const char* const HomeVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR",
                                            "XDG_CACHE_HOME"};

TTempHome::TTempHome()
{
    for (const char* Name : HomeVariables) {
        const char* Value = std::getenv(Name);
        // Whether each variable was set is saved along with its value, so the destructor can tell
        // an unset variable from one set to an empty string.
        FSaved.push_back({Name, {Value != nullptr, Value ? Value : ""}});
    }
    setenv("HOME", FDir.Path().c_str(), 1);
    setenv("XDG_DATA_HOME", (FDir.Path() + "/.local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (FDir.Path() + "/.config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (FDir.Path() + "/.cache").c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
}

TTempHome::~TTempHome()
{
    for (const auto& [Name, Saved] : FSaved) {
        // Variables that were unset before are unset again rather than left holding an empty
        // value.
        if (Saved.first)
            setenv(Name.c_str(), Saved.second.c_str(), 1);
        else
            unsetenv(Name.c_str());
    }
}

std::string ReadFileBytes(const std::string& FileName)
{
    std::ifstream In(FileName, std::ios::binary);
    if (!In)
        throw std::runtime_error("cannot read " + FileName);
    std::ostringstream Out;
    Out << In.rdbuf();
    return Out.str();
}

void WriteFileBytes(const std::string& FileName, const std::string& Bytes)
{
    std::ofstream Out(FileName, std::ios::binary | std::ios::trunc);
    if (!Out)
        throw std::runtime_error("cannot write " + FileName);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

std::string SourceDir()
{
    // Without QUILL_SOURCE_DIR the current working folder is taken as the repository root.
    if (const char* Dir = std::getenv("QUILL_SOURCE_DIR"))
        return Dir;
    return fs::current_path().string();
}

std::string W3cSuiteDir(const std::string& Suite)
{
    return DataFile("w3c-rdf-tests/" + Suite);
}

std::string DataFile(const std::string& Name)
{
    return SourceDir() + "/tests/data/" + Name;
}

std::string WriteFakeCrontab(const TTempDir& Dir, const std::string& Spool)
{
    // The script prints the spool for -l, or exits with status 1 when no spool file exists yet;
    // any other first argument is taken as a file and copied over the spool.
    const std::string Program = Dir.Write("crontab",
                                          "#!/bin/sh\n"
                                          "spool='" +
                                              Spool +
                                              "'\n"
                                              "if [ \"$1\" = -l ]; then\n"
                                              "  [ -f \"$spool\" ] || { echo \"no crontab for tester\" >&2; exit 1; }\n"
                                              "  cat \"$spool\"; exit 0\n"
                                              "fi\n"
                                              "cp \"$1\" \"$spool\"\n");
    // 0700 lets only the owner read, write and run the script.
    if (chmod(Program.c_str(), 0700) != 0)
        throw std::runtime_error("cannot make " + Program + " executable");
    return Program;
}

std::string MessageOf(const std::function<void()>& Action)
{
    try {
        Action();
    } catch (const std::exception& E) {
        return E.what();
    }
    // Reached only when Action returns normally; exceptions not derived from std::exception are
    // not caught here and propagate to the test.
    return "";
}

} // namespace quill::test
