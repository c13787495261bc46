vireo_benchmark(RunLoopBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/RunLoopBenchmark.cpp LIBS VireoUIKit)
