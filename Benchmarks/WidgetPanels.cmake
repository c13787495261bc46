# The widget kit's panels: 200 sprites and 50 labels in one panel, a frame unchanged, with one
# sprite recoloured and with one label's text changed, each against a plain loop doing the
# geometry work the frame needs, alternating in the same run. The managed side is a small
# assembly of its own in the build's data folder.
vireo_benchmark(WidgetPanelsBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/WidgetPanelsBenchmark.cpp LIBS VireoPlayerLoop)
target_compile_definitions(WidgetPanelsBenchmark PRIVATE VIREO_BENCHMARK_DATA_FOLDER="${CMAKE_BINARY_DIR}/Data")
function(vireo_add_widget_panels_bench_assembly)
  vireo_managed_assembly(VireoWidgetPanelsBenchManaged
    OUTPUT ${VIREO_MANAGED_DIR}/VireoWidgetPanelsBench.dll
    SOURCES ${PROJECT_SOURCE_DIR}/Benchmarks/Widgets/WidgetPanelBenchScripts.cs
    REFERENCES ${VIREO_ENGINE_ASSEMBLY} ${VIREO_WIDGETS_ASSEMBLY}
    DEPENDS VireoEngineManaged VireoWidgetsManaged)
  add_dependencies(WidgetPanelsBenchmark VireoWidgetPanelsBenchManaged)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vireo_add_widget_panels_bench_assembly)
