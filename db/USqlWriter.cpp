/*
 * Writes rows as SQL statements into a file, with statement texts built by FSqlCreator and file
 * handling from TFlatFileWriter. The struct and source setters configure FSqlCreator first.
 * BeforeWork then builds the write template, opens the file and writes the prologue and, for a
 * Replace load, a delete statement. Each record goes BeginRecord, SetValue per column, then Write;
 * statements gather in FBlock, which reaches the file when it grows to BlockBytes, on Flush and in
 * AfterWork.
 */
#include "db/USqlWriter.h"

#include "engine/USourceOptions.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "rdf/URdfDataModeStrategy.h"
#include "rdf/URdfSourceOptions.h"
#include "tables/UTableStruct.h"

namespace quill {

void TSqlWriter::SetDestStruct(TTableStruct& Struct)
{
    FSqlCreator.SetTableStruct(Struct);
    TFlatFileWriter::SetTableStruct(Struct);
}

void TSqlWriter::ReadSourceSample(const TSampleRows& SampleRows)
{
    FSqlCreator.ReadSourceSample(SampleRows);
}

void TSqlWriter::InitBySourceOptions(TSourceOptions& Source)
{
    std::vector<std::string> Texts;
    const auto* Rdf = dynamic_cast<const TRdfSourceOptions*>(&Source);
    const TTableStruct* Dest = FSqlCreator.TableStruct();
    // For RDF data not in relational mode, the destination column at the position of a source
    // "object" or "graph_name" column is passed on: source (subject, predicate, object) and
    // destination (s, p, o) give {o}. Otherwise the list is empty.
    if (Rdf != nullptr && Dest != nullptr && RdfDataModeFromText(Rdf->FDataMode) != TRdfDataMode::Relational) {
        // The record loop hands source column i to column i of the destination.
        const std::vector<std::string>& SourceColumns = Source.TableStruct().Columns();
        for (std::size_t i = 0; i < SourceColumns.size() && i < Dest->Columns().size(); ++i)
            if (SourceColumns[i] == "object" || SourceColumns[i] == "graph_name")
                Texts.push_back(Dest->Columns()[i]);
    }
    FSqlCreator.SetTextColumns(Texts);
}

void TSqlWriter::InitBySourceTableStruct(TTableStruct& TableStruct)
{
    TFlatFileWriter::InitBySourceTableStruct(TableStruct);
    FSqlCreator.SetFieldTypes(TableStruct.FieldTypes());
}

void TSqlWriter::BeforeWork()
{
    if (FSqlCreator.TableStruct() == nullptr)
        throw EQuillError("TSqlWriter: no destination table structure set");
    FTemplate = FSqlCreator.GetWriteTemplate();
    const std::string Delete = FSqlCreator.TableStruct()->LoadType() == TLoadType::Replace
                                   ? FSqlCreator.GetDeleteSQL() + ";\n"
                                   : std::string();
    // One slot per parameter of the write template.
    const std::size_t Columns = FSqlCreator.ParamNames().size();
    FSlotTexts.assign(Columns, std::string());
    FSlotSet.assign(Columns, false);
    FBlock.clear();
    FBlockRows = 0;
    FRefused = TRefusedRows();
    OpenFile();
    WriteText(FSqlCreator.Helper().GetScriptPrologue() + Delete);
}

void TSqlWriter::BeginRecord()
{
    FSlotSet.assign(FSlotSet.size(), false);
}

void TSqlWriter::SetValue(int32_t Index, const std::string& Value)
{
    if (Index < 0 || static_cast<std::size_t>(Index) >= FSlotTexts.size())
        return; // not a destination column: the statement has no place for it
    FSqlCreator.SubstituteValue(Index, Value, FSlotTexts[static_cast<std::size_t>(Index)]);
    FSlotSet[static_cast<std::size_t>(Index)] = true;
}

void TSqlWriter::Write()
{
    // A column the row gave no value is written as an empty value, never as a parameter.
    for (std::size_t i = 0; i < FSlotSet.size(); ++i)
        if (!FSlotSet[i])
            FSqlCreator.SubstituteValue(static_cast<int>(i), std::string(), FSlotTexts[i]);
    FCurrentText.clear();
    FTemplate.Render(FSlotTexts, FCurrentText);
    FCurrentText += ";\n";
    FBlock += FCurrentText;
    ++FBlockRows;
    if (FBlock.size() >= BlockBytes)
        WriteBlock(true);
}

void TSqlWriter::WriteBlock(bool CurrentRecord)
{
    if (FBlockRows == 0)
        return;
    const int32_t Rows = FBlockRows;
    // Cleared before writing, so after a failure the block is not written again.
    FBlockRows = 0;
    try {
        WriteText(FBlock);
    } catch (const std::exception& E) {
        FBlock.clear();
        FRefused = TRefusedRows();
        // Example with 50 rows: from Write the current record is the one refused and 49 are
        // unwritten; from Flush or AfterWork none is refused and all 50 are unwritten.
        FRefused.CurrentRecord = CurrentRecord;
        FRefused.Count = CurrentRecord ? 1 : 0;
        FRefused.Unwritten = Rows - FRefused.Count;
        FRefused.Fatal = true;
        throw EInOutError(std::string(E.what()) + "; the script holds every row before the last " +
                          std::to_string(Rows) + ", which are not written.");
    }
    FBlock.clear();
}

void TSqlWriter::Flush()
{
    WriteBlock(false);
}

void TSqlWriter::AfterWork()
{
    if (IsOpen())
        WriteBlock(false);
    TFlatFileWriter::AfterWork();
}

} // namespace quill
