# One include probe: compiles a file holding `#include "HEADER"` with the
# include roots INCLUDES (a list) and checks that it compiles, or that it
# fails for that very header, as COMPILES (yes/no) says.
file(WRITE ${PROBE} "#include \"${HEADER}\"\n")
set(flags -std=c++20 -fsyntax-only)
foreach(dir ${INCLUDES})
  list(APPEND flags -I${dir})
endforeach()
execute_process(COMMAND ${COMPILER} ${flags} ${PROBE}
                RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET)
if(COMPILES STREQUAL "yes")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${HEADER} should be within reach but does not compile:\n${errors}")
  endif()
elseif(status EQUAL 0)
  message(FATAL_ERROR "${HEADER} compiled although it should be out of this layer's reach")
elseif(NOT errors MATCHES "${HEADER}: No such file or directory")
  message(FATAL_ERROR "${HEADER} failed for another reason than being out of reach:\n${errors}")
endif()
