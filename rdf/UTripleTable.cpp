/*
 * Implements the interning triple store. Each distinct non-empty text is copied once by Store into
 * large arena blocks, and an open-addressing hash table (FSlots) maps it to its id: Intern probes
 * it linearly and Grow doubles it. A row is five ids kept in append order. Clear keeps the arena
 * blocks, and usually the slot array, so the next chunk reuses that memory. Every change bumps
 * FVersion, so readers can tell whether what they worked out is stale.
 */
#include "rdf/UTripleTable.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace quill {

namespace {

// Large enough that allocating a block is rare, small enough that a chunk of a few rows does not
// hold much.
constexpr std::size_t BlockSize = 1u << 20;
// 4096 slots to start; Grow doubles them, so the slot count stays a power of two and Hash & FMask
// picks a slot.
constexpr std::size_t FirstSlots = 1u << 12;

const char* const ColumnNames[TTripleTable::ColumnCount] = {"subject", "predicate", "object", "graph_name",
                                                            "object_datatype"};

// memcpy makes an unaligned 8-byte read well defined; the byte order is the machine's.
uint64_t Load64(const char* P)
{
    uint64_t V;
    std::memcpy(&V, P, 8);
    return V;
}

// GCC and Clang on 64-bit targets; __extension__ keeps -Wpedantic quiet about the type.
__extension__ using TUint128 = unsigned __int128;

// The whole 128-bit product is folded by XOR of its halves, so both high and low bits of the
// inputs reach the 64-bit result.
uint64_t Mix(uint64_t A, uint64_t B)
{
    const TUint128 R = static_cast<TUint128>(A) * B;
    return static_cast<uint64_t>(R) ^ static_cast<uint64_t>(R >> 64);
}

// Eight bytes at a time, folded by 128-bit multiplication: IRIs share long prefixes, so every
// byte must reach the result.
uint32_t HashText(std::string_view Text)
{
    constexpr uint64_t K0 = 0xa0761d6478bd642full, K1 = 0xe7037ed1a0b428dbull;
    const char* P = Text.data();
    std::size_t N = Text.size();
    // Seeding with the length keeps "a" and "a\0" apart, although their zero-padded tails give the
    // same last word.
    uint64_t H = K0 ^ N;
    while (N >= 8) {
        H = Mix(H ^ Load64(P), K1);
        P += 8;
        N -= 8;
    }
    if (N > 0) {
        uint64_t Tail = 0;
        std::memcpy(&Tail, P, N);
        H = Mix(H ^ Tail, K1);
    }
    H = Mix(H, K0);
    // The 64-bit state is folded into the 32 bits kept in TTerm::Hash.
    return static_cast<uint32_t>(H ^ (H >> 32));
}

} // namespace

const char* TTripleTable::ColumnName(int Index)
{
    // An index outside 0..4 gives "", never a null pointer.
    return Index >= 0 && Index < ColumnCount ? ColumnNames[Index] : "";
}

TTripleTable::TTripleTable()
{
    // Clear sets up the slots and the empty term; its version bump is undone, so a new table
    // starts at version 0.
    Clear();
    FVersion = 0;
}

TTripleTable::~TTripleTable() = default;

const char* TTripleTable::Store(std::string_view Text)
{
    // A text above a quarter block (262144 bytes) gets an allocation of its own, so a large text
    // does not end a block early.
    if (Text.size() > BlockSize / 4) {
        FLarge.push_back(std::make_unique<char[]>(Text.size()));
        std::memcpy(FLarge.back().get(), Text.data(), Text.size());
        FArenaBytes += Text.size();
        return FLarge.back().get();
    }
    // A text that does not fit in the rest of the current block moves on to the next one. After
    // Clear, FBlock is 0 again, and the blocks already allocated are refilled before any new one
    // is made.
    if (FBlocks.empty() || FBlockUsed + Text.size() > BlockSize) {
        if (!FBlocks.empty())
            ++FBlock;
        if (FBlock >= FBlocks.size())
            FBlocks.push_back(std::make_unique<char[]>(BlockSize));
        FBlockUsed = 0;
    }
    char* To = FBlocks[FBlock].get() + FBlockUsed;
    std::memcpy(To, Text.data(), Text.size());
    FBlockUsed += Text.size();
    FArenaBytes += Text.size();
    return To;
}

void TTripleTable::Grow()
{
    // Rehashing reinserts ids 1 onward into the doubled array; id 0, the empty text, is never
    // placed in the slots.
    const std::size_t Count = FSlots.size() * 2;
    FSlots.assign(Count, NoTerm);
    FMask = Count - 1;
    for (TTermId Id = 1; Id < FTerms.size(); ++Id) {
        std::size_t At = FTerms[Id].Hash & FMask;
        // Linear probing always ends, because the slots are at most half full.
        while (FSlots[At] != NoTerm)
            At = (At + 1) & FMask;
        FSlots[At] = Id;
    }
}

TTripleTable::TTermId TTripleTable::FindTerm(std::string_view Text) const
{
    if (Text.empty())
        return EmptyTerm;
    const uint32_t Hash = HashText(Text);
    // The probe stops at the first free slot: a stored text would have been placed no later than
    // there.
    for (std::size_t At = Hash & FMask;; At = (At + 1) & FMask) {
        const TTermId Id = FSlots[At];
        if (Id == NoTerm)
            return NoTerm;
        const TTerm& T = FTerms[Id];
        // The stored hash and size are checked first, so bytes are compared only for a likely
        // match.
        if (T.Hash == Hash && T.Size == Text.size() && std::memcmp(T.Data, Text.data(), Text.size()) == 0)
            return Id;
    }
}

