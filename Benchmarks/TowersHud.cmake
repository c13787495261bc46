# The Towers game's battle interface in the headless player: 200 mob bars placed against plain
# viewport conversions, and the battle HUD's frame against empty updates. It plays a copy of
# the project as the game's player-run tests do, so it needs their shell and the data builder.
if(TARGET HeadlessPlayer AND TARGET DataBuilder)
  find_package(nlohmann_json 3 REQUIRED)
  vireo_benchmark(TowersHudBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TowersHudBenchmark.cpp
    LIBS nlohmann_json::nlohmann_json)
  target_compile_definitions(TowersHudBenchmark PRIVATE
    VIREO_HEADLESS_PLAYER="$<TARGET_FILE:HeadlessPlayer>"
    VIREO_DATA_BUILDER="$<TARGET_FILE:DataBuilder>"
    VIREO_SOURCE_FOLDER="${PROJECT_SOURCE_DIR}")
  add_dependencies(TowersHudBenchmark HeadlessPlayer DataBuilder VireoWidgetsManaged VireoTweenManaged
    VireoSerializationManaged VireoUtilityManaged VireoScriptLangManaged VireoJsonLibrary VireoTweenKitManaged)
endif()
