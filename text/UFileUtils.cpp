/*
 * Wraps a POSIX read-only descriptor in TReadOnlyFile and builds file facts, whole-file loads and
 * saves, and log previews on top of it. Previews take their encoding from DetectFileEncoding or
 * from a byte-order mark. They then read either whole lines through TBlockTextReader or a byte
 * range through ReadAt, and DecodeFileRange drops the characters that the range cuts in two before
 * decoding. GetFilePreviewText picks head only, first characters only, or head plus tail from a
 * line count the caller supplies. Open, read and write failures raise EInOutError, except in
 * TryOpen and the Get functions, which return empty or 0.
 */
#include "text/UFileUtils.h"

#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "text/UBlockTextReader.h"
#include "text/UEncoding.h"
#include "text/UStrUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quill {

namespace {

std::string OpenErrorText(const std::string& FileName, int Error)
{
    return "Cannot open file \"" + FileName + "\". " + std::strerror(Error);
}

// One MiB: the most of a file's end that ReadLastLines reads.
constexpr int64_t TailBytes = 1048576;

// The text of a byte range of a file that may start or end inside a character: partial
// characters at both ends are left out.
std::string DecodeFileRange(std::string Bytes, TTextEncoding Encoding, bool CutStart, bool CutEnd)
{
    std::string_view B = Bytes;
    // In UTF-16, a leading low surrogate (DC00–DFFF) is the second half of a pair that began
    // before the range, so its two bytes go. At the end, the size is rounded down to even and a
    // trailing high surrogate (D800–DBFF) goes too, since its partner lies after the range.
    // Example: LE bytes ending 3D D8 form 0xD83D and are removed.
    if (Encoding == TTextEncoding::Utf16LE || Encoding == TTextEncoding::Utf16BE) {
        const bool BE = Encoding == TTextEncoding::Utf16BE;
        auto Unit = [&](std::size_t I) {
            const unsigned char A = static_cast<unsigned char>(B[I]), C = static_cast<unsigned char>(B[I + 1]);
            return BE ? (A << 8 | C) : (C << 8 | A);
        };
        if (CutStart && B.size() >= 2 && Unit(0) >= 0xDC00 && Unit(0) <= 0xDFFF)
            B.remove_prefix(2);
        if (CutEnd) {
            // Clearing bit 0 rounds down to even: 7 bytes become 6.
            B = B.substr(0, B.size() & ~std::size_t(1));
            if (B.size() >= 2 && Unit(B.size() - 2) >= 0xD800 && Unit(B.size() - 2) <= 0xDBFF)
                B.remove_suffix(2);
        }
    } else {
        // In UTF-8 a character is at most four bytes, so at most three continuation bytes can
        // belong to one that started before the range. Utf8CompleteLength drops a sequence cut off
        // at the end.
        if (CutStart)
            for (int I = 0; I < 3 && !B.empty() && IsUtf8Continuation(static_cast<unsigned char>(B.front())); ++I)
                B.remove_prefix(1);
        if (CutEnd)
            B = B.substr(0, Utf8CompleteLength(B));
    }
    std::string Text;
    // The strict UTF-8 decoder fails on any invalid sequence. Ansi then keeps the valid sequences
    // and reads the other bytes as Windows-1252, so the preview still shows text.
    if (!DecodeBytesTo(B, Encoding, Text))
        DecodeBytesTo(B, TTextEncoding::Ansi, Text);
    return Text;
}

// Decoders keep the mark, so text read from offset 0 may start with U+FEFF, which is EF BB BF in
// UTF-8.
void RemoveLeadingBomChar(std::string& Text)
{
    if (Text.starts_with("\xEF\xBB\xBF"))
        Text.erase(0, 3);
}

} // namespace

// ---- TReadOnlyFile ----

bool TReadOnlyFile::TryOpenFile(const std::string& FileName, int* Error)
{
    // Stored before opening, so Size and ReadFully can name the file in their errors.
    FFileName = FileName;
    int Fd;
    // Retried while a signal interrupts the call.
    do
        Fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    while (Fd < 0 && errno == EINTR);
    if (Fd < 0) {
        *Error = errno;
        return false;
    }
    struct stat St;
    // Opening a folder read-only succeeds, so a folder is rejected here and reported as EISDIR.
    if (::fstat(Fd, &St) != 0 || S_ISDIR(St.st_mode)) {
        *Error = S_ISDIR(St.st_mode) ? EISDIR : errno;
        ::close(Fd);
        return false;
    }
    FHandle = Fd;
    return true;
}

