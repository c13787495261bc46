# The level saves on the runtime: one benchmark over both storages, a program each so every
# storage keeps its benchmark names and ratios. The capture of a 500-object level against the
# core's write of the same records built by hand, with a reference, and the restore's one
# frame. The managed side is one small assembly of its own in the build's data folder.
foreach(storage Binary JSON)
  vireo_benchmark(${storage}LevelBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/LevelSaveBenchmark.cpp LIBS VireoPlayerLoop)
  string(TOUPPER ${storage} storage_upper)
  target_compile_definitions(${storage}LevelBenchmark PRIVATE VIREO_BENCHMARK_DATA_FOLDER="${CMAKE_BINARY_DIR}/Data"
                             VIREO_LEVEL_SAVE_STORAGE=VIREO_${storage_upper}_STORAGE)
endforeach()
function(vireo_add_level_save_bench_assembly)
  vireo_managed_assembly(VireoLevelSaveBenchManaged
    OUTPUT ${VIREO_MANAGED_DIR}/VireoLevelSaveBench.dll
    SOURCES ${PROJECT_SOURCE_DIR}/Benchmarks/LevelSave/LevelSaveBenchScripts.cs
    REFERENCES ${VIREO_ENGINE_ASSEMBLY} ${VIREO_SERIALIZATION_ASSEMBLY} ${VIREO_UTILITY_ASSEMBLY} ${VIREO_JSON_ASSEMBLY} System.dll System.Core.dll
    DEPENDS VireoEngineManaged VireoSerializationManaged VireoUtilityManaged VireoJsonLibrary)
  add_dependencies(BinaryLevelBenchmark VireoLevelSaveBenchManaged)
  add_dependencies(JSONLevelBenchmark VireoLevelSaveBenchManaged)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vireo_add_level_save_bench_assembly)
