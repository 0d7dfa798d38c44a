/*
 * Paints one row of the side navigation in the layout fixed at construction, wide or collapsed.
 * labelLine() works out the font, rectangle and cut text in one place; paintEvent() draws that
 * result and drawnLabel() reports it, so the two cannot disagree. The row decides nothing about
 * selection: its owner handles the click and calls setSelected().
 */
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
constexpr int collapsedLabelSize = 10;
constexpr int smallestCollapsedLabelSize = 8;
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
    // Collapsed, only the first word is drawn, so the tooltip carries the whole label.
    setToolTip(expanded ? QString() : text);
    updateGeometry();
    update();
}

QString NavTile::shownText() const {
    // "Datos del negocio" gives "Datos"; a label without spaces comes back whole.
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

NavTile::LabelLine NavTile::labelLine() const {
    QFont text = font();
    // The weight is set before anything is measured: bolder text is usually wider, so a label may
    // be cut or shrunk only while selected.
    text.setWeight(selected ? QFont::ExtraBold : QFont::DemiBold);
    if (expanded) {
        text.setPixelSize(13);
        // 14 + 22 + 11 puts the label at x = 47; in a row 200 wide that leaves it 141 pixels.
        const int left = 14 + tileGlyphSize + 11;
        const QRect line(left, 0, width() - left - 12, height());
        return {text, line, QFontMetrics(text).elidedText(label, Qt::ElideRight, line.width())};
    }
    // The rail is narrow: a long first word ("Seguimientos") is set smaller before it is cut.
    const QRect line(0, 8 + tileGlyphSize + 3, width(), 14);
    const QString word = shownText();
    // Tries 10, 9 and then 8 pixels, stopping at the first size that fits; at 8 the ellipsis takes
    // over.
    text.setPixelSize(collapsedLabelSize);
    while (text.pixelSize() > smallestCollapsedLabelSize &&
           QFontMetrics(text).horizontalAdvance(word) > line.width())
        text.setPixelSize(text.pixelSize() - 1);
    return {text, line, QFontMetrics(text).elidedText(word, Qt::ElideRight, line.width())};
}

QString NavTile::drawnLabel() const {
    return labelLine().text;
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
    painter.setPen(ink);
    // These offsets are the ones labelLine() counts from, so the two must change together.
    const QRect glyph = expanded ? QRect(14, (height() - tileGlyphSize) / 2, tileGlyphSize, tileGlyphSize)
                                 : QRect((width() - tileGlyphSize) / 2, 8, tileGlyphSize, tileGlyphSize);
    painter.setFont(materialIconFont(tileGlyphSize));
    painter.drawText(glyph, Qt::AlignCenter, icon);
    const LabelLine line = labelLine();
    painter.setFont(line.font);
    painter.drawText(line.rect, expanded ? Qt::AlignVCenter | Qt::AlignLeft : Qt::AlignCenter, line.text);
}

} // namespace velto