TTripleTable::TTermId TTripleTable::Intern(std::string_view Text)
{
    if (Text.empty())
        return EmptyTerm;
    // TTerm::Size holds 32 bits.
    if (Text.size() > 0xFFFFFFFFu)
        throw std::length_error("An RDF term of 4 GiB or more cannot be stored");
    const uint32_t Hash = HashText(Text);
    std::size_t At = Hash & FMask;
    for (;; At = (At + 1) & FMask) {
        const TTermId Id = FSlots[At];
        if (Id == NoTerm)
            break;
        const TTerm& T = FTerms[Id];
        if (T.Hash == Hash && T.Size == Text.size() && std::memcmp(T.Data, Text.data(), Text.size()) == 0)
            return Id;
    }
    // Ids must stay below NoTerm, which marks a free slot.
    if (FTerms.size() >= NoTerm - 1)
        throw std::length_error("Too many distinct RDF terms to store");
    const auto Id = static_cast<TTermId>(FTerms.size());
    FTerms.push_back(TTerm{Store(Text), static_cast<uint32_t>(Text.size()), Hash});
    // At is the free slot where the probe stopped, which is where this text belongs.
    FSlots[At] = Id;
    // Keeps the table at most half full: with 4096 slots, adding the 2049th term (id 0 included)
    // doubles them to 8192.
    if (FTerms.size() * 2 > FSlots.size())
        Grow();
    return Id;
}

TTripleTable::TTermId TTripleTable::InternAgain(std::string_view Text, TTermId& Last)
{
    const TTerm& T = FTerms[Last];
    // A hit returns the previous id without hashing. An empty Text matches only when Last is id 0,
    // because every other term is non-empty.
    if (T.Size == Text.size() && (Text.empty() || std::memcmp(T.Data, Text.data(), Text.size()) == 0))
        return Last;
    return Last = Intern(Text);
}

void TTripleTable::Append(std::string_view Subject, std::string_view Predicate, std::string_view Object,
                          std::string_view GraphName, std::string_view Datatype)
{
    ++FVersion;
    // Subject, predicate and datatype often repeat from row to row and use InternAgain; object and
    // graph are looked up through the hash every time.
    FTriples.push_back(TTriple{InternAgain(Subject, FLastSubject), InternAgain(Predicate, FLastPredicate),
                               Intern(Object), Intern(GraphName), InternAgain(Datatype, FLastDatatype)});
}

void TTripleTable::AppendClass(std::string_view Subject, std::string_view Class)
{
    ++FVersion;
    FClassRows.push_back(TClassRow{Intern(Subject), Intern(Class)});
}

void TTripleTable::Clear()
{
    ++FVersion;
    FTriples.clear();
    FClassRows.clear();
    FTerms.clear();
    FLarge.clear();
    FBlock = 0;
    FBlockUsed = 0;
    FArenaBytes = 0;
    // The Last ids go back to 0, since the ids they held no longer exist.
    FLastSubject = FLastPredicate = FLastDatatype = EmptyTerm;
    // A table grown for a whole file shrinks back; one sized for a chunk keeps its slots.
    if (FSlots.size() > (1u << 22) || FSlots.empty())
        FSlots.assign(FirstSlots, NoTerm);
    else
        std::fill(FSlots.begin(), FSlots.end(), NoTerm);
    // Both branches leave a power-of-two size, so the mask stays valid.
    FMask = FSlots.size() - 1;
    // The empty text is always there, as id 0, and never in the slots.
    static const char Nothing = 0;
    // Id 0's Data points at a static byte, so Term(0) gives a valid empty view without using the
    // arena.
    FTerms.push_back(TTerm{&Nothing, 0, 0});
}

void TTripleTable::Swap(TTripleTable& Other)
{
    std::swap(FTriples, Other.FTriples);
    std::swap(FClassRows, Other.FClassRows);
    std::swap(FTerms, Other.FTerms);
    std::swap(FSlots, Other.FSlots);
    std::swap(FMask, Other.FMask);
    std::swap(FBlocks, Other.FBlocks);
    std::swap(FBlock, Other.FBlock);
    std::swap(FBlockUsed, Other.FBlockUsed);
    std::swap(FLarge, Other.FLarge);
    std::swap(FArenaBytes, Other.FArenaBytes);
    std::swap(FLastSubject, Other.FLastSubject);
    std::swap(FLastPredicate, Other.FLastPredicate);
    std::swap(FLastDatatype, Other.FLastDatatype);
    // Both tables take a version above either old one, so a result cached from either table's
    // earlier content no longer matches.
    const int64_t Version = std::max(FVersion, Other.FVersion) + 1;
    FVersion = Version;
    Other.FVersion = Version;
}

std::vector<std::vector<std::string>> TTripleTable::Rows() const
{
    std::vector<std::vector<std::string>> Result;
    Result.reserve(FTriples.size());
    for (const TTriple& T : FTriples)
        Result.push_back({std::string(Term(T.Subject)), std::string(Term(T.Predicate)), std::string(Term(T.Object)),
                          std::string(Term(T.GraphName)), std::string(Term(T.Datatype))});
    return Result;
}

std::size_t TTripleTable::MemoryBytes() const
{
    // Counts the stored text bytes and element counts, not block sizes or vector capacities.
    return FArenaBytes + FTriples.size() * sizeof(TTriple) + FClassRows.size() * sizeof(TClassRow) +
           FTerms.size() * sizeof(TTerm) + FSlots.size() * sizeof(TTermId);
}

} // namespace quill
