vireo_benchmark(TextLayoutBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TextLayoutBenchmark.cpp LIBS VireoPlayerLoop)
