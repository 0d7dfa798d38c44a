/*
 * Paints a rounded box in one of the theme's tints and gives the labels inside it colours that
 * suit that tint. The fill is looked up in the theme at each paint, while the label colours live
 * in a style sheet written by the constructor and checked again on a palette change. Both paths
 * start from the same stored tint, which keeps fill and text matched.
 */
#include "features/brain/tinted_box.h"

#include "theme/velto_theme.h"

#include <QEvent>
#include <QPainter>

namespace velto {

namespace {

QColor fillOf(TintedBox::Tint tint, const VeltoTheme& theme) {
    switch (tint) {
    case TintedBox::Tint::primaryContainer:
        return theme.colors.primaryContainer;
    case TintedBox::Tint::surfaceHighest:
        return theme.chip;
    case TintedBox::Tint::primarySoft:
        return withOpacity(theme.colors.primary, 0.1);
    }
    // The switch names each tint and has no default, so a compiler can point out a new one; only a
    // value outside the enum gets here.
    return theme.chip;
}

QColor textOn(TintedBox::Tint tint, const VeltoTheme& theme) {
    return tint == TintedBox::Tint::primaryContainer ? theme.colors.onPrimaryContainer
                                                     : theme.colors.onSurface;
}

QColor mutedTextOn(TintedBox::Tint tint, const VeltoTheme& theme) {
    return tint == TintedBox::Tint::primaryContainer ? withOpacity(theme.colors.onPrimaryContainer, 0.78)
                                                     : theme.colors.onSurfaceVariant;
}

} // namespace

TintedBox::TintedBox(Tint tint, int cornerRadius, QWidget* parent)
    : QFrame(parent)
    , fill(tint)
    , cornerRadius(cornerRadius) {
    followTheme();
}

void TintedBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillOf(fill, VeltoTheme::of(this)));
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}

void TintedBox::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        followTheme();
}

void TintedBox::followTheme() {
    // The application's style sheet colours every label, so the colours on the tint are set the same way.
    const VeltoTheme& theme = VeltoTheme::of(this);
    // HexArgb writes the alpha too, without which the muted colour would lose its 0.78 opacity.
    const QString sheet =
        QStringLiteral("QLabel { color: %1; } QLabel[veltoRole=\"muted\"] { color: %2; }")
            .arg(textOn(fill, theme).name(QColor::HexArgb), mutedTextOn(fill, theme).name(QColor::HexArgb));
    // Setting the sheet changes the palette again: only a new theme sets it.
    if (sheet != styleSheet())
        setStyleSheet(sheet);
}

} // namespace velto
