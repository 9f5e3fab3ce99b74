# zur_build_setup(targets... [UNITY])
#
# Keeps the build fast as the code grows: call it once for each library of several units,
# after add_library (one line: zur_build_setup(zw_members UNITY)); each test program has it
# too (ZurTesting.cmake).
# - Precompiled headers: the standard and Qt headers nearly every unit includes
#   (ZurPrecompiled.h), compiled once per library instead of once per unit; a Qt module's
#   headers go in only where the library links the module. Only the system's headers go in: a change to one of ours
#   never rebuilds them. GCC uses a precompiled header only in a unit whose macros match
#   those it was compiled with, so each library compiles its own (CMake's -Winvalid-pch
#   warns where one would be skipped). Each test program (ZurTesting.cmake) compiles its
#   own, with Qt Test.
# - UNITY: a unity build: the library's .cpp files compiled in batches of 8, one compiler
#   run each. Names at file scope (anonymous namespaces, static functions, constants) must differ
#   between the files of that library; a file that cannot follow that sets the source
#   property SKIP_UNITY_BUILD_INCLUSION.
# -DZUR_PCH=OFF or -DZUR_UNITY=OFF turn either off (to check that each file includes what it
# uses). The compiler cache works with precompiled headers given CCACHE_SLOPPINESS
# pch_defines,time_macros (scripts/build.sh sets it).
# Links with mold where it is installed (scripts/install-packages.sh installs it): every test
# program links the workstation's libraries, and mold links them many times faster than the
# default linker.
find_program(ZUR_MOLD mold)
if(ZUR_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

option(ZUR_PCH "Precompile the system headers every unit includes" ON)
option(ZUR_UNITY "Compile the units of a library in batches where it asks for it" ON)

function(zur_build_setup)
  cmake_parse_arguments(B "UNITY" "" "" ${ARGN})
  foreach(target ${B_UNPARSED_ARGUMENTS})
    if(ZUR_PCH)
      target_precompile_headers(${target} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ZurPrecompiled.h)
    endif()
    if(ZUR_UNITY AND B_UNITY)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
  endforeach()
endfunction()
