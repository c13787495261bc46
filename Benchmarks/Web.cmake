vireo_benchmark(WebBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/WebBenchmark.cpp LIBS VireoPlayerLoop VireoTestWeb VireoLzma)
