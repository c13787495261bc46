# Rays cast from scripts: 10,000 Physics.Raycast calls from C# against 1,000 boxes, against
# PhysicsManager::Raycast called from C++ with the same rays on the same scene. The managed side
# is a small assembly of its own in the build's data folder.
vireo_benchmark(ScriptRaycastBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ScriptRaycastBenchmark.cpp LIBS VireoPlayerLoop)
target_compile_definitions(ScriptRaycastBenchmark PRIVATE VIREO_BENCHMARK_DATA_FOLDER="${CMAKE_BINARY_DIR}/Data")
function(vireo_add_script_raycast_bench_assembly)
  vireo_managed_assembly(VireoScriptRaycastBenchManaged
    OUTPUT ${VIREO_MANAGED_DIR}/VireoScriptRaycastBench.dll
    SOURCES ${PROJECT_SOURCE_DIR}/Benchmarks/ScriptRaycast/ScriptRaycastBench.cs
    REFERENCES ${VIREO_ENGINE_ASSEMBLY}
    DEPENDS VireoEngineManaged)
  add_dependencies(ScriptRaycastBenchmark VireoScriptRaycastBenchManaged)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vireo_add_script_raycast_bench_assembly)
