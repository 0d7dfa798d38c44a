/*
 * Paints a picture cropped to the widget's shape, or an icon until there is one. The constructor
 * settles the state at once for a missing or refused address and for a cached picture; otherwise
 * it starts a load that ends in display(). paintEvent() draws only from the state and image that
 * display() leaves behind.
 */
#include "widgets/product_image.h"

#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/picture_loader.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace velto {

namespace {

constexpr int placeholderIconSize = 36;

// The part of the picture that covers a box of `box`'s shape, centred.
QRectF coverSource(const QSize& picture, const QSize& box) {
    // The largest rectangle of the box's shape that fits in the picture: a 400x200 picture in a
    // 96x96 box gives 200x200, taken from x = 100, y = 0.
    const QSizeF shown = QSizeF(box).scaled(QSizeF(picture), Qt::KeepAspectRatio);
    return {QPointF((picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2), shown};
}

} // namespace

ProductImage::ProductImage(const std::optional<QString>& url, ItemKind kind, int cornerRadius,
                           QWidget* parent)
    : QWidget(parent)
    , kind(kind)
    , cornerRadius(cornerRadius) {
    const QString address = url.value_or(QString()).trimmed();
    if (address.isEmpty())
        return;
    const QUrl location(address);
    if (!isPictureAddress(location))
        return;
    if (std::optional<QImage> cached = cachedPicture(location)) {
        display(std::move(cached));
        return;
    }
    // Set before the load starts, so that display() has the last word on the state.
    current = State::loading;
    // The widget may be destroyed during the load, so the coroutine holds a QPointer. Both values
    // are parameters, which live in the coroutine's frame; captures would go with the temporary
    // lambda.
    [](QPointer<ProductImage> self, QUrl source) -> QCoro::Task<> {
        std::optional<QImage> loaded = co_await loadPicture(source);
        if (self != nullptr)
            self->display(std::move(loaded));
    }(this, location);
}

QString ProductImage::placeholderIcon(ItemKind kind) {
    switch (kind) {
    case ItemKind::service:
        return QStringLiteral("spa");
    case ItemKind::bundle:
        return QStringLiteral("all_inbox");
    case ItemKind::product:
        break;
    }
    return QStringLiteral("inventory_2");
}

void ProductImage::display(std::optional<QImage> loaded) {
    // A failed load arrives as an empty optional and turns loading into placeholder, with a null
    // image.
    current = loaded ? State::picture : State::placeholder;
    picture = loaded.value_or(QImage());
    update();
}

void ProductImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.setClipPath(box);
    if (current == State::picture) {
        painter.drawImage(QRectF(rect()), picture, coverSource(picture.size(), size()));
        return;
    }
    // Loading and placeholder look the same, and the rounded clip set above applies to them too.
    const VeltoTheme& theme = VeltoTheme::of(this);
    painter.fillRect(rect(), theme.colors.surface);
    painter.setFont(materialIconFont(placeholderIconSize));
    painter.setPen(theme.colors.onSurfaceVariant);
    painter.drawText(rect(), Qt::AlignCenter, placeholderIcon(kind));
}

} // namespace velto
