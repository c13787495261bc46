# Skinning jobs against a plain loop doing the same blend, and the device's job group with and
# without workers.
vireo_benchmark(SkinningBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/SkinningBenchmark.cpp LIBS VireoGfxDevice)
