# The base map's blend and height queries through the terrain manager against plain loops.
vireo_benchmark(TerrainBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TerrainBenchmark.cpp LIBS VireoPlayerLoop)
