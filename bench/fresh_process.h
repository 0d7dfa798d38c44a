#pragma once

#include <QString>
#include <optional>

namespace bench {

// What one task measured in a process of its own: its seconds, and the resident memory before it and
// the peak after it, in bytes.
struct FreshFigures {
    double seconds = 0;
    double residentBefore = 0;
    double residentPeak = 0;
};

enum class FreshTask { openDatabase, parseWithSimdjson };

// In a child started by measureFresh: runs its task, prints its figures and answers the exit code.
// Nothing for the parent's own command line.
std::optional<int> runFreshTask(int argc, char** argv);

// Runs the task on the file in a new process of this executable `repetitions` times: the medians.
FreshFigures measureFresh(FreshTask task, const QString& path, int repetitions);

} // namespace bench
