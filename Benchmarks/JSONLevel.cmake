# The JSON level save on the runtime: capture of a 500-object level against the core's JSON
# write of the same records built by hand, with Newtonsoft's JsonConvert writing them as the
# outside reference, and the restore's one frame. The managed side is a small assembly of its
# own in the build's data folder.
vireo_benchmark(JSONLevelBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/JSONLevelBenchmark.cpp LIBS VireoPlayerLoop)
target_compile_definitions(JSONLevelBenchmark PRIVATE VIREO_BENCHMARK_DATA_FOLDER="${CMAKE_BINARY_DIR}/Data")
function(vireo_add_json_level_bench_assembly)
  vireo_managed_assembly(VireoJSONLevelBenchManaged
    OUTPUT ${VIREO_MANAGED_DIR}/VireoJSONLevelBench.dll
    SOURCES ${PROJECT_SOURCE_DIR}/Benchmarks/JSONLevel/JSONLevelBenchScripts.cs
    REFERENCES ${VIREO_ENGINE_ASSEMBLY} ${VIREO_SERIALIZATION_ASSEMBLY} ${VIREO_UTILITY_ASSEMBLY} ${VIREO_JSON_ASSEMBLY} System.dll System.Core.dll
    DEPENDS VireoEngineManaged VireoSerializationManaged VireoUtilityManaged VireoJsonLibrary)
  add_dependencies(JSONLevelBenchmark VireoJSONLevelBenchManaged)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vireo_add_json_level_bench_assembly)
