# A wave of 200 mobs walking a 20-node road against a plain loop moving 200 transforms along
# the same lane points (floor), in one player run of a Towers copy; it plays the copy as the
# game's player-run tests do, so it needs their shell and the data builder.
if(TARGET HeadlessPlayer AND TARGET DataBuilder)
  find_package(nlohmann_json 3 REQUIRED)
  vireo_benchmark(MobWalkBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/MobWalkBenchmark.cpp
    LIBS nlohmann_json::nlohmann_json)
  target_compile_definitions(MobWalkBenchmark PRIVATE
    VIREO_HEADLESS_PLAYER="$<TARGET_FILE:HeadlessPlayer>"
    VIREO_DATA_BUILDER="$<TARGET_FILE:DataBuilder>"
    VIREO_SOURCE_FOLDER="${PROJECT_SOURCE_DIR}")
  add_dependencies(MobWalkBenchmark HeadlessPlayer DataBuilder VireoWidgetsManaged VireoTweenManaged
    VireoSerializationManaged VireoUtilityManaged VireoScriptLangManaged VireoJsonLibrary VireoTweenKitManaged)
endif()
