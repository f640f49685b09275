# Writes OXR_STATE_FILE: "-dirty" when the tree at OXR_SOURCE has changes
# that its commit does not hold (changed, added, removed or new files that git
# does not ignore), else nothing. The file is rewritten only when that
# changes, so that the zip is made again then and only then.
#   cmake -DOXR_SOURCE=DIR -DOXR_STATE_FILE=FILE -P tree-state.cmake
# A tree that is no git checkout, or without git, is taken as it is: no mark.

find_program(GIT_PROGRAM git)
set(mark "")
if(GIT_PROGRAM AND EXISTS "${OXR_SOURCE}/.git")
  # --no-optional-locks: a status beside another git command must not take the index's lock.
  execute_process(COMMAND "${GIT_PROGRAM}" --no-optional-locks -C "${OXR_SOURCE}" status --porcelain
                  --untracked-files=normal
                  OUTPUT_VARIABLE changes RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed EQUAL 0 OR NOT changes STREQUAL "")
    set(mark "-dirty")
  endif()
endif()
set(written "")
if(EXISTS "${OXR_STATE_FILE}")
  file(READ "${OXR_STATE_FILE}" written)
endif()
if(NOT EXISTS "${OXR_STATE_FILE}" OR NOT written STREQUAL mark)
  file(WRITE "${OXR_STATE_FILE}" "${mark}")
endif()
