#include "Runtime/Memory/AllocationHeader.h"
#include <cstring>
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    inline void Store32(char* at, uint32_t v) { std::memcpy(at, &v, 4); }
    inline void Store16(char* at, uint16_t v) { std::memcpy(at, &v, 2); }
    inline uint32_t Load32(const char* at) { uint32_t v; std::memcpy(&v, at, 4); return v; }
    inline uint16_t Load16(const char* at) { uint16_t v; std::memcpy(&v, at, 2); return v; }
}

void* AllocationHeader::Write(void* raw, size_t size, size_t align, int allocatorIdentifier)
{
    size_t padding = Padding(raw, align);
    char* p = static_cast<char*>(raw) + 8 + padding;
    if (padding != 0)
    {
        std::memset(raw, kPaddingFill, padding - 4);
        Store32(p - 12, uint32_t(padding));
    }
    Store32(p - 8, uint32_t(size * 2 + (padding != 0 ? 1 : 0)));
    Store16(p - 4, uint16_t(allocatorIdentifier & 0xFFFF));
    Store16(p - 2, uint16_t(kHeaderMark | __builtin_ctzl(align)));
    Store32(p + size, kGuardWord);
    return p;
}

AllocationHeader::State AllocationHeader::Read(const void* ptr, Info& info)
{
    const char* p = static_cast<const char*>(ptr);
    uint16_t mark = Load16(p - 2);
    if ((mark & 0xFFF0) != kHeaderMark)
        return kHeaderDamaged;
    uint32_t sizeWord = Load32(p - 8);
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

void AllocationHeader::ReportDamage(State state, const void* p, size_t size, const char* allocatorName)
{
    if (state == kHeaderDamaged)
        ErrorString(FormatString("Memory corruption: the header of the block at %p is damaged; the block is not freed (%s)", p, allocatorName));
    else if (state == kGuardDamaged)
        ErrorString(FormatString("Memory corruption: the guard bytes after the %zuB block at %p were overwritten (%s)", size, p, allocatorName));
}

bool AllocationHeader::ReadForFree(const void* p, Info& info, State& state, const char* allocatorName)
{
    state = Read(p, info);
    if (state != kHeaderDamaged)
        return true;
    ReportDamage(state, p, 0, allocatorName);
    return false;
}

bool AllocationHeader::ReadForReallocate(const void* p, Info& info, const char* allocatorName)
{
    State state = Read(p, info);
    if (state == kIntact)
        return true;
    ReportDamage(state, p, info.size, allocatorName);
    return false;
}
