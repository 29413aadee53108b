# Shipped libraries carry no debug info: after the link, the debug info and
# the symbol table move into <library>.debug beside the library, which keeps
# only what the loader needs (its exports) and a debuglink naming that file,
# so that a debugger or addr2line given the library finds the rest.
# Sanitized builds are never shipped and keep theirs for the reports.
function(tavoro_strip lib)
  if(TAVORO_SANITIZE)
    return()
  endif()
  if(NOT CMAKE_OBJCOPY)
    message(FATAL_ERROR "objcopy not found: the libraries cannot be stripped")
  endif()
  add_custom_command(TARGET ${lib} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${lib}> $<TARGET_FILE:${lib}>.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-unneeded --add-gnu-debuglink=$<TARGET_FILE:${lib}>.debug $<TARGET_FILE:${lib}>
    COMMENT "Stripping ${lib}, its debug info beside it in .debug"
    VERBATIM)
endfunction()
