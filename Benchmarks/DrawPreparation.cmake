vireo_benchmark(DrawPreparationBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/DrawPreparationBenchmark.cpp
  LIBS VireoShaders)
vireo_benchmark(ImageBlitterBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ImageBlitterBenchmark.cpp
  LIBS VireoGraphics)
