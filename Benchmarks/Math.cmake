vireo_benchmark(MathBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/MathBenchmark.cpp LIBS VireoMath)
