# Runs the harness with tiny batches and no peers, and checks that it wrote a table.
file(REMOVE ${OUT})
execute_process(
  COMMAND ${JAVA} -cp ${BUILD}/bench/classes tavoro.bench.Main --build ${BUILD} --out ${OUT} --quick --no-peers
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the benchmark harness failed (${rc})")
endif()
file(READ ${OUT} table)
foreach(row "| glVertex3f, GL_RASTERIZER_DISCARD on |" "| glColor4f |" "| glGetIntegerv(GL_VIEWPORT) into int[4] |"
    "tvoReadPixelGL2AWT 1024×1024 RGBA into int[]" "| critical pin of int[4]" "| glBindVertexArray, two VAOs in turn |"
    "natives from the natives jar, warm cache" "| build/lib/libTavoroZekTvoJNI13nf.so |")
  string(FIND "${table}" "${row}" at)
  if(at LESS 0)
    message(FATAL_ERROR "no row '${row}' in ${OUT}:\n${table}")
  endif()
endforeach()
