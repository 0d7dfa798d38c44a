/*
 * Paints a register tile from top to bottom in one pass: background, picture, name, stock line,
 * price and second price, each text starting where the one above ended. The row number links the
 * pieces: paint() asks the grid model for that row's texts and picture, and the drawing helpers
 * receive plain values and boxes. The model is held by a non-const reference, as asking it for a
 * tile to paint makes it remember what was shown. The view sets the cell size, which sizeHint()
 * hands back.
 */
#include "features/caja/catalog_tile_delegate.h"

#include "features/caja/catalog_grid_model.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/product_image.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace velto {

namespace {

constexpr int padding = 12;
constexpr int pictureHeight = 96;
constexpr int pictureRadius = 14;

QColor backgroundOf(const VeltoTheme& theme, ItemKind kind) {
    switch (kind) {
    case ItemKind::service:
        return withOpacity(theme.colors.secondaryContainer, 0.55);
    case ItemKind::bundle:
        return withOpacity(theme.colors.tertiaryContainer, 0.55);
    case ItemKind::product:
        break;
    }
    // Products leave the switch to reach this colour, and so would a kind that has no case above.
    return theme.card;
}

// Draws up to `lines` lines of text from the top of `box`, the last cut with an ellipsis; returns the
// height used.
int drawLines(QPainter& painter, const QString& text, const QFont& font, const QRect& box, int lines) {
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList shown;
    for (int line = 0; line < lines; ++line) {
        QTextLine textLine = layout.createLine();
        if (!textLine.isValid())
            break;
        textLine.setLineWidth(box.width());
        // The last allowed line takes all the remaining text, not just what fits, since
        // elidedText() adds its ellipsis only to text wider than the box. A name that would wrap
        // into three lines shows its first line whole and the rest cut on the second.
        const bool last = line == lines - 1;
        const QString part =
            last ? text.mid(textLine.textStart()) : text.mid(textLine.textStart(), textLine.textLength());
        shown << (last ? metrics.elidedText(part, Qt::ElideRight, box.width()) : part.trimmed());
    }
    layout.endLayout();
    painter.setFont(font);
    // Callers pass boxes of height 0: only the left, top and width count, and the lines may run
    // below the box.
    int top = box.top();
    for (const QString& line : shown) {
        painter.drawText(QRect(box.left(), top, box.width(), metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        top += metrics.height();
    }
    return top - box.top();
}

void drawPicture(QPainter& painter, const QRect& box, const std::optional<QImage>& picture, ItemKind kind,
                 const VeltoTheme& theme) {
    QPainterPath clip;
    clip.addRoundedRect(box, pictureRadius, pictureRadius);
    // The clip has to end with this function, or the texts below the picture would be cut away.
    painter.save();
    painter.setClipPath(clip);
    if (picture) {
        // Takes the largest centred part of the picture with the box's proportions, so the box is
        // filled without stretching. For a 216 x 96 box and a 400 x 400 picture that is a strip
        // 400 wide and about 178 high, starting about 111 down.
        const QSizeF shown = QSizeF(box.size()).scaled(QSizeF(picture->size()), Qt::KeepAspectRatio);
        const QRectF source(
            QPointF((picture->width() - shown.width()) / 2, (picture->height() - shown.height()) / 2), shown);
        painter.drawImage(QRectF(box), *picture, source);
    } else {
        painter.fillRect(box, withOpacity(theme.colors.primary, 0.10));
        const int iconSize = 36;
        const QRect iconBox(box.center().x() - iconSize / 2, box.center().y() - iconSize / 2, iconSize,
                            iconSize);
        painter.drawPixmap(iconBox,
                           materialIcon(ProductImage::placeholderIcon(kind), theme.colors.onSurfaceVariant)
                               .pixmap(iconSize, iconSize));
    }
    painter.restore();
}

} // namespace

CatalogTileDelegate::CatalogTileDelegate(CatalogGridModel& model, bool kiosk, QObject* parent)
    : QStyledItemDelegate(parent)
    , model(model)
    , kiosk(kiosk) {}

void CatalogTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const VeltoTheme& theme = VeltoTheme::of(option.widget);
    const CatalogTile tile = model.tileToPaint(index.row());
    const QRect box = option.rect.adjusted(0, 0, -gap, -gap);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool focused =
        option.state.testFlag(QStyle::State_HasFocus) || option.state.testFlag(QStyle::State_Selected);
    painter->setPen(QPen(focused ? theme.focusBorder : theme.line, focused ? 2 : 1));
    painter->setBrush(backgroundOf(theme, tile.item->kind));
    // The half-pixel inset puts a 1 px pen on whole pixels, which keeps the antialiased outline
    // sharp.
    painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);

    const QRect inner = box.adjusted(padding, padding, -padding, -padding);
    drawPicture(*painter, QRect(inner.topLeft(), QSize(inner.width(), pictureHeight)),
                model.pictureAt(index.row()), tile.item->kind, theme);

    QFont bold = option.font;
    bold.setWeight(QFont::Bold);
    int top = inner.top() + pictureHeight + 8;
    painter->setPen(theme.colors.onSurface);
    top += drawLines(*painter, tile.item->name, bold, QRect(inner.left(), top, inner.width(), 0), 2);
    if (tile.stockLine) {
        painter->setPen(theme.colors.onSurfaceVariant);
        top +=
            drawLines(*painter, *tile.stockLine, option.font, QRect(inner.left(), top, inner.width(), 0), 2);
    }
    QFont priceFont = bold;
    // QFontInfo gives pixels even for a font set in points, where QFont::pixelSize() would give
    // -1.
    if (kiosk)
        priceFont.setPixelSize(QFontInfo(bold).pixelSize() + 6);
    painter->setPen(theme.colors.onSurface);
    // The 4 px space counts both in the box, to lower the price, and in the sum, to lower what
    // follows: from top 150, a 17 px line leaves top at 171.
    top += 4 + drawLines(*painter, tile.price, priceFont, QRect(inner.left(), top + 4, inner.width(), 0), 1);
    if (tile.equivalentPrice) {
        painter->setPen(theme.colors.onSurfaceVariant);
        drawLines(*painter, *tile.equivalentPrice, option.font, QRect(inner.left(), top, inner.width(), 0),
                  1);
    }
    painter->restore();
}

QSize CatalogTileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return cell;
}

} // namespace velto
