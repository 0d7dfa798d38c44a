/*
 * Creates a temporary folder on construction, throwing when that fails, and builds paths for names
 * inside it.
 */
#include "support/temp_dir.h"

#include <QDir>
#include <stdexcept>

namespace velto::test {

TempDir::TempDir()
    : root(dir.path()) {
    if (!dir.isValid())
        throw std::runtime_error("cannot create a temporary folder: " + dir.errorString().toStdString());
}

QString TempDir::filePath(const QString& name) const { return QDir(root).filePath(name); }

} // namespace velto::test
