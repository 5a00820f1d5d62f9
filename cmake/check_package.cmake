# Run as a test: builds the Debian package into a temporary folder, checks
# that it holds every file the install rules install with the prefix /usr
# and declares its dependencies, then runs the programs from an extracted
# copy: firdesign on the packaged lowpass.txt gives the files the built
# program gives, and the tools work on them.
#   -DBUILD=build folder -DCPACK=cpack -DDPKG_DEB=dpkg-deb -DPYTHON_MODULE=0|1
if(NOT DPKG_DEB)
  message(FATAL_ERROR "dpkg-deb not found")
endif()
execute_process(COMMAND mktemp -d OUTPUT_VARIABLE work OUTPUT_STRIP_TRAILING_WHITESPACE)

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

run(${CPACK} -G DEB --config ${BUILD}/CPackConfig.cmake -B ${work}/package)
file(GLOB deb ${work}/package/*.deb)
list(LENGTH deb count)
if(NOT count EQUAL 1)
  fail("cpack made ${count} packages: ${deb}")
endif()

# Every installed file is in the package.
set(ENV{DESTDIR} ${work}/stage)
run(${CMAKE_COMMAND} --install ${BUILD} --prefix /usr)
unset(ENV{DESTDIR})
file(GLOB_RECURSE installed RELATIVE ${work}/stage ${work}/stage/*)
run(${DPKG_DEB} -c ${deb})
string(REGEX MATCHALL "\\./[^\n]*[^/\n]\n" packaged "${output}")
string(REPLACE "\n" "" packaged "${packaged}")
list(TRANSFORM packaged REPLACE "^\\./" "")
foreach(file ${installed})
  list(FIND packaged "${file}" index)
  if(index LESS 0)
    fail("the package lacks ${file}; it holds:\n${packaged}")
  endif()
endforeach()

run(${DPKG_DEB} -f ${deb} Depends)
set(needed libc6 libstdc++6 libgcc-s1 gnuplot-nox)
if(PYTHON_MODULE)
  list(APPEND needed python3-numpy)
endif()
foreach(package ${needed})
  string(FIND "${output}" "${package}" index)
  if(index LESS 0)
    fail("the package does not depend on ${package}: ${output}")
  endif()
endforeach()

# The extracted copy runs, and gives what the built program gives.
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
