vireo_benchmark(ScriptingBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ScriptingBenchmark.cpp LIBS VireoPlayerLoop)
