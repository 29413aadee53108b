# The Win32 branch of the top CMakeLists.txt: the real Win32 API behind the
# platform interface, JNI natives exported undecorated, system DLLs only.

# gdi32, user32 and kernel32 are all the library links; GL, GLU and JAWT are
# loaded at run time.
set(TAVORO_LIB_LINK gdi32 user32 kernel32)

# C99 formatting (%zu, %lld, %g as on Linux) from mingw's own stdio rather
# than the system msvcrt's.
add_compile_definitions(__USE_MINGW_ANSI_STDIO=1)

# The JDK's own jni.h and jawt.h with the Win32 machine headers of ours.
set(TAVORO_WIN32_INCLUDE ${CMAKE_SOURCE_DIR}/src/platform/win32/include)

function(tavoro_win32_library lib variant)
  # Both DLLs at the top of the build dir under their bare names.
  set_target_properties(${lib} PROPERTIES
    PREFIX ""
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/implib)
  target_link_options(${lib} PRIVATE -Wl,--kill-at -static-libgcc -static-libstdc++ -static)
endfunction()
