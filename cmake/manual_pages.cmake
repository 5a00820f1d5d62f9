# The manual pages in man/, each checked by groff: any warning fails.
set(manual_pages firdesign srrcpulse rcpulse firexport firplot firdesign-web)


# Installed compressed (gzip -9n: the same bytes at every build), as the
# Debian packages want them.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(compressed_manual_pages)
foreach(page ${manual_pages} filterdesign.3)
  if(NOT page MATCHES "\\.[0-9]$")
    set(page ${page}.1)
  endif()
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/man/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${GZIP_PROGRAM} -9n -c ${PROJECT_SOURCE_DIR}/man/${page} > ${PROJECT_BINARY_DIR}/man/${page}.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/man/${page})
  list(APPEND compressed_manual_pages ${PROJECT_BINARY_DIR}/man/${page}.gz)
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${compressed_manual_pages})

if(filterdesign_testing)
  find_program(GROFF_PROGRAM groff)
  foreach(page ${manual_pages} filterdesign.3)
    if(NOT page MATCHES "\\.[0-9]$")
      set(page ${page}.1)
    endif()
    add_test(NAME manual_page.${page}
      COMMAND ${CMAKE_COMMAND} -DPAGE=${PROJECT_SOURCE_DIR}/man/${page} -DGROFF=${GROFF_PROGRAM}
              -P ${PROJECT_SOURCE_DIR}/cmake/check_manual_page.cmake)
  endforeach()
endif()
