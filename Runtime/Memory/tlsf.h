#pragma once

#include <cstddef>

// Two-level segregated fit heap over one caller-owned memory block.
// Allocation and release run in constant time. Not thread-safe: the owner
// serialises access.

typedef void* tlsf_t;
typedef void (*tlsf_walker)(void* ptr, size_t size, int used, void* user);

// Bytes of the control structure placed at the start of the memory.
size_t tlsf_size();
// Bytes of overhead per used block.
size_t tlsf_block_overhead();

// Builds an instance inside mem. Prints the accepted size range and answers
// null when the pool would be too small or too large.
tlsf_t tlsf_create(void* mem, size_t bytes);
// Nothing to release: the memory belongs to the caller.
void tlsf_destroy(tlsf_t tlsf);

void* tlsf_malloc(tlsf_t tlsf, size_t bytes);
void tlsf_free(tlsf_t tlsf, void* ptr);
void* tlsf_realloc(tlsf_t tlsf, void* ptr, size_t size);

// True when tlsf_free(ptr) followed by tlsf_malloc(bytes) would answer ptr again and leave
// every block header, free list and bitmap exactly as they are now. A caller that holds a
// freed block back may then hand it out again without either call. Conservative: false
// whenever the pair would change anything.
bool tlsf_free_malloc_is_identity(tlsf_t tlsf, void* ptr, size_t bytes);

// Payload size of a used block.
size_t tlsf_block_size(void* ptr);

// Number of inconsistencies found; 0 when the heap is sound.
int tlsf_check(tlsf_t tlsf);
// Visits every block in address order up to the sentinel; a null walker
// prints each block.
void tlsf_walk_heap(tlsf_t tlsf, tlsf_walker walker, void* user);
