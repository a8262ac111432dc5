# The include check on a two-layer project: a downward include builds; an upward include of a
# header-only class (which links fine) fails the build, naming the line, by either spelling.
# WORK: a scratch folder; KB_ROOT: the project's root.
set(source ${WORK}/layers)
file(REMOVE_RECURSE ${WORK})
file(COPY ${CMAKE_CURRENT_LIST_DIR}/layers DESTINATION ${WORK})

function(build expect_success)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${source} -B ${WORK}/build -G Ninja
                          -DKB_ROOT=${KB_ROOT}
                  RESULT_VARIABLE configured OUTPUT_QUIET ERROR_VARIABLE configure_errors)
  if(NOT configured EQUAL 0)
    message(FATAL_ERROR "The fixture did not configure:\n${configure_errors}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build
                  RESULT_VARIABLE built OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(expect_success AND NOT built EQUAL 0)
    message(FATAL_ERROR "The clean layers failed to build:\n${output}${errors}")
  elseif(NOT expect_success AND built EQUAL 0)
    message(FATAL_ERROR "An upward include built:\n${output}")
  endif()
  set(log "${output}${errors}" PARENT_SCOPE)
endfunction()

build(TRUE)

foreach(spelling "high/High.h" "../high/High.h")
  file(WRITE ${source}/low/Reach.h "#pragma once\n#include \"${spelling}\"\n")
  build(FALSE)
  string(FIND "${log}" "low/Reach.h includes \"${spelling}\", a file of high, which low does not link"
         found)
  if(found EQUAL -1)
    message(FATAL_ERROR "The failure does not name the upward include:\n${log}")
  endif()
  file(REMOVE ${source}/low/Reach.h)
  build(TRUE)
endforeach()
