vireo_benchmark(ObjectModelBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ObjectModelBenchmark.cpp LIBS VireoCore)
