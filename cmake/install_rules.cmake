# `cmake --install build --prefix PREFIX` (and `make install`, which runs it
# with DESTDIR and PREFIX): the programs in bin (firdesign-web when it is
# built), their manual pages (compressed) in share/man/man1, the answers
# files in share/doc/filterdesign/examples and, when it is built, the Python
# module where Debian's python3 finds it; the library's files are installed by
# library_package.cmake. Each file belongs to one component, one Debian
# package: programs (filterdesign), development (libfilterdesign-dev) and
# python (python3-filterdesign).
include(GNUInstallDirs)

install(TARGETS firdesign srrcpulse rcpulse firexport firplot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  COMPONENT programs)
# The browser designer, when its HTTP and JSON headers were found.
if(TARGET firdesign-web)
  install(TARGETS firdesign-web RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
endif()
foreach(page ${manual_pages})
  if(page STREQUAL "firdesign-web" AND NOT TARGET firdesign-web)
    continue()
  endif()
  install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/man/filterdesign.3.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man3
  COMPONENT development)
file(GLOB example_answers ${PROJECT_SOURCE_DIR}/examples/*.txt)
install(FILES ${example_answers} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT programs)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT programs)

# The minor version of Debian's python3 (not whichever python3 comes first
# on PATH): its folder for a prefix other than /usr is lib/python3.N.
execute_process(COMMAND /usr/bin/python3 -c "import sys; print('%d.%d' % sys.version_info[:2])"
  OUTPUT_VARIABLE debian_python_version OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT debian_python_version)
  set(debian_python_version 3)
endif()

# The module's target is defined elsewhere, perhaps after this file: the
# rule is added once the whole tree is read. The folder is chosen at install
# time, from the prefix then given: /usr/lib/python3/dist-packages for
# /usr, PREFIX/lib/python3.N/dist-packages for any other prefix (for
# /usr/local that is where Debian's python3 looks).
function(install_python_module)
  if(NOT TARGET firdesign_python)
    return()
  endif()
  set(rule [=[
    string(REGEX REPLACE "/+$" "" module_prefix "${CMAKE_INSTALL_PREFIX}")
    if(module_prefix STREQUAL "/usr")
      set(module_folder "/usr/lib/python3/dist-packages")
    else()
      set(module_folder "${module_prefix}/lib/python@debian_python_version@/dist-packages")
    endif()
    # The stub beside the module. (The wheel also carries py.typed; in the
    # system's module folder a marker of no package is a stray file.)
    file(GLOB module_files "$<TARGET_FILE_DIR:firdesign_python>/*.py" "$<TARGET_FILE_DIR:firdesign_python>/*.pyi")
    if(NOT module_files MATCHES "firdesign\\.pyi")
      file(GLOB module_files "@PROJECT_SOURCE_DIR@/python/firdesign.pyi")
    endif()
    file(INSTALL "$<TARGET_FILE:firdesign_python>" ${module_files} DESTINATION "${module_folder}")
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND "@CMAKE_STRIP@" --strip-unneeded "$ENV{DESTDIR}${module_folder}/$<TARGET_FILE_NAME:firdesign_python>")
    endif()
  ]=])
  string(CONFIGURE "${rule}" rule @ONLY)
  install(CODE "${rule}" COMPONENT python)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL install_python_module)

if(filterdesign_testing)
  add_test(NAME install.destdir
    COMMAND ${CMAKE_COMMAND} -DBUILD=${PROJECT_BINARY_DIR} -DSOURCE=${PROJECT_SOURCE_DIR}
            -DPYTHON_VERSION=${debian_python_version} -DPYTHON_MODULE=$<TARGET_EXISTS:firdesign_python>
            -DVERSION=${PROJECT_VERSION} -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
            "-DHEADERS=${filterdesign_public_headers}" -DCONFIG=$<LOWER_CASE:$<CONFIG>>
            -DWEB=$<TARGET_EXISTS:firdesign-web> -P ${PROJECT_SOURCE_DIR}/cmake/check_install.cmake)
endif()
