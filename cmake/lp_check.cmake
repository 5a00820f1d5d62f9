# The linear-programming check of the designs and its benchmark, on Debian's
# CLP (coinor-libclp-dev). Without it the library lpcheck is not built, the
# lpcheck_* tests are replaced by one that reports itself skipped, and the
# benchmark has no LP solver.
find_path(CLP_INCLUDE_DIR ClpSimplex.hpp PATH_SUFFIXES coin)
find_library(CLP_LIBRARY Clp)
find_library(COIN_UTILS_LIBRARY CoinUtils)
if(CLP_INCLUDE_DIR AND CLP_LIBRARY AND COIN_UTILS_LIBRARY)
  add_library(lpcheck STATIC ${PROJECT_SOURCE_DIR}/lpcheck/lp_minimax.cpp ${PROJECT_SOURCE_DIR}/lpcheck/multiplier_bound.cpp
              ${PROJECT_SOURCE_DIR}/lpcheck/householder.cpp)
  target_include_directories(lpcheck PUBLIC ${PROJECT_SOURCE_DIR})
  # CLP's headers are not written for this project's warnings.
  target_include_directories(lpcheck SYSTEM PRIVATE ${CLP_INCLUDE_DIR})
  target_link_libraries(lpcheck PUBLIC ${CLP_LIBRARY} ${COIN_UTILS_LIBRARY})
else()
  message(STATUS "CLP (coinor-libclp-dev) not found: the LP checks are skipped")
endif()
