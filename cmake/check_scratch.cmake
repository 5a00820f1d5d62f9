# What the install, package and library-use checks share: a scratch folder
# `work`, removed when a check fails, and run(), which runs a command and
# fails the check, with its output, when the command fails. Included by
# those scripts (cmake -P) before their first step.
# -DSCRATCH_PARENT=folder puts `work` there instead of in TMPDIR.
if(SCRATCH_PARENT)
  file(MAKE_DIRECTORY ${SCRATCH_PARENT})
  execute_process(COMMAND mktemp -d -p ${SCRATCH_PARENT} OUTPUT_VARIABLE work OUTPUT_STRIP_TRAILING_WHITESPACE)
else()
  execute_process(COMMAND mktemp -d OUTPUT_VARIABLE work OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()

macro(fail text)
  file(REMOVE_RECURSE ${work})
  message(FATAL_ERROR "${text}")
endmacro()

macro(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    fail("${ARGN} failed (${status}):\n${output}${errors}")
  endif()
endmacro()
