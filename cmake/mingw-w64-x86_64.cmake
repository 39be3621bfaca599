# Cross toolchain for 64-bit Windows with Debian's mingw-w64 compilers (posix threads).
# Programs (flex, bison, cmake itself) come from the build machine; libraries and headers
# only from the mingw sysroot. The host's /usr/include is never on the compiler's path:
# the few header-only libraries the build needs are linked in one by one
# (cmake/MorvaHostHeaders.cmake). Tests run under wine64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(MORVA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MORVA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MORVA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MORVA_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MORVA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Boost, fmt, nlohmann-json and FlexLexer.h are header-only here, taken from the build
# machine's Debian packages; GoogleTest is built from Debian's source package.
set(MORVA_HOST_HEADERS_ONLY ON CACHE BOOL "Use header-only dependencies from the build machine")
set(MORVA_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources to build")
