/*
 * Paints a circle of fixed size with one centred letter. The letter is kept between paints, the
 * colours are read from the theme at each paint.
 */
#include "features/config/negocio_initial_avatar.h"

#include "theme/velto_theme.h"

#include <QPainter>

namespace velto {

NegocioInitialAvatar::NegocioInitialAvatar(int size, QWidget* parent)
    : QWidget(parent) {
    setFixedSize(size, size);
}

void NegocioInitialAvatar::showInitialOf(const QString& name) {
    letter = name.isEmpty() ? QStringLiteral("V") : name.left(1).toUpper();
    // Setting the letter does not redraw the widget by itself, so a repaint is requested.
    update();
}

void NegocioInitialAvatar::paintEvent(QPaintEvent*) {
    const VeltoTheme& theme = VeltoTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.colors.primaryContainer);
    painter.drawEllipse(rect());
    QFont font = painter.font();
    // Two fifths of the height in whole pixels: a badge of 56 gets 112 / 5 = 22.
    font.setPixelSize(height() * 2 / 5);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(theme.colors.onPrimaryContainer);
    painter.drawText(rect(), Qt::AlignCenter, letter);
}

} // namespace velto
