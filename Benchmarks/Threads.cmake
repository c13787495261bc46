vireo_benchmark(ThreadsBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ThreadsBenchmark.cpp LIBS VireoCore)
