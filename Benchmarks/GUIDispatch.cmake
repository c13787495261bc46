# One mouse event dispatched to 100 OnGUI scripts with a button each, against the runtime's
# bare invoke of an empty method as often as the dispatch calls OnGUI.
vireo_benchmark(GUIDispatchBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/GUIDispatchBenchmark.cpp LIBS VireoPlayerLoop)
target_compile_definitions(GUIDispatchBenchmark PRIVATE VIREO_BENCHMARK_DATA_FOLDER="${CMAKE_BINARY_DIR}/Data")
if(VIREO_BUILD_TESTS)
  add_dependencies(GUIDispatchBenchmark VireoEngineManaged VireoTestScriptsManaged)
endif()
