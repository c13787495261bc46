#pragma once

#include <cstddef>
#include <cstdint>

// Every operation of the navigation library reports through a status word: one of the three
// state bits at the top and detail bits at the bottom.
typedef uint32_t NavStatus;

enum : uint32_t
{
    kNavFailure = 0x80000000u,
    kNavSuccess = 0x40000000u,
    kNavInProgress = 0x20000000u,
    kNavStatusDetailMask = 0x00FFFFFFu,
    kNavWrongMagic = 0x1u,
    kNavWrongVersion = 0x2u,
    kNavOutOfMemory = 0x4u,
    kNavInvalidParam = 0x8u,
    kNavBufferTooSmall = 0x10u,
    kNavOutOfNodes = 0x20u,
    kNavPartialResult = 0x40u
};

inline bool NavStatusFailed(NavStatus s) { return (s & kNavFailure) != 0; }
inline bool NavStatusSucceed(NavStatus s) { return (s & kNavSuccess) != 0; }
inline bool NavStatusInProgress(NavStatus s) { return (s & kNavInProgress) != 0; }
inline bool NavStatusDetail(NavStatus s, uint32_t detail) { return (s & detail) != 0; }

// Every allocation and release of the library goes through one installable pair.
typedef void* (*NavAllocFunction)(size_t size);
typedef void (*NavFreeFunction)(void* ptr);

void* NavAllocDefault(size_t size);
void NavFreeDefault(void* ptr);
// Null restores the defaults.
void NavSetAllocator(NavAllocFunction alloc, NavFreeFunction free);
void* NavAlloc(size_t size);
// Null is ignored.
void NavFree(void* ptr);
