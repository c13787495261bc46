# One GUI frame (a mouse event with its layout pass, then a repaint) of a column of 200
# laid-out buttons, against the same 200 buttons at rectangles worked out beforehand.
vireo_benchmark(GUILayoutControlsBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/GUILayoutControlsBenchmark.cpp LIBS VireoPlayerLoop)
target_compile_definitions(GUILayoutControlsBenchmark PRIVATE VIREO_BENCHMARK_DATA_FOLDER="${CMAKE_BINARY_DIR}/Data"
  VIREO_BENCHMARK_FONT_FILE="${VIREO_BUILTIN_FONT_FILE}")
if(VIREO_BUILD_TESTS)
  add_dependencies(GUILayoutControlsBenchmark VireoEngineManaged VireoTestScriptsManaged)
endif()
