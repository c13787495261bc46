# The 500-cube frame through the engine against a hand-written GL loop on the same context.
vireo_benchmark(FrameBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/FrameBenchmark.cpp LIBS VireoDataBuilder)
target_compile_definitions(FrameBenchmark PRIVATE VIREO_BUILTIN_SHADER_FOLDER="${PROJECT_SOURCE_DIR}/Content/BuiltinShaders")
