# Which symbols of libfilterdesign are its public API, shared by the build
# (select_public_symbols.cmake) and the symbol test (check_library_use.cmake).
#
# A symbol is public when its name (as nm -C shows it, without "typeinfo
# for " and the like) is in namespace filterdesign, outside filterdesign::detail
# and the pool's implementation type DesignPool::Impl, and every part of its
# qualified name (filterdesign::DesignPool::threadCount: DesignPool,
# threadCount) is a word of the public headers. A helper of the library that
# lives in namespace filterdesign without a public declaration stays
# internal.

cmake_policy(SET CMP0007 NEW)
cmake_policy(SET CMP0057 NEW)

# The lines of nm's output as a list. A square bracket would keep CMake
# from splitting a list at the semicolons after it, so brackets become
# @LB@ and @RB@ (is_public_symbol reads them so).
function(symbol_lines text out)
  string(REPLACE ";" "@SC@" text "${text}")
  string(REPLACE "[" "@LB@" text "${text}")
  string(REPLACE "]" "@RB@" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# The words of the public headers, as a list.
function(public_header_words headers out)
  set(words)
  foreach(header ${headers})
    file(READ ${header} text)
    string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" found "${text}")
    list(APPEND words ${found})
  endforeach()
  list(REMOVE_DUPLICATES words)
  set(${out} "${words}" PARENT_SCOPE)
endfunction()

# Sets out to TRUE when the demangled symbol name is public, else FALSE.
function(is_public_symbol name words out)
  set(${out} FALSE PARENT_SCOPE)
  string(REGEX REPLACE "^(typeinfo name for |typeinfo for |vtable for |VTT for |guard variable for )" "" name "${name}")
  if(NOT name MATCHES "^filterdesign::" OR name MATCHES "^filterdesign::(detail::|DesignPool::Impl)")
    return()
  endif()
  # The qualified name: up to the parameter list, without template
  # arguments and ABI tags.
  string(REGEX REPLACE "\\(.*$" "" qualified "${name}")
  string(REGEX REPLACE "<.*$" "" qualified "${qualified}")
  string(REGEX REPLACE "@LB@abi:[^@]*@RB@" "" qualified "${qualified}")
  string(REPLACE "::" ";" parts "${qualified}")
  list(REMOVE_AT parts 0)
  foreach(part ${parts})
    string(REGEX REPLACE "^~" "" part "${part}")
    if(NOT part IN_LIST words)
      return()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()
