// Binding a whole lazily loaded library at once (cmake/LazyLibraries.c): the functions are found
// in the library's own symbol table rather than through dlsym, and must come out as dlsym gives
// them, for every function of every library of the program's list, versioned names included
// (the video libraries version theirs, the sound-file library does not).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "cmake/LazyLibraries.h"

namespace
{
    TEST(LazyLibraryBinding, EachFunctionOfABoundLibraryHasTheAddressDlsymGives)
    {
        ASSERT_GT(vireo_lazy_library_count, 0u);
        for (unsigned owner = 0; owner < vireo_lazy_library_count; ++owner)
        {
            const char* soname = vireo_lazy_sonames[owner];
            ASSERT_EQ(1, vireo_lazy_bind_all(soname)) << soname;
            void* handle = vireo_lazy_handles[owner];
            ASSERT_NE(nullptr, handle) << soname;
            EXPECT_LT(vireo_lazy_firsts[owner], vireo_lazy_firsts[owner + 1]) << soname << " has no functions";
            for (unsigned index = vireo_lazy_firsts[owner]; index < vireo_lazy_firsts[owner + 1]; ++index)
            {
                void* expected = dlsym(handle, vireo_lazy_names[index]);
                ASSERT_NE(nullptr, expected) << vireo_lazy_names[index] << " in " << soname;
                EXPECT_EQ(expected, vireo_lazy_slots[index]) << vireo_lazy_names[index] << " in " << soname;
            }
            // A second binding finds every slot filled and changes none.
            void* first = vireo_lazy_slots[vireo_lazy_firsts[owner]];
            EXPECT_EQ(1, vireo_lazy_bind_all(soname));
            EXPECT_EQ(first, vireo_lazy_slots[vireo_lazy_firsts[owner]]);
        }
        EXPECT_EQ(0, vireo_lazy_bind_all("libVireoNoSuchLibrary.so.0"));
    }
}
