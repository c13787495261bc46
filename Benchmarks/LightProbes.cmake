# Probe interpolation for 1,000 moving renderers against a plain loop over the same cells.
vireo_benchmark(LightProbesBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/LightProbesBenchmark.cpp
  ${PROJECT_SOURCE_DIR}/Tools/DataBuilder/LightProbeCells.cpp LIBS VireoCamera)
