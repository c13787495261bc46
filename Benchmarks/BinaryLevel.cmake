# The binary level save on the runtime: capture of a 500-object level against the core's binary
# write of the same records built by hand, with the JSON capture of the same level as the
# reference, and both restores' one frame. The managed side is a small assembly of its own in
# the build's data folder.
vireo_benchmark(BinaryLevelBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/BinaryLevelBenchmark.cpp LIBS VireoPlayerLoop)
target_compile_definitions(BinaryLevelBenchmark PRIVATE VIREO_BENCHMARK_DATA_FOLDER="${CMAKE_BINARY_DIR}/Data")
function(vireo_add_binary_level_bench_assembly)
  vireo_managed_assembly(VireoBinaryLevelBenchManaged
    OUTPUT ${VIREO_MANAGED_DIR}/VireoBinaryLevelBench.dll
    SOURCES ${PROJECT_SOURCE_DIR}/Benchmarks/BinaryLevel/BinaryLevelBenchScripts.cs
    REFERENCES ${VIREO_ENGINE_ASSEMBLY} ${VIREO_SERIALIZATION_ASSEMBLY} ${VIREO_UTILITY_ASSEMBLY} System.dll System.Core.dll
    DEPENDS VireoEngineManaged VireoSerializationManaged VireoUtilityManaged)
  add_dependencies(BinaryLevelBenchmark VireoBinaryLevelBenchManaged)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vireo_add_binary_level_bench_assembly)