TReadOnlyFile::TReadOnlyFile(const std::string& FileName)
{
    int Error = 0;
    if (!TryOpenFile(FileName, &Error))
        throw EInOutError(OpenErrorText(FileName, Error));
}

std::optional<TReadOnlyFile> TReadOnlyFile::TryOpen(const std::string& FileName)
{
    TReadOnlyFile File;
    int Error = 0;
    if (!File.TryOpenFile(FileName, &Error))
        return std::nullopt;
    return std::optional<TReadOnlyFile>(std::move(File));
}

TReadOnlyFile::~TReadOnlyFile()
{
    // -1 marks an object that was never opened or was moved from; only a real descriptor is
    // closed.
    if (FHandle >= 0)
        ::close(FHandle);
}

TReadOnlyFile::TReadOnlyFile(TReadOnlyFile&& Other) noexcept
    : FHandle(Other.FHandle), FFileName(std::move(Other.FFileName))
{
    // Other's destructor must not close the descriptor this object now owns.
    Other.FHandle = -1;
}

TReadOnlyFile& TReadOnlyFile::operator=(TReadOnlyFile&& Other) noexcept
{
    if (this != &Other) {
        // The self-check keeps a self-move from closing its own descriptor.
        if (FHandle >= 0)
            ::close(FHandle);
        FHandle = Other.FHandle;
        FFileName = std::move(Other.FFileName);
        Other.FHandle = -1;
    }
    return *this;
}

int64_t TReadOnlyFile::Size() const
{
    struct stat St;
    // fstat on the open descriptor gives the size now, not at open time.
    if (::fstat(FHandle, &St) != 0)
        throw EInOutError("Cannot read file \"" + FFileName + "\". " + std::strerror(errno));
    return static_cast<int64_t>(St.st_size);
}

// Calls Step(Done) (one read(2) or pread(2) of the bytes not read yet) until Count bytes are
// read or the file ends; interrupted calls are repeated. The bytes read.
template <class TStep>
std::size_t TReadOnlyFile::ReadFully(std::size_t Count, TStep Step) const
{
    std::size_t Done = 0;
    // read and pread may return fewer bytes than asked, hence the loop. A result below Count means
    // the file ended.
    while (Done < Count) {
        const ssize_t N = Step(Done);
        if (N < 0) {
            if (errno == EINTR)
                continue;
            throw EInOutError("Cannot read file \"" + FFileName + "\". " + std::strerror(errno));
        }
        if (N == 0)
            break;
        Done += static_cast<std::size_t>(N);
    }
    return Done;
}

std::size_t TReadOnlyFile::ReadAt(int64_t Offset, char* Dest, std::size_t Count) const
{
    return ReadFully(Count, [&](std::size_t Done) {
        // pread leaves the descriptor's position alone, so ReadAt does not disturb the sequential
        // Read.
        return ::pread(FHandle, Dest + Done, Count - Done, static_cast<off_t>(Offset + int64_t(Done)));
    });
}

std::string TReadOnlyFile::ReadAt(int64_t Offset, std::size_t Count) const
{
    std::string Bytes(Count, '\0');
    // Shrinks the buffer to the bytes actually read, which is fewer near the end of the file.
    Bytes.resize(ReadAt(Offset, Bytes.data(), Count));
    return Bytes;
}

std::size_t TReadOnlyFile::Read(char* Dest, std::size_t Count) const
{
    return ReadFully(Count, [&](std::size_t Done) { return ::read(FHandle, Dest + Done, Count - Done); });
}

// ---- file facts ----

uint64_t GetFileSize(const std::string& FileName)
{
    struct stat St;
    if (::stat(FileName.c_str(), &St) != 0 || S_ISDIR(St.st_mode))
        return 0;
    return static_cast<uint64_t>(St.st_size);
}

