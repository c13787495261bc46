# vireo_lazy_libraries(<target> <library>...): the target loads these shared libraries (names as
# for -l) on the first call into each, not at start-up. Every function a library exports gets a
# trampoline in the target (cmake/LazyLibraries.c binds it), and --as-needed then drops the
# library from the target's start-up list. Loading a library also loads its dependencies, so the
# video, download and audio-decoding libraries would otherwise bring about a hundred shared
# objects into every start of the player. Only plain C functions are bound this way; a data
# symbol used from such a library keeps it in the start-up list (the player's test checks it).
# A library needed from the start but kept out of the start-up list for its dependencies' sake
# is opened and bound whole by the program with vireo_lazy_bind_all(soname).
find_program(VIREO_READELF NAMES readelf REQUIRED)

function(vireo_lazy_libraries target)
  set(stubs "${CMAKE_CURRENT_BINARY_DIR}/${target}LazyStubs.c")
  set(all "")
  set(firsts "")
  set(sonames "")
  foreach(library ${ARGN})
    find_library(VIREO_LAZY_${library} NAMES ${library} REQUIRED)
    set(path "${VIREO_LAZY_${library}}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
    execute_process(COMMAND ${VIREO_READELF} -d --dyn-syms -W "${path}" OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
    string(REGEX MATCH "\\(SONAME\\)[^[]*\\[([^]]+)\\]" soname "${dump}")
    if(failed OR NOT soname)
      message(FATAL_ERROR "vireo_lazy_libraries: no SONAME in ${path}")
    endif()
    string(APPEND sonames "\"${CMAKE_MATCH_1}\", ")
    # Global functions of the default version with C names; C++ names and weak template
    # copies would shadow the program's own.
    string(REGEX MATCHALL "FUNC +GLOBAL +DEFAULT +[0-9]+ [A-Za-z][A-Za-z0-9_]*(@@[^\n]*)?\n" functions "${dump}")
    list(TRANSFORM functions REPLACE "^FUNC +GLOBAL +DEFAULT +[0-9]+ ([A-Za-z0-9_]+).*$" "\\1")
    list(REMOVE_DUPLICATES functions)
    if(all)
      list(REMOVE_ITEM functions ${all})
    endif()
    list(LENGTH all first)
    string(APPEND firsts "${first}, ")
    list(APPEND all ${functions})
  endforeach()
  list(LENGTH all count)
  string(APPEND firsts "${count}")
  list(LENGTH ARGN libraries)

  set(names ${all})
  list(TRANSFORM names REPLACE "^(.+)$" "    \"\\1\",\n")
  list(JOIN names "" names)
  # Each trampoline hands the binder its slot; the slots lie in the order of the names.
  set(trampolines ${all})
  list(TRANSFORM trampolines REPLACE "^(.+)$"
    "    \".globl \\1\\\\n.hidden \\1\\\\n.type \\1, @function\\\\n.p2align 4\\\\n\\1:\\\\n\"\n\
    \"    movq vireo_lazy_slot_\\1(%rip), %r11\\\\n    testq %r11, %r11\\\\n    jz 1f\\\\n    jmp *%r11\\\\n\"\n\
    \"1:  leaq vireo_lazy_slot_\\1(%rip), %r11\\\\n    jmp vireo_lazy_bind\\\\n.size \\1, .-\\1\\\\n\"\n\
    \"    .pushsection .bss.vireo_lazy_slots\\\\nvireo_lazy_slot_\\1: .quad 0\\\\n.popsection\\\\n\"\n")
  list(JOIN trampolines "" trampolines)
  file(CONFIGURE OUTPUT "${stubs}" @ONLY CONTENT
"/* Written by vireo_lazy_libraries() for @target@: a trampoline and a slot per function. */
const char* const vireo_lazy_names[] = {\n@names@};
const unsigned vireo_lazy_count = @count@;
/* The functions of library i are names [firsts[i], firsts[i + 1]). */
const unsigned vireo_lazy_firsts[] = {@firsts@};
const unsigned vireo_lazy_library_count = @libraries@;
const char* const vireo_lazy_sonames[] = {@sonames@};
__attribute__((visibility(\"hidden\"))) void* vireo_lazy_handles[@libraries@];
__asm__(\"    .pushsection .bss.vireo_lazy_slots, \\\"aw\\\", @nobits\\n    .p2align 3\\n\"
        \"    .globl vireo_lazy_slots\\n    .hidden vireo_lazy_slots\\nvireo_lazy_slots:\\n    .popsection\\n    .text\\n\"\n@trampolines@);
")
  target_sources(${target} PRIVATE "${stubs}" "${PROJECT_SOURCE_DIR}/cmake/LazyLibraries.c")
  # Plain C: a C++ target's precompiled header has nothing for them.
  set_source_files_properties("${stubs}" "${PROJECT_SOURCE_DIR}/cmake/LazyLibraries.c" PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  target_link_options(${target} PRIVATE -Wl,--as-needed)
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
endfunction()
