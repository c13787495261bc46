vireo_benchmark(TransformBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TransformBenchmark.cpp LIBS VireoPlayerLoop)
