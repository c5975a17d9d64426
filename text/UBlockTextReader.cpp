#include "text/UBlockTextReader.h"

#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "text/UEncoding.h"
#include "text/UFileUtils.h"
#include "text/UStrUtils.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace quill {

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

} // namespace

struct TBlockTextReader::TImpl {
    std::optional<TReadOnlyFile> File;
    std::string FileName;
    std::unique_ptr<char[]> Memory; // the whole file when it is below the threshold (not zero-filled first)
    std::size_t MemorySize = 0;
    bool InMemory = false;
    int64_t Size = 0;
    TTextEncoding Encoding = TTextEncoding::Ansi;
    std::string Bom;
    int64_t StartPosition = 0;
    int64_t Position = 0;

    std::unique_ptr<char[]> Raw; // one block's bytes when read from disk
    std::size_t RawCapacity = 0;
    std::string Decoded;   // the block's text when it is not the bytes themselves
    std::string_view Text; // the current block's text (the lines point into it or into Head)
    std::vector<std::string_view> Lines;
    std::string Head; // a first line made of a carried line (and the block's first line)
    std::string Carry;
    std::size_t LineIndex = 0;
    bool LastLineIncomplete = false;
    bool PendingCR = false; // the previous block ended with CR: a LF starting this block belongs to it
    bool FirstBlock = true;
    bool EndOfText = false; // a NUL was met, or the file shrank while it was read
    bool KeepNul = false;
    int64_t InvalidUtf8 = 0;

    bool EndOfInput() const { return EndOfText || Position >= Size; }

    void ClearBlocks()
    {
        Position = StartPosition;
        Text = {};
        Lines.clear();
        Head.clear();
        Carry.clear();
        LineIndex = 0;
        LastLineIncomplete = false;
        PendingCR = false;
        FirstBlock = true;
        EndOfText = false;
        InvalidUtf8 = 0;
    }

    const TReadOnlyFile& OpenFile() const
    {
        if (!File)
            throw EInOutError("Cannot read file \"" + FileName + "\". The file is closed.");
        return *File;
    }

    // Bytes [From, From + Count) of the file; a view that lasts until the next call.
    std::string_view ReadBytes(int64_t From, std::size_t Count)
    {
        if (InMemory) {
            const std::size_t Begin = std::min<std::size_t>(static_cast<std::size_t>(From), MemorySize);
            return std::string_view(Memory.get() + Begin, std::min(Count, MemorySize - Begin));
        }
        if (RawCapacity < Count) {
            Raw.reset(new char[Count]);
            RawCapacity = Count;
        }
        const std::size_t N = OpenFile().ReadAt(From, Raw.get(), Count);
        return std::string_view(Raw.get(), N);
    }

    // A few bytes at Offset, without disturbing the block bytes.
    std::string Peek(int64_t Offset, std::size_t Count) const
    {
        if (InMemory) {
            const std::size_t Begin = std::min<std::size_t>(static_cast<std::size_t>(Offset), MemorySize);
            return std::string(Memory.get() + Begin, std::min(Count, MemorySize - Begin));
        }
        return OpenFile().ReadAt(Offset, Count);
    }

    // Whether a block may end at Offset without cutting a character in two.
    bool CanDecodeAt(int64_t Offset) const
    {
        const std::string Probe = Peek(Offset, TBlockTextReader::ProbeLength);
        return Probe.empty() || !IsUtf8Continuation(static_cast<unsigned char>(Probe[0]));
    }

    int64_t BlockEnd(int64_t Start)
    {
        int64_t End = Start + TBlockTextReader::BlockStep;
        if (End >= Size)
            return Size;
        if (Encoding == TTextEncoding::Utf16LE || Encoding == TTextEncoding::Utf16BE) {
            // Never between the two bytes of a code unit, nor between the two units of a pair.
            if ((End - Start) % 2 != 0)
                --End;
            const std::string U = Peek(End - 2, 2);
            if (U.size() == 2) {
                const unsigned char Hi = static_cast<unsigned char>(Encoding == TTextEncoding::Utf16BE ? U[0] : U[1]);
                if (Hi >= 0xD8 && Hi <= 0xDB)
                    End -= 2;
            }
            return End;
        }
        // UTF-8, and Ansi, which is UTF-8 unless a block proves otherwise.
        while (!CanDecodeAt(End)) {
            End += TBlockTextReader::BlockStep;
            if (End >= Size)
                return Size;
        }
        return End;
    }

