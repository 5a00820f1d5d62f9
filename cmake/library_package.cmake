# libfilterdesign: the design library as C++ users link it, built from the
# folders' libraries into one object of which only the public calls are
# global. The same object makes the static archive and the shared library
# (SONAME libfilterdesign.so.1), so neither shows a symbol of the engine, the
# runtime or the standard library's instantiations to the program linking
# it.
#
#   filterdesign::filterdesign         the static archive, or the shared
#                                      library with BUILD_SHARED_LIBS (as
#                                      embedded with add_subdirectory or
#                                      FetchContent); the shared library as
#                                      installed (find_package)
#   filterdesign::filterdesign_static  the static archive (both ways)
#
# Users include <filterdesign/filter_design.h> and the other public headers
# below, in the build tree through forwarding headers and once installed
# from include/filterdesign.
#
# The libraries, the CMake package and the pkg-config file go to the
# multiarch folder (lib/x86_64-linux-gnu) where the platform has one, for
# every prefix: the dynamic linker, pkg-config and find_package search it
# under /usr and /usr/local alike.
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT DEFINED CACHE{CMAKE_INSTALL_LIBDIR})
  set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE} CACHE PATH "Object code libraries (lib)")
endif()
include(GNUInstallDirs)

# The public headers, in library/. Each includes only the standard library
# and other public headers (by their bare name, so that the installed copies
# find each other).
set(filterdesign_public_headers filter_design.h extended_design.h filter_length.h frequency_response.h version.h)

foreach(header ${filterdesign_public_headers})
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/include/filterdesign/${header}
       CONTENT "#include \"${PROJECT_SOURCE_DIR}/library/${header}\"\n")
endforeach()

# Joined with `ld -r` (the library's members whole, then whatever they need
# of the engines', pulse, pool and runtime archives), then every symbol but
# the public ones (public_symbols.cmake) made local. The section groups are
# dissolved first: a group whose key symbol is local would still be merged
# with a user's copy of the same standard-library instantiation, and the
# references to the discarded copy would break.
set(filterdesign_object ${PROJECT_BINARY_DIR}/filterdesign_public.o)
list(TRANSFORM filterdesign_public_headers PREPEND ${PROJECT_SOURCE_DIR}/library/ OUTPUT_VARIABLE header_files)
add_custom_command(OUTPUT ${filterdesign_object}
  COMMAND ${CMAKE_LINKER} -r -o ${filterdesign_object}.joined
          --whole-archive $<TARGET_FILE:filterdesign_library> --no-whole-archive
          --start-group $<TARGET_FILE:design_run> $<TARGET_FILE:remez> $<TARGET_FILE:extended>
          $<TARGET_FILE:pulse_core> $<TARGET_FILE:parallel> $<TARGET_FILE:io> --end-group
  COMMAND ${CMAKE_COMMAND} -DOBJECT=${filterdesign_object}.joined -DNM=${CMAKE_NM} "-DHEADERS=${header_files}"
          -DOUTPUT=${filterdesign_object}.public -P ${PROJECT_SOURCE_DIR}/cmake/select_public_symbols.cmake
  COMMAND ${CMAKE_OBJCOPY} --remove-section=.group --remove-section=.comment
          --keep-global-symbols=${filterdesign_object}.public ${filterdesign_object}.joined ${filterdesign_object}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${filterdesign_object}.joined
  DEPENDS filterdesign_library design_run remez extended pulse_core parallel io ${header_files}
          ${PROJECT_SOURCE_DIR}/cmake/public_symbols.cmake ${PROJECT_SOURCE_DIR}/cmake/select_public_symbols.cmake
  COMMENT "Joining libfilterdesign's object, its public names alone global"
  VERBATIM)

