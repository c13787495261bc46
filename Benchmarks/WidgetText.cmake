# The widget kit's text and picks: EmitText of 1,000 characters in the typeface the data
# builder renders from the built-in font against a plain dictionary-and-arrays loop, and the UI
# camera's pick among 100 widget colliders against Physics.RaycastAll on the same ray.
vireo_benchmark(WidgetTextBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/WidgetTextBenchmark.cpp LIBS VireoPlayerLoop VireoDataBuilderProject)
target_compile_definitions(WidgetTextBenchmark PRIVATE VIREO_BENCHMARK_DATA_FOLDER="${CMAKE_BINARY_DIR}/Data"
  VIREO_BENCHMARK_FONT_FILE="${VIREO_BUILTIN_FONT_FILE}")
function(vireo_add_widget_text_bench_assembly)
  vireo_managed_assembly(VireoWidgetTextBenchManaged
    OUTPUT ${VIREO_MANAGED_DIR}/VireoWidgetTextBench.dll
    SOURCES ${PROJECT_SOURCE_DIR}/Benchmarks/Widgets/WidgetTextBenchScripts.cs
    REFERENCES ${VIREO_ENGINE_ASSEMBLY} ${VIREO_WIDGETS_ASSEMBLY}
    DEPENDS VireoEngineManaged VireoWidgetsManaged)
  add_dependencies(WidgetTextBenchmark VireoWidgetTextBenchManaged)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vireo_add_widget_text_bench_assembly)
