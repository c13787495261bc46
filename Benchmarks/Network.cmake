vireo_benchmark(NetworkBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/NetworkBenchmark.cpp LIBS VireoNetwork VireoNetworkKit)
