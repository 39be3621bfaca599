# bench_big_int measures against GMP and Boost.Multiprecision, and against LLVM's APInt when
# the LLVM 14 development files are installed.
find_library(MORVA_GMP_LIBRARY gmp REQUIRED)
find_path(MORVA_GMP_INCLUDE_DIR gmp.h REQUIRED)
target_include_directories(${MORVA_BENCH_TARGET} PRIVATE ${MORVA_GMP_INCLUDE_DIR})
target_link_libraries(${MORVA_BENCH_TARGET} PRIVATE ${MORVA_GMP_LIBRARY} Boost::headers)

find_library(MORVA_LLVM_LIBRARY NAMES LLVM-14 LLVM PATHS /usr/lib/llvm-14/lib NO_DEFAULT_PATH)
find_path(MORVA_LLVM_INCLUDE_DIR llvm/ADT/APInt.h PATHS /usr/lib/llvm-14/include NO_DEFAULT_PATH)
if(MORVA_LLVM_LIBRARY AND MORVA_LLVM_INCLUDE_DIR)
  target_include_directories(${MORVA_BENCH_TARGET} SYSTEM PRIVATE ${MORVA_LLVM_INCLUDE_DIR})
  target_link_libraries(${MORVA_BENCH_TARGET} PRIVATE ${MORVA_LLVM_LIBRARY})
  target_compile_definitions(${MORVA_BENCH_TARGET} PRIVATE MORVA_BENCH_HAVE_APINT)
else()
  message(STATUS "bench_big_int: LLVM APInt not found, measuring without it")
endif()
