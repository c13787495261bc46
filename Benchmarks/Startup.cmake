# Start to first frame of the player program on a one-frame sample: spawns the program, and
# writes the sample's Data folder with the data builder's library.
if(EXISTS ${PROJECT_SOURCE_DIR}/Classes/main.cpp)
  vireo_benchmark(StartupBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/StartupBenchmark.cpp LIBS VireoDataBuilderScripting)
  target_compile_definitions(StartupBenchmark PRIVATE
    VIREO_PLAYER_PROGRAM="$<TARGET_FILE:VireoApp>"
    VIREO_MANAGED_FOLDER="${CMAKE_BINARY_DIR}/Data/Managed")
  add_dependencies(StartupBenchmark VireoApp VireoEngineManaged VireoSampleManaged)
endif()
