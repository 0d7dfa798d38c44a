#include "widgets/guarded_action.h"

#include "core/errors.h"
#include "widgets/message_bar.h"

namespace velto {

void runGuarded(const QWidget& source, const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        showMessage(&source, error.message());
    } catch (const std::exception& error) {
        showMessage(&source, QString::fromUtf8(error.what()));
    }
}

} // namespace velto