# One target makes the object, before either library uses it, so that the
# two never make it at once.
add_custom_target(filterdesign_public_object DEPENDS ${filterdesign_object})
add_library(filterdesign_static STATIC ${filterdesign_object})
add_library(filterdesign_shared SHARED ${filterdesign_object})
add_dependencies(filterdesign_static filterdesign_public_object)
add_dependencies(filterdesign_shared filterdesign_public_object)
set_target_properties(filterdesign_static PROPERTIES EXPORT_NAME filterdesign_static)
set_target_properties(filterdesign_shared PROPERTIES
  EXPORT_NAME filterdesign
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR})
target_link_options(filterdesign_shared PRIVATE -Wl,--no-undefined)
foreach(library filterdesign_static filterdesign_shared)
  set_target_properties(${library} PROPERTIES OUTPUT_NAME filterdesign LINKER_LANGUAGE CXX)
  target_include_directories(${library} INTERFACE
    $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_compile_features(${library} INTERFACE cxx_std_20)
  target_link_libraries(${library} PUBLIC Threads::Threads)
endforeach()
target_link_libraries(filterdesign_shared PRIVATE m)
target_link_libraries(filterdesign_static INTERFACE m)

if(BUILD_SHARED_LIBS)
  add_library(filterdesign::filterdesign ALIAS filterdesign_shared)
else()
  add_library(filterdesign::filterdesign ALIAS filterdesign_static)
endif()
add_library(filterdesign::filterdesign_static ALIAS filterdesign_static)
# Embedded, only what the parent links is built.
if(NOT FILTERDESIGN_INSTALL)
  set_target_properties(filterdesign_static filterdesign_shared PROPERTIES EXCLUDE_FROM_ALL ON)
endif()

if(NOT FILTERDESIGN_INSTALL)
  return()
endif()

# Installed: the libraries and headers, the CMake package and the
# pkg-config file, all of the development package.
include(CMakePackageConfigHelpers)
set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/filterdesign)
install(TARGETS filterdesign_static filterdesign_shared EXPORT filterdesign_targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development NAMELINK_COMPONENT development)
install(FILES ${header_files} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/filterdesign COMPONENT development)
install(EXPORT filterdesign_targets NAMESPACE filterdesign:: FILE filterdesignTargets.cmake
  DESTINATION ${package_folder} COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/filterdesignConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/filterdesignConfig.cmake INSTALL_DESTINATION ${package_folder})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/filterdesignConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/filterdesignConfig.cmake
              ${PROJECT_BINARY_DIR}/package/filterdesignConfigVersion.cmake
  DESTINATION ${package_folder} COMPONENT development)

# The pkg-config file names the prefix given at install time (make install's
# PREFIX, /usr in the Debian package), not the one configured. Each install
# writes it in a folder of its own: installs run at once (the packages, the
# install tests, a user's DESTDIR) must not read one another's file.
set(prefix "@prefix@")
configure_file(${PROJECT_SOURCE_DIR}/cmake/filterdesign.pc.in ${PROJECT_BINARY_DIR}/package/filterdesign.pc.in @ONLY)
install(CODE "
  file(READ \"${PROJECT_BINARY_DIR}/package/filterdesign.pc.in\" pc_text)
  string(REGEX REPLACE \"/+$\" \"\" pc_prefix \"\${CMAKE_INSTALL_PREFIX}\")
  string(REPLACE \"@prefix@\" \"\${pc_prefix}\" pc_text \"\${pc_text}\")
  execute_process(COMMAND mktemp -d \"${PROJECT_BINARY_DIR}/package/pc.XXXXXX\"
                  OUTPUT_VARIABLE pc_folder OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE pc_made)
  if(NOT pc_made EQUAL 0)
    message(FATAL_ERROR \"cannot make a folder for filterdesign.pc in ${PROJECT_BINARY_DIR}/package\")
  endif()
  file(WRITE \"\${pc_folder}/filterdesign.pc\" \"\${pc_text}\")
  file(INSTALL \"\${pc_folder}/filterdesign.pc\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\")
  file(REMOVE_RECURSE \"\${pc_folder}\")
  " COMPONENT development)
