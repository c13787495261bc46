# Start to first frame of the player program on a one-frame sample: spawns the program, and
# writes the sample's Data folder with the data builder's library. Its floor, StartupFloor,
# only makes the GL context the player cannot start without.
if(EXISTS ${PROJECT_SOURCE_DIR}/Classes/main.cpp)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(VIREO_STARTUP_FLOOR_EGL REQUIRED IMPORTED_TARGET egl)
  add_executable(StartupFloor ${CMAKE_CURRENT_SOURCE_DIR}/StartupFloor.c)
  target_link_libraries(StartupFloor PRIVATE PkgConfig::VIREO_STARTUP_FLOOR_EGL)
  vireo_benchmark(StartupBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/StartupBenchmark.cpp LIBS VireoDataBuilderScripting)
  target_compile_definitions(StartupBenchmark PRIVATE
    VIREO_PLAYER_PROGRAM="$<TARGET_FILE:VireoApp>"
    VIREO_STARTUP_FLOOR_PROGRAM="$<TARGET_FILE:StartupFloor>"
    VIREO_MANAGED_FOLDER="${CMAKE_BINARY_DIR}/Data/Managed")
  add_dependencies(StartupBenchmark VireoApp StartupFloor VireoEngineManaged VireoSampleManaged)
endif()
