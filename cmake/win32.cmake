# The Windows branch of the top CMakeLists.txt, 32- and 64-bit: the real Win32
# API behind the platform interface, JNI natives exported undecorated, system
# DLLs only.

# gdi32, user32 and kernel32 are all the library links; GL, GLU and JAWT are
# loaded at run time.
set(TAVORO_LIB_LINK gdi32 user32 kernel32)

# C99 formatting (%zu, %lld, %g as on Linux) from mingw's own stdio rather
# than the system msvcrt's.
add_compile_definitions(__USE_MINGW_ANSI_STDIO=1)

# The JDK's own jni.h and jawt.h with the Win32 machine headers of ours.
set(TAVORO_WIN32_INCLUDE ${CMAKE_SOURCE_DIR}/src/platform/win32/include)

# Overload aliases on 32-bit Windows: one .def per build, mapping six export
# names of a GLU family of the plain build to the byte overload's decorated
# stdcall symbol (each GL overload is an export of its own).  x86-64 symbols
# are undecorated, and the aliases are in the code as on Linux.
set(TAVORO_WIN32_DEF_tst ${CMAKE_BINARY_DIR}/generated/src/loader/generated/aliases_tst.def)
set(TAVORO_WIN32_DEF_nf ${CMAKE_BINARY_DIR}/generated/src/loader/generated/aliases_nf.def)

function(tavoro_win32_library lib variant)
  # Both DLLs at the top of the build dir under their bare names.
  set_target_properties(${lib} PROPERTIES
    PREFIX ""
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/implib)
  target_link_options(${lib} PRIVATE -static-libgcc -static-libstdc++ -static)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_sources(${lib} PRIVATE ${TAVORO_WIN32_DEF_${variant}})
    set_source_files_properties(${TAVORO_WIN32_DEF_${variant}} PROPERTIES GENERATED TRUE)
    target_link_options(${lib} PRIVATE -Wl,--kill-at)
  endif()
endfunction()
