# The math kernels side by side with glm (header-only) doing the same work.
find_package(glm CONFIG REQUIRED)
vireo_benchmark(MathKernelsBenchmark
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/MathKernelsBenchmark.cpp
  LIBS VireoMath glm::glm)
