# Cross build for 64-bit Windows with Debian's mingw-w64 compilers (the posix thread model),
# the programs run under Wine:
#   cmake -S . -B build-mingw -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DKESTRAVA_QT=OFF -DKESTRAVA_GTEST_SOURCE=/usr/src/googletest
# and with Qt, the kit scripts/qt-windows-kit.sh makes in CMAKE_PREFIX_PATH:
#   cmake ... -DCMAKE_PREFIX_PATH=$HOME/.cache/kestrava/qt6-mingw-6.4.2
# scripts/test-windows.sh does that and runs the tests; scripts/package-windows.sh packages.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KESTRAVA_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KESTRAVA_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KESTRAVA_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KESTRAVA_MINGW}-windres)

# The compiler's own files, and the Qt kit given in CMAKE_PREFIX_PATH: find_package looks only
# below these roots.
set(CMAKE_FIND_ROOT_PATH /usr/${KESTRAVA_MINGW} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's own libraries linked into the programs, so the core's need no DLL beside them
# (Qt's DLLs bring their own copy). Qt itself, built with this file, links them as DLLs.
if(NOT KESTRAVA_SHARED_RUNTIME)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
endif()

# ctest runs the programs under Wine where it is installed.
find_program(KESTRAVA_WINE NAMES wine wine64)
if(KESTRAVA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KESTRAVA_WINE})
endif()
