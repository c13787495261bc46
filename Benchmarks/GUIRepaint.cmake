# One repaint of 200 skin buttons with labels through the GUI manager, against the same 200
# DrawGUITexture calls and 200 cached text draws made natively.
vireo_benchmark(GUIRepaintBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/GUIRepaintBenchmark.cpp LIBS VireoPlayerLoop)
target_compile_definitions(GUIRepaintBenchmark PRIVATE VIREO_BENCHMARK_DATA_FOLDER="${CMAKE_BINARY_DIR}/Data"
  VIREO_BUILTIN_SHADER_FOLDER="${PROJECT_SOURCE_DIR}/Content/BuiltinShaders" VIREO_BENCHMARK_FONT_FILE="${VIREO_BUILTIN_FONT_FILE}")
if(VIREO_BUILD_TESTS)
  add_dependencies(GUIRepaintBenchmark VireoEngineManaged VireoTestScriptsManaged)
endif()
