# Run as a test (library_tests.cmake): the design library as a user outside
# the project gets it, in a temporary folder.
#   -DMODE=symbols|find_package|pkg_config|add_subdirectory|fetchcontent|without_gtest
#   -DBUILD=build folder -DSOURCE=source folder -DNM=nm -DPKG_CONFIG=pkg-config
#   -DLIBDIR=the libraries' folder under the prefix -DCXX=C++ compiler
#   -DUSER_FLAGS=flags a program linking this build's library needs (the
#   sanitizer runtimes)
# The user's program is the example of man/filterdesign.3; it must print
# tests/library_user/lowpass.out.
include(${CMAKE_CURRENT_LIST_DIR}/check_scratch.cmake)

# The example: the lines between .EX and .EE of the EXAMPLES section, with
# the page's escapes for a backslash and a minus undone.
file(READ ${SOURCE}/man/filterdesign.3 page)
string(FIND "${page}" "\n.SH EXAMPLES\n" start)
if(start LESS 0)
  fail("man/filterdesign.3 has no EXAMPLES section")
endif()
string(SUBSTRING "${page}" ${start} -1 page)
string(FIND "${page}" "\n.EX\n" first)
string(FIND "${page}" "\n.EE\n" last)
if(first LESS 0 OR last LESS first)
  fail("the EXAMPLES section of man/filterdesign.3 has no .EX ... .EE block")
endif()
math(EXPR first "${first} + 5")
math(EXPR length "${last} - ${first} + 1")
string(SUBSTRING "${page}" ${first} ${length} example)
string(REPLACE "\\e" "\\" example "${example}")
string(REPLACE "\\-" "-" example "${example}")
string(REPLACE "\\&" "" example "${example}")
file(WRITE ${work}/lowpass.cpp "${example}")
file(READ ${SOURCE}/tests/library_user/lowpass.out expected)

# Runs the user's program and compares what it prints.
macro(check_program program)
  execute_process(COMMAND ${program} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE printed ERROR_VARIABLE errors)
  if(NOT status EQUAL 0 OR NOT printed STREQUAL expected)
    fail("${MODE}: the example exited ${status}, printed\n${printed}${errors}\nexpected\n${expected}")
  endif()
endmacro()

set(parallel_build -j 4)
if(MODE STREQUAL "symbols" OR MODE STREQUAL "find_package" OR MODE STREQUAL "pkg_config")
  set(ENV{DESTDIR} ${work}/root)
  run(${CMAKE_COMMAND} --install ${BUILD} --prefix /usr/local --component development)
  unset(ENV{DESTDIR})
  set(prefix ${work}/root/usr/local)
endif()

