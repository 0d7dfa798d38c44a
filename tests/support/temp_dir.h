#pragma once

#include <QString>
#include <QTemporaryDir>

namespace velto::test {

// A fresh folder for one test, removed with the fixture.
class TempDir {
public:
    TempDir();
    const QString& path() const { return root; }
    QString filePath(const QString& name) const;

private:
    QTemporaryDir dir;
    QString root;
};

} // namespace velto::test
