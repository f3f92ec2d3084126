# Cross-build for 64-bit Windows with Debian's mingw-w64 (package mingw-w64):
#   cmake -S . -B build-win --toolchain cmake/mingw-w64-x86_64.cmake
# The posix-thread flavour of the compilers, because the code uses std::mutex and std::thread
# (the win32 flavour of GCC 12 has neither). libgcc, libstdc++ and winpthread are linked
# statically, so the module and the programs need no DLL beyond Windows' own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)
set(CMAKE_AR ${_mingw}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${_mingw}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Programs built here run under Wine (ctest, try_run).
find_program(QUILM_WINE NAMES wine wine64)
if(QUILM_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILM_WINE})
endif()
