/*
 * Turns an exception derived from std::exception into a message and a false result; other thrown
 * types pass through.
 */
#include "widgets/guarded_action.h"

#include "widgets/failure_text.h"
#include "widgets/message_bar.h"

namespace velto {

bool runGuarded(const QWidget& source, const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const std::exception& error) {
        showMessage(&source, failureText(error));
        return false;
    }
}

} // namespace velto
