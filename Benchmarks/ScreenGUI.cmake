# The GUI layer's drawing of 100 GUI texts and 100 GUI textures against the same draws made
# directly, and the halo strip of 1,000 halos against a memcpy of its vertices.
vireo_benchmark(ScreenGUIBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ScreenGUIBenchmark.cpp LIBS VireoPlayerLoop)
target_compile_definitions(ScreenGUIBenchmark PRIVATE VIREO_BUILTIN_SHADER_FOLDER="${PROJECT_SOURCE_DIR}/Content/BuiltinShaders")