    void ReadNextBlock()
    {
        // The last line of a block may continue in the next one: it is carried, never handed
        // out from its own block.
        const bool HasCarry = LineIndex < Lines.size();
        const bool CarryIncomplete = LastLineIncomplete;
        if (HasCarry) {
            const std::string_view Last = Lines.back();
            if (!Head.empty() && Last.data() == Head.data())
                Carry = std::move(Head);
            else
                Carry.assign(Last);
        }
        Lines.clear();
        Head.clear();

        const int64_t Start = Position;
        const int64_t End = BlockEnd(Start);
        const std::size_t Want = static_cast<std::size_t>(End - Start);
        const std::string_view Bytes = ReadBytes(Start, Want);
        Position = End;
        bool AtEnd = End >= Size;
        if (Bytes.size() < Want)
            AtEnd = EndOfText = true;

        switch (Encoding) {
        case TTextEncoding::Utf16LE:
        case TTextEncoding::Utf16BE:
            DecodeBytesTo(Bytes, Encoding, Decoded);
            Text = Decoded;
            break;
        case TTextEncoding::Utf8:
        case TTextEncoding::Ansi:
            // Valid UTF-8 is used in place; otherwise only the bytes that break it are
            // Windows-1252.
            if (IsValidUtf8(Bytes)) {
                Text = Bytes;
            } else {
                InvalidUtf8 += static_cast<int64_t>(DecodeUtf8OrWindows1252(Bytes, Decoded));
                Text = Decoded;
            }
            break;
        }

        if (FirstBlock && Text.starts_with(Utf8Bom))
            Text.remove_prefix(Utf8Bom.size());
        if (PendingCR && Text.starts_with('\n'))
            Text.remove_prefix(1);
        if (const void* Nul = KeepNul ? nullptr : std::memchr(Text.data(), 0, Text.size())) {
            Text = Text.substr(0, static_cast<std::size_t>(static_cast<const char*>(Nul) - Text.data()));
            AtEnd = EndOfText = true;
        }

        std::string_view Line;
        for (std::size_t Pos = 0; NextLine(Text, Pos, Line);)
            Lines.push_back(Line);
        PendingCR = !AtEnd && Text.ends_with('\r');
        if (Text.empty())
            LastLineIncomplete = HasCarry && CarryIncomplete && !AtEnd;
        else
            LastLineIncomplete = !AtEnd && !Text.ends_with('\n') && !Text.ends_with('\r');

        if (HasCarry) {
            Head = std::move(Carry);
            Carry.clear();
            if (CarryIncomplete && !Lines.empty()) {
                Head.append(Lines.front());
                Lines.front() = Head;
            } else {
                Lines.insert(Lines.begin(), std::string_view(Head));
            }
        }
        LineIndex = 0;
        FirstBlock = false;
    }
};

TBlockTextReader::TBlockTextReader() : FImpl(std::make_unique<TImpl>()) {}

TBlockTextReader::~TBlockTextReader() = default;

void TBlockTextReader::Open(const std::string& FileName)
{
    TImpl& I = *FImpl;
    I.File.reset();
    I.Memory.reset();
    I.MemorySize = 0;
    I.InMemory = false;
    I.Size = FSize = 0;
    I.StartPosition = 0;
    I.ClearBlocks();
    FLineNo = 0;

    I.File.emplace(FileName);
    I.FileName = FFileName = FileName;
    I.Size = I.File->Size();
    I.Bom = BomOfBytes(I.File->ReadAt(0, 3));
    SetEncodingName(EncAutoDetect);
    if (I.Size < WholeFileThreshold) {
        I.Memory.reset(new char[static_cast<std::size_t>(I.Size)]);
        I.MemorySize = I.File->ReadAt(0, I.Memory.get(), static_cast<std::size_t>(I.Size));
        I.Size = static_cast<int64_t>(I.MemorySize);
        I.InMemory = true;
    }
    FSize = I.Size;
}

void TBlockTextReader::SetEncodingName(const std::string& Name)
{
    const std::string Resolved = Name.empty() || SameText(Name, EncAutoDetect) ? BomToEncodingName(FImpl->Bom) : Name;
    TLog::Logger().Debug("BlockTextReader EncodingName " + Resolved);
    FEncodingName = Resolved;
    FImpl->Encoding = EncodingFromName(Resolved);
}

void TBlockTextReader::SetKeepNul(bool Value)
{
    FImpl->KeepNul = Value;
}

void TBlockTextReader::SetStartPosition(int64_t Offset)
{
    Offset = std::clamp<int64_t>(Offset, 0, FImpl->Size);
    FImpl->StartPosition = Offset;
    FImpl->Position = Offset;
}

void TBlockTextReader::Reset()
{
    FImpl->ClearBlocks();
    FLineNo = 0;
}

void TBlockTextReader::CloseFile()
{
    FImpl->File.reset();
}

bool TBlockTextReader::HasNext()
{
    TImpl& I = *FImpl;
    // A block may hold no line at all (a NUL at its start, a lone LF of a CR LF pair), so only
    // reading on tells whether a line follows.
    while (I.LineIndex >= I.Lines.size() && !I.EndOfInput())
        I.ReadNextBlock();
    return I.LineIndex < I.Lines.size();
}

void TBlockTextReader::Next()
{
    FLine.assign(NextView());
}

std::string_view TBlockTextReader::NextView()
{
    TImpl& I = *FImpl;
    // Read on until the line to take is not the block's last one (which may continue in the
    // next block, possibly over several blocks), or the file is done.
    while (I.LineIndex + 1 >= I.Lines.size() && !I.EndOfInput())
        I.ReadNextBlock();
    ++FLineNo;
    if (I.LineIndex < I.Lines.size())
        return I.Lines[I.LineIndex++];
    return std::string_view();
}

int64_t TBlockTextReader::Position() const
{
    return FImpl->Position;
}

int64_t TBlockTextReader::InvalidUtf8Bytes() const
{
    return FImpl->InvalidUtf8;
}

} // namespace quill