if(MODE STREQUAL "symbols")
  file(GLOB libraries ${prefix}/${LIBDIR}/libfilterdesign.a ${prefix}/${LIBDIR}/libfilterdesign.so.*.*.*)
  list(LENGTH libraries count)
  if(NOT count EQUAL 2)
    fail("expected libfilterdesign.a and libfilterdesign.so.X.Y.Z, found ${libraries}")
  endif()
  # The public symbols of the folders' own archives, of which the installed
  # libraries are made.
  include(${SOURCE}/cmake/public_symbols.cmake)
  file(GLOB headers ${prefix}/include/filterdesign/*.h)
  public_header_words("${headers}" words)
  file(GLOB archives ${BUILD}/libfilterdesign_library.a ${BUILD}/libdesign_run.a ${BUILD}/libremez.a ${BUILD}/libextended.a
       ${BUILD}/libpulse_core.a ${BUILD}/libparallel.a ${BUILD}/libio.a)
  run(${NM} -C -g --defined-only ${archives})
  symbol_lines("${output}" lines)
  set(public_calls)
  foreach(line ${lines})
    if(line MATCHES "^[0-9a-f]+ T (filterdesign::.*)$")
      set(name "${CMAKE_MATCH_1}")
      is_public_symbol("${name}" "${words}" public)
      if(public)
        list(APPEND public_calls "${name}")
      endif()
    endif()
  endforeach()
  if(NOT public_calls)
    fail("no public call found in ${archives}")
  endif()
  foreach(library ${libraries})
    set(tables -g)
    # The file's own name, not its folder's: a scratch folder such as
    # /tmp/tmp.soXXXXXX must not make the archive a shared library.
    get_filename_component(library_name ${library} NAME)
    if(library_name MATCHES "\\.so(\\.|$)")
      list(APPEND tables -D)
    endif()
    foreach(table ${tables})
      run(${NM} -C ${table} --defined-only ${library})
      symbol_lines("${output}" lines)
      set(names)
      foreach(line ${lines})
        # Skip the archive's member headers and blank lines.
        if(line STREQUAL "" OR line MATCHES ":$")
          continue()
        endif()
        string(REGEX REPLACE "^[0-9a-f]* *[A-Za-z] " "" name "${line}")
        list(APPEND names "${name}")
        is_public_symbol("${name}" "${words}" public)
        if(NOT public)
          fail("nm -C ${table} --defined-only ${library} shows a name outside the public API: ${line}\n${output}")
        endif()
      endforeach()
      # Every public call the folders' libraries define is there.
      foreach(call ${public_calls})
        list(FIND names "${call}" index)
        if(index LESS 0)
          fail("${library} (nm ${table}) does not define ${call}:\n${output}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  run(${OBJDUMP} -p ${prefix}/${LIBDIR}/libfilterdesign.so)
  if(NOT output MATCHES "SONAME +libfilterdesign\\.so\\.[0-9]+\n")
    fail("libfilterdesign.so has no versioned SONAME:\n${output}")
  endif()

elseif(MODE STREQUAL "find_package")
  # Each installed header compiles on its own, with nothing but the
  # installed include folder.
  file(GLOB headers RELATIVE ${prefix}/include/filterdesign ${prefix}/include/filterdesign/*.h)
  foreach(header ${headers})
    file(WRITE ${work}/header_${header}.cpp "#include <filterdesign/${header}>\n")
    run(${CXX} -std=c++20 -Wall -Wextra -Werror -fsyntax-only -I${prefix}/include ${work}/header_${header}.cpp)
  endforeach()
  run(${CMAKE_COMMAND} -S ${SOURCE}/tests/library_user -B ${work}/user -DCMAKE_BUILD_TYPE=Release
      -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix} -DEXAMPLE=${work}/lowpass.cpp
      "-DCMAKE_EXE_LINKER_FLAGS=${USER_FLAGS}")
  run(${CMAKE_COMMAND} --build ${work}/user ${parallel_build})
  # Linked against the installed shared library, found through its run path.
  run(${OBJDUMP} -p ${work}/user/lowpass)
  if(NOT output MATCHES "NEEDED +libfilterdesign\\.so\\.[0-9]+\n")
    fail("the program does not use the installed shared library:\n${output}")
  endif()
  check_program(${work}/user/lowpass)

elseif(MODE STREQUAL "pkg_config")
  if(NOT PKG_CONFIG)
    fail("pkg-config not found: install pkgconf")
  endif()
  set(ENV{PKG_CONFIG_LIBDIR} ${prefix}/${LIBDIR}/pkgconfig)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} ${work}/root)
  run(${PKG_CONFIG} --cflags --libs filterdesign)
  separate_arguments(flags UNIX_COMMAND "${output}")
  separate_arguments(user_flags UNIX_COMMAND "${USER_FLAGS}")
  run(${CXX} -std=c++20 ${user_flags} ${work}/lowpass.cpp ${flags} -o ${work}/lowpass)
  check_program(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${prefix}/${LIBDIR} ${work}/lowpass)
  # Linked statically as pkg-config --static gives it.
  run(${PKG_CONFIG} --static --cflags --libs filterdesign)
  string(REPLACE "-lfilterdesign" "${prefix}/${LIBDIR}/libfilterdesign.a" output "${output}")
  separate_arguments(flags UNIX_COMMAND "${output}")
  run(${CXX} -std=c++20 ${user_flags} ${work}/lowpass.cpp ${flags} -o ${work}/lowpass_static)
  check_program(${work}/lowpass_static)

elseif(MODE STREQUAL "add_subdirectory" OR MODE STREQUAL "fetchcontent")
  set(fetch OFF)
  if(MODE STREQUAL "fetchcontent")
    set(fetch ON)
  endif()
  run(${CMAKE_COMMAND} -S ${SOURCE}/tests/library_user -B ${work}/user -DCMAKE_BUILD_TYPE=Release
      -DCMAKE_CXX_COMPILER=${CXX} -DFILTERDESIGN_SOURCE=${SOURCE} -DFILTERDESIGN_FETCH=${fetch}
      -DEXAMPLE=${work}/lowpass.cpp)
  # Embedded, the project adds its library and nothing else: no program,
  # test, Python module or install rule.
  run(${CMAKE_COMMAND} --build ${work}/user --target help)
  foreach(target firdesign firexport io_probe firdesign_python package install)
    if(output MATCHES "\\.\\.\\. ${target}\n")
      fail("${MODE}: the embedded project adds the target ${target}:\n${output}")
    endif()
  endforeach()
  if(EXISTS ${work}/user/CTestTestfile.cmake)
    fail("${MODE}: the embedded project adds tests")
  endif()
  run(${CMAKE_COMMAND} --build ${work}/user ${parallel_build})
  check_program(${work}/user/lowpass)

elseif(MODE STREQUAL "without_gtest")
  run(${CMAKE_COMMAND} -S ${SOURCE} -B ${work}/top -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
      -DCMAKE_CXX_COMPILER=${CXX})
  run(${CMAKE_COMMAND} --build ${work}/top --target help)
  if(NOT output MATCHES "\\.\\.\\. firdesign\n" OR output MATCHES "_test\n")
    fail("BUILD_TESTING=OFF: the programs without the tests expected:\n${output}")
  endif()

else()
  fail("unknown MODE ${MODE}")
endif()
file(REMOVE_RECURSE ${work})
