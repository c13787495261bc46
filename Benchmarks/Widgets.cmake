# The widget kit: a frame of 1,000 sprites in one panel whose colours all change (refill,
# merge, upload) against a plain loop writing the same quads onto one mesh, and the same
# panel unchanged against reading the 1,000 transforms' change flags. The managed side is a
# small assembly of its own in the build's data folder.
vireo_benchmark(WidgetsBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/WidgetsBenchmark.cpp LIBS VireoPlayerLoop)
target_compile_definitions(WidgetsBenchmark PRIVATE VIREO_BENCHMARK_DATA_FOLDER="${CMAKE_BINARY_DIR}/Data")
function(vireo_add_widgets_bench_assembly)
  vireo_managed_assembly(VireoWidgetsBenchManaged
    OUTPUT ${VIREO_MANAGED_DIR}/VireoWidgetsBench.dll
    SOURCES ${PROJECT_SOURCE_DIR}/Benchmarks/Widgets/WidgetBenchScripts.cs
    REFERENCES ${VIREO_ENGINE_ASSEMBLY} ${VIREO_WIDGETS_ASSEMBLY}
    DEPENDS VireoEngineManaged VireoWidgetsManaged)
  add_dependencies(WidgetsBenchmark VireoWidgetsBenchManaged)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vireo_add_widgets_bench_assembly)
