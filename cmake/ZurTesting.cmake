# zur_add_test(NAME name SOURCES files... [LIBS targets...] [DB] [WIDGETS])
#
# Builds one Qt Test executable. A DB test is registered twice, once per engine:
#   name:sqlite    always runs, on a fresh SQLite file;
#   name:postgres  runs against the server named by ZUR_TEST_PG (host:port:user:password),
#                  and reports itself skipped when no server is configured.
# Every test runs on the offscreen platform so that widgets need no display.
# A benchmark (a name starting bench_) runs each measurement once here, as a smoke test;
# scripts/bench.sh measures them in a release build.
function(zur_add_test)
  cmake_parse_arguments(T "DB;WIDGETS" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ztestsupport ${T_LIBS})
  set(env "QT_QPA_PLATFORM=offscreen" "LANG=C.UTF-8")
  set(args "")
  if(T_NAME MATCHES "^bench_")
    set(args -iterations 1)
  endif()
  if(T_DB)
    foreach(engine sqlite postgres)
      add_test(NAME ${T_NAME}:${engine} COMMAND ${T_NAME} ${args})
      set_tests_properties(${T_NAME}:${engine} PROPERTIES
        ENVIRONMENT "${env};ZUR_TEST_ENGINE=${engine}"
        LABELS "db;${engine}"
        SKIP_REGULAR_EXPRESSION "SKIP   : .*PostgreSQL test server not configured")
    endforeach()
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME} ${args})
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" LABELS "plain")
  endif()
endfunction()
