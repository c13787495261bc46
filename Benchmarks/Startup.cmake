# Start to first frame of the player program: on a one-frame sample whose Data folder the data
# builder's library writes, and on a small game project built by the data builder whose first
# level's script uses the game's libraries. Its floors: StartupFloor only makes the GL context
# the player cannot start without; StartupManagedFloor only starts a bare embedded runtime and
# loads the same assemblies from the same folder.
if(EXISTS ${PROJECT_SOURCE_DIR}/Classes/main.cpp AND TARGET DataBuilder)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(VIREO_STARTUP_FLOOR_EGL REQUIRED IMPORTED_TARGET egl)
  pkg_check_modules(VIREO_STARTUP_FLOOR_MONO REQUIRED IMPORTED_TARGET mono-2)
  add_executable(StartupFloor ${CMAKE_CURRENT_SOURCE_DIR}/StartupFloor.c)
  target_link_libraries(StartupFloor PRIVATE PkgConfig::VIREO_STARTUP_FLOOR_EGL)
  add_executable(StartupManagedFloor ${CMAKE_CURRENT_SOURCE_DIR}/StartupManagedFloor.c)
  target_link_libraries(StartupManagedFloor PRIVATE PkgConfig::VIREO_STARTUP_FLOOR_MONO)
  vireo_benchmark(StartupBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/StartupBenchmark.cpp LIBS VireoDataBuilderScripting)
  target_compile_definitions(StartupBenchmark PRIVATE
    VIREO_PLAYER_PROGRAM="$<TARGET_FILE:VireoApp>"
    VIREO_STARTUP_FLOOR_PROGRAM="$<TARGET_FILE:StartupFloor>"
    VIREO_STARTUP_MANAGED_FLOOR_PROGRAM="$<TARGET_FILE:StartupManagedFloor>"
    VIREO_DATA_BUILDER="$<TARGET_FILE:DataBuilder>"
    VIREO_STARTUP_PROJECT_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/Startup/LibraryStart.cs"
    VIREO_MANAGED_FOLDER="${CMAKE_BINARY_DIR}/Data/Managed")
  add_dependencies(StartupBenchmark VireoApp StartupFloor StartupManagedFloor DataBuilder VireoEngineManaged
    VireoSampleManaged VireoWidgetsManaged VireoTweenManaged VireoSerializationManaged VireoJsonLibrary)
endif()
