// The wrapping readers: column subsets, row windows, and what a wrapper passes through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/UFilterDataReader.h"
#include "engine/UPartColumnDataReader.h"
#include "engine/UPartRowDataReader.h"
#include "platform/UQuillError.h"

namespace quill {
namespace {

// An in-memory source: record n (1-based) holds "r<n>c<i>" in column i. FilteredValue marks its
// output, so a test can tell which of the two operations a wrapper reached.
class TMemReader : public TDataReader {
public:
    TMemReader(std::vector<std::string> Columns, int32_t Records) : FColumns(std::move(Columns)), FRecords(Records) {}

    void Open() override
    {
        ++FOpenCount;
        FPos = 1;
    }
    void Close() override {}
    void GotoIndex(int32_t RecNo) override
    {
        FRecNo = RecNo;
        FPos = RecNo;
    }
    bool HasNext() override { return FPos >= 1 && FPos <= FRecords; }
    void Next() override
    {
        ++FRecNo;
        ++FPos;
    }
    void GetFieldName(int32_t Index, std::string& Name) override
    {
        Name = FColumns.at(static_cast<std::size_t>(Index));
    }
    void GetFieldValue(int32_t Index, std::string& Value) override
    {
        Value = "r" + std::to_string(FPos) + "c" + std::to_string(Index);
    }
    void FilteredValue(int32_t Index, std::string& Value) override
    {
        GetFieldValue(Index, Value);
        Value = "f:" + Value;
    }
    int32_t GetRecordCount() override { return FRecords; }
    int32_t GetFieldCount() override { return static_cast<int32_t>(FColumns.size()); }
    bool IsRecordCountUnknown() override { return FUnknown; }
    void GetDesc(std::string& Text) override { Text = "From Memory"; }
    void GetBadFileName(std::string& FileName) override { FileName = "mem_bad.txt"; }
    std::string ClassName() const override { return "TMemReader"; }

