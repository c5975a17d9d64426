/*
 * Provides a line-file reader, its source options, a destination that owns a rows writer, and a
 * factory that assembles sessions from them. The reader fills the inherited columns and rows from
 * the file and then runs the in-memory base Open. The factory picks the source set, item map and
 * recent-list setting from whether the convert type is N-to-1. It always builds a single
 * destination item. The destination copies its current field names into its writer each time a
 * writer is selected, so names a test sets after construction still reach the writer.
 */
#pragma once
// Options objects over small text files for the session and executor tests: a source file holds
// a line of comma-separated column names and then one record per line; the destination keeps
// the rows it is given in a TRowsWriter (which rejects records whose first value starts with
// "bad"). The factory makes 1-to-1 and N-to-1 (folder) sessions of them.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/UConvertSession.h"
#include "engine/UConvertTypeOptions.h"
#include "engine/UDataConvertModel.h"
#include "engine/UDestOptions.h"
#include "engine/UDestSetOptions.h"
#include "engine/UFolderChoiceOptions.h"
#include "engine/UItemMapOptions.h"
#include "engine/USourceOptions.h"
#include "engine/USourceSetOptions.h"
#include "platform/UIniFile.h"
#include "platform/UQuillError.h"
#include "tests/engine/test_dest_fixture.h"
#include "tests/engine/test_loop_fixtures.h"

namespace quill::looptest {

using test::SplitCommas;

// A data line that begins with "?" stands for a statement the reader could not read: it is
// skipped and counted, as an RDF loader does.
class TLinesReader : public TMemRowsReader {
public:
    // Starts with no columns or rows; Open replaces them with the file's contents.
    TLinesReader() : TMemRowsReader({}, {}) {}
    void Open() override
    {
        std::ifstream In(FFileName);
        if (!In)
            throw EQuillError("Can not find file: " + FFileName);
        FColumns.clear();
        FRows.clear();
        // Reset on each Open so reopening the file does not add to the earlier count.
        FSkipped = 0;
        std::string Line;
        if (std::getline(In, Line))
            FColumns = SplitCommas(Line);
        while (std::getline(In, Line)) {
            // Only the first character is checked; an empty line is not skipped and is split as a
            // row.
            if (!Line.empty() && Line[0] == '?')
                ++FSkipped;
            else
                FRows.push_back(SplitCommas(Line));
        }
        // The base Open runs last so it works on the rows just loaded.
        TMemRowsReader::Open();
    }
    int64_t GetSkippedCount() override { return FSkipped; }
    std::string GetSkipSummary() override
    {
        // Empty when nothing was skipped; two skipped lines give "Skipped 2 line(s) of " followed
        // by the path.
        return FSkipped == 0 ? std::string() : "Skipped " + std::to_string(FSkipped) + " line(s) of " + FFileName;
    }
    void GetDesc(std::string& Text) override { Text = "From File: " + FFileName; }
    void GetBadFileName(std::string& FileName) override
    {
        // The extension is dropped first: "/d/a.csv" gives "/d/a_bad.txt".
        FileName = std::filesystem::path(FFileName).replace_extension().string() + "_bad.txt";
    }
    std::string ClassName() const override { return "TLinesReader"; }
    std::string FFileName;
    int64_t FSkipped = 0;
};

class TLinesSourceOptions : public test::TFileTestSourceOptions {
public:
    bool IsSame(const TDataConvertModel& Other) const override
    {
        auto* O = dynamic_cast<const TLinesSourceOptions*>(&Other);
        // Unlike the text test source, the file is always compared.
        return O != nullptr && FSourceFile == O->FSourceFile && TSourceOptions::IsSame(Other);
    }
    void CreateReader() override { SetDataReader(std::make_unique<TLinesReader>()); }
    // Unchecked cast: CreateReader must have set a TLinesReader.
    void PrepareReader() override { static_cast<TLinesReader&>(DataReader()).FFileName = FSourceFile; }
    // Like an RDF source, the description is more than the path.
    void GetDesc(std::string& Text) override { Text = FSourceFile + " (lines)"; }
    void GetShortName(std::string& Text) override { Text = std::filesystem::path(FSourceFile).filename().string(); }
    void SetSource(const std::string& FileName) override
    {
        FSourceFile = FileName;
        FName = FObjectName = std::filesystem::path(FileName).stem().string();
    }
    void SetParam(const std::string& /*Name*/, const std::string& /*Value*/) override {}
    void GetParam(const std::string& Name, std::string& Value) override
    {
        // Only "datafile" is answered; any other name leaves Value unchanged.
        if (Name == "datafile")
            Value = FSourceFile;
    }
    std::string ClassName() const override { return "TLinesSourceOptions"; }
};

class TRowsDestOptions : public test::TTableNameDestOptions<TRowsDestOptions> {
public:
    int FPrepareCount = 0;

