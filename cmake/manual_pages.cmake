# The manual pages in man/, each checked by groff: any warning fails.
set(manual_pages firdesign srrcpulse rcpulse firexport firplot firdesign-web)

find_program(GROFF_PROGRAM groff)
foreach(page ${manual_pages})
  add_test(NAME manual_page.${page}
    COMMAND ${CMAKE_COMMAND} -DPAGE=${CMAKE_SOURCE_DIR}/man/${page}.1 -DGROFF=${GROFF_PROGRAM}
            -P ${CMAKE_SOURCE_DIR}/cmake/check_manual_page.cmake)
endforeach()
