# AddressSanitizer build of the block-cache bounds tests. The cachers, cursors and binary
# transfers are compiled in instrumented; the rest of the engine comes from VireoCore as
# built normally. Labelled allocations go to the C library (SystemMemoryMacros.cpp, linked
# ahead of VireoCore's own), so that every cached block and buffer has its exact bounds.
set(VIREO_ASAN_FLAGS -fsanitize=address -fno-omit-frame-pointer)
set(VIREO_SERIALIZE_DIR ${PROJECT_SOURCE_DIR}/Runtime/Serialize)
add_executable(SerializeAsanTests
  ${VIREO_SERIALIZE_DIR}/CacheReader.cpp
  ${VIREO_SERIALIZE_DIR}/CacheWriter.cpp
  ${VIREO_SERIALIZE_DIR}/FileCacher.cpp
  ${VIREO_SERIALIZE_DIR}/MemoryCacher.cpp
  ${VIREO_SERIALIZE_DIR}/ResourceImage.cpp
  ${VIREO_SERIALIZE_DIR}/TransferFunctions/BinaryReadTransfer.cpp
  ${VIREO_SERIALIZE_DIR}/TransferFunctions/BinaryWriteTransfer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Runtime/Serialize/BlockCacheBoundsTests.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Runtime/Serialize/Asan/FailedGrowthTests.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Runtime/Serialize/Asan/SystemMemoryMacros.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Support/TestMain.cpp)
target_compile_options(SerializeAsanTests PRIVATE ${VIREO_ASAN_FLAGS})
target_link_options(SerializeAsanTests PRIVATE -fsanitize=address)
target_include_directories(SerializeAsanTests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(SerializeAsanTests PRIVATE VireoCore GTest::gtest Threads::Threads)
gtest_discover_tests(SerializeAsanTests TEST_PREFIX "Asan." DISCOVERY_TIMEOUT 60
  PROPERTIES TIMEOUT 120 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0")

# AddressSanitizer build of the clip loader with damaged data: the animation sources, the bit
# vectors and the binary transfers instrumented, the rest of the engine as built normally.
file(GLOB VIREO_ASAN_ANIMATION_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/Runtime/Animation/*.cpp)
add_executable(AnimationAsanTests
  ${VIREO_ASAN_ANIMATION_SOURCES}
  ${PROJECT_SOURCE_DIR}/Runtime/Graphics/PackedBitVector.cpp
  ${VIREO_SERIALIZE_DIR}/CacheReader.cpp
  ${VIREO_SERIALIZE_DIR}/MemoryCacher.cpp
  ${VIREO_SERIALIZE_DIR}/TransferFunctions/BinaryReadTransfer.cpp
  ${VIREO_SERIALIZE_DIR}/TransferFunctions/BinaryWriteTransfer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Runtime/Animation/AnimationClipTests.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Runtime/Animation/AnimationTestSupport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Runtime/Graphics/PackedBitVectorTests.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Runtime/Serialize/Asan/SystemMemoryMacros.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Support/TestMain.cpp)
target_compile_options(AnimationAsanTests PRIVATE ${VIREO_ASAN_FLAGS} -ffp-contract=off)
target_link_options(AnimationAsanTests PRIVATE -fsanitize=address)
target_include_directories(AnimationAsanTests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(AnimationAsanTests PRIVATE VireoPlayerLoop GTest::gtest Threads::Threads)
gtest_discover_tests(AnimationAsanTests TEST_PREFIX "Asan." DISCOVERY_TIMEOUT 60
  PROPERTIES TIMEOUT 120 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0")
