# Settings of the Windows build. Every program and DLL of the build lands in one bin
# folder, so that tests find the DLLs beside them as Windows loads them. When cross
# compiling, ctest runs the programs through a wrapper around wine64 that keeps a private
# Wine prefix in the build folder and finds the compiler's runtime DLLs.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_SHARED_LIBRARY_PREFIX "")

if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(MORVA_WINE64 NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_CACHE)
  if(NOT MORVA_WINE64)
    message(WARNING "wine64 not found: the Windows build cannot run its tests")
  else()
    # The folders of the compiler's runtime DLLs (libstdc++, libgcc, winpthread).
    set(runtime_dirs)
    foreach(dll IN ITEMS libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
      execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                      OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(NOT IS_ABSOLUTE "${path}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${dll} is")
      endif()
      get_filename_component(dir ${path} DIRECTORY)
      list(APPEND runtime_dirs ${dir})
    endforeach()
    list(REMOVE_DUPLICATES runtime_dirs)
    list(JOIN runtime_dirs ";" MORVA_WINE_PATH)
    set(MORVA_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/morva-wine.in ${PROJECT_BINARY_DIR}/morva-wine
                   @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                   GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/morva-wine)
  endif()
endif()
