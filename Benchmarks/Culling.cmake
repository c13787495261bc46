vireo_benchmark(CullingBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/CullingBenchmark.cpp LIBS VireoPlayerLoop)