std::string FileSizeToText(uint64_t Size)
{
    char Buf[64];
    const double S = static_cast<double>(Size);
    // Thresholds are 1024, 2^20 and 2^30 bytes. 1536 gives "1.500 KB"; the GB width of 8 pads 2^31
    // to "   2.000 GB".
    if (Size < 1024)
        return std::to_string(Size) + " Bytes";
    if (Size < 1048576)
        std::snprintf(Buf, sizeof Buf, "%3.3f KB", S / 1024);
    else if (Size < 1073741824)
        std::snprintf(Buf, sizeof Buf, "%3.3f MB", S / 1048576);
    else
        std::snprintf(Buf, sizeof Buf, "%8.3f GB", S / 1073741824);
    return Buf;
}

std::string GetFileSizeText(const std::string& FileName)
{
    return FileSizeToText(GetFileSize(FileName));
}

int64_t GetFileModifiedTimeNs(const std::string& FileName)
{
    struct stat St;
    if (::stat(FileName.c_str(), &St) != 0)
        return 0;
    // Seconds and the sub-second part combined, so two writes in the same second still differ.
    return static_cast<int64_t>(St.st_mtim.tv_sec) * 1000000000 + St.st_mtim.tv_nsec;
}

std::string GetFileModifiedTimeText(const std::string& FileName)
{
    struct stat St;
    if (::stat(FileName.c_str(), &St) != 0)
        return {};
    std::tm Tm{};
    const std::time_t T = St.st_mtim.tv_sec;
    // Uses the local time zone; localtime_r does not share a static buffer between threads.
    localtime_r(&T, &Tm);
    char Buf[32];
    std::strftime(Buf, sizeof Buf, "%Y-%m-%d %H:%M:%S", &Tm);
    return Buf;
}

bool FileExists(const std::string& FileName)
{
    struct stat St;
    return ::stat(FileName.c_str(), &St) == 0 && !S_ISDIR(St.st_mode);
}

std::string ExtractFileName(const std::string& Path)
{
    // Only '/' separates. A path without one is returned whole, and a trailing '/' gives "".
    const std::size_t P = Path.rfind('/');
    return P == std::string::npos ? Path : Path.substr(P + 1);
}

std::string ExtractFileExt(const std::string& Path)
{
    const std::string Name = ExtractFileName(Path);
    // Searched in the name only, so a dot in a folder name does not count: "a.tar.gz" gives ".gz",
    // and ".bashrc" gives ".bashrc".
    const std::size_t P = Name.rfind('.');
    return P == std::string::npos ? std::string() : Name.substr(P);
}

std::string ExtractFileNameNoExt(const std::string& Path)
{
    const std::string Name = ExtractFileName(Path);
    // "a.tar.gz" gives "a.tar"; ".bashrc" gives "".
    const std::size_t P = Name.rfind('.');
    return P == std::string::npos ? Name : Name.substr(0, P);
}

// ---- whole texts ----

std::string LoadTextFile(const std::string& FileName)
{
    const TReadOnlyFile File(FileName);
    std::string Bytes;
    std::vector<char> Chunk(1 << 20);
    std::size_t N;
    // Reads 1 MiB chunks until Read returns 0 at the end of the file.
    while ((N = File.Read(Chunk.data(), Chunk.size())) > 0)
        Bytes.append(Chunk.data(), N);
    const std::string Bom = BomOfBytes(std::string_view(Bytes).substr(0, 3));
    std::string Text;
    // The mark bytes are skipped and the mark picks the decoder, else Ansi. A UTF-8 marked file
    // with an invalid sequence loads as empty text.
    DecodeBytesTo(std::string_view(Bytes).substr(Bom.size()), EncodingFromName(BomToEncodingName(Bom)), Text);
    return Text;
}

