/* Binds the functions of a library linked with vireo_lazy_libraries() on their first call.
 * Every function the library exports has a trampoline in the program that jumps through its
 * slot; an empty slot comes here (through vireo_lazy_bind, which keeps the argument registers)
 * to open the library and look the function up. Libraries that the start-up never calls are
 * then never loaded, with their own dependencies, before the first frame. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "cmake/LazyLibraries.h"

__attribute__((visibility("hidden"))) void* vireo_lazy_resolve(void** slot)
{
    const unsigned index = (unsigned)(slot - vireo_lazy_slots);
    unsigned owner = 0;
    while (index >= vireo_lazy_firsts[owner + 1])
        ++owner;
    void* handle = __atomic_load_n(&vireo_lazy_handles[owner], __ATOMIC_ACQUIRE);
    if (handle == NULL)
    {
        /* dlopen counts its references; two threads racing here open the same handle. The
         * library's own calls into its dependencies bind on their first call too: a window
         * library with some fifty dependencies, most of them backends a headless start never
         * calls, opens in a good part less time, all of it spent holding the loader. */
        handle = dlopen(vireo_lazy_sonames[owner], RTLD_LAZY | RTLD_LOCAL);
        if (handle == NULL)
        {
            /* What the dynamic loader would have said at start-up, had it been linked there. */
            fprintf(stderr, "error while loading shared libraries: %s\n", dlerror());
            abort();
        }
        __atomic_store_n(&vireo_lazy_handles[owner], handle, __ATOMIC_RELEASE);
    }
    void* function = dlsym(handle, vireo_lazy_names[index]);
    if (function == NULL)
    {
        fprintf(stderr, "symbol lookup error: %s: undefined symbol: %s\n", vireo_lazy_sonames[owner], vireo_lazy_names[index]);
        abort();
    }
    __atomic_store_n(slot, function, __ATOMIC_RELEASE);
    return function;
}

/* The exported symbols of one opened library, read from its own dynamic section: its GNU hash
 * table answers for the functions it defines itself, which are what the name lists hold. */
struct vireo_lazy_symbols
{
    uintptr_t base;
    const ElfW(Sym) * symbols;
    const char* strings;
    const ElfW(Half) * versions;
    const uint32_t* hash;
};

/* A dynamic entry's address: the loader has usually moved it by the load address already. */
static uintptr_t vireo_lazy_address(uintptr_t base, ElfW(Addr) value)
{
    return value < base ? base + value : value;
}

static int vireo_lazy_read_symbols(void* handle, struct vireo_lazy_symbols* table)
{
    struct link_map* map = NULL;
    memset(table, 0, sizeof *table);
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == NULL || map->l_ld == NULL)
        return 0;
    table->base = map->l_addr;
    for (const ElfW(Dyn)* entry = map->l_ld; entry->d_tag != DT_NULL; ++entry)
    {
        const uintptr_t address = vireo_lazy_address(table->base, entry->d_un.d_ptr);
        if (entry->d_tag == DT_SYMTAB)
            table->symbols = (const ElfW(Sym)*)address;
        else if (entry->d_tag == DT_STRTAB)
            table->strings = (const char*)address;
        else if (entry->d_tag == DT_VERSYM)
            table->versions = (const ElfW(Half)*)address;
        else if (entry->d_tag == DT_GNU_HASH)
            table->hash = (const uint32_t*)address;
    }
    return table->base != 0 && table->symbols != NULL && table->strings != NULL && table->hash != NULL;
}

/* The address of a plain function of that name that the library defines, at its default
 * version; null when it has none (the caller then asks dlsym, which answers the same for every
 * function found here). */
static void* vireo_lazy_find(const struct vireo_lazy_symbols* table, const char* name)
{
    uint32_t hash = 5381;
    for (const unsigned char* c = (const unsigned char*)name; *c != 0; ++c)
        hash = hash * 33 + *c;
    const uint32_t bucketCount = table->hash[0];
    const uint32_t first = table->hash[1];
    const uint32_t bloomWords = table->hash[2];
    const uint32_t bloomShift = table->hash[3];
    if (bucketCount == 0 || bloomWords == 0)
        return NULL;
    const ElfW(Addr)* bloom = (const ElfW(Addr)*)(table->hash + 4);
    const uint32_t* buckets = (const uint32_t*)(bloom + bloomWords);
    const uint32_t* chains = buckets + bucketCount;
    const unsigned bits = sizeof(ElfW(Addr)) * 8;
    const ElfW(Addr) word = bloom[(hash / bits) % bloomWords];
    const ElfW(Addr) mask = ((ElfW(Addr))1 << (hash % bits)) | ((ElfW(Addr))1 << ((hash >> bloomShift) % bits));
    if ((word & mask) != mask)
        return NULL;
    uint32_t index = buckets[hash % bucketCount];
    if (index < first)
        return NULL;
    for (;; ++index)
    {
        const uint32_t chained = chains[index - first];
        const ElfW(Sym)* symbol = &table->symbols[index];
        const int defaultVersion = table->versions == NULL || ((table->versions[index] & 0x8000) == 0 && (table->versions[index] & 0x7fff) != 0);
        if ((chained | 1) == (hash | 1) && ELF64_ST_TYPE(symbol->st_info) == STT_FUNC && symbol->st_shndx != SHN_UNDEF &&
            symbol->st_value != 0 && (ELF64_ST_BIND(symbol->st_info) == STB_GLOBAL || ELF64_ST_BIND(symbol->st_info) == STB_WEAK) &&
            defaultVersion && strcmp(table->strings + symbol->st_name, name) == 0)
            return (void*)(table->base + symbol->st_value);
        if ((chained & 1) != 0)
            return NULL;
    }
}

