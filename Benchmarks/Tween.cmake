# The tween library's engine: a frame of 1,000 running tweens against 1,000 plain
# movers, and 1,000 launches against adding 1,000 empty script components. The managed side
# is a small assembly of its own in the build's data folder.
vireo_benchmark(TweenBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TweenBenchmark.cpp LIBS VireoPlayerLoop)
target_compile_definitions(TweenBenchmark PRIVATE VIREO_BENCHMARK_DATA_FOLDER="${CMAKE_BINARY_DIR}/Data")
function(vireo_add_tween_bench_assembly)
  vireo_managed_assembly(VireoTweenBenchManaged
    OUTPUT ${VIREO_MANAGED_DIR}/VireoTweenBench.dll
    SOURCES ${PROJECT_SOURCE_DIR}/Benchmarks/Tween/TweenBenchScripts.cs
    REFERENCES ${VIREO_ENGINE_ASSEMBLY} ${VIREO_TWEEN_ASSEMBLY}
    DEPENDS VireoEngineManaged VireoTweenManaged)
  add_dependencies(TweenBenchmark VireoTweenBenchManaged)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vireo_add_tween_bench_assembly)
