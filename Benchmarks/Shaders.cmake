vireo_benchmark(ShadersBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ShadersBenchmark.cpp LIBS VireoGlazework)
