# The library as its users get it, each way a test (check_library_use.cmake):
#   library.symbols           nm on the installed archive and shared library
#                             shows public names of filterdesign:: alone
#   library.find_package      an outside CMake project finds the installed
#                             package (make install DESTDIR=...) and links
#                             filterdesign::filterdesign
#   library.pkg_config        the same program built with pkg-config's flags
#   library.add_subdirectory  the outside project embeds the source tree
#   library.fetchcontent      ... or declares it with FetchContent
#   library.without_gtest     the top level configures with BUILD_TESTING off
#                             and GoogleTest out of reach
# The program is the example of filterdesign(3), taken from the page; it
# prints the taps of the bundled lowpass, which must be those of
# tests/library_user/lowpass.out.
find_program(NM_PROGRAM nm)
find_program(PKG_CONFIG_PROGRAM pkg-config)
# An instrumented build's library needs its sanitizer runtime in the program
# that links it.
set(user_flags "")
if(SANITIZE)
  set(user_flags "-fsanitize=address,undefined")
elseif(THREAD_SANITIZE)
  set(user_flags "-fsanitize=thread")
endif()
foreach(mode symbols find_package pkg_config add_subdirectory fetchcontent without_gtest)
  add_test(NAME library.${mode}
    COMMAND ${CMAKE_COMMAND} -DMODE=${mode} -DBUILD=${PROJECT_BINARY_DIR} -DSOURCE=${PROJECT_SOURCE_DIR}
            -DNM=${NM_PROGRAM} -DOBJDUMP=${CMAKE_OBJDUMP} -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
            -DPKG_CONFIG=${PKG_CONFIG_PROGRAM} -DCXX=${CMAKE_CXX_COMPILER} "-DUSER_FLAGS=${user_flags}"
            -P ${PROJECT_SOURCE_DIR}/cmake/check_library_use.cmake)
endforeach()
# The symbol check once more from a scratch folder whose path holds ".so.":
# only the libraries' own names tell an archive from a shared library.
add_test(NAME library.symbols_in_a_folder_named_so
  COMMAND ${CMAKE_COMMAND} -DMODE=symbols -DBUILD=${PROJECT_BINARY_DIR} -DSOURCE=${PROJECT_SOURCE_DIR}
          -DNM=${NM_PROGRAM} -DOBJDUMP=${CMAKE_OBJDUMP} -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
          -DSCRATCH_PARENT=${PROJECT_BINARY_DIR}/scratch.so.1 -P ${PROJECT_SOURCE_DIR}/cmake/check_library_use.cmake)
# The embedding builds compile the library again: give them time under load.
set_tests_properties(library.add_subdirectory library.fetchcontent PROPERTIES TIMEOUT 900)
