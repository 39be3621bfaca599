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
