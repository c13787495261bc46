vireo_benchmark(AudioBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/AudioBenchmark.cpp LIBS VireoAudioKit)
