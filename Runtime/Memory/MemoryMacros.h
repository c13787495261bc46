/*
 * Declares the labelled allocation functions and the macros that fill in the calling file and line
 * for them.
 */
#pragma once

#include <cstddef>
#include "Runtime/Memory/MemLabel.h"

// Every engine allocation names its label, alignment and site. Alignments are raised to
// a multiple of 16.
enum AllocateOptions
{
    kAllocateOptionNone = 0,
    // Suppresses the out-of-memory report; a failed request answers null with or without it.
    kAllocateOptionReturnNullIfOutOfMemory = 1
};

void* MallocWithLabel(size_t size, MemLabelId label, const char* file, int line);
void* MallocAlignedWithLabel(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line);
void* CallocWithLabel(size_t count, size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line);
void* ReallocWithLabel(void* ptr, size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line);
// Freeing takes the label too, because the label's allocator is tried first.
void FreeWithLabel(void* ptr, MemLabelId label);

// The macros take the label first while the functions take it later. They have to be macros, so
// that __FILE__ and __LINE__ name the caller.
#define VIREO_MALLOC(label, size) MallocWithLabel((size), (label), __FILE__, __LINE__)
#define VIREO_MALLOC_ALIGNED(label, size, align) MallocAlignedWithLabel((size), (align), (label), kAllocateOptionNone, __FILE__, __LINE__)
#define VIREO_REALLOC_ALIGNED(label, ptr, size, align) ReallocWithLabel((ptr), (size), (align), (label), kAllocateOptionNone, __FILE__, __LINE__)
#define VIREO_FREE(label, ptr) FreeWithLabel((ptr), (label))