    TRowsDestOptions()
    {
        FTable = "T1";
        // The writer starts with no names; SelectDataWriter gives it FFieldNames.
        CreateDataWriters();
        FFieldNames = {"A", "B"};
    }
    ~TRowsDestOptions() override { FreeDataWriters(); }

    void CreateDataWriters() override { FWriter = std::make_unique<TRowsWriter>(std::vector<std::string>{}); }
    void FreeDataWriters() override { FWriter.reset(); }
    void SelectDataWriter() override
    {
        // Counts selections, each of which corresponds to one destination preparation.
        ++FPrepareCount;
        FWriter->FNames = FFieldNames;
        FDataWriter = FWriter.get();
    }
    std::string ClassName() const override { return "TRowsDestOptions"; }

    std::unique_ptr<TRowsWriter> FWriter;
};

class TTestModelFactory : public TConvertModelFactory {
public:
    std::unique_ptr<TSourceSetOptions> NewSourceSetOptions(const TConvertTypeOptions& Type) override
    {
        // N-to-1 types get a set with folder choice options; every other type gets a single-item
        // set, both named "Lines".
        if (Type.IsNTo1())
            return std::make_unique<TNItemSourceSetOptions>("Lines", NewSourceOptions("Lines"),
                                                            NewSourceSetChoiceOptions("Lines"));
        return std::make_unique<T1ItemSourceSetOptions>("Lines", NewSourceOptions("Lines"));
    }
    std::unique_ptr<TDestSetOptions> NewDestSetOptions(const TConvertTypeOptions& Type) override
    {
        // There is one destination item for every convert type.
        return std::make_unique<T1ItemDestSetOptions>(Type.DestType, NewDestOptions(Type.DestType));
    }
    std::unique_ptr<TItemMapOptions> NewItemMapOptions(const TConvertTypeOptions& Type) override
    {
        if (Type.IsNTo1())
            return std::make_unique<TNTo1ItemMapOptions>();
        return std::make_unique<T1To1ItemMapOptions>();
    }
    std::unique_ptr<TSourceOptions> NewSourceOptions(const std::string&) override
    {
        return std::make_unique<TLinesSourceOptions>();
    }
    std::unique_ptr<TSourceSetChoiceOptions> NewSourceSetChoiceOptions(const std::string&) override
    {
        return std::make_unique<TFolderChoiceOptions>();
    }
    std::unique_ptr<TDestOptions> NewDestOptions(const std::string&) override
    {
        return std::make_unique<TRowsDestOptions>();
    }
    // The extension includes its dot; any other extension gives an empty type.
    std::string GetConvertTypeByExt(const std::string& Extension) override
    {
        if (Extension == ".rif")
            return "RdfToTable";
        if (Extension == ".rin")
            return "RdfSetToTable";
        return "";
    }
    std::unique_ptr<TConvertSession> NewSession(std::unique_ptr<TConvertTypeOptions> Type) override
    {
        const bool NTo1 = Type->IsNTo1();
        auto Session = std::make_unique<TConvertSession>(std::move(Type), *this);
        // N-to-1 sessions use the "NTo1SessionList" recent list and the "rin" extension; the rest
        // use "1To1SessionList" and "rif", both with the "Load" section.
        Session->SetSessionFileSetting(NTo1 ? TSessionFileSetting{"NTo1SessionList", "", "rin", "Load"}
                                            : TSessionFileSetting{"1To1SessionList", "", "rif", "Load"});
        return Session;
    }

    // A 1-to-1 session over SourceFile, or an N-to-1 session over the *.csv files of a folder.
    std::unique_ptr<TConvertSession> OneToOne(const std::string& SourceFile)
    {
        auto Session = NewSession(TConvertTypeOptions::CreateByConvertType("RdfToTable"));
        // SetSource also names the item after the file's stem.
        Session->SourceSet().ItemOptions().SetSource(SourceFile);
        return Session;
    }
    std::unique_ptr<TConvertSession> NToOne(const std::string& Folder)
    {
        auto Session = NewSession(TConvertTypeOptions::CreateByConvertType("RdfSetToTable"));
        // Both casts rely on this factory's N-to-1 set and folder choice options.
        auto& Choice = static_cast<TNItemSourceSetOptions&>(Session->SourceSet()).Choice();
        auto& Folders = static_cast<TFolderChoiceOptions&>(Choice);
        Folders.FDataFolder = Folder;
        Folders.FFilter = "*.csv";
        // Refresh runs after the folder and filter are set, so the items are built from the
        // matching files.
        Folders.Refresh();
        return Session;
    }
};

inline TRowsDestOptions& DestOf(TConvertSession& Session)
{
    // Unchecked cast that relies on this factory's NewDestOptions.
    return static_cast<TRowsDestOptions&>(Session.DestSet().ItemOptions());
}

} // namespace quill::looptest
