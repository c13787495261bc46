# A mesh's collision cook against building the same triangle mesh in Bullet directly.
vireo_benchmark(CollisionCookingBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/CollisionCookingBenchmark.cpp LIBS VireoPlayerLoop)
