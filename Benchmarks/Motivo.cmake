vireo_benchmark(MotivoBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/MotivoBenchmark.cpp LIBS VireoMotivo)
target_compile_options(MotivoBenchmark PRIVATE -ffp-contract=off)
