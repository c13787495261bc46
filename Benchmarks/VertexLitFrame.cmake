# The 500-cube vertex-lit frame on an ES 1.1 context through the engine against a hand-written
# fixed-function loop on the same context.
vireo_benchmark(VertexLitFrameBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/VertexLitFrameBenchmark.cpp LIBS VireoDataBuilder)
target_compile_definitions(VertexLitFrameBenchmark PRIVATE VIREO_BUILTIN_SHADER_FOLDER="${PROJECT_SOURCE_DIR}/Content/BuiltinShaders")
