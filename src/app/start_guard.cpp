#include "app/start_guard.h"

#include "core/errors.h"

#include <QLabel>
#include <QMainWindow>

namespace velto {

namespace {
void showError(QMainWindow& window, const QString& message) {
    auto* page = new QLabel(message, &window);
    page->setObjectName(QStringLiteral("veltoStartError"));
    page->setAlignment(Qt::AlignCenter);
    page->setWordWrap(true);
    window.setCentralWidget(page);
}
} // namespace

bool startShowingErrors(QMainWindow& window, const std::function<void()>& start) {
    try {
        start();
        return true;
    } catch (const quarnel::Error& error) {
        showError(window, error.message());
    } catch (const std::exception& error) {
        showError(window, QString::fromUtf8(error.what()));
    } catch (...) {
        showError(window, QStringLiteral("No se pudo iniciar Velto por un error inesperado."));
    }
    return false;
}

} // namespace velto
