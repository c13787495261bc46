vireo_benchmark(LogBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/LogBenchmark.cpp LIBS VireoCore)
