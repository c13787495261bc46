# A curve evaluated from scripts: 1,000,000 AnimationCurve.Evaluate calls from C# against
# the engine's AnimationCurve::Evaluate on the same curve from C++. The managed side is a
# small assembly of its own in the build's data folder.
vireo_benchmark(ScriptCurveBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ScriptCurveBenchmark.cpp LIBS VireoPlayerLoop)
target_compile_definitions(ScriptCurveBenchmark PRIVATE VIREO_BENCHMARK_DATA_FOLDER="${CMAKE_BINARY_DIR}/Data")
function(vireo_add_script_curve_bench_assembly)
  vireo_managed_assembly(VireoScriptCurveBenchManaged
    OUTPUT ${VIREO_MANAGED_DIR}/VireoScriptCurveBench.dll
    SOURCES ${PROJECT_SOURCE_DIR}/Benchmarks/ScriptCurve/ScriptCurveBench.cs
    REFERENCES ${VIREO_ENGINE_ASSEMBLY}
    DEPENDS VireoEngineManaged)
  add_dependencies(ScriptCurveBenchmark VireoScriptCurveBenchManaged)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vireo_add_script_curve_bench_assembly)
