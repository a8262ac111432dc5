# Writes OUT, a header defining KB_BUILD_COMMIT: COMMIT when given, else the 12-digit hash of
# the checkout SOURCE's HEAD, else "unknown" (a source tree without git). The file is rewritten
# only when the text changes, so a build after a commit recompiles the one source that uses it.
if(COMMIT STREQUAL "")
  set(COMMIT "unknown")
  find_program(GIT git)
  if(GIT)
    # Only SOURCE's own repository counts, not one it happens to be unpacked inside.
    execute_process(COMMAND ${GIT} -C ${SOURCE} rev-parse --show-toplevel
                    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE top_failed ERROR_QUIET)
    if(NOT top_failed)
      file(REAL_PATH "${top}" top)
      file(REAL_PATH "${SOURCE}" source)
    endif()
    if(NOT top_failed AND top STREQUAL source)
      execute_process(COMMAND ${GIT} -C ${SOURCE} rev-parse --short=12 HEAD
                      OUTPUT_VARIABLE hash OUTPUT_STRIP_TRAILING_WHITESPACE
                      RESULT_VARIABLE hash_failed ERROR_QUIET)
      if(NOT hash_failed AND hash MATCHES "^[0-9a-f]+$")
        set(COMMIT "${hash}")
      endif()
    endif()
  endif()
endif()
set(text "#pragma once\n#define KB_BUILD_COMMIT \"${COMMIT}\"\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
