# The widget kit's tweens: 1,000 running position tweens on real time, one frame's updates,
# against 1,000 plain behaviours each writing a Lerp to their transform. The managed side is a
# small assembly of its own in the build's data folder.
vireo_benchmark(WidgetMotionBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/WidgetMotionBenchmark.cpp LIBS VireoPlayerLoop)
target_compile_definitions(WidgetMotionBenchmark PRIVATE VIREO_BENCHMARK_DATA_FOLDER="${CMAKE_BINARY_DIR}/Data")
function(vireo_add_widget_motion_bench_assembly)
  vireo_managed_assembly(VireoWidgetMotionBenchManaged
    OUTPUT ${VIREO_MANAGED_DIR}/VireoWidgetMotionBench.dll
    SOURCES ${PROJECT_SOURCE_DIR}/Benchmarks/Widgets/WidgetMotionBenchScripts.cs
    REFERENCES ${VIREO_ENGINE_ASSEMBLY} ${VIREO_WIDGETS_ASSEMBLY}
    DEPENDS VireoEngineManaged VireoWidgetsManaged)
  add_dependencies(WidgetMotionBenchmark VireoWidgetMotionBenchManaged)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vireo_add_widget_motion_bench_assembly)
