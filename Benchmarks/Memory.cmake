vireo_benchmark(MemoryBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/MemoryBenchmark.cpp LIBS VireoCore)
