# Run as a test: builds the Debian packages into a temporary folder and
# checks that each holds every file its install component installs with the
# prefix /usr and declares its dependencies; that lintian --pedantic (when
# installed) shows no error or warning on any of them; then runs the
# programs from an extracted copy: firdesign on the packaged lowpass.txt
# gives the files the built program gives, and the tools work on them.
#   -DBUILD=build folder -DCPACK=cpack -DDPKG_DEB=dpkg-deb -DLINTIAN=lintian
#   -DPYTHON_MODULE=0|1
if(NOT DPKG_DEB)
  message(FATAL_ERROR "dpkg-deb not found")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/check_scratch.cmake)

run(${CPACK} -G DEB --config ${BUILD}/CPackConfig.cmake -B ${work}/package)
# component, package, what it must depend on (separated by |)
set(packages programs filterdesign "libc6|libstdc++6|libgcc-s1"
             development libfilterdesign-dev "libc6|libstdc++6|libgcc-s1")
if(PYTHON_MODULE)
  list(APPEND packages python python3-filterdesign "python3-numpy|python3 (>=|python3 (<<|libc6|libstdc++6")
endif()
file(GLOB debs ${work}/package/*.deb)
list(LENGTH debs count)
list(LENGTH packages expected_count)
math(EXPR expected_count "${expected_count} / 3")
if(NOT count EQUAL expected_count)
  fail("cpack made ${count} packages, not ${expected_count}: ${debs}")
endif()

set(index 0)
while(index LESS expected_count)
  math(EXPR at "${index} * 3")
  list(GET packages ${at} component)
  math(EXPR at "${at} + 1")
  list(GET packages ${at} package)
  math(EXPR at "${at} + 1")
  list(GET packages ${at} needed)
  string(REPLACE "|" ";" needed "${needed}")
  math(EXPR index "${index} + 1")
  file(GLOB deb ${work}/package/${package}_*.deb)
  if(NOT deb)
    fail("no package ${package} among ${debs}")
  endif()

  # The package holds what its component installs, nothing more.
  set(ENV{DESTDIR} ${work}/stage/${component})
  run(${CMAKE_COMMAND} --install ${BUILD} --prefix /usr --component ${component})
  unset(ENV{DESTDIR})
  file(GLOB_RECURSE installed RELATIVE ${work}/stage/${component} ${work}/stage/${component}/*)
  run(${DPKG_DEB} -c ${deb})
  string(REGEX MATCHALL "\\./[^\n]*[^/\n]\n" packaged "${output}")
  string(REPLACE "\n" "" packaged "${packaged}")
  list(TRANSFORM packaged REPLACE "^\\./" "")
  list(TRANSFORM packaged REPLACE " -> .*$" "")
  list(SORT installed)
  list(SORT packaged)
  if(NOT installed STREQUAL packaged)
    fail("${package} holds\n  ${packaged}\nits component installs\n  ${installed}")
  endif()
  foreach(document copyright changelog.Debian.gz)
    list(FIND packaged usr/share/doc/${package}/${document} found)
    if(found LESS 0)
      fail("${package} has no usr/share/doc/${package}/${document}")
    endif()
  endforeach()

  run(${DPKG_DEB} -f ${deb} Depends Recommends)
  foreach(dependency ${needed})
    string(FIND "${output}" "${dependency}" found)
    if(found LESS 0)
      fail("${package} does not depend on ${dependency}: ${output}")
    endif()
  endforeach()
  if(package STREQUAL "filterdesign" AND NOT output MATCHES "Recommends: gnuplot-nox")
    fail("filterdesign does not recommend gnuplot-nox: ${output}")
  endif()

  # No error and no warning, pedantic tags included; the informational ones
  # may stay.
  if(LINTIAN)
    execute_process(COMMAND ${LINTIAN} --pedantic ${deb} RESULT_VARIABLE status OUTPUT_VARIABLE output
                    ERROR_VARIABLE errors)
    if(output MATCHES "(^|\n)[EW]: " OR NOT status EQUAL 0)
      fail("lintian --pedantic ${package} (exit ${status}):\n${output}${errors}")
    endif()
  else()
    message(STATUS "lintian not installed: the packages are not checked by it")
  endif()
endwhile()

# The extracted copy runs, and gives what the built program gives.
file(GLOB deb ${work}/package/filterdesign_*.deb)
run(${DPKG_DEB} -x ${deb} ${work}/root)
set(bin ${work}/root/usr/bin)
set(answers ${work}/root/usr/share/doc/filterdesign/examples/lowpass.txt)
foreach(folder packaged built)
  file(MAKE_DIRECTORY ${work}/${folder})
endforeach()
execute_process(COMMAND ${bin}/firdesign INPUT_FILE ${answers} WORKING_DIRECTORY ${work}/packaged
  RESULT_VARIABLE status OUTPUT_VARIABLE packaged_console)
execute_process(COMMAND ${BUILD}/firdesign INPUT_FILE ${answers} WORKING_DIRECTORY ${work}/built
  OUTPUT_VARIABLE built_console)
if(NOT status EQUAL 0 OR NOT packaged_console STREQUAL built_console)
  fail("the packaged firdesign on lowpass.txt: exit ${status}, console\n${packaged_console}")
endif()
foreach(file lowpass.lst lowpass.cof lowpass.rsp)
  file(SHA256 ${work}/packaged/${file} packaged_sum)
  file(SHA256 ${work}/built/${file} built_sum)
  if(NOT packaged_sum STREQUAL built_sum)
    fail("the packaged firdesign wrote another ${file}")
  endif()
endforeach()
execute_process(COMMAND ${bin}/firexport lowpass.cof --format c WORKING_DIRECTORY ${work}/packaged
  RESULT_VARIABLE status OUTPUT_VARIABLE header)
if(NOT status EQUAL 0 OR NOT header MATCHES "#define taps_TAP_COUNT 32\n")
  fail("the packaged firexport gave ${status}:\n${header}")
endif()
execute_process(COMMAND ${bin}/firplot lowpass.rsp -o lowpass.svg WORKING_DIRECTORY ${work}/packaged
  RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT EXISTS ${work}/packaged/lowpass.svg)
  fail("the packaged firplot gave ${status}: ${errors}")
endif()
file(REMOVE_RECURSE ${work})
