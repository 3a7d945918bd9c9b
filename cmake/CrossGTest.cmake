# GoogleTest for a cross build: compiled from Debian's sources (package googletest, in
# /usr/src/googletest) with the cross compiler, as the targets GTest::gtest and GTest::gtest_main
# that find_package(GTest) gives in a native build.
set(JAHRTAB_GTEST_SOURCE_DIR /usr/src/googletest/googletest
    CACHE PATH "GoogleTest sources (the googletest folder with src/ and include/)")
if(NOT EXISTS ${JAHRTAB_GTEST_SOURCE_DIR}/src/gtest-all.cc)
  message(FATAL_ERROR "GoogleTest sources not found in ${JAHRTAB_GTEST_SOURCE_DIR} "
                      "(apt-get install googletest)")
endif()

if(NOT TARGET GTest::gtest)
  add_library(jahrtab_gtest STATIC ${JAHRTAB_GTEST_SOURCE_DIR}/src/gtest-all.cc)
  target_include_directories(jahrtab_gtest SYSTEM PUBLIC ${JAHRTAB_GTEST_SOURCE_DIR}/include)
  target_include_directories(jahrtab_gtest PRIVATE ${JAHRTAB_GTEST_SOURCE_DIR})
  add_library(jahrtab_gtest_main STATIC ${JAHRTAB_GTEST_SOURCE_DIR}/src/gtest_main.cc)
  target_link_libraries(jahrtab_gtest_main PUBLIC jahrtab_gtest)
  add_library(GTest::gtest ALIAS jahrtab_gtest)
  add_library(GTest::gtest_main ALIAS jahrtab_gtest_main)
endif()

# The test programs run through the emulator (cmake/wine-run.sh), which makes its Wine prefix on
# first use; that takes longer than test discovery waits, so the build makes it beforehand.
if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine-run\\.sh$")
  set(_jahrtab_prefix_ready ${CMAKE_BINARY_DIR}/wineprefix/.jahrtab-ready)
  add_custom_command(OUTPUT ${_jahrtab_prefix_ready}
                     COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix
                             ${CMAKE_CROSSCOMPILING_EMULATOR} cmd /c exit 0
                     COMMENT "Creating the Wine prefix for the tests")
  add_custom_target(jahrtab_wine_prefix ALL DEPENDS ${_jahrtab_prefix_ready})
endif()
