// The main of each kind's test executable: `<kind>_tests <name> [Qt Test options]` runs one class.
#include "support/grouped_test.h"

#include <QApplication>
#include <QFileInfo>
#include <QMap>
#include <QTest>
#include <cstdio>
#include <vector>

namespace velto::test {

namespace {
QMap<QByteArray, TestFactory>& registry() {
    static QMap<QByteArray, TestFactory> tests;
    return tests;
}
} // namespace

bool registerTest(const char* file, TestFactory factory) {
    const QString base = QFileInfo(QString::fromLocal8Bit(file)).completeBaseName();
    registry().insert(base.mid(base.startsWith(u"tst_") ? 4 : 0).toUtf8(), factory);
    return true;
}

} // namespace velto::test

int main(int argc, char** argv) {
    const auto& tests = velto::test::registry();
    if (argc < 2 || !tests.contains(argv[1])) {
        std::fprintf(stderr, "usage: %s <test> [Qt Test options]; tests:\n", argv[0]);
        for (const QByteArray& name : tests.keys())
            std::fprintf(stderr, "  %s\n", name.constData());
        return 2;
    }
    const velto::test::TestFactory factory = tests.value(argv[1]);
    // The test's name is ours; Qt Test sees the program and its own options only.
    std::vector<char*> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    arguments.push_back(nullptr);
    int count = argc - 1;
    QApplication app(count, arguments.data());
    app.setAttribute(Qt::AA_Use96Dpi, true);
    const std::unique_ptr<QObject> test = factory();
    return QTest::qExec(test.get(), count, arguments.data());
}
