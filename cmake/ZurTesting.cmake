# zur_add_test(NAME name SOURCES files... [LIBS targets...] [DEPENDS targets...] [DB] [WIDGETS])
#
# Adds one Qt Test class to the test program of its folder: the classes under tests/<folder>
# are linked into one executable, tests_<folder> (tests/workstation/billing goes into
# tests_workstation), whose first argument names the class to run (the source's name,
# tests/support/TestMain.h); each source registers its class with ZUR_TEST_MAIN or one of
# its variants. A few programs instead of one per class keep the links, the precompiled
# headers and the code generation to a few, which is much of a cold build.
# The benchmarks (names starting bench_) of every folder go into one program, benchmarks,
# that scripts/bench.sh builds alone in a release build.
#
# Every class still is its own ctest entry, run in a process of its own:
#   name          (a test without DB);
#   name:sqlite   (DB) always runs, on a fresh SQLite file;
#   name:postgres (DB) runs against the server named by the ZUR_TEST_PG_* variables, and
#                 reports itself skipped when no server is configured.
# Every test runs on the offscreen platform so that widgets need no display. A benchmark
# runs each measurement once here, as a smoke test.
# LIBS are linked into the folder's program (the union of its classes' libraries); DEPENDS
# are programs a test starts, built before it.
function(zur_add_test)
  cmake_parse_arguments(T "DB;WIDGETS" "NAME" "SOURCES;LIBS;DEPENDS" ${ARGN})
  if(T_NAME MATCHES "^bench_")
    set(program benchmarks)
  else()
    list(GET T_SOURCES 0 first)
    get_filename_component(first ${first} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${first})
    string(REGEX REPLACE "/.*" "" folder "${folder}")
    set(program tests_${folder})
  endif()
  zur_test_program(${program})
  # Sources of another folder are named by their absolute path.
  list(TRANSFORM T_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
  target_sources(${program} PRIVATE ${T_SOURCES})
  target_link_libraries(${program} PRIVATE ${T_LIBS})
  if(T_DEPENDS)
    add_dependencies(${program} ${T_DEPENDS})
  endif()

  set(env "QT_QPA_PLATFORM=offscreen" "LANG=C.UTF-8")
  set(args "")
  if(T_NAME MATCHES "^bench_")
    set(args -iterations 1)
  endif()
  if(T_DB)
    foreach(engine sqlite postgres)
      add_test(NAME ${T_NAME}:${engine} COMMAND ${program} ${T_NAME} ${args})
      set_tests_properties(${T_NAME}:${engine} PROPERTIES
        ENVIRONMENT "${env};ZUR_TEST_ENGINE=${engine}"
        LABELS "db;${engine}"
        SKIP_REGULAR_EXPRESSION "SKIP   : .*PostgreSQL test server not configured")
    endforeach()
  else()
    add_test(NAME ${T_NAME} COMMAND ${program} ${T_NAME} ${args})
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" LABELS "plain")
  endif()
endfunction()

# The test program `program`, made at its first class: the test support library (its main
# among it), and the system headers (Qt Test among them) precompiled once for its classes.
function(zur_test_program program)
  if(TARGET ${program})
    return()
  endif()
  add_executable(${program})
  target_link_libraries(${program} PRIVATE Qt6::Test ztestsupport)
  zur_build_setup(${program})
endfunction()
