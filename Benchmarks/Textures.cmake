vireo_benchmark(TexturesBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TexturesBenchmark.cpp
  LIBS VireoGraphics)
