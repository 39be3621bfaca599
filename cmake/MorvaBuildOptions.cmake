# Compiler settings shared by every target of the project.

# Warnings are errors on every compiler we support; each compiler gets them in its own
# spelling.
add_library(morva_warnings INTERFACE)
if(MSVC)
  target_compile_options(morva_warnings INTERFACE /W4 /WX)
else()
  target_compile_options(morva_warnings INTERFACE -Wall -Wextra -Werror)
endif()

if(MORVA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Fuzz harnesses instrument the whole build for coverage; only the harness
# executables link the fuzzer driver itself.
if(MORVA_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "The fuzz harnesses need clang")
  endif()
  # Undefined behaviour ends a fuzz run like any other finding: no recover mode.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
endif()

# A library that dlclose can unload. GCC marks the static locals of inline functions and
# templates as STB_GNU_UNIQUE symbols on ELF systems, and a shared object holding one is
# never unloaded: its unload-time clean-up would run only at process exit.
# -fno-gnu-unique makes them ordinary weak symbols (compilers without the flag do not
# make such symbols).
add_library(morva_unloadable INTERFACE)
if(NOT WIN32 AND NOT APPLE)
  include(CheckCXXCompilerFlag)
  check_cxx_compiler_flag(-fno-gnu-unique MORVA_HAVE_NO_GNU_UNIQUE)
  if(MORVA_HAVE_NO_GNU_UNIQUE)
    target_compile_options(morva_unloadable INTERFACE -fno-gnu-unique)
  endif()
endif()
