#pragma once

// The test classes under one folder of tests/ are linked into one test program
// (tests/workstation/billing goes into tests_workstation, see cmake/ZurTesting.cmake), the
// benchmarks into the program benchmarks. Each source registers its class with one of
// the macros below instead of Qt Test's QTEST_*MAIN; the program's main runs the class named
// by its first argument, the source file's name ("tests_database tst_money -v2"), with the
// application the macro names, as a program of its own would. ctest runs each class as its
// own entry; the program alone lists its classes.

#include <QtTest>

namespace testsupport {

using TestRunner = int (*)(int argc, char **argv);

// Registers the class of the source file `sourceFile` (its name without folder and suffix
// is the name to run it by). Called once per source at start-up by the macros.
bool registerTestClass(const char *sourceFile, TestRunner run);

} // namespace testsupport

#define ZUR_TEST_RUNNER(TestObject, ...)                                                       \
    [[maybe_unused]] static const bool zurTestRegistered =                                      \
        testsupport::registerTestClass(__FILE__, [](int argc, char **argv) {                    \
            QTest::Internal::callInitMain<TestObject>();                                        \
            __VA_ARGS__                                                                         \
            TestObject tc;                                                                      \
            QTEST_SET_MAIN_SOURCE_PATH                                                          \
            return QTest::qExec(&tc, argc, argv);                                               \
        });

// QTEST_MAIN: the widget application of every test program (they all link Qt Widgets).
#define ZUR_TEST_MAIN(TestObject) ZUR_TEST_RUNNER(TestObject, QTEST_MAIN_SETUP())
// QTEST_GUILESS_MAIN: a core application.
#define ZUR_TEST_GUILESS_MAIN(TestObject) ZUR_TEST_RUNNER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
// QTEST_APPLESS_MAIN: no application object.
#define ZUR_TEST_APPLESS_MAIN(TestObject) ZUR_TEST_RUNNER(TestObject)
// The test runs under an application class of its own (constructed from argc and argv).
#define ZUR_TEST_APP_MAIN(TestObject, Application) ZUR_TEST_RUNNER(TestObject, Application app(argc, argv);)
