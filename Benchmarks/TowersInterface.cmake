# The Towers game's event registry and interface elements in the headless player: 100,000
# raises of a tower event against a plain loop over the same trigger lists, and a frame of
# 1,000 interface elements against 1,000 empty updates. It plays a copy of the project as the
# game's player-run tests do, so it needs their shell and the data builder.
if(TARGET HeadlessPlayer AND TARGET DataBuilder)
  find_package(nlohmann_json 3 REQUIRED)
  vireo_benchmark(TowersInterfaceBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TowersInterfaceBenchmark.cpp
    LIBS nlohmann_json::nlohmann_json)
  target_compile_definitions(TowersInterfaceBenchmark PRIVATE
    VIREO_HEADLESS_PLAYER="$<TARGET_FILE:HeadlessPlayer>"
    VIREO_DATA_BUILDER="$<TARGET_FILE:DataBuilder>"
    VIREO_SOURCE_FOLDER="${PROJECT_SOURCE_DIR}")
  add_dependencies(TowersInterfaceBenchmark HeadlessPlayer DataBuilder VireoWidgetsManaged VireoTweenManaged
    VireoSerializationManaged VireoUtilityManaged VireoScriptLangManaged VireoJsonLibrary VireoTweenKitManaged)
endif()
