# The animator's name hash from scripts against zlib's crc32 over the same bytes from C++.
find_package(ZLIB REQUIRED)
vireo_benchmark(AnimatorHashBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/AnimatorHashBenchmark.cpp LIBS VireoPlayerLoop ZLIB::ZLIB)
target_compile_definitions(AnimatorHashBenchmark PRIVATE VIREO_BENCHMARK_DATA_FOLDER="${CMAKE_BINARY_DIR}/Data")
if(VIREO_BUILD_TESTS)
  add_dependencies(AnimatorHashBenchmark VireoEngineManaged VireoTestScriptsManaged)
endif()