void SaveTextFile(const std::string& FileName, const std::string& Text)
{
    // O_TRUNC replaces the content in place; a new file gets mode 0644, less the umask.
    const int Fd = ::open(FileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (Fd < 0)
        throw EInOutError("Cannot create file \"" + FileName + "\". " + std::strerror(errno));
    std::size_t Done = 0;
    while (Done < Text.size()) {
        const ssize_t N = ::write(Fd, Text.data() + Done, Text.size() - Done);
        if (N < 0 && errno == EINTR)
            continue;
        if (N <= 0) {
            // Saved first, because close may change errno.
            const int Error = errno;
            ::close(Fd);
            throw EInOutError("Cannot write file \"" + FileName + "\". " + std::strerror(Error));
        }
        Done += static_cast<std::size_t>(N);
    }
    // A delayed write error can surface only at close, so its result is checked.
    if (::close(Fd) != 0)
        throw EInOutError("Cannot write file \"" + FileName + "\". " + std::strerror(errno));
}

// ---- previews ----

std::string ReadFirstLines(const std::string& FileName, int N)
{
    TBlockTextReader Reader;
    Reader.Open(FileName);
    Reader.SetEncodingName(DetectFileEncoding(FileName));
    std::string Result;
    for (int Taken = 0; Taken < N && Reader.HasNext(); ++Taken) {
        Reader.Next();
        // TrimRightView also removes the '\r' of CRLF endings.
        Result.append(TrimRightView(Reader.Line()));
        Result.push_back('\n');
    }
    return Result;
}

std::string ReadLastLines(const std::string& FileName, int N)
{
    auto File = TReadOnlyFile::TryOpen(FileName);
    if (!File)
        return {};
    const int64_t Size = File->Size();
    const TTextEncoding Encoding = EncodingFromName(DetectFileEncoding(FileName));
    // Example: Size 1048577 gives Start 1, which UTF-16 moves to 2 so that units line up with the
    // mark at offset 0.
    int64_t Start = Size > TailBytes ? Size - TailBytes : 0;
    if ((Encoding == TTextEncoding::Utf16LE || Encoding == TTextEncoding::Utf16BE) && Start % 2 != 0)
        ++Start;
    // The start is cut only when the read begins inside the file; the end is never cut, since the
    // range reaches the end of the file.
    std::string Text = DecodeFileRange(File->ReadAt(Start, static_cast<std::size_t>(Size - Start)), Encoding, Start > 0,
                                       false);
    if (Start == 0)
        RemoveLeadingBomChar(Text);
    // The text ends at its first NUL byte.
    const std::size_t Nul = Text.find('\0');
    if (Nul != std::string::npos)
        Text.resize(Nul);
    std::vector<std::string_view> Lines;
    std::string_view Line;
    for (std::size_t Pos = 0; NextLine(Text, Pos, Line);)
        Lines.push_back(Line);
    // Returns the decoded text itself, so its original line endings stay. The first line of a tail
    // read may be partial.
    if (N <= 0 || static_cast<std::size_t>(N) >= Lines.size())
        return Text;
    std::string Result;
    for (std::size_t I = Lines.size() - static_cast<std::size_t>(N); I < Lines.size(); ++I) {
        Result.append(Lines[I]);
        Result.push_back('\n');
    }
    return Result;
}

std::string ReadFirstChars(const std::string& FileName, int N)
{
    if (N <= 0)
        return {};
    const TReadOnlyFile File(FileName);
    const int64_t Size = File.Size();
    const std::string Bom = BomOfBytes(File.ReadAt(0, 3));
    const TTextEncoding Encoding = EncodingFromName(BomToEncodingName(Bom));
    // No encoding takes more than four bytes for a character.
    const int64_t Want = std::min<int64_t>(Size - int64_t(Bom.size()), int64_t(N) * 4 + 4);
    std::string Text = DecodeFileRange(File.ReadAt(int64_t(Bom.size()), static_cast<std::size_t>(Want)), Encoding,
                                       false, int64_t(Bom.size()) + Want < Size);
    // Cut after N characters (UTF-8 lead bytes).
    int Chars = 0;
    // Counts lead bytes of the decoded UTF-8 and cuts at the (N+1)th. N 2 on "aé b" without the
    // space (61 C3 A9 62) keeps "aé".
    for (std::size_t I = 0; I < Text.size(); ++I) {
        if (IsUtf8Continuation(static_cast<unsigned char>(Text[I])))
            continue;
        if (Chars == N) {
            Text.resize(I);
            break;
        }
        ++Chars;
    }
    return Text;
}

std::string GetFilePreviewText(const std::string& FileName, int64_t LineCount)
{
    static const char Gap[] = "\n\n...\n\n\n";
    // Fewer than 3 lines in over 100000 bytes means lines too long to show whole, so the first
    // 100000 characters are used instead. Up to 100 lines shows them all; more shows 80 from the
    // head and 20 from the tail.
    if (LineCount < 3 && GetFileSize(FileName) > 100000)
        return ReadFirstChars(FileName, 100000) + Gap;
    if (LineCount <= 100)
        return ReadFirstLines(FileName, 100);
    return ReadFirstLines(FileName, 80) + Gap + ReadLastLines(FileName, 20);
}

} // namespace quill
