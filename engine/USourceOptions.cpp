/*
 * Keeps a source's column selection as two parallel lists, indexes and names, and derives the
 * table structure and the run's reader from them. ReadStructure samples the source's column names
 * and first rows. Before a run, PrepareConvert chains Refresh, ValidateSelection, the select-all
 * default and PrepareReader. GetDataReader hands out the source's own reader, or a column window
 * over it when only some columns are selected, after rebuilding the indexes from the names. The
 * selection goes to and from the session ini as 1-based indexes and as names, each joined by "|".
 */
#include "engine/USourceOptions.h"

#include <algorithm>
#include <limits>

#include "platform/UIniFile.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "tables/UTableStruct.h"

namespace quill {

namespace {

// An empty list gives an empty text.
std::string JoinList(const std::vector<std::string>& List, const std::string& Separator)
{
    std::string Text;
    for (std::size_t i = 0; i < List.size(); ++i) {
        if (i > 0)
            Text += Separator;
        Text += List[i];
    }
    return Text;
}

// An empty text gives no entries. "a||b" gives "a", "" and "b", and a trailing separator gives a
// trailing empty entry.
std::vector<std::string> SplitList(const std::string& Text, char Separator)
{
    std::vector<std::string> List;
    if (Text.empty())
        return List;
    std::size_t Start = 0;
    while (true) {
        std::size_t At = Text.find(Separator, Start);
        List.push_back(Text.substr(Start, At == std::string::npos ? std::string::npos : At - Start));
        if (At == std::string::npos)
            break;
        Start = At + 1;
    }
    return List;
}

// Closes the reader however ReadStructure leaves.
struct TReaderCloser {
    TDataReader& Reader;
    ~TReaderCloser()
    {
        // A throw escaping a destructor during unwinding would terminate the program, so failures
        // of Close are swallowed.
        try {
            Reader.Close();
        } catch (...) {
            // The error that ended the reading is the one worth reporting.
        }
    }
};

} // namespace

TSourceOptions::TSourceOptions() : FTableStruct(std::make_unique<TTableStruct>()) {}

TSourceOptions::~TSourceOptions() = default;

// {0, 2, -1} gives "1|3|0"; widening to long long keeps the +1 from overflowing.
std::string TSourceOptions::IndexesToColumnsText(const std::vector<int32_t>& Indexes)
{
    std::vector<std::string> OneBased;
    for (const int32_t Index : Indexes)
        OneBased.push_back(IntToStr(static_cast<long long>(Index) + 1));
    return JoinList(OneBased, "|");
}

std::vector<int32_t> TSourceOptions::ColumnsTextToIndexes(const std::string& Text)
{
    std::vector<int32_t> Indexes;
    // "3|x" fails on "x"; an empty text gives no indexes.
    for (const std::string& Entry : SplitList(Text, '|')) {
        // A malformed entry fails the item, not the whole run, as it would when the run reads it.
        long long Value = 0;
        try {
            Value = StrToInt(Entry) - 1;
        } catch (const EQuillError& E) {
            throw ESourceError(E.what());
        }
        // A number beyond the 32-bit range names no column, as a large one does: the selection
        // check clears it before a run.
        Indexes.push_back(static_cast<int32_t>(
            std::clamp<long long>(Value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
    }
    return Indexes;
}

void TSourceOptions::SaveToFile(const std::string& FileName, const std::string& Section)
{
    TIniFile Ini(FileName);
    Ini.WriteString(Section, "Columns", IndexesToColumnsText(FSelectedIndexes));
    Ini.WriteString(Section, "SelectedColumnNames", JoinList(FSelectedNames, "|"));
    Ini.WriteBool(Section, "MapColumns", FMapColumns);
    UpdateSessionIniFile(Ini);
}

void TSourceOptions::LoadFromIni(const TIniFile& Ini, const std::string& Section)
{
    // Missing keys give an empty selection and MapColumns false.
    FSelectedIndexes = ColumnsTextToIndexes(Ini.ReadString(Section, "Columns", ""));
    FSelectedNames = SplitList(Ini.ReadString(Section, "SelectedColumnNames", ""), '|');
    FMapColumns = Ini.ReadBool(Section, "MapColumns", false);
}

bool TSourceOptions::IsSame(const TDataConvertModel& Other) const
{
    auto* O = dynamic_cast<const TSourceOptions*>(&Other);
    // Requiring the same ClassName keeps two different sources with equal selections apart.
    return O != nullptr && O->ClassName() == ClassName() && FMapColumns == O->FMapColumns &&
           FSelectedIndexes == O->FSelectedIndexes && FSelectedNames == O->FSelectedNames;
}

void TSourceOptions::Refresh()
{
    ReadStructure();
}

void TSourceOptions::GetDescription(std::string& Text)
{
    TDataConvertModel::GetDescription(Text);
    std::string Desc;
    GetDesc(Desc);
    Text += "\nSource:" + Desc;
}

void TSourceOptions::CreateTableStruct()
{
    FTableStruct = std::make_unique<TTableStruct>();
}

TDataReader& TSourceOptions::GetDataReader()
{
    if (AllColumnsSelected())
        return DataReader();
    // The indexes follow the names, so each name still finds its column when the source's columns
    // have moved; a missing name becomes -1 and reads empty.
    SelectByNames();
    return FReaderAdapter.GetReader(DataReader(), FSelectedIndexes);
}

void TSourceOptions::PrepareSampleReader()
{
    PrepareReader();
}

void TSourceOptions::ApplySelectedColumns()
{
    FTableStruct->SetColumns(FSelectedNames);
}

std::vector<std::string> TSourceOptions::GetSelectedColumnNames()
{
    std::vector<std::string> Names;
    for (const int32_t Entry : FSelectedIndexes) {
        const long long Index = Entry;
        // Columns {"a","b"} with indexes {1,-1,5} give {"b","",""}.
        Names.push_back(Index >= 0 && Index < static_cast<long long>(FColumnNames.size())
                            ? FColumnNames[static_cast<std::size_t>(Index)]
                            : std::string());
    }
    return Names;
}

void TSourceOptions::ValidateSelection()
{
    // With no column names Last is -1, so any entry of 0 or more clears the selection; -1 entries
    // never clear it.
    long long Last = static_cast<long long>(FColumnNames.size()) - 1;
    for (const int32_t Entry : FSelectedIndexes)
        if (Entry > Last) {
            ClearSelection();
            return;
        }
}

int32_t TSourceOptions::IndexOfColumn(const std::string& Name)
{
    // When names repeat, the first match wins.
    for (std::size_t i = 0; i < FColumnNames.size(); ++i)
        if (SameText(FColumnNames[i], Name))
            return static_cast<int32_t>(i);
    return -1;
}

void TSourceOptions::RefreshTableStruct()
{
    ApplySelectedColumns();
}

void TSourceOptions::ReadStructure()
{
    // Cleared first, so a failed read leaves empty lists rather than the previous source's.
    FColumnNames.clear();
    FSampleRows.clear();
    FTableStruct->Clear();
    PrepareSampleReader();
    TDataReader& Reader = DataReader();
    {
        Reader.OpenSample(SampleRowCount);
        // The closer is made only after OpenSample returns, so Close runs only for a reader that
        // was opened.
        TReaderCloser Closer{Reader};
        int32_t Count = Reader.GetRecordCount();
        int32_t N = Reader.GetFieldCount();
        for (int32_t c = 0; c < N; ++c)
            FColumnNames.push_back(Reader.FieldName(c));
        // A negative count reads no rows.
        int32_t Rows = std::min(Count, SampleRowCount);
        // The reader stands on its first record after opening; a count that is only an estimate
        // (a file read in chunks) may promise more rows than there are.
        for (int32_t i = 0; i < Rows && Reader.HasNext(); ++i) {
            std::vector<std::string> Row;
            Row.reserve(static_cast<std::size_t>(N));
            for (int32_t c = 0; c < N; ++c)
                Row.push_back(Reader.FieldValue(c));
            FSampleRows.push_back(std::move(Row));
            // Next is called only between rows, so the reader never moves past the last sampled
            // row.
            if (i + 1 < Rows)
                Reader.Next();
        }
    }
    // Runs after the closer's scope ends, when the reader is already closed.
    RefreshTableStruct();
}

void TSourceOptions::PrepareConvert()
{
    BeforePrepare();
    // Refresh rereads the columns first, so ValidateSelection checks against the current source.
    Refresh();
    ValidateSelection();
    if (FSelectedIndexes.empty())
        SelectAllColumns();
    ApplySelectedColumns();
    PrepareReader();
}

void TSourceOptions::SelectAllColumns()
{
    FSelectedIndexes.clear();
    for (std::size_t i = 0; i < FColumnNames.size(); ++i)
        FSelectedIndexes.push_back(static_cast<int32_t>(i));
    // Afterwards the selected names equal the column names, so AllColumnsSelected holds.
    FSelectedNames = FColumnNames;
}

void TSourceOptions::SelectByNames()
{
    // With no names, the stored indexes are kept as they are.
    if (FSelectedNames.empty())
        return;
    FSelectedIndexes.clear();
    for (const std::string& Name : FSelectedNames)
        FSelectedIndexes.push_back(IndexOfColumn(Name));
}

bool TSourceOptions::AllColumnsSelected()
{
    // Order counts: names {"b","a"} against columns {"a","b"} are not all columns. Without names,
    // only the counts are compared.
    if (CanSelectColumns() && !FSelectedNames.empty())
        return Trim(JoinList(FSelectedNames, "\n")) == Trim(JoinList(FColumnNames, "\n"));
    return FSelectedNames.size() == FColumnNames.size();
}

void TSourceOptions::ClearSelection()
{
    FSelectedIndexes.clear();
    FSelectedNames.clear();
}

TDataReader& TSourceOptions::DataReader()
{
    if (!FDataReader)
        CreateReader();
    // CreateReader may leave no reader; this raises an error naming the class instead of
    // dereferencing null.
    if (!FDataReader)
        throw EQuillError(ClassName() + ".CreateReader made no reader");
    return *FDataReader;
}

void TSourceOptions::SetDataReader(std::unique_ptr<TDataReader> Reader)
{
    // Replaces and destroys any reader held before.
    FDataReader = std::move(Reader);
}

} // namespace quill
