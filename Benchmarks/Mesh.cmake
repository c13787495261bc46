vireo_benchmark(MeshBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/MeshBenchmark.cpp LIBS VireoPlayerLoop)
