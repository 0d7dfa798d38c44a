/*
 * Covers a window with a translucent child that passes from held to released to leaving. over()
 * hands out a released dim or makes a new one, and release() starts the short wait in which it can
 * be taken over. A filter on the window keeps the dim as large as the window.
 */
#include "widgets/dim/window_dim.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <chrono>

namespace velto {

namespace {

const QColor dimColour(0, 0, 0, 96);
// About a frame: an overlay that opens in the same moment as another closes takes its dim over.
constexpr std::chrono::milliseconds lingering{16};

} // namespace

WindowDim::WindowDim(QWidget& window)
    : QWidget(&window) {
    setGeometry(window.rect());
    window.installEventFilter(this);
    raise();
    show();
}

WindowDim* WindowDim::over(QWidget& window) {
    for (auto* left : window.findChildren<WindowDim*>(Qt::FindDirectChildrenOnly)) {
        // One that is leaving is already due for deletion and must not be handed out.
        if (left->use == Use::released) {
            left->use = Use::held;
            left->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            return left;
        }
    }
    return new WindowDim(window);
}

void WindowDim::release() {
    use = Use::released;
    // What lies under it takes the presses meanwhile.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The overlay that gave it up must not hear presses meant for the next one.
    disconnect(this, &WindowDim::pressed, nullptr, nullptr);
    QTimer::singleShot(lingering, this, [this] {
        // It may have been taken over during the wait, and is then held again.
        if (use != Use::released)
            return;
        // Marks it before the deletion, which comes only when control returns to the event loop.
        use = Use::leaving;
        hide();
        deleteLater();
    });
}

bool WindowDim::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void WindowDim::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), dimColour);
}

void WindowDim::mousePressEvent(QMouseEvent* event) {
    // Keeps the press from travelling on to the window beneath.
    event->accept();
    emit pressed();
}

} // namespace velto
