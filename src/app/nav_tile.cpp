#include "app/nav_tile.h"

#include "theme/material_icons.h"
#include "theme/velto_theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace velto {

namespace {
constexpr int tileGlyphSize = 22;
constexpr int radius = 14;
} // namespace

NavTile::NavTile(QString icon, const QString& label, bool expanded, QWidget* parent)
    : QAbstractButton(parent)
    , icon(std::move(icon))
    , expanded(expanded) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setLabel(label);
}

void NavTile::setSelected(bool on) {
    selected = on;
    update();
}

void NavTile::setLabel(const QString& text) {
    label = text;
    setAccessibleName(text);
    setToolTip(expanded ? QString() : text);
    updateGeometry();
    update();
}

QString NavTile::shownText() const {
    return expanded ? label : label.section(QLatin1Char(' '), 0, 0);
}

QSize NavTile::sizeHint() const {
    return expanded ? QSize(200, 44) : QSize(68, 58);
}

void NavTile::keyPressEvent(QKeyEvent* event) {
    // Enter chooses the row, as Space does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void NavTile::paintEvent(QPaintEvent*) {
    const VeltoTheme& theme = VeltoTheme::of(this);
    const QColor ink = selected ? theme.colors.primary : withOpacity(theme.colors.onSurface, 0.75);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(2, 2, -2, -2);
    if (selected || hasFocus()) {
        QPainterPath shape;
        shape.addRoundedRect(area, radius, radius);
        painter.fillPath(shape, selected ? withOpacity(theme.colors.primary, 0.14)
                                         : withOpacity(theme.colors.onSurface, 0.08));
    }
    QFont text = font();
    painter.setPen(ink);
    if (expanded) {
        const QRect glyph(14, (height() - tileGlyphSize) / 2, tileGlyphSize, tileGlyphSize);
        painter.setFont(materialIconFont(tileGlyphSize));
        painter.drawText(glyph, Qt::AlignCenter, icon);
        text.setPixelSize(13);
        text.setWeight(selected ? QFont::ExtraBold : QFont::DemiBold);
        painter.setFont(text);
        const QRect line(glyph.right() + 12, 0, width() - glyph.right() - 24, height());
        painter.drawText(line, Qt::AlignVCenter | Qt::AlignLeft,
                         QFontMetrics(text).elidedText(label, Qt::ElideRight, line.width()));
        return;
    }
    const QRect glyph((width() - tileGlyphSize) / 2, 8, tileGlyphSize, tileGlyphSize);
    painter.setFont(materialIconFont(tileGlyphSize));
    painter.drawText(glyph, Qt::AlignCenter, icon);
    text.setPixelSize(10);
    text.setWeight(selected ? QFont::ExtraBold : QFont::DemiBold);
    painter.setFont(text);
    const QRect line(2, glyph.bottom() + 4, width() - 4, 14);
    painter.drawText(line, Qt::AlignCenter,
                     QFontMetrics(text).elidedText(shownText(), Qt::ElideRight, line.width()));
}

} // namespace velto
