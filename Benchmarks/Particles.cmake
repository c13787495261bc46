vireo_benchmark(ParticlesBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ParticlesBenchmark.cpp LIBS VireoPlayerLoop)
target_compile_options(ParticlesBenchmark PRIVATE -ffp-contract=off)
vireo_benchmark(ParticleRenderingBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ParticleRenderingBenchmark.cpp LIBS VireoPlayerLoop)
