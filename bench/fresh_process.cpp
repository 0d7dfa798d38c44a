/*
 * Times the opening of a database file, or a bare simdjson parse of it, in a child process, so no
 * run inherits the heap or resident memory of an earlier one. measureFresh starts this same
 * executable with a task flag and a path. In the child, runFreshTask recognises that command line,
 * runs the task and prints one line of three numbers, which the parent splits and reduces to
 * medians. The flags and the order of those numbers are the contract between the two sides.
 */
#include "fresh_process.h"

#include "quarnel/api/database_factory.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <simdjson.h>
#include <string>
#include <vector>

namespace bench {

namespace {

// Indexed by FreshTask in both directions, so the order must follow the enum: a flag found at
// index 1 becomes parseWithSimdjson.
constexpr const char* taskFlags[] = {"--fresh-open", "--fresh-simdjson-parse"};

// Resident memory of this process from /proc/self/status, in bytes.
double statusBytes(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The figure stands after the colon, padded with blanks and followed by "kB", which the
        // kernel counts as 1024 bytes: 2000 kB gives 2048000.
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble() * 1024;
    }
    return -1;
}

// The open alone: the close that frees what it read is not timed.
std::shared_ptr<quarnel::Database> openDatabase(const QString& path) {
    return quarnel::databaseFactoryIo().openDatabase(path);
}

// What the open must at least do: read the file, split it into lines and parse each of them.
void parseWithSimdjson(const QString& path) {
    simdjson::padded_string file;
    if (simdjson::padded_string::load(QFile::encodeName(path).toStdString()).get(file) != simdjson::SUCCESS)
        throw std::runtime_error("cannot read the file");
    simdjson::dom::parser parser;
    std::size_t fields = 0;
    const char* end = file.data() + file.size();
    for (const char* line = file.data(); line < end;) {
        const char* lineEnd = static_cast<const char*>(std::memchr(line, '\n', std::size_t(end - line)));
        lineEnd = lineEnd ? lineEnd : end;
        // The rest of the file pads each line.
        simdjson::dom::object object;
        // Passing false makes simdjson read the line in place instead of copying it to a padded
        // buffer. A line that is not a JSON object adds nothing to the count.
        if (parser.parse(line, std::size_t(lineEnd - line), false).get_object().get(object) ==
            simdjson::SUCCESS)
            fields += object.size();
        line = lineEnd + 1;
    }
    if (fields == 0)
        throw std::runtime_error("no lines parsed");
}

// For an even count this takes the upper of the two middle values: of four, the third smallest.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

std::optional<int> runFreshTask(int argc, char** argv) {
    if (argc != 3)
        return std::nullopt;
    const auto task = std::find_if(std::begin(taskFlags), std::end(taskFlags),
                                   [&](const char* flag) { return std::strcmp(flag, argv[1]) == 0; });
    if (task == std::end(taskFlags))
        return std::nullopt;
    const QString path = QString::fromLocal8Bit(argv[2]);
    const double before = statusBytes("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    std::shared_ptr<quarnel::Database> opened;
    if (FreshTask(task - std::begin(taskFlags)) == FreshTask::openDatabase)
        opened = openDatabase(path);
    else
        parseWithSimdjson(path);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (opened)
        opened->close();
    // VmHWM is the highest resident size since the process began, so memory the parse has already
    // freed still counts.
    std::printf("%.9f %.0f %.0f\n", elapsed.count(), before, statusBytes("VmHWM"));
    return 0;
}

FreshFigures measureFresh(FreshTask task, const QString& path, int repetitions) {
    std::vector<double> seconds;
    std::vector<double> before;
    std::vector<double> peak;
    for (int run = 0; run < repetitions; ++run) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(taskFlags[int(task)]), path});
        // No time limit, as a large file may take long; the children run one after another and do
        // not compete.
        child.waitForFinished(-1);
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        seconds.push_back(figures.value(0).toDouble());
        before.push_back(figures.value(1).toDouble());
        peak.push_back(figures.value(2).toDouble());
    }
    return {median(seconds), median(before), median(peak)};
}

} // namespace bench
