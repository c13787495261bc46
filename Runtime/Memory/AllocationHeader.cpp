/*
 * Holds the out-of-line paths of the block header checks: turning a damage state into a log
 * message, and vetting a block before reallocation.
 */
#include "Runtime/Memory/AllocationHeader.h"
#include <cstring>
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

// An intact state logs nothing, and size is printed only for guard damage.
void AllocationHeader::ReportDamage(State state, const void* p, size_t size, const char* allocatorName)
{
    if (state == kHeaderDamaged)
        ErrorString(FormatString("Memory corruption: the header of the block at %p is damaged; the block is not freed (%s)", p, allocatorName));
    else if (state == kGuardDamaged)
        ErrorString(FormatString("Memory corruption: the guard bytes after the %zuB block at %p were overwritten (%s)", size, p, allocatorName));
}

bool AllocationHeader::ReadForReallocate(const void* p, Info& info, const char* allocatorName)
{
    State state = Read(p, info);
    if (state == kIntact)
        return true;
    ReportDamage(state, p, info.size, allocatorName);
    return false;
}
