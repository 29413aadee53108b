# Cross build for 64-bit Windows with Debian's mingw-w64 x86_64 toolchain.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(TAVORO_MINGW_PREFIX x86_64-w64-mingw32)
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

# Test programs run under 64-bit Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
