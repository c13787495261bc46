vireo_benchmark(AnimationBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/AnimationBenchmark.cpp LIBS VireoPlayerLoop)
target_compile_options(AnimationBenchmark PRIVATE -ffp-contract=off)
