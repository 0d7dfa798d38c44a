#include "widgets/dim/window_dim.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace velto {

namespace {

const QColor dimColour(0, 0, 0, 96);

} // namespace

WindowDim::WindowDim(QWidget& window)
    : QWidget(&window) {
    setGeometry(window.rect());
    window.installEventFilter(this);
    raise();
    show();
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
    event->accept();
    emit pressed();
}

} // namespace velto
