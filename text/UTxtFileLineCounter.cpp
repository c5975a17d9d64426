#include "text/UTxtFileLineCounter.h"

#include "text/UEncoding.h"
#include "text/UFileUtils.h"

#include <cstring>
#include <algorithm>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quill {

namespace {

// Small enough that the bytes a read copies are still in the cache when they are counted.
constexpr std::size_t ReadChunk = 256 * 1024;

// The number of 16-bit units equal to Unit (as stored in memory) at even offsets of [Data, Data + Size).
uint64_t CountUnit(const char* Data, std::size_t Size, uint16_t Unit)
{
    uint64_t Total = 0;
    std::size_t I = 0;
#if defined(__SSE2__)
    const __m128i Target = _mm_set1_epi16(static_cast<short>(Unit));
    const __m128i Ones = _mm_set1_epi16(1);
    while (Size - I >= 16) {
        // 16-bit lane counters cannot overflow within 65535 rounds; flush well before.
        __m128i Acc = _mm_setzero_si128();
        std::size_t Rounds = std::min<std::size_t>((Size - I) / 16, 4096);
        for (; Rounds > 0; --Rounds, I += 16) {
            const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + I));
            Acc = _mm_sub_epi16(Acc, _mm_cmpeq_epi16(V, Target));
        }
        const __m128i Sums = _mm_madd_epi16(Acc, Ones); // four 32-bit sums
        alignas(16) int32_t Parts[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(Parts), Sums);
        Total += uint64_t(uint32_t(Parts[0])) + uint32_t(Parts[1]) + uint32_t(Parts[2]) + uint32_t(Parts[3]);
    }
#endif
    for (; I + 2 <= Size; I += 2) {
        uint16_t V;
        std::memcpy(&V, Data + I, 2);
        Total += V == Unit;
    }
    return Total;
}

} // namespace

uint64_t CountByte(const char* Data, std::size_t Size, char Ch)
{
    uint64_t Total = 0;
    std::size_t I = 0;
#if defined(__SSE2__)
    const __m128i Target = _mm_set1_epi8(Ch);
    const __m128i Zero = _mm_setzero_si128();
    while (Size - I >= 64) {
        // Byte lane counters hold at most 255: flush before that.
        __m128i Acc = _mm_setzero_si128();
        std::size_t Rounds = std::min<std::size_t>((Size - I) / 64, 63);
        for (; Rounds > 0; --Rounds, I += 64) {
            const __m128i A = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + I));
            const __m128i B = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + I + 16));
            const __m128i C = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + I + 32));
            const __m128i D = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + I + 48));
            Acc = _mm_sub_epi8(Acc, _mm_cmpeq_epi8(A, Target));
            Acc = _mm_sub_epi8(Acc, _mm_cmpeq_epi8(B, Target));
            Acc = _mm_sub_epi8(Acc, _mm_cmpeq_epi8(C, Target));
            Acc = _mm_sub_epi8(Acc, _mm_cmpeq_epi8(D, Target));
        }
        const __m128i Sums = _mm_sad_epu8(Acc, Zero); // two 64-bit sums
        Total += static_cast<uint64_t>(_mm_cvtsi128_si64(Sums)) +
                 static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(Sums, Sums)));
    }
#endif
    for (; I < Size; ++I)
        Total += Data[I] == Ch;
    return Total;
}

int64_t TTxtFileLineCounter::Count() const
{
    auto File = TReadOnlyFile::TryOpen(FFileName);
    if (!File)
        return 0;
    const TTextEncoding Encoding = EncodingFromName(DetectFileEncoding(FFileName));
    const bool Wide = Encoding == TTextEncoding::Utf16LE || Encoding == TTextEncoding::Utf16BE;
    // The line feed unit as a 16-bit load from memory sees it on this machine.
    uint16_t WideLF;
    {
        const char LE[2] = {'\n', 0}, BE[2] = {0, '\n'};
        std::memcpy(&WideLF, Encoding == TTextEncoding::Utf16BE ? BE : LE, 2);
    }

    std::unique_ptr<char[]> Buffer(new char[ReadChunk]);
    uint64_t Total = 0, Read = 0;
    char Last[2] = {0, 0}; // the file's last two bytes
    std::size_t N;
    while ((N = File->Read(Buffer.get(), ReadChunk)) > 0) {
        // Full chunks are even in size, so UTF-16 units never straddle two of them.
        Total += Wide ? CountUnit(Buffer.get(), N, WideLF) : CountByte(Buffer.get(), N, '\n');
        if (N >= 2) {
            Last[0] = Buffer[N - 2];
            Last[1] = Buffer[N - 1];
        } else {
            Last[0] = Last[1];
            Last[1] = Buffer[0];
        }
        Read += N;
    }
    if (Read == 0)
        return 0;
    // A last line without a line feed counts too.
    if (Wide) {
        const bool EndsWithLF = Read >= 2 && std::memcmp(Last, &WideLF, 2) == 0;
        if (!EndsWithLF)
            ++Total;
    } else {
        const bool EndsWithLF = Last[1] == '\n' || (Last[1] == 0 && (Read == 1 || Last[0] == '\n'));
        if (!EndsWithLF)
            ++Total;
    }
    return static_cast<int64_t>(Total);
}

int64_t TTxtFileLineCounter::CountLines(const std::string& FileName)
{
    return TTxtFileLineCounter(FileName).Count();
}

} // namespace quill
