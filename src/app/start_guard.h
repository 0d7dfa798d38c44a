#pragma once

#include <functional>

class QMainWindow;

namespace velto {

// Runs `start` and keeps every exception on this side of the library: the window's central page then
// says what happened and what to do. True when `start` returned normally.
bool startShowingErrors(QMainWindow& window, const std::function<void()>& start);

} // namespace velto
