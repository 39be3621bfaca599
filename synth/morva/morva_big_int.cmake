# MORVA_PORTABLE_KERNELS builds the big integer's word arithmetic and kernels from standard
# C++ only (no 128-bit integers, inline assembly, intrinsics or compiler built-ins), the path a
# compiler without them takes anyway; on by choice it lets that path be tested with GCC. The
# definition is public: the inline paths of morva_big_int.h take the same choice in every
# unit that includes it.
option(MORVA_PORTABLE_KERNELS
       "Build the big-integer kernels without 128-bit integers, assembly or built-ins" OFF)
if(MORVA_PORTABLE_KERNELS)
  target_compile_definitions(synth_morva PUBLIC MORVA_PORTABLE_KERNELS)
endif()

# On Intel cores from Skylake on, a loop whose closing jump crosses or ends on a 32-byte
# boundary runs from the legacy decoders; the word loops of the shifts lost a quarter of
# their speed to where they happened to fall. The assembler pads such jumps off the boundary.
# Functions start on 64-byte lines, so that where a hot path falls within the lines of the
# instruction cache no longer moves with the size of the code linked before it (a change in
# the long divisions made the short right shifts a fifth slower on AMD EPYC).
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  file(GLOB MORVA_BIG_INT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/morva/morva_big_int*.cpp)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties(${MORVA_BIG_INT_SOURCES} PROPERTIES
      COMPILE_OPTIONS "-Wa,-mbranches-within-32B-boundaries;-falign-functions=64")
  elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set_source_files_properties(${MORVA_BIG_INT_SOURCES} PROPERTIES
      COMPILE_OPTIONS "-mbranches-within-32B-boundaries;-falign-functions=64")
  endif()
endif()
