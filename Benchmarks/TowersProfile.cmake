# The Towers game's player profile in the headless player: the refresh with twelve bought
# upgrades against XmlDocument parsing the tower and skill tables, and the store's save of five
# slots against the serializer writing them into memory. It plays a copy of the project as the
# game's player-run tests do, so it needs their shell and the data builder.
if(TARGET HeadlessPlayer AND TARGET DataBuilder)
  find_package(nlohmann_json 3 REQUIRED)
  vireo_benchmark(TowersProfileBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TowersProfileBenchmark.cpp
    LIBS nlohmann_json::nlohmann_json)
  target_compile_definitions(TowersProfileBenchmark PRIVATE
    VIREO_HEADLESS_PLAYER="$<TARGET_FILE:HeadlessPlayer>"
    VIREO_DATA_BUILDER="$<TARGET_FILE:DataBuilder>"
    VIREO_SOURCE_FOLDER="${PROJECT_SOURCE_DIR}")
  add_dependencies(TowersProfileBenchmark HeadlessPlayer DataBuilder VireoWidgetsManaged VireoTweenManaged
    VireoSerializationManaged VireoUtilityManaged VireoScriptLangManaged VireoJsonLibrary VireoTweenKitManaged)
endif()
