vireo_benchmark(LoadingBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/LoadingBenchmark.cpp LIBS VireoDataBuilder VireoObjects)
