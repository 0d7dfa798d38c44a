/*
 * Provides two small display pieces: a card with a title and optional icon, subtitle and trailing
 * text, and a rounded chip that paints itself in theme colors. Both are plain widgets that hold no
 * purchase data, so the caller builds them anew or updates them as its data changes.
 */
#include "features/compras/compras_form.h"

#include "theme/velto_theme.h"
#include "widgets/icon_glyph.h"
#include "widgets/responsive_form_row.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velto {

QFrame* comprasInfoCard(const QString& title, const QString& subtitle, const QString& trailing,
                        const QString& icon, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setProperty("veltoRole", QStringLiteral("card"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    // An empty string for the icon, subtitle or trailing text creates no widget, so no blank gap
    // or spacing is left in its place.
    if (!icon.isEmpty())
        row->addWidget(new IconGlyph(icon, 24, mutedTone, card), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* heading = new QLabel(title, card);
    heading->setObjectName(QStringLiteral("cardTitle"));
    heading->setStyleSheet(QStringLiteral("font-weight: 700;"));
    heading->setWordWrap(true);
    texts->addWidget(heading);
    if (!subtitle.isEmpty()) {
        auto* detail = new QLabel(subtitle, card);
        detail->setObjectName(QStringLiteral("cardSubtitle"));
        detail->setProperty("veltoRole", QStringLiteral("muted"));
        detail->setWordWrap(true);
        texts->addWidget(detail);
    }
    // The texts take all spare width, which pushes the trailing label to the right edge.
    row->addLayout(texts, 1);
    if (!trailing.isEmpty()) {
        auto* end = new QLabel(trailing, card);
        end->setObjectName(QStringLiteral("cardTrailing"));
        end->setStyleSheet(QStringLiteral("font-weight: 700;"));
        row->addWidget(end, 0, Qt::AlignTop);
    }
    return card;
}

ComprasChip::ComprasChip(const QString& text, bool highlight, QWidget* parent)
    : QLabel(text, parent)
    , highlight(highlight) {
    // The margins count in the label's size hint and also inset contentsRect, where paintEvent
    // centers the text.
    setContentsMargins(12, 6, 12, 6);
    setStyleSheet(QStringLiteral("font-weight: 600;"));
}

// Replaces QLabel's own painting entirely, so the fill must come first and the text last. The
// theme is read at each paint, so a repaint picks up changed colors.
void ComprasChip::paintEvent(QPaintEvent*) {
    const VeltoTheme& theme = VeltoTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(highlight ? theme.colors.tertiaryContainer : theme.chip);
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
    painter.setPen(highlight ? theme.colors.onTertiaryContainer : theme.colors.onSurface);
    painter.setFont(font());
    painter.drawText(contentsRect(), Qt::AlignCenter, text());
}

} // namespace velto
