#pragma once

#include <cstddef>
#include <cstdint>

// The header and guard word that VireoDefaultAllocator and DynamicHeapAllocator put around
// every block. A request for size bytes at alignment A takes a raw block R of size + A + 11
// bytes; P bytes of padding bring R + 8 up to A and the caller gets p = R + 8 + P:
//
//   R .. p-12   filler 0xAA (P - 4 bytes, only when P != 0)
//   p-12        P (32 bits, only when P != 0)
//   p-8         size * 2, plus 1 when padding precedes the header (32 bits)
//   p-4         low 16 bits of the allocator identifier
//   p-2         0xDFA0 | log2(A)
//   p+size      guard word 0xFDFDFDFD
//
// The size word and the 4-bit alignment field bound what a header can describe; larger
// requests are refused rather than recorded wrongly.
namespace AllocationHeader
{
    const uint32_t kGuardWord = 0xFDFDFDFDu;
    const uint16_t kHeaderMark = 0xDFA0;
    const uint8_t kPaddingFill = 0xAA;
    const size_t kMaxSize = 0x7FFFFFFFu;
    const size_t kMaxAlign = size_t(1) << 15;

    // Raw bytes for a request, or 0 when the header cannot describe it.
    inline size_t RawSize(size_t size, size_t align)
    {
        if (size > kMaxSize || align > kMaxAlign)
            return 0;
        return size + align + 11;
    }

    inline size_t Overhead(size_t align) { return 11 + align; }

    inline size_t Padding(const void* raw, size_t align)
    {
        return (align - 1) & (0 - (reinterpret_cast<uintptr_t>(raw) + 8));
    }

    namespace Detail
    {
        inline void Store32(char* at, uint32_t v) { __builtin_memcpy(at, &v, 4); }
        inline void Store16(char* at, uint16_t v) { __builtin_memcpy(at, &v, 2); }
        inline uint32_t Load32(const char* at) { uint32_t v; __builtin_memcpy(&v, at, 4); return v; }
        inline uint16_t Load16(const char* at) { uint16_t v; __builtin_memcpy(&v, at, 2); return v; }
    }

    // Writes header and guard into raw; answers the caller's pointer. Inline: it is half
    // the cost of a small allocation's own bookkeeping.
    inline void* Write(void* raw, size_t size, size_t align, int allocatorIdentifier)
    {
        using namespace Detail;
        const size_t padding = Padding(raw, align);
        char* p = static_cast<char*>(raw) + 8 + padding;
        if (padding == 8)
        {
            // The usual case (a 16-aligned raw block): one word of filler, no library call.
            Store32(static_cast<char*>(raw), 0xAAAAAAAAu);
            Store32(p - 12, 8);
        }
        else if (padding != 0)
        {
            __builtin_memset(raw, kPaddingFill, padding - 4);
            Store32(p - 12, uint32_t(padding));
        }
        Store32(p - 8, uint32_t(size * 2 + (padding != 0 ? 1 : 0)));
        Store16(p - 4, uint16_t(allocatorIdentifier & 0xFFFF));
        Store16(p - 2, uint16_t(kHeaderMark | __builtin_ctzl(align)));
        Store32(p + size, kGuardWord);
        return p;
    }

    enum State
    {
        kIntact,
        kHeaderDamaged,
        kGuardDamaged
    };

    struct Info
    {
        size_t size;
        size_t align;
        size_t padding;
        char* raw;
    };

    // Decodes the header of p. The guard is only checked once the header made sense.
    inline State Read(const void* ptr, Info& info)
    {
        using namespace Detail;
        const char* p = static_cast<const char*>(ptr);
        const uint16_t mark = Load16(p - 2);
        if ((mark & 0xFFF0) != kHeaderMark)
            return kHeaderDamaged;
        const uint32_t sizeWord = Load32(p - 8);
        info.align = size_t(1) << (mark & 0xF);
        info.size = sizeWord >> 1;
        info.padding = (sizeWord & 1) ? Load32(p - 12) : 0;
        if (info.padding >= info.align || (info.padding != 0 && info.padding < 4))
            return kHeaderDamaged;
        info.raw = const_cast<char*>(p) - 8 - info.padding;
        if (Load32(p + info.size) != kGuardWord)
            return kGuardDamaged;
        return kIntact;
    }

    inline size_t GetSize(const void* p)
    {
        uint32_t word;
        __builtin_memcpy(&word, static_cast<const char*>(p) - 8, 4);
        return word >> 1;
    }

    // Reports a damaged block through the log; call without holding an allocator lock.
    void ReportDamage(State state, const void* p, size_t size, const char* allocatorName);

    // Reads the header of a block about to be reallocated. A damaged block is reported and
    // answers false: it is not moved, since its extent cannot be trusted.
    bool ReadForReallocate(const void* p, Info& info, const char* allocatorName);

    // Reads the header of a block about to be freed. A damaged header is reported and answers
    // false: the block is kept. Damaged guard bytes still free the block; state says so, to be
    // reported once the allocator's lock is released.
    inline bool ReadForFree(const void* p, Info& info, State& state, const char* allocatorName)
    {
        state = Read(p, info);
        if (__builtin_expect(state != kHeaderDamaged, 1))
            return true;
        ReportDamage(state, p, 0, allocatorName);
        return false;
    }
}
