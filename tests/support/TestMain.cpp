#include "tests/support/TestMain.h"

#include "common/Seams.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

namespace {

std::map<std::string, TestRunner> &registeredClasses()
{
    static std::map<std::string, TestRunner> classes;
    return classes;
}

// "…/tests/database/tst_money.cpp" gives "tst_money".
std::string testName(const char *sourceFile)
{
    std::string name(sourceFile);
    if (const auto slash = name.find_last_of('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.find('.'); dot != std::string::npos)
        name.erase(dot);
    return name;
}

} // namespace

bool registerTestClass(const char *sourceFile, TestRunner run)
{
    const std::string name = testName(sourceFile);
    if (!registeredClasses().emplace(name, run).second) {
        // Two sources of one name in one program: the second could never run.
        std::fprintf(stderr, "test %s is registered twice (%s)\n", name.c_str(), sourceFile);
        std::abort();
    }
    return true;
}

} // namespace testsupport

int main(int argc, char **argv)
{
    const auto &classes = testsupport::registeredClasses();
    const auto found = argc > 1 ? classes.find(argv[1]) : classes.end();
    if (found == classes.end()) {
        std::fprintf(stderr, "usage: %s TEST [Qt Test options]\n%s\n", argv[0],
                     argc > 1 ? "no such test; the tests of this program:" : "the tests of this program:");
        for (const auto &entry : classes)
            std::printf("%s\n", entry.first.c_str());
        return argc > 1 ? 2 : 0;
    }
    // The machine's default printer is no test's business: a test that prints names its own.
    common::setDefaultPrinterHandler([] { return QString(); });
    // Qt Test sees the program's name and the options after the test's name.
    std::vector<char *> args{argv[0]};
    args.insert(args.end(), argv + 2, argv + argc);
    args.push_back(nullptr);
    return found->second(int(args.size()) - 1, args.data());
}
