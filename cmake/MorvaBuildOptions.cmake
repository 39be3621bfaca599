# Compiler settings shared by every target of the project.

# Warnings are errors on every compiler we support.
add_library(morva_warnings INTERFACE)
target_compile_options(morva_warnings INTERFACE -Wall -Wextra -Werror)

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
