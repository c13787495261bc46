# The Towers game's cached bundle loader in the headless player serving a 1 MB bundle from its
# local copy, against reading the same file and loading the bundle from memory in this process.
# It plays a copy of the project as the game's player-run tests do, so it needs their shell and
# the data builder.
if(TARGET HeadlessPlayer AND TARGET DataBuilder)
  find_package(nlohmann_json 3 REQUIRED)
  vireo_benchmark(TowersBundlesBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TowersBundlesBenchmark.cpp
    LIBS nlohmann_json::nlohmann_json VireoDataBuilder VireoPlayerLoop VireoTestWeb)
  target_compile_definitions(TowersBundlesBenchmark PRIVATE
    VIREO_HEADLESS_PLAYER="$<TARGET_FILE:HeadlessPlayer>"
    VIREO_DATA_BUILDER="$<TARGET_FILE:DataBuilder>"
    VIREO_SOURCE_FOLDER="${PROJECT_SOURCE_DIR}")
  add_dependencies(TowersBundlesBenchmark HeadlessPlayer DataBuilder VireoWidgetsManaged VireoTweenManaged
    VireoSerializationManaged VireoUtilityManaged VireoScriptLangManaged VireoJsonLibrary VireoTweenKitManaged)
endif()
