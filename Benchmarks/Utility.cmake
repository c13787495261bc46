# The script utility library on the runtime: 1,000 routines' frames through the routine
# runner against the engine's coroutines, and 100,000 actions handed from 4 workers to the
# main thread through the dispatcher against a lock-and-swap list. The managed side is a
# small assembly of its own in the build's data folder.
vireo_benchmark(UtilityBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/UtilityBenchmark.cpp LIBS VireoPlayerLoop)
target_compile_definitions(UtilityBenchmark PRIVATE VIREO_BENCHMARK_DATA_FOLDER="${CMAKE_BINARY_DIR}/Data")
function(vireo_add_utility_bench_assembly)
  vireo_managed_assembly(VireoUtilityBenchManaged
    OUTPUT ${VIREO_MANAGED_DIR}/VireoUtilityBench.dll
    SOURCES ${PROJECT_SOURCE_DIR}/Benchmarks/Utility/UtilityBenchScripts.cs
    REFERENCES ${VIREO_ENGINE_ASSEMBLY} ${VIREO_SERIALIZATION_ASSEMBLY} ${VIREO_UTILITY_ASSEMBLY} System.dll
    DEPENDS VireoEngineManaged VireoSerializationManaged VireoUtilityManaged)
  add_dependencies(UtilityBenchmark VireoUtilityBenchManaged)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vireo_add_utility_bench_assembly)
