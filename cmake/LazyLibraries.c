/* Binds the functions of a library linked with vireo_lazy_libraries() on their first call.
 * Every function the library exports has a trampoline in the program that jumps through its
 * slot; an empty slot comes here (through vireo_lazy_bind, which keeps the argument registers)
 * to open the library and look the function up. Libraries that the start-up never calls are
 * then never loaded, with their own dependencies, before the first frame. */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

extern const char* const vireo_lazy_names[];
extern const unsigned vireo_lazy_firsts[];
extern const unsigned vireo_lazy_library_count;
extern const char* const vireo_lazy_sonames[];
extern void* vireo_lazy_handles[];
extern void* vireo_lazy_slots[];

__attribute__((visibility("hidden"))) void* vireo_lazy_resolve(void** slot)
{
    const unsigned index = (unsigned)(slot - vireo_lazy_slots);
    unsigned owner = 0;
    while (index >= vireo_lazy_firsts[owner + 1])
        ++owner;
    void* handle = __atomic_load_n(&vireo_lazy_handles[owner], __ATOMIC_ACQUIRE);
    if (handle == NULL)
    {
        /* dlopen counts its references; two threads racing here open the same handle. */
        handle = dlopen(vireo_lazy_sonames[owner], RTLD_NOW | RTLD_LOCAL);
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

/* Opens the library of that soname now and binds all its functions: a program that needs a
 * library from its start but not its dependencies in every other library's look-ups loads it
 * here, before other threads hold the dynamic loader, and its later first calls look nothing
 * up. Answers 0 when the soname is not one of the program's lazy libraries. */
__attribute__((visibility("hidden"))) int vireo_lazy_bind_all(const char* soname)
{
    unsigned owner = 0;
    while (owner < vireo_lazy_library_count && strcmp(vireo_lazy_sonames[owner], soname) != 0)
        ++owner;
    if (owner == vireo_lazy_library_count)
        return 0;
    for (unsigned index = vireo_lazy_firsts[owner]; index < vireo_lazy_firsts[owner + 1]; ++index)
        if (__atomic_load_n(&vireo_lazy_slots[index], __ATOMIC_ACQUIRE) == NULL)
            vireo_lazy_resolve(&vireo_lazy_slots[index]);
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
