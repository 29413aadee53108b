# What both Windows cross builds share; the toolchain files mingw-i686.cmake
# and mingw-x86_64.cmake set TAVORO_MINGW_PREFIX and the processor first.
set(CMAKE_SYSTEM_NAME Windows)

# The posix thread model: std::mutex and std::thread exist (winpthreads,
# linked statically).
set(CMAKE_C_COMPILER ${TAVORO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAVORO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TAVORO_MINGW_PREFIX}-windres)
set(CMAKE_OBJDUMP ${TAVORO_MINGW_PREFIX}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${TAVORO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Test programs run under Wine, which starts the loader of the program's width.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
