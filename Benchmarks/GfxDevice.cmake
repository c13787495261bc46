vireo_benchmark(GfxDeviceBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/GfxDeviceBenchmark.cpp LIBS VireoGfxDevice)
