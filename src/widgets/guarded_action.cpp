#include "widgets/guarded_action.h"

#include "widgets/failure_text.h"
#include "widgets/message_bar.h"

namespace velto {

void runGuarded(const QWidget& source, const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        showMessage(&source, failureText(error));
    }
}

} // namespace velto
