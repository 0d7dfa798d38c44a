/*
 * Paints catalogue articles in two forms, a table cell and a card, from the roles of the catalogue
 * model. Both delegates place the picture first and give the texts the width that is left, the
 * card after setting aside room for the price. They share the picture routine, which crops to fill
 * its box or falls back to an icon.
 */
#include "features/catalogo/catalog_delegates.h"

#include "features/catalogo/catalog_model.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/list_rows.h"
#include "widgets/product_image.h"

#include <QPainter>
#include <QPainterPath>

namespace velto {

namespace {

constexpr int catalogCellInset = 12;
constexpr int catalogCardMargin = 6;
constexpr int catalogCardRadius = 16;

// The article's picture cut to the box's rounded corners, or its kind's icon while it has none.
void paintCatalogPicture(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                         const QRect& box, int radius) {
    // The clip set below must not outlast this function, or the texts painted next would be cut to
    // the picture's box.
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(box), radius, radius);
    painter.setClipPath(clip);
    const QImage picture = index.data(CatalogModel::pictureRole).value<QImage>();
    const VeltoTheme& theme = VeltoTheme::of(option.widget);
    if (!picture.isNull()) {
        // Finds the largest area of the box's proportions that fits inside the picture, then
        // centres it, so the image is cropped rather than stretched. For a 38 by 38 box and a 400
        // by 300 picture the area is 300 by 300, starting at x 50, y 0.
        const QSizeF shown = QSizeF(box.size()).scaled(QSizeF(picture.size()), Qt::KeepAspectRatio);
        const QRectF source(
            QPointF((picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2), shown);
        painter.drawImage(QRectF(box), picture, source);
    } else {
        painter.fillRect(box, withOpacity(theme.colors.onSurfaceVariant, 0.10));
        painter.setFont(materialIconFont(box.height() * 3 / 5));
        painter.setPen(theme.colors.onSurfaceVariant);
        painter.drawText(box, Qt::AlignCenter,
                         ProductImage::placeholderIcon(ItemKind(index.data(CatalogModel::kindRole).toInt())));
    }
    painter.restore();
}

} // namespace

QSize CatalogArticleCellDelegate::sizeHint(const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
    // The three insets stand before the picture, between it and the texts, and after them. A base
    // width of 200 gives 200 + 38 + 36 = 274; a base of 150 gives 224 and is raised to 260.
    return {
        std::max(QStyledItemDelegate::sizeHint(option, index).width() + pictureSide + 3 * catalogCellInset,
                 260),
        rowHeightPx};
}

void CatalogArticleCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    painter->save();
    paintRowTint(*painter, option, QStyle::State_MouseOver | QStyle::State_HasFocus);
    const QRect picture(option.rect.left() + catalogCellInset, option.rect.center().y() - pictureSide / 2,
                        pictureSide, pictureSide);
    paintCatalogPicture(*painter, option, index, picture, 8);
    const int left = picture.right() + catalogCellInset;
    paintRowTexts(*painter, option, left, option.rect.right() - left - catalogCellInset,
                  index.data(Qt::DisplayRole).toString(), index.data(CatalogModel::skuRole).toString());
    painter->restore();
}

QSize CatalogCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), cardHeight};
}

void CatalogCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const VeltoTheme& theme = VeltoTheme::of(option.widget);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The margin is doubled at the sides and halved above and below: 12 pixels left and right, 3
    // at top and bottom, so two stacked cards stand 6 apart.
    const QRect card = option.rect.adjusted(catalogCardMargin * 2, catalogCardMargin / 2,
                                            -catalogCardMargin * 2, -catalogCardMargin / 2);
    painter->setPen(QPen(theme.line, 1));
    painter->setBrush(option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus)
                          ? withOpacity(theme.colors.primary, 0.08)
                          : theme.card);
    // A one pixel line is centred on its path, so the half pixel inset puts the border on whole
    // pixels and inside the card.
    painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), catalogCardRadius,
                             catalogCardRadius);

    const QRect picture(card.left() + catalogCellInset, card.center().y() - pictureSide / 2, pictureSide,
                        pictureSide);
    paintCatalogPicture(*painter, option, index, picture, 10);

    // The price is measured in the same bold font it is drawn with; the regular weight could give
    // too narrow a box.
    QFont priceFont = option.font;
    priceFont.setWeight(QFont::Bold);
    const QString price = index.data(CatalogModel::priceRole).toString();
    const int priceWidth = QFontMetrics(priceFont).horizontalAdvance(price);
    const QRect priceBox(card.right() - catalogCellInset - priceWidth, card.top(), priceWidth, card.height());
    painter->setFont(priceFont);
    painter->setPen(theme.colors.onSurface);
    painter->drawText(priceBox, Qt::AlignRight | Qt::AlignVCenter, price);

    // A copy with the card as its rectangle, so the texts are laid out within the card and not the
    // whole row.
    QStyleOptionViewItem texts = option;
    texts.rect = card;
    const int left = picture.right() + catalogCellInset;
    // In a row 360 wide starting at 0, the card ends at 347 and the texts start at 83. A price 60
    // wide starts at 275, which leaves 275 - 83 - 12 = 180 for the texts.
    paintRowTexts(*painter, texts, left, priceBox.left() - left - catalogCellInset,
                  index.data(Qt::DisplayRole).toString(),
                  index.data(CatalogModel::cardSubtitleRole).toString());
    painter->restore();
}

} // namespace velto
