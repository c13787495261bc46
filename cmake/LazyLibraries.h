/* The tables vireo_lazy_libraries() generates for a target, and the binding of
 * cmake/LazyLibraries.c over them. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* Every bound function's name, grouped by library: library i owns the names from firsts[i]
 * up to firsts[i + 1]. */
extern const char* const vireo_lazy_names[];
extern const unsigned vireo_lazy_firsts[];
extern const unsigned vireo_lazy_library_count;
extern const char* const vireo_lazy_sonames[];
/* Filled as the libraries open and their functions bind. */
extern void* vireo_lazy_handles[];
extern void* vireo_lazy_slots[];

/* Opens the library of that soname and binds all its functions; 0 when the soname is not
 * one of the target's lazy libraries. */
int vireo_lazy_bind_all(const char* soname);

#ifdef __cplusplus
}
#endif
