# Cross-compiling the Windows program (x86-64) with mingw-w64 on Linux:
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# Test programs run through Wine (cmake/wine-run.sh) with a Wine prefix inside the build tree.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(JAHRTAB_MINGW_TRIPLE x86_64-w64-mingw32)
# The posix thread model: std::thread and friends, as Debian's default mingw-w64 setup has them.
set(CMAKE_C_COMPILER ${JAHRTAB_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${JAHRTAB_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${JAHRTAB_MINGW_TRIPLE}-windres)
set(CMAKE_STRIP ${JAHRTAB_MINGW_TRIPLE}-strip CACHE FILEPATH "Strip")
set(CMAKE_AR ${JAHRTAB_MINGW_TRIPLE}-ar CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${JAHRTAB_MINGW_TRIPLE}-ranlib CACHE FILEPATH "Ranlib")

set(CMAKE_FIND_ROOT_PATH /usr/${JAHRTAB_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# printf/strtold of the C runtime are only right for 80-bit long double with the ANSI stdio of
# mingw-w64; on the command line, so that no include order can decide otherwise.
set(CMAKE_C_FLAGS_INIT "-D__USE_MINGW_ANSI_STDIO=1")
set(CMAKE_CXX_FLAGS_INIT "-D__USE_MINGW_ANSI_STDIO=1")
# Everything linked in: the program runs without libstdc++/libgcc/winpthread DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs (add_test with a target, gtest discovery) run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
