/*
 * Turns a std::exception from a store write into a message and a false result; other throws pass
 * through to the caller.
 */
#include "features/catalogo/catalogo_store_write.h"

#include "widgets/failure_text.h"
#include "widgets/message_bar.h"

namespace velto {

bool tryCatalogoWrite(const QWidget& screen, const std::function<void()>& write) {
    try {
        write();
        return true;
    } catch (const std::exception& failure) {
        showMessage(&screen, failureText(failure));
        return false;
    }
}

} // namespace velto
