# The Towers game's block terrain in the headless player: the block level editor's start over
# a field of blocks against a plain loop copying the same meshes and coordinates, and a connected
# surface against a walk over a boolean grid. It plays a copy of the project as the game's
# player-run tests do, so it needs their shell and the data builder.
if(TARGET HeadlessPlayer AND TARGET DataBuilder)
  find_package(nlohmann_json 3 REQUIRED)
  vireo_benchmark(TowersBlocksBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TowersBlocksBenchmark.cpp
    LIBS nlohmann_json::nlohmann_json)
  target_compile_definitions(TowersBlocksBenchmark PRIVATE
    VIREO_HEADLESS_PLAYER="$<TARGET_FILE:HeadlessPlayer>"
    VIREO_DATA_BUILDER="$<TARGET_FILE:DataBuilder>"
    VIREO_SOURCE_FOLDER="${PROJECT_SOURCE_DIR}")
  add_dependencies(TowersBlocksBenchmark HeadlessPlayer DataBuilder VireoWidgetsManaged VireoTweenManaged
    VireoSerializationManaged VireoUtilityManaged VireoScriptLangManaged VireoJsonLibrary VireoTweenKitManaged)
endif()
