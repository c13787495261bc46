# The per-frame Update dispatch to script components against the runtime's bare invoke; the
# script class comes from the test scripts assembly in the build's data folder.
vireo_benchmark(UpdateDispatchBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/UpdateDispatchBenchmark.cpp LIBS VireoPlayerLoop)
target_compile_definitions(UpdateDispatchBenchmark PRIVATE VIREO_BENCHMARK_DATA_FOLDER="${CMAKE_BINARY_DIR}/Data")
if(VIREO_BUILD_TESTS)
  add_dependencies(UpdateDispatchBenchmark VireoEngineManaged VireoTestScriptsManaged)
endif()
