# How much debug information the optimised build carries: "full" (-g) or "lines" (-g1: the
# functions and line tables, which is what backtraces and sanitizer reports print; the build
# takes about a fifth less time). CI builds with lines.
set(VIREO_DEBUG_INFO "full" CACHE STRING "Debug information of the RelWithDebInfo build: full or lines")
if(VIREO_DEBUG_INFO STREQUAL "lines")
  foreach(lang C CXX)
    string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_${lang}_FLAGS_RELWITHDEBINFO "${CMAKE_${lang}_FLAGS_RELWITHDEBINFO}")
  endforeach()
elseif(NOT VIREO_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "VIREO_DEBUG_INFO must be full or lines")
endif()
