vireo_benchmark(PhysicsBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PhysicsBenchmark.cpp LIBS VireoPlayerLoop)
