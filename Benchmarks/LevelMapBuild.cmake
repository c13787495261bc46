# The level map's build of a 100-node, 120-link design in the player, against deserialising the
# same bytes and making as many game objects with a box collider (floor); both are timed in
# one player run of a Towers copy.
if(TARGET HeadlessPlayer AND TARGET DataBuilder)
  find_package(nlohmann_json 3 REQUIRED)
  vireo_benchmark(LevelMapBuildBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/LevelMapBuildBenchmark.cpp
    LIBS nlohmann_json::nlohmann_json)
  target_compile_definitions(LevelMapBuildBenchmark PRIVATE
    VIREO_HEADLESS_PLAYER="$<TARGET_FILE:HeadlessPlayer>"
    VIREO_DATA_BUILDER="$<TARGET_FILE:DataBuilder>"
    VIREO_SOURCE_FOLDER="${PROJECT_SOURCE_DIR}")
  add_dependencies(LevelMapBuildBenchmark HeadlessPlayer DataBuilder VireoWidgetsManaged VireoTweenManaged
    VireoSerializationManaged VireoUtilityManaged VireoScriptLangManaged VireoJsonLibrary)
endif()
