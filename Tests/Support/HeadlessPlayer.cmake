# The headless shell the player's separate-process tests start; the tests of the shell
# border find it through VIREO_HEADLESS_PLAYER. It plays script levels too, so it links the
# scripting bridge and writes script data through it.
# With --render it draws on the tests' surfaceless context, so its levels take screenshots.
add_executable(HeadlessPlayer ${CMAKE_CURRENT_SOURCE_DIR}/Support/HeadlessPlayer.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Runtime/GfxDevice/GLESTestContext.cpp)
target_link_libraries(HeadlessPlayer PRIVATE VireoDataBuilderScripting VireoPlayerLoop VireoShell Threads::Threads)
target_include_directories(HeadlessPlayer PRIVATE ${PROJECT_SOURCE_DIR})
if(TARGET iOSPlayerTests)
  target_compile_definitions(iOSPlayerTests PRIVATE VIREO_HEADLESS_PLAYER="$<TARGET_FILE:HeadlessPlayer>")
  add_dependencies(iOSPlayerTests HeadlessPlayer)
endif()
