/*
 * Draws the icon button and, over it, a badge with the number last given to setCount. The number
 * is kept only to be painted and read back, so whoever owns the button has to pass on each change.
 */
#include "features/caja/held_carts_button.h"

#include "theme/velto_theme.h"

#include <QPainter>

namespace velto {

namespace {

constexpr int badgeHeight = 16;

} // namespace

HeldCartsButton::HeldCartsButton(QWidget* parent)
    : IconButton(QStringLiteral("pause_circle"), QStringLiteral("Cuentas suspendidas"), parent) {}

void HeldCartsButton::setCount(int held) {
    if (held == shown)
        return;
    shown = held;
    // The badge is only painted, so assistive tools learn the number from here; at zero the
    // description is emptied.
    setAccessibleDescription(held > 0 ? QString::number(held) : QString());
    update();
}

void HeldCartsButton::paintEvent(QPaintEvent* event) {
    IconButton::paintEvent(event);
    if (shown <= 0)
        return;
    const VeltoTheme& theme = VeltoTheme::of(this);
    const QString text = QString::number(shown);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont small = font();
    small.setPixelSize(10);
    small.setWeight(QFont::Bold);
    painter.setFont(small);
    // One digit gives a circle, longer numbers a pill: a text 6 wide stays at the minimum of 16,
    // one 14 wide gives 22.
    const int width = std::max(badgeHeight, QFontMetrics(small).horizontalAdvance(text) + 8);
    const QRect badge(rect().right() - width, rect().top() + 1, width, badgeHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.colors.error);
    painter.drawRoundedRect(badge, badgeHeight / 2.0, badgeHeight / 2.0);
    painter.setPen(theme.colors.onError);
    painter.drawText(badge, Qt::AlignCenter, text);
}

} // namespace velto
