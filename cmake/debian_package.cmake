# `make package`: three Debian packages of what the install rules install,
# with the prefix /usr, one per install component:
#   filterdesign          the programs and their manual pages (programs)
#   libfilterdesign-dev   headers, static and shared library, CMake package,
#                         pkg-config file, filterdesign(3) (development)
#   python3-filterdesign  the Python module (python), when it is built
# Each carries its copyright file and changelog.Debian.gz. The settings are
# made once the whole tree is read, so that the module's package is made
# only when the module is built.
set(FILTERDESIGN_MAINTAINER "Filter design suite maintainers <maintainers@filterdesign.org>"
  CACHE STRING "Maintainer field of the Debian packages")
set(FILTERDESIGN_DEBIAN_RELEASE 1 CACHE STRING "Debian revision of the packages")

set(debian_folder ${PROJECT_BINARY_DIR}/debian)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright ${debian_folder}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog ${debian_folder}/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${debian_folder}/changelog.Debian.gz
  COMMAND ${GZIP_PROGRAM} -9n -c ${debian_folder}/changelog.Debian > ${debian_folder}/changelog.Debian.gz
  DEPENDS ${debian_folder}/changelog.Debian)
add_custom_target(debian_changelog ALL DEPENDS ${debian_folder}/changelog.Debian.gz)
file(CONFIGURE OUTPUT ${debian_folder}/development/shlibs
     CONTENT "libfilterdesign ${PROJECT_VERSION_MAJOR} libfilterdesign-dev (= ${PROJECT_VERSION}-${FILTERDESIGN_DEBIAN_RELEASE})\n")
file(CONFIGURE OUTPUT ${debian_folder}/development/triggers CONTENT "activate-noawait ldconfig\n")

set(debian_packages programs filterdesign development libfilterdesign-dev python python3-filterdesign)
# Only in the packages (a component's own installation), not in `make install`.
# The lintian overrides say why each remaining tag does not apply.
function(install_debian_documents component package)
  install(FILES ${debian_folder}/copyright ${debian_folder}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/lintian/${package}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides COMPONENT ${component} EXCLUDE_FROM_ALL)
endfunction()
install_debian_documents(programs filterdesign)
install_debian_documents(development libfilterdesign-dev)
install_debian_documents(python python3-filterdesign)

function(configure_debian_package)
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL programs development)
  if(TARGET firdesign_python)
    list(APPEND CPACK_COMPONENTS_ALL python)
  endif()
  set(CPACK_PACKAGE_NAME filterdesign)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_CONTACT "${FILTERDESIGN_MAINTAINER}")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE ${FILTERDESIGN_DEBIAN_RELEASE})
  set(CPACK_DEBIAN_PACKAGE_SOURCE filterdesign)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_STRIP_FILES ON)

  # The C and C++ runtimes at the versions the binaries were linked against.
  set(runtimes "libc6 (>= 2.34)" "libstdc++6 (>= 11)" "libgcc-s1 (>= 3.0)")
  string(JOIN ", " runtime_depends ${runtimes})

  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME filterdesign)
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION science)
  set(program_depends ${runtimes})
  if(TARGET firdesign-web)
    # firdesign-web links Debian's HTTP library.
    list(APPEND program_depends "libcpp-httplib0.11")
  endif()
  string(JOIN ", " CPACK_DEBIAN_PROGRAMS_PACKAGE_DEPENDS ${program_depends})
  # gnuplot with its picture terminals for firplot; gnuplot-nox needs no display.
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_RECOMMENDS "gnuplot-nox | gnuplot")
  set(CPACK_COMPONENT_PROGRAMS_DESCRIPTION
      "optimal FIR filter and pulse-shaping filter design\n"
      "Console programs that design an optimal linear-phase FIR filter by the Remez\n"
      "exchange algorithm (firdesign) and Hamming-windowed square-root raised-cosine\n"
      "and raised-cosine pulse-shaping filters (srrcpulse, rcpulse), with tools that\n"
      "draw their responses (firplot) and write their taps for C code or an FPGA\n"
      "(firexport), and a designer served to a browser on this machine\n"
      "(firdesign-web).")
  string(JOIN "" CPACK_COMPONENT_PROGRAMS_DESCRIPTION ${CPACK_COMPONENT_PROGRAMS_DESCRIPTION})

  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libfilterdesign-dev)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${runtime_depends}")
  # The shlibs file and the ldconfig trigger of libfilterdesign.so.1, made
  # here: CPack's own would call ldconfig from maintainer scripts.
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_CONTROL_EXTRA ${debian_folder}/development/shlibs
      ${debian_folder}/development/triggers)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
  set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
      "optimal FIR filter design library for C++ (development files)\n"
      "The design engine of the filterdesign programs as a C++ library: exact\n"
      "linear-phase FIR designs by the Remez exchange with the programs' bits, an\n"
      "extended path for long filters with a certificate of optimality, and the\n"
      "taps of the pulse-shaping generators. This package holds the headers, the\n"
      "static and shared library, the CMake package, the pkg-config file and the\n"
      "manual page filterdesign(3).")
  string(JOIN "" CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION ${CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION})

  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-filterdesign)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  set(python_depends ${runtimes})
  # The module is built for one minor version of Debian's python3.
  string(REGEX MATCH "^[0-9]+\\.[0-9]+" minor "${debian_python_version}")
  if(minor)
    string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)$" "\\1" major "${minor}")
    string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)$" "\\2" next "${minor}")
    math(EXPR next "${next} + 1")
    list(APPEND python_depends "python3 (>= ${minor})" "python3 (<< ${major}.${next})")
  endif()
  list(APPEND python_depends python3-numpy)
  string(JOIN ", " CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS ${python_depends})
  set(CPACK_COMPONENT_PYTHON_DESCRIPTION
      "optimal FIR filter design for Python 3\n"
      "The Python module firdesign: the exact and extended Remez exchange designs\n"
      "and the pulse-shaping taps of the filterdesign programs, returned as NumPy\n"
      "arrays, with the same bits as the programs.")
  string(JOIN "" CPACK_COMPONENT_PYTHON_DESCRIPTION ${CPACK_COMPONENT_PYTHON_DESCRIPTION})
  include(CPack)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL configure_debian_package)

if(filterdesign_testing)
  find_program(DPKG_DEB_PROGRAM dpkg-deb)
  find_program(LINTIAN_PROGRAM lintian)
  add_test(NAME package.deb
    COMMAND ${CMAKE_COMMAND} -DBUILD=${PROJECT_BINARY_DIR} -DCPACK=${CMAKE_CPACK_COMMAND} -DDPKG_DEB=${DPKG_DEB_PROGRAM}
            -DLINTIAN=${LINTIAN_PROGRAM} -DPYTHON_MODULE=$<TARGET_EXISTS:firdesign_python>
            -P ${PROJECT_SOURCE_DIR}/cmake/check_package.cmake)
endif()
