#include "features/agenda/staff_avatar.h"

#include <QPainter>

namespace velto {

namespace {

// The first character as the reader sees it: a character outside the basic plane takes two units.
QString firstCharacterOf(const QString& name) {
    if (name.isEmpty())
        return QStringLiteral("?");
    return name.left(name.front().isHighSurrogate() ? 2 : 1);
}

} // namespace

StaffAvatar::StaffAvatar(const QString& name, qint64 argb, int size, QWidget* parent)
    : QWidget(parent)
    , initial(firstCharacterOf(name))
    , color(QColor::fromRgba(static_cast<QRgb>(argb & 0xFFFFFFFF))) {
    setFixedSize(size, size);
}

void StaffAvatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(rect());
    QFont font = painter.font();
    font.setPixelSize(height() * 2 / 5);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, initial);
}

} // namespace velto
