# The Towers game's built-in event definitions in the headless player: the registry's first use
# with the set (its 69 constructions, AddAction and the filing) against building the same 69
# objects with the same field values in a plain loop, and reading the set from an asset through
# the definitions binder beside them. It plays a copy of the project as the game's player-run
# tests do, so it needs their shell and the data builder.
if(TARGET HeadlessPlayer AND TARGET DataBuilder)
  find_package(nlohmann_json 3 REQUIRED)
  vireo_benchmark(TowersDefinitionsBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TowersDefinitionsBenchmark.cpp
    LIBS nlohmann_json::nlohmann_json)
  target_compile_definitions(TowersDefinitionsBenchmark PRIVATE
    VIREO_HEADLESS_PLAYER="$<TARGET_FILE:HeadlessPlayer>"
    VIREO_DATA_BUILDER="$<TARGET_FILE:DataBuilder>"
    VIREO_SOURCE_FOLDER="${PROJECT_SOURCE_DIR}")
  add_dependencies(TowersDefinitionsBenchmark HeadlessPlayer DataBuilder VireoWidgetsManaged VireoTweenManaged
    VireoSerializationManaged VireoUtilityManaged VireoScriptLangManaged VireoJsonLibrary VireoTweenKitManaged)
endif()
