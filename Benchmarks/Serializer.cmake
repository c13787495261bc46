# The serializer library on the runtime: 200 profiles written and read against a hand-written
# walk of the same data and against the class library's binary formatter, the JSON and binary
# storages alone on the serializer's calls, the compressed text of 1 MiB, and the fast invoker.
# The managed side is a small assembly of its own in the build's data folder.
vireo_benchmark(SerializerBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/SerializerBenchmark.cpp LIBS VireoPlayerLoop)
target_compile_definitions(SerializerBenchmark PRIVATE VIREO_BENCHMARK_DATA_FOLDER="${CMAKE_BINARY_DIR}/Data")
function(vireo_add_serializer_bench_assembly)
  vireo_managed_assembly(VireoSerializerBenchManaged
    OUTPUT ${VIREO_MANAGED_DIR}/VireoSerializerBench.dll
    SOURCES ${PROJECT_SOURCE_DIR}/Benchmarks/Serializer/SerializerBenchScripts.cs ${PROJECT_SOURCE_DIR}/Benchmarks/Serializer/CallRecorder.cs
    REFERENCES ${VIREO_ENGINE_ASSEMBLY} ${VIREO_SERIALIZATION_ASSEMBLY} ${VIREO_JSON_ASSEMBLY} System.dll
    DEPENDS VireoEngineManaged VireoSerializationManaged)
  add_dependencies(SerializerBenchmark VireoSerializerBenchManaged)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vireo_add_serializer_bench_assembly)
