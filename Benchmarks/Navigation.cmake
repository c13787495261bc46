vireo_benchmark(NavigationBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/NavigationBenchmark.cpp
  ${PROJECT_SOURCE_DIR}/Tools/DataBuilder/NavMeshTiles.cpp LIBS VireoNavMesh)
