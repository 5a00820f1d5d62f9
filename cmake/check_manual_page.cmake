# Run as a test: `cmake -DPAGE=man/x.1 -DGROFF=/usr/bin/groff -P this` (or x.3).
# The page must format with `groff -man -ww -z` without a single warning and
# hold the sections every page of the suite has, in their order.
if(NOT GROFF)
  message(FATAL_ERROR "groff not found: install groff-base")
endif()
execute_process(COMMAND ${GROFF} -man -ww -z ${PAGE}
  RESULT_VARIABLE status ERROR_VARIABLE warnings OUTPUT_QUIET)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff on ${PAGE} (exit ${status}):\n${warnings}")
endif()

file(STRINGS ${PAGE} headings REGEX "^\\.SH ")
if(PAGE MATCHES "\\.3$")
  # The library's page.
  set(expected NAME LIBRARY SYNOPSIS DESCRIPTION "RETURN VALUE" EXAMPLES "SEE ALSO")
else()
  set(expected NAME SYNOPSIS DESCRIPTION FILES "EXIT STATUS" DIAGNOSTICS EXAMPLES "SEE ALSO")
endif()
set(found)
foreach(line ${headings})
  string(REGEX REPLACE "^\\.SH +\"?([^\"]*)\"?$" "\\1" heading "${line}")
  list(FIND expected "${heading}" index)
  if(index GREATER_EQUAL 0)
    list(APPEND found "${heading}")
  endif()
endforeach()
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "${PAGE}: sections ${found}; expected ${expected} in this order")
endif()
