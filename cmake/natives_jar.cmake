# Packs native libraries into a natives jar: each library as
# tavoro/natives/PLATFORM/<file>, beside <file>.sha256 with its hex SHA-256.
# With DEBUG_OUT, the debug info of each library (<file>.debug beside it, see
# strip.cmake) goes into that second jar under the same folder.
#   cmake -DJAR_TOOL=jar -DPLATFORM=linux-x86_64 -DSTAGE=dir -DOUT=file.jar "-DLIBS=a.so;b.so"
#         [-DDEBUG_OUT=file-debug.jar] -P natives_jar.cmake
foreach(var JAR_TOOL PLATFORM STAGE OUT LIBS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "natives_jar.cmake: ${var} is not set")
  endif()
endforeach()

function(pack stage out)
  file(REMOVE ${out})
  execute_process(COMMAND ${JAR_TOOL} cf ${out} -C ${stage} tavoro RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "natives_jar.cmake: jar failed for ${out}")
  endif()
endfunction()

file(REMOVE_RECURSE ${STAGE})
set(dir ${STAGE}/lib/tavoro/natives/${PLATFORM})
set(debug_dir ${STAGE}/debug/tavoro/natives/${PLATFORM})
file(MAKE_DIRECTORY ${dir})
foreach(lib ${LIBS})
  get_filename_component(name ${lib} NAME)
  file(COPY ${lib} DESTINATION ${dir})
  file(SHA256 ${lib} hash)
  file(WRITE ${dir}/${name}.sha256 "${hash}\n")
  if(DEFINED DEBUG_OUT)
    if(NOT EXISTS ${lib}.debug)
      message(FATAL_ERROR "natives_jar.cmake: ${lib}.debug is missing")
    endif()
    file(COPY ${lib}.debug DESTINATION ${debug_dir})
  endif()
endforeach()
pack(${STAGE}/lib ${OUT})
if(DEFINED DEBUG_OUT)
  pack(${STAGE}/debug ${DEBUG_OUT})
endif()
