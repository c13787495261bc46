# The Towers game in the player program: start-up to the title's first interactive frame
# against the sample's first frame, and Level02's heaviest wave against the same scene paused,
# with the player's -frame-times. It plays copies of the project as the game's player-run tests
# do, so it needs the player, the data builder and the game's libraries.
# The player program comes later in the build (Classes), as for the start-up benchmark.
if(EXISTS ${PROJECT_SOURCE_DIR}/Classes/main.cpp AND TARGET HeadlessPlayer AND TARGET DataBuilder)
  find_package(nlohmann_json 3 REQUIRED)
  vireo_benchmark(TowersGameBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TowersGameBenchmark.cpp
    LIBS nlohmann_json::nlohmann_json)
  target_compile_definitions(TowersGameBenchmark PRIVATE
    VIREO_PLAYER_PROGRAM="$<TARGET_FILE:VireoApp>"
    VIREO_HEADLESS_PLAYER="$<TARGET_FILE:HeadlessPlayer>"
    VIREO_DATA_BUILDER="$<TARGET_FILE:DataBuilder>"
    VIREO_SOURCE_FOLDER="${PROJECT_SOURCE_DIR}")
  add_dependencies(TowersGameBenchmark VireoApp DataBuilder VireoWidgetsManaged VireoTweenManaged VireoSerializationManaged
    VireoUtilityManaged VireoScriptLangManaged VireoJsonLibrary VireoTweenKitManaged VireoSampleManaged)
endif()
