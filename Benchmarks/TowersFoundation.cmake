# The Towers game's foundation in the headless player: the effect pool's frame against a plain
# stack loop, and a language file's load through the text table against XmlDocument with the
# dictionaries filled by hand. It plays a copy of the project as the game's player-run tests
# do, so it needs their shell and the data builder.
if(TARGET HeadlessPlayer AND TARGET DataBuilder)
  find_package(nlohmann_json 3 REQUIRED)
  vireo_benchmark(TowersFoundationBenchmark SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TowersFoundationBenchmark.cpp
    LIBS nlohmann_json::nlohmann_json)
  target_compile_definitions(TowersFoundationBenchmark PRIVATE
    VIREO_HEADLESS_PLAYER="$<TARGET_FILE:HeadlessPlayer>"
    VIREO_DATA_BUILDER="$<TARGET_FILE:DataBuilder>"
    VIREO_SOURCE_FOLDER="${PROJECT_SOURCE_DIR}")
  add_dependencies(TowersFoundationBenchmark HeadlessPlayer DataBuilder VireoWidgetsManaged VireoTweenManaged
    VireoSerializationManaged VireoUtilityManaged VireoScriptLangManaged VireoJsonLibrary VireoTweenKitManaged)
endif()
