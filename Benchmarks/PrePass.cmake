# The 500-cube frame under eight point lights on the deferred lighting path against the forward path.
vireo_benchmark(PrePassBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PrePassBenchmark.cpp LIBS VireoDataBuilder)
target_compile_definitions(PrePassBenchmark PRIVATE VIREO_BUILTIN_SHADER_FOLDER="${PROJECT_SOURCE_DIR}/Content/BuiltinShaders")
