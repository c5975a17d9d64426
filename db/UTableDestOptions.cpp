/*
 * Destination options for writing into a database table or into an SQL script. They hold the
 * schema and table options, the chosen columns with their date formats and null values, and a
 * table structure that both writers are given. Refresh rebuilds that structure from the options,
 * and SelectDataWriter points FDataWriter at the SQL file writer or at the connection's database
 * writer. Session files store the columns as "name;type;date format;null value" entries joined by
 * "|". GetNTo1ColumnMap matches source columns to table columns by name when the session maps no
 * columns.
 */
#include "db/UTableDestOptions.h"

#include <algorithm>

#include "db/UDBConvertObjectFactory.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/USqlCreator.h"
#include "db/USqlWriter.h"
#include "db/UTableCreator.h"
#include "db/UUniDBWriter.h"
#include "db/UUniSqlExecutor.h"
#include "engine/UFileWriter.h"
#include "formats/UDateFormatMatcher.h"
#include "logging/ULog.h"
#include "platform/UIniFile.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "sessions/USessionObjectFactory.h"

namespace quill {

namespace {

// Split at every Separator; empty pieces are kept and the piece after the last one is always
// there.
std::vector<std::string> SplitAll(const std::string& Text, char Separator)
{
    // Example: "a;;" gives "a", "" and "", and an empty text gives one empty piece.
    std::vector<std::string> Parts;
    std::size_t Start = 0;
    for (;;) {
        const std::size_t At = Text.find(Separator, Start);
        if (At == std::string::npos) {
            Parts.push_back(Text.substr(Start));
            return Parts;
        }
        Parts.push_back(Text.substr(Start, At - Start));
        Start = At + 1;
    }
}

char PartSeparator(const std::string& Value)
{
    // ";" wins whenever it appears; otherwise the first of ",", "#" and "*" found in that order,
    // else ";".
    if (Value.find(';') != std::string::npos)
        return ';';
    for (const char C : {',', '#', '*'})
        if (Value.find(C) != std::string::npos)
            return C;
    return ';';
}

} // namespace

TTableDestOptions::TTableDestOptions(TDBObjectFactory* DestFactory, TDBConvertObjectFactory* ConvertFactory)
    : FDestFactory(DestFactory), FConvertFactory(ConvertFactory)
{
    // The database writer exists only when the convert factory has a connection; the SQL writer is
    // always created.
    CreateDataWriters();
    FSchemaOptions = std::make_unique<TDestSchemaOptions>(DestFactory);
    FTableOptions = std::make_unique<TDestTableOptions>();
    // The table options take the schema options' schema; LoadFromIni repeats this after loading.
    FTableOptions->FDestSchema = FSchemaOptions->FDestSchema;
    FTableStruct = std::make_unique<TDBTableStruct>();
    if (DestFactory != nullptr)
        FTableStruct->SetDBObjectFactory(DestFactory);
    SetDateFormatMatcher(std::make_unique<TTableDateFormatMatcher>(*FTableStruct));
}

TTableDestOptions::~TTableDestOptions()
{
    // The writers point at the structure: they go first.
    FreeDataWriters();
}

void TTableDestOptions::CreateDataWriters()
{
    if (FConvertFactory != nullptr && FConvertFactory->Connection() != nullptr)
        FDBWriter = FConvertFactory->CreateWriter();
    FSqlWriter = std::make_unique<TSqlWriter>();
}

void TTableDestOptions::FreeDataWriters()
{
    // The raw pointer into one of the owned writers is cleared before they are freed.
    FDataWriter = nullptr;
    FDBWriter.reset();
    FSqlWriter.reset();
}

std::string TTableDestOptions::GetDestFieldsText() const
{
    std::string Text;
    for (std::size_t i = 0; i < FFieldNames.size(); ++i) {
        const std::string& Name = FFieldNames[i];
        if (i > 0)
            Text += '|';
        // Example: column "id" of type INTEGER with no format or null value gives "id;INTEGER;;".
        Text += Name + ";" + FTableStruct->FieldDBTypes().Value(Name) + ";" + FDateFormats.Value(Name) + ";" +
                FNullValues.Value(Name);
    }
    return Text;
}

void TTableDestOptions::SaveToFile(const std::string& FileName, const std::string& Section)
{
    FSchemaOptions->SaveToFile(FileName, Section);
    FTableOptions->SaveToFile(FileName, Section);
    TIniFile Ini(FileName);
    Ini.WriteString(Section, "DestFields", GetDestFieldsText());
    UpdateSessionIniFile(Ini);
}

void TTableDestOptions::ParseDestFields(const std::string& Value)
{
    // Chosen once for the whole value, so every entry uses the same separator.
    const char Separator = PartSeparator(Value);
    for (const auto& Entry : SplitAll(Trim(Value), '|')) {
        const auto Parts = SplitAll(Trim(Entry), Separator);
        // A blank entry (such as one after a trailing "|") also has fewer than three parts and is
        // refused.
        if (Parts.size() < 3)
            throw EQuillError("TTableDestOptions.LoadFromFile, Parse Fields Error.");
        TDestItemInfo Info;
        Info.FieldName = Parts[0];
        // The second part is not read. Three parts mean name and null value with no date format;
        // from four on, the third part is the date format, the fourth the null value, and further
        // parts are ignored.
        if (Parts.size() == 3) {
            Info.NullValue = Parts[2];
        } else {
            Info.DateFormat = Parts[2];
            Info.NullValue = Parts[3];
        }
        AddItemUnchecked(Info);
    }
}

void TTableDestOptions::LoadFromIni(const TIniFile& Ini, const std::string& Section)
{
    FSchemaOptions->LoadFromIni(Ini, Section);
    FTableOptions->LoadFromIni(Ini, Section);
    FTableOptions->FDestSchema = FSchemaOptions->FDestSchema;
    std::string Value = Ini.ReadString(Section, "DestFields", "");
    // An older key name is read when "DestFields" is empty; with neither, the items stay as they
    // were.
    if (Value.empty())
        Value = Ini.ReadString(Section, "Fields", "");
    if (Value.empty())
        return;
    ParseDestFields(Value);
}

bool TTableDestOptions::IsSame(const TDataConvertModel& Other) const
{
    // Any other model type compares as different.
    auto* O = dynamic_cast<const TTableDestOptions*>(&Other);
    return O != nullptr && FSchemaOptions->IsSame(*O->FSchemaOptions) && FTableOptions->IsSame(*O->FTableOptions) &&
           TDestOptions::IsSame(Other);
}

void TTableDestOptions::Refresh()
{
    // Without a table name the structure stays empty.
    FTableStruct->Clear();
    if (Trim(GetDestTable()).empty())
        return;
    FTableStruct->SetSchemaName(GetDestSchema());
    FTableStruct->SetTableName(GetDestTable());
    FTableStruct->SetLoadType(GetLoadType());
    FTableStruct->SetUpdateKey(GetUpdateKey());
    // The names, load type and update key are set before FillStruct reads the table.
    FTableStruct->FillStruct();
    // With chosen columns, the structure is cut down to them and takes their formats and null
    // values.
    if (!FFieldNames.empty()) {
        FTableStruct->SetColumns(FFieldNames);
        FTableStruct->DateFormats() = FDateFormats;
        FTableStruct->NullValues() = FNullValues;
    }
}

void TTableDestOptions::GetDescription(std::string& Text)
{
    TDestOptions::GetDescription(Text);
    std::string Types;
    // A structure that cannot list its types still gets a description, with the error text in
    // place of the list.
    try {
        Types = FTableStruct->GetFieldTypeList().Text();
    } catch (const std::exception& E) {
        Types = E.what();
    }
    Text += "\nDest Field Type:\n" + Types + "\nDest All Field DB Type:\n" + FTableStruct->FieldDBTypes().Text();
}

void TTableDestOptions::SelectDataWriter()
{
    // The SQL file is chosen only when the option is set and a file name is given; otherwise the
    // database writer is used.
    if (IsSaveToSqlFile() && !GetSaveToSqlFile().empty()) {
        FSqlWriter->SetFileName(GetSaveToSqlFile());
        // A session that names no encoding would get UTF-16 without a byte-order mark, which no
        // SQL tool reads back: it gets the system's text encoding instead.
        const std::string Encoding = GetSqlToSqlEncoding();
        FSqlWriter->SetEncoding(Encoding.empty() ? std::string(FileEncAnsi) : Encoding);
        FSqlWriter->SetDestStruct(*FTableStruct);
        FDataWriter = FSqlWriter.get();
        return;
    }
    if (!FDBWriter)
        throw EQuillError("TTableDestOptions: no database writer (the destination has no connection)");
    FDBWriter->SetTableStruct(*FTableStruct);
    FDataWriter = FDBWriter.get();
}

std::vector<int32_t> TTableDestOptions::GetNTo1ColumnMap(const std::vector<std::string>& SourceColumns)
{
    // An empty map is returned when the session maps columns itself or when there is no
    // destination factory.
    if (!FFieldNames.empty() || FDestFactory == nullptr)
        return {};
    const std::vector<std::string>& Columns = FTableStruct->Columns();
    // The destination kind's creator gives the same cleaning and numbering the table's columns
    // were created with.
    const auto Creator = TDBObjectFactory::CreateTableCreator(FDestFactory->GetDBType());
    const std::string Table = Trim(GetDestTable());
    std::vector<int32_t> Map(SourceColumns.size(), -1);
    std::vector<char> Taken(Columns.size(), 0);
    // Each table column is matched at most once: taken columns are skipped.
    auto Find = [&](const std::string& Name) -> int32_t {
        for (std::size_t j = 0; j < Columns.size(); ++j)
            if (!Taken[j] && SameText(Columns[j], Name))
                return static_cast<int32_t>(j);
        return -1;
    };
    // A column of the source's own name first.
    for (std::size_t i = 0; i < SourceColumns.size(); ++i) {
        // Matched ignoring case; a match takes the column so that no later source gets it.
        const int32_t Found = Find(SourceColumns[i]);
        if (Found >= 0) {
            Map[i] = Found;
            Taken[static_cast<std::size_t>(Found)] = 1;
        }
    }
    // Then the names the table creator makes: the cleaned name, and for names that clean alike
    // the numbered names it gives the second, third ... of them. Sources of this file that
    // clean alike take those columns in order; more such columns than sources means other files
    // cleaned to the same names, and which column is whose cannot be told.
    std::vector<std::pair<std::string, std::vector<std::size_t>>> Groups;
    for (std::size_t i = 0; i < SourceColumns.size(); ++i) {
        if (Map[i] >= 0)
            continue;
        // Sources are grouped by cleaned name, ignoring case, keeping source order within each
        // group.
        const std::string Cleaned = Creator->NormalizeFieldName(SourceColumns[i]);
        auto It = std::find_if(Groups.begin(), Groups.end(), [&](const auto& G) { return SameText(G.first, Cleaned); });
        if (It == Groups.end())
            Groups.push_back({Cleaned, {i}});
        else
            It->second.push_back(i);
    }
    for (const auto& [Cleaned, Sources] : Groups) {
        std::vector<int32_t> Candidates;
        std::string Name = Cleaned;
        // Starts from the cleaned name and follows the names MakeUniqueName gives in turn, one
        // more step than there are columns, collecting each untaken column found.
        for (std::size_t Step = 0; Step <= Columns.size(); ++Step) {
            const int32_t Found = Find(Name);
            if (Found >= 0)
                Candidates.push_back(Found);
            Name = TSqlCreator::MakeUniqueName(Name, Creator->MaxFieldNameLength(), 4);
        }
        if (Candidates.empty())
            throw EQuillError("The source column " + SourceColumns[Sources.front()] +
                              " has no column of that name in table " + Table +
                              ". Map the columns of the session to write it.");
        // Example: two sources that clean alike but only one matching column give "matches 1
        // columns".
        if (Candidates.size() != Sources.size())
            throw EQuillError("The source column " + SourceColumns[Sources.front()] + " matches " +
                              std::to_string(Candidates.size()) + " columns of table " + Table +
                              ". Map the columns of the session to write it.");
        // The k-th source of a group takes the k-th candidate found.
        for (std::size_t k = 0; k < Sources.size(); ++k) {
            Map[Sources[k]] = Candidates[k];
            Taken[static_cast<std::size_t>(Candidates[k])] = 1;
        }
    }
    // When every source lands on the column at its own position, an empty map is returned instead.
    bool InOrder = true;
    for (std::size_t i = 0; i < Map.size() && InOrder; ++i)
        InOrder = Map[i] == static_cast<int32_t>(i);
    if (InOrder)
        Map.clear();
    return Map;
}

void TTableDestOptions::GetItemDesc(std::string& Text)
{
    if (IsSaveToSqlFile()) {
        Text = GetSaveToSqlFile();
        return;
    }
    std::string Name = Trim(GetDestTable());
    const std::string Schema = Trim(GetDestSchema());
    if (!Schema.empty())
        Name = Schema + "." + Name;
    // Example: connection "main" with schema "dbo" and table "orders" gives "DB: main, Table:
    // dbo.orders".
    const std::string Connection = FDestFactory != nullptr ? FDestFactory->GetDBLogon().GetConnectionName() : "";
    Text = "DB: " + Connection + ", Table: " + Name;
}

void TTableDestOptions::GetItemName(std::string& Text)
{
    Text = Trim(GetDestTable());
}

void TTableDestOptions::AddDefaultItems()
{
    const std::vector<std::string> Names = GetDestFieldNames();
    for (const auto& Name : Names)
        AddItem({Name, "auto detect", "", false});
}

void RegisterTableDestOptions(TConvertSessionObjectFactory& SessionFactory, TDBObjectFactory* DestFactory,
                              TDBConvertObjectFactory* ConvertFactory)
{
    // The two factory pointers are captured and used each time a model is created, so both
    // factories must still exist then.
    SessionFactory.RegisterModelClass(
        TConvertSessionObjectFactory::QualifiedClassName("TableDestOptions"),
        [DestFactory, ConvertFactory] { return std::make_unique<TTableDestOptions>(DestFactory, ConvertFactory); });
}

} // namespace quill
