# `make package`: a Debian package of everything the install rules install,
# with the prefix /usr. Its settings are made once the whole tree is read,
# so that the Python module's dependencies are declared only when the
# module is built.
function(configure_debian_package)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME filterdesign)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_CONTACT "Filter design suite maintainers <filterdesign@localhost>")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "optimal FIR filter and pulse-shaping filter design")
  set(CPACK_PACKAGE_DESCRIPTION
      "Console programs that design an optimal linear-phase FIR filter by the Remez\n"
      "exchange algorithm (firdesign) and Hamming-windowed square-root raised-cosine\n"
      "and raised-cosine pulse-shaping filters (srrcpulse, rcpulse), with tools that\n"
      "draw their responses (firplot) and write their taps for C code or an FPGA\n"
      "(firexport).")
  string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_STRIP_FILES ON)
  # The C and C++ runtimes at the versions the programs were linked
  # against, and gnuplot with its picture terminals for firplot (its three
  # builds exclude each other; gnuplot-nox needs no display).
  set(depends "libc6 (>= 2.34)" "libstdc++6 (>= 11)" "libgcc-s1 (>= 3.0)" "gnuplot-nox | gnuplot-qt | gnuplot-x11")
  if(TARGET firdesign-web)
    # firdesign-web links Debian's HTTP library.
    list(APPEND depends "libcpp-httplib0.11")
  endif()
  if(TARGET firdesign_python)
    # The module is built for one minor version of Debian's python3.
    string(REGEX MATCH "^[0-9]+\\.[0-9]+" minor "${debian_python_version}")
    if(minor)
      string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)$" "\\1" major "${minor}")
      string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)$" "\\2" next "${minor}")
      math(EXPR next "${next} + 1")
      list(APPEND depends "python3 (>= ${minor})" "python3 (<< ${major}.${next})")
    endif()
    list(APPEND depends python3-numpy)
  endif()
  string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS ${depends})
  include(CPack)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL configure_debian_package)

find_program(DPKG_DEB_PROGRAM dpkg-deb)
add_test(NAME package.deb
  COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DCPACK=${CMAKE_CPACK_COMMAND} -DDPKG_DEB=${DPKG_DEB_PROGRAM}
          -DPYTHON_MODULE=$<TARGET_EXISTS:firdesign_python>
          -P ${CMAKE_SOURCE_DIR}/cmake/check_package.cmake)
