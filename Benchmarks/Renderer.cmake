vireo_benchmark(RendererBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/RendererBenchmark.cpp LIBS VireoPlayerLoop)
