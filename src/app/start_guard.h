#pragma once

#include <functional>

class QMainWindow;

namespace velto {

// Runs `start` and keeps every exception on this side of the library: its message (the user's text
// for our own errors) becomes the window's central page. True when `start` returned normally.
bool startShowingErrors(QMainWindow& window, const std::function<void()>& start);

} // namespace velto
