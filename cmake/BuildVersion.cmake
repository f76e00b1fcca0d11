# Writes the version header (OUT) from VERSION and the checkout's commit. Run as a script at each
# build, so a new commit shows without a reconfigure; the header is rewritten only when it changes.
# COMMIT, when given, stands in for git (a source tree without its history).
if(NOT COMMIT)
  set(COMMIT "")
  find_program(GIT git)
  if(GIT)
    execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
                    OUTPUT_VARIABLE head RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(rc EQUAL 0 AND head)
      set(COMMIT ${head})
      # Tracked files changed since that commit: the build is not that commit's.
      execute_process(COMMAND ${GIT} --no-optional-locks -C ${SOURCE_DIR} status --porcelain --untracked-files=no
                      OUTPUT_VARIABLE changes RESULT_VARIABLE rc ERROR_QUIET)
      if(rc EQUAL 0 AND changes)
        string(APPEND COMMIT "-modified")
      endif()
    endif()
  endif()
endif()
set(VERSION_TEXT ${VERSION})
if(COMMIT)
  string(APPEND VERSION_TEXT " (commit ${COMMIT})")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildVersion.h.in ${OUT} @ONLY)
