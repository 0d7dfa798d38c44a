/*
 * Runs a start function and, if it throws, fills the window with a page made from the exception.
 */
#include "app/start_guard.h"

#include "app/start_failure_page.h"

#include <QMainWindow>

namespace velto {

bool startShowingErrors(QMainWindow& window, const std::function<void()>& start) {
    try {
        start();
        return true;
    } catch (...) {
        window.setCentralWidget(new StartFailurePage(startFailureOf(std::current_exception()), &window));
    }
    return false;
}

} // namespace velto