    std::vector<std::string> FColumns;
    int32_t FRecords;
    int32_t FPos = 0;
    int FOpenCount = 0;
    bool FUnknown = false;
};

// What the record loop does with a reader: position on record 1 when there are records, then
// read while HasNext and the record number stays within the count.
std::vector<std::string> RunLoop(TDataReader& R)
{
    std::vector<std::string> Seen;
    R.Open();
    const int32_t Total = R.GetRecordCount();
    if (!R.IsRecordCountUnknown() && Total > 0)
        R.GotoIndex(1);
    while (R.HasNext()) {
        if (!R.IsRecordCountUnknown() && R.GetRecNo() > Total)
            break;
        Seen.push_back(R.FieldValue(0));
        R.Next();
    }
    return Seen;
}

TEST(PartRowDataReader, WindowCountClampsToWrappedRecords)
{
    struct TCase {
        int32_t Wrapped, Skip, Load, Expected;
    };
    const TCase Cases[] = {
        {12, 10, 5, 2},   // tail of the source shorter than the window
        {8, 10, 5, 0},    // window starts beyond the source: never negative
        {20, 10, 5, 5},   // window fully inside
        {10, 0, 100, 10}, // no skip, window larger than the source
        {0, 0, 5, 0},
    };
    for (const auto& C : Cases) {
        TMemReader Inner({"A"}, C.Wrapped);
        TPartRowDataReader Window(Inner, C.Load, C.Skip + 1);
        EXPECT_EQ(Window.GetRecordCount(), C.Expected)
            << "wrapped " << C.Wrapped << " skip " << C.Skip << " load " << C.Load;
    }
}

TEST(PartRowDataReader, RecordOneIsTheFirstRecordAfterTheSkippedOnes)
{
    TMemReader Inner({"A", "B"}, 12);
    TPartRowDataReader Window(Inner, 5, 11);
    Window.Open();
    Window.GotoIndex(1);
    EXPECT_EQ(Inner.GetRecNo(), 11);
    EXPECT_EQ(Window.GetRecNo(), 1);
    EXPECT_EQ(Window.FieldValue(1), "r11c1");
    Window.Next();
    EXPECT_EQ(Window.GetRecNo(), 2);
    EXPECT_EQ(Window.FieldValue(0), "r12c0");
}

TEST(PartRowDataReader, RecordLoopReadsExactlyTheWindow)
{
    TMemReader Middle({"A"}, 20);
    TPartRowDataReader MiddleWindow(Middle, 5, 11);
    EXPECT_EQ(RunLoop(MiddleWindow), (std::vector<std::string>{"r11c0", "r12c0", "r13c0", "r14c0", "r15c0"}));

    // The loop does not position an empty window; it must still hand out nothing rather than
    // the wrapped reader's records from the first one on.
    TMemReader Short({"A"}, 8);
    TPartRowDataReader EmptyWindow(Short, 5, 11);
    EXPECT_TRUE(RunLoop(EmptyWindow).empty());
}

TEST(PartColumnDataReader, ShowsChosenColumnsInTheirOrder)
{
    TMemReader Inner({"A", "B", "C"}, 3);
    TPartColumnDataReader Part(Inner, {2, -1, 0});
    Part.Open();
    Part.GotoIndex(2);
    ASSERT_EQ(Part.GetFieldCount(), 3);
    EXPECT_EQ(Part.FieldName(0), "C");
    EXPECT_EQ(Part.FieldName(1), "");
    EXPECT_EQ(Part.FieldName(2), "A");
    EXPECT_EQ(Part.FieldValue(0), "r2c2");
    EXPECT_EQ(Part.FieldValue(1), "");
    std::string V;
    Part.FilteredValue(2, V);
    EXPECT_EQ(V, "f:r2c0"); // the wrapped reader's own filtering is kept
    Part.FilteredValue(1, V);
    EXPECT_EQ(V, "");
}

TEST(PartColumnDataReader, AColumnBeyondTheListRaises)
{
    TMemReader Inner({"A"}, 1);
    TPartColumnDataReader Part(Inner, {0});
    EXPECT_EQ(Part.FieldName(0), "A");
    EXPECT_THROW(Part.FieldName(1), EQuillError);
}

TEST(PartColumnDataReaderAdapter, EachCallReplacesTheWindow)
{
    TMemReader Inner({"A", "B"}, 1);
    std::vector<int32_t> Indexes{1};
    TPartColumnDataReaderAdapter Adapter;
    TPartColumnDataReader& First = Adapter.GetReader(Inner, Indexes);
    Indexes = {0, 1}; // the window keeps its own copy
    EXPECT_EQ(First.GetFieldCount(), 1);
    TPartColumnDataReader& Second = Adapter.GetReader(Inner, Indexes);
    EXPECT_EQ(Adapter.Current(), &Second);
    EXPECT_EQ(Second.GetFieldCount(), 2);
}

TEST(FilterDataReader, PassesThroughButReportsAFinalCount)
{
    TMemReader Inner({"A"}, 4);
    Inner.FUnknown = true;
    TFilterDataReader Filter(Inner);
    EXPECT_FALSE(Filter.IsRecordCountUnknown());

    Filter.Reset();
    Filter.OpenSample(10);
    EXPECT_EQ(Inner.FOpenCount, 2);

    std::string Text;
    Filter.GetDesc(Text);
    EXPECT_EQ(Text, "From Memory");
    Filter.GetBadFileName(Text);
    EXPECT_EQ(Text, "mem_bad.txt");
    Filter.GetDescription(Text);
    EXPECT_EQ(Text, "FilterDataReader class TFilterDataReader\n DataReader class TMemReader\n Desc: From Memory");

    TPartRowDataReader Window(Filter, 2, 1);
    Window.GetDescription(Text);
    EXPECT_EQ(Text.rfind("FilterDataReader class TPartRowDataReader\n FilterDataReader class TFilterDataReader", 0),
              0u);
}

} // namespace
} // namespace quill