/* Opens the library of that soname now and binds all its functions: a program that needs a
 * library from its start but not its dependencies in every other library's look-ups loads it
 * here, and its later first calls look nothing up. The functions are found in the library's
 * own symbol table rather than through dlsym, which takes the dynamic loader's lock once per
 * name: a thread loading another library (the GL driver) holds that lock for tens of
 * milliseconds, and would be waited for between two names. Answers 0 when the soname is not
 * one of the program's lazy libraries. */
__attribute__((visibility("hidden"))) int vireo_lazy_bind_all(const char* soname)
{
    unsigned owner = 0;
    while (owner < vireo_lazy_library_count && strcmp(vireo_lazy_sonames[owner], soname) != 0)
        ++owner;
    if (owner == vireo_lazy_library_count)
        return 0;
    const unsigned first = vireo_lazy_firsts[owner];
    const unsigned end = vireo_lazy_firsts[owner + 1];
    if (first == end)
        return 1;
    /* The first function binds the usual way, which opens the library. */
    if (__atomic_load_n(&vireo_lazy_slots[first], __ATOMIC_ACQUIRE) == NULL)
        vireo_lazy_resolve(&vireo_lazy_slots[first]);
    struct vireo_lazy_symbols table;
    const int readable = vireo_lazy_read_symbols(__atomic_load_n(&vireo_lazy_handles[owner], __ATOMIC_ACQUIRE), &table);
    for (unsigned index = first + 1; index < end; ++index)
    {
        if (__atomic_load_n(&vireo_lazy_slots[index], __ATOMIC_ACQUIRE) != NULL)
            continue;
        void* function = readable ? vireo_lazy_find(&table, vireo_lazy_names[index]) : NULL;
        if (function != NULL)
            __atomic_store_n(&vireo_lazy_slots[index], function, __ATOMIC_RELEASE);
        else
            vireo_lazy_resolve(&vireo_lazy_slots[index]);
    }
    return 1;
}

/* Entered by jump from a trampoline with its slot's address in r11 and the caller's arguments
 * untouched: every register that can carry one (rax carries the vector count of a variadic
 * call) is kept across the lookup, then the function is entered as if called directly. */
__asm__(
    "    .text\n"
    "    .p2align 4\n"
    "    .globl vireo_lazy_bind\n"
    "    .hidden vireo_lazy_bind\n"
    "    .type vireo_lazy_bind, @function\n"
    "vireo_lazy_bind:\n"
    "    .cfi_startproc\n"
    "    pushq %rbp\n"
    "    .cfi_def_cfa_offset 16\n"
    "    .cfi_offset %rbp, -16\n"
    "    movq %rsp, %rbp\n"
    "    .cfi_def_cfa_register %rbp\n"
    "    pushq %rdi\n"
    "    pushq %rsi\n"
    "    pushq %rdx\n"
    "    pushq %rcx\n"
    "    pushq %r8\n"
    "    pushq %r9\n"
    "    pushq %rax\n"
    "    pushq %r10\n"
    "    subq $128, %rsp\n"
    "    movaps %xmm0, 0(%rsp)\n"
    "    movaps %xmm1, 16(%rsp)\n"
    "    movaps %xmm2, 32(%rsp)\n"
    "    movaps %xmm3, 48(%rsp)\n"
    "    movaps %xmm4, 64(%rsp)\n"
    "    movaps %xmm5, 80(%rsp)\n"
    "    movaps %xmm6, 96(%rsp)\n"
    "    movaps %xmm7, 112(%rsp)\n"
    "    movq %r11, %rdi\n"
    "    call vireo_lazy_resolve\n"
    "    movq %rax, %r11\n"
    "    movaps 0(%rsp), %xmm0\n"
    "    movaps 16(%rsp), %xmm1\n"
    "    movaps 32(%rsp), %xmm2\n"
    "    movaps 48(%rsp), %xmm3\n"
    "    movaps 64(%rsp), %xmm4\n"
    "    movaps 80(%rsp), %xmm5\n"
    "    movaps 96(%rsp), %xmm6\n"
    "    movaps 112(%rsp), %xmm7\n"
    "    addq $128, %rsp\n"
    "    popq %r10\n"
    "    popq %rax\n"
    "    popq %r9\n"
    "    popq %r8\n"
    "    popq %rcx\n"
    "    popq %rdx\n"
    "    popq %rsi\n"
    "    popq %rdi\n"
    "    popq %rbp\n"
    "    .cfi_def_cfa %rsp, 8\n"
    "    jmp *%r11\n"
    "    .cfi_endproc\n"
    "    .size vireo_lazy_bind, .-vireo_lazy_bind\n");
