#pragma once

#include <QObject>
#include <memory>

namespace velto::test {

// Makes a fresh instance of one test class.
using TestFactory = std::unique_ptr<QObject> (*)();

// Files the test class of `file` (tst_<name>.cpp) under <name> in its kind's executable.
bool registerTest(const char* file, TestFactory factory);

} // namespace velto::test

// In place of QTEST_MAIN: the class joins its kind's executable and CTest runs it as <area>_<name>. The
// flag is named after the class, as a kind's files are compiled several to a unit.
#define VELTO_TEST(TestClass)                                                                                \
    [[maybe_unused]] static const bool veltoTestRegistered##TestClass = ::velto::test::registerTest(         \
        __FILE__, []() -> std::unique_ptr<QObject> { return std::make_unique<TestClass>(); });
