# Installs the build tree into a fresh prefix and uses it from outside, as a user does:
# an outside CMake project found through find_package only, and a build with the flags of
# pkg-config only. Both consumers call library functions only and are linked with
# --as-needed, so they need the library and not the platform library; they run without
# LD_LIBRARY_PATH, so the library must find the platform library by itself.
file(REMOVE_RECURSE ${WORK_DIR})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed: ${ARGN}\n${out}\n${err}")
  endif()
  set(LAST_OUTPUT "${out}" PARENT_SCOPE)
endfunction()

# Runs `program` without LD_LIBRARY_PATH and checks that it needs the library but not the
# platform library directly.
function(check_consumer program)
  find_program(READELF readelf REQUIRED)
  run(${READELF} -d ${program})
  if(NOT LAST_OUTPUT MATCHES "NEEDED.*\\[libsynth_morva\\.so")
    message(FATAL_ERROR "${program} does not need the library:\n${LAST_OUTPUT}")
  endif()
  if(LAST_OUTPUT MATCHES "libsynth_morva_platform")
    message(FATAL_ERROR "${program} needs the platform library itself:\n${LAST_OUTPUT}")
  endif()
  run(${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${program})
  if(NOT LAST_OUTPUT MATCHES "consumer ok")
    message(FATAL_ERROR "unexpected output of ${program}: ${LAST_OUTPUT}")
  endif()
endfunction()

set(prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# find_package
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G Ninja
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    -DCMAKE_EXE_LINKER_FLAGS=-Wl,--as-needed)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
check_consumer(${WORK_DIR}/build/morva_consumer)

# pkg-config: the installed .pc file names its prefix relative to itself, so it is right
# wherever the tree was installed.
file(GLOB_RECURSE pc_files ${prefix}/*/synth_morva.pc)
if(NOT pc_files)
  message(FATAL_ERROR "synth_morva.pc was not installed")
endif()
list(GET pc_files 0 pc_file)
get_filename_component(pc_dir ${pc_file} DIRECTORY)
find_program(PKG_CONFIG pkg-config REQUIRED)
set(pkg_config ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir} ${PKG_CONFIG})
run(${pkg_config} --cflags synth_morva)
separate_arguments(cflags UNIX_COMMAND "${LAST_OUTPUT}")
run(${pkg_config} --libs synth_morva)
separate_arguments(libs UNIX_COMMAND "${LAST_OUTPUT}")
run(${pkg_config} --variable=libdir synth_morva)
string(STRIP "${LAST_OUTPUT}" libdir)
get_filename_component(libdir ${libdir} REALPATH)
get_filename_component(expected_libdir ${pc_dir}/.. REALPATH)
if(NOT libdir STREQUAL expected_libdir)
  message(FATAL_ERROR "pkg-config names ${libdir} as the library folder, not ${expected_libdir}")
endif()
set(pc_program ${WORK_DIR}/pkg_config_consumer)
run(${CXX_COMPILER} -std=c++17 ${cflags} ${SOURCE_DIR}/main.cpp -o ${pc_program}
    -Wl,--as-needed ${libs} -Wl,-rpath,${libdir})
check_consumer(${pc_program})
