# The widget kit's frame scheduler: 1,000 callbacks registered with UpdateManager, one frame's
# update list, against a plain loop over a List<Action> calling the same 1,000 steps. The
# managed side is a small assembly of its own in the build's data folder.
vireo_benchmark(UpdateManagerBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/UpdateManagerBenchmark.cpp LIBS VireoPlayerLoop)
target_compile_definitions(UpdateManagerBenchmark PRIVATE VIREO_BENCHMARK_DATA_FOLDER="${CMAKE_BINARY_DIR}/Data")
function(vireo_add_update_manager_bench_assembly)
  vireo_managed_assembly(VireoUpdateManagerBenchManaged
    OUTPUT ${VIREO_MANAGED_DIR}/VireoUpdateManagerBench.dll
    SOURCES ${PROJECT_SOURCE_DIR}/Benchmarks/Widgets/UpdateManagerBenchScripts.cs
    REFERENCES ${VIREO_ENGINE_ASSEMBLY} ${VIREO_WIDGETS_ASSEMBLY}
    DEPENDS VireoEngineManaged VireoWidgetsManaged)
  add_dependencies(UpdateManagerBenchmark VireoUpdateManagerBenchManaged)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vireo_add_update_manager_bench_assembly)
