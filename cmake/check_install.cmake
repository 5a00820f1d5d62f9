# Run as a test: `cmake --install` into a temporary DESTDIR, once with the
# prefix /usr/local and once with /usr. Every file lands where it belongs,
# nothing else is installed, and the installed programs run. Installs run at
# once do not mix their files.
#   -DBUILD=build folder -DSOURCE=source folder -DPYTHON_VERSION=3.N
#   -DPYTHON_MODULE=1 when the Python module is built -DVERSION=x.y.z
#   -DLIBDIR=the libraries' folder under the prefix -DHEADERS=the public headers
#   -DCONFIG=the build type, in lower case -DWEB=1 when firdesign-web is built
execute_process(COMMAND mktemp -d OUTPUT_VARIABLE work OUTPUT_STRIP_TRAILING_WHITESPACE)

macro(fail text)
  file(REMOVE_RECURSE ${work})
  message(FATAL_ERROR "${text}")
endmacro()

set(programs firdesign srrcpulse rcpulse firexport firplot)
if(WEB)
  list(APPEND programs firdesign-web)
endif()
file(GLOB answers RELATIVE ${SOURCE}/examples ${SOURCE}/examples/*.txt)

foreach(prefix /usr/local /usr)
  set(root ${work}/root)
  set(ENV{DESTDIR} ${root})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  unset(ENV{DESTDIR})
  if(NOT status EQUAL 0)
    fail("install with prefix ${prefix} failed:\n${errors}")
  endif()

  set(expected share/doc/filterdesign/README.md share/man/man3/filterdesign.3.gz
      ${LIBDIR}/libfilterdesign.a ${LIBDIR}/libfilterdesign.so ${LIBDIR}/libfilterdesign.so.1
      ${LIBDIR}/libfilterdesign.so.${VERSION} ${LIBDIR}/pkgconfig/filterdesign.pc
      ${LIBDIR}/cmake/filterdesign/filterdesignConfig.cmake ${LIBDIR}/cmake/filterdesign/filterdesignConfigVersion.cmake
      ${LIBDIR}/cmake/filterdesign/filterdesignTargets.cmake
      ${LIBDIR}/cmake/filterdesign/filterdesignTargets-${CONFIG}.cmake)
  foreach(program ${programs})
    list(APPEND expected bin/${program} share/man/man1/${program}.1.gz)
  endforeach()
  foreach(header ${HEADERS})
    list(APPEND expected include/filterdesign/${header})
  endforeach()
  foreach(answer ${answers})
    list(APPEND expected share/doc/filterdesign/examples/${answer})
  endforeach()
  if(prefix STREQUAL "/usr")
    set(python_folder lib/python3/dist-packages)
  else()
    set(python_folder lib/python${PYTHON_VERSION}/dist-packages)
  endif()

  string(REGEX REPLACE "^/" "" relative_prefix "${prefix}")
  file(GLOB_RECURSE outside RELATIVE ${root} ${root}/*)
  list(FILTER outside EXCLUDE REGEX "^${relative_prefix}/")
  if(outside)
    fail("prefix ${prefix}: installed outside the prefix: ${outside}")
  endif()
  file(GLOB_RECURSE installed RELATIVE ${root}${prefix} ${root}${prefix}/*)
  set(module_files ${installed})
  list(FILTER module_files INCLUDE REGEX "^${python_folder}/")
  list(FILTER installed EXCLUDE REGEX "^${python_folder}/")
  list(SORT installed)
  list(SORT expected)
  if(NOT installed STREQUAL expected)
    fail("prefix ${prefix}: installed\n  ${installed}\nexpected\n  ${expected}")
  endif()
  if(PYTHON_MODULE)
    list(FILTER module_files INCLUDE REGEX "^${python_folder}/firdesign[^/]*\\.so$")
    if(NOT module_files)
      fail("prefix ${prefix}: no Python module in ${python_folder}")
    endif()
  elseif(module_files)
    fail("prefix ${prefix}: Python files without the module's target: ${module_files}")
  endif()

  foreach(program ${programs})
    execute_process(COMMAND ${root}${prefix}/bin/${program} --version
      RESULT_VARIABLE status OUTPUT_VARIABLE version)
    if(NOT status EQUAL 0 OR NOT version MATCHES "^${program} ")
      fail("prefix ${prefix}: installed ${program} --version gave ${status}: ${version}")
    endif()
  endforeach()
  file(MAKE_DIRECTORY ${work}/run)
  execute_process(COMMAND ${root}${prefix}/bin/firdesign
    INPUT_FILE ${root}${prefix}/share/doc/filterdesign/examples/lowpass.txt
    WORKING_DIRECTORY ${work}/run RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 0 OR NOT EXISTS ${work}/run/lowpass.cof)
    fail("prefix ${prefix}: the installed firdesign on lowpass.txt gave ${status}")
  endif()
  # The pkg-config file names the prefix installed to.
  file(READ ${root}${prefix}/${LIBDIR}/pkgconfig/filterdesign.pc pc_text)
  if(NOT pc_text MATCHES "(^|\n)prefix=${prefix}\n")
    fail("prefix ${prefix}: filterdesign.pc names another prefix:\n${pc_text}")
  endif()
  file(REMOVE_RECURSE ${root} ${work}/run)
endforeach()

# Installs at once, each to a prefix and DESTDIR of its own (execute_process
# runs the commands of a pipeline together; each writes to a log of its own,
# not into the pipe), round after round: each gets the pkg-config file of its
# own prefix, whole.
set(installers 6)
foreach(round RANGE 1 5)
  set(commands)
  foreach(k RANGE 1 ${installers})
    file(MAKE_DIRECTORY ${work}/at_once/${k})
    list(APPEND commands COMMAND sh -c "DESTDIR=\"$1\" exec \"$2\" --install \"$3\" --prefix \"$4\" \\
         --component development > \"$1.log\" 2>&1" sh ${work}/at_once/${k} ${CMAKE_COMMAND} ${BUILD} /opt/p${k})
  endforeach()
  execute_process(${commands} RESULTS_VARIABLE statuses)
  foreach(k RANGE 1 ${installers})
    math(EXPR at "${k} - 1")
    list(GET statuses ${at} status)
    set(pc ${work}/at_once/${k}/opt/p${k}/${LIBDIR}/pkgconfig/filterdesign.pc)
    if(NOT status EQUAL 0 OR NOT EXISTS ${pc})
      file(READ ${work}/at_once/${k}.log errors)
      fail("round ${round}: install ${k} of ${installers} at once gave ${status}:\n${errors}")
    endif()
    file(READ ${pc} pc_text)
    if(NOT pc_text MATCHES "(^|\n)prefix=/opt/p${k}\n.*Libs:")
      fail("round ${round}: install ${k} of ${installers} at once: filterdesign.pc is\n${pc_text}")
    endif()
  endforeach()
  file(REMOVE_RECURSE ${work}/at_once)
endforeach()
file(REMOVE_RECURSE ${work})
