# The shadow-map pass of the 500-cube scene against a hand-written GL loop, and caster culling.
vireo_benchmark(ShadowBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ShadowBenchmark.cpp LIBS VireoDataBuilder)
target_compile_definitions(ShadowBenchmark PRIVATE VIREO_BUILTIN_SHADER_FOLDER="${PROJECT_SOURCE_DIR}/Content/BuiltinShaders")
