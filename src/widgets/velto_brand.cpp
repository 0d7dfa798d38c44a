/*
 * Draws the brand's SVG pictures as widgets of a fixed size. BrandImage does the painting and
 * keeps the rendered pixmap; its subclasses supply the size and, through resourceFor, the drawing
 * to use. The resource is asked for at each paint, so a change of theme takes effect with a plain
 * repaint.
 */
#include "widgets/velto_brand.h"

#include "theme/velto_theme.h"

#include <QEvent>
#include <QPainter>
#include <QSvgRenderer>

namespace velto {

namespace {
// The logo's drawing is this many times as wide as it is high.
constexpr double logoAspect = 284.0 / 72.0;

// A height of 72 gives a width of 284. With a maximum of 142 the width is cut to 142 and the
// height follows as 142 / (284 / 72) = 36, which keeps the proportions.
QSize logoSize(int height, std::optional<int> maximumWidth) {
    int width = qRound(height * logoAspect);
    if (maximumWidth && width > *maximumWidth) {
        width = *maximumWidth;
        height = qRound(width / logoAspect);
    }
    return {width, height};
}
} // namespace

BrandImage::BrandImage(QSize size, QWidget* parent)
    : QWidget(parent)
    , shown(size) {
    setFixedSize(size);
}

QString BrandImage::resource() const {
    return resourceFor(VeltoTheme::of(this).isDark());
}

// The drawing is read and rendered once per resource and pixel ratio; a repaint only copies it.
void BrandImage::paintEvent(QPaintEvent*) {
    const QString wanted = resource();
    const qreal ratio = devicePixelRatioF();
    // drawnFrom starts empty, so the first paint renders whatever the pixel ratio is.
    if (drawnFrom != wanted || drawn.devicePixelRatio() != ratio) {
        // The pixmap is sized in device pixels: a picture of 48 by 48 at ratio 2 gets 96 by 96.
        // Setting the ratio on it lets the painter below go on in logical units, and it must be
        // set before that painter begins.
        drawn = QPixmap(shown * ratio);
        drawn.setDevicePixelRatio(ratio);
        drawn.fill(Qt::transparent);
        QPainter onPicture(&drawn);
        onPicture.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer(wanted).render(&onPicture, QRectF(QPointF(0, 0), QSizeF(shown)));
        drawnFrom = wanted;
    }
    QPainter(this).drawPixmap(QPointF(0, 0), drawn);
}

void BrandImage::changeEvent(QEvent* event) {
    // The new palette may come with the other theme. The repaint compares resources and renders
    // again only if the drawing differs.
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

VeltoLogo::VeltoLogo(int height, std::optional<int> maximumWidth, QWidget* parent)
    : BrandImage(logoSize(height, maximumWidth), parent) {
    setObjectName(QStringLiteral("veltoLogo"));
}

QString VeltoLogo::resourceFor(bool darkTheme) const {
    return darkTheme ? QStringLiteral(":/brand/velto-logo-dark.svg")
                     : QStringLiteral(":/brand/velto-logo-light.svg");
}

VeltoMascot::VeltoMascot(int size, QWidget* parent)
    : BrandImage(QSize(size, size), parent) {
    setObjectName(QStringLiteral("veltoMascot"));
}

QString VeltoMascot::resourceFor(bool) const {
    return QStringLiteral(":/brand/velto-mascot.svg");
}

VeltoAssistantAvatar::VeltoAssistantAvatar(int size, QWidget* parent)
    : BrandImage(QSize(size, size), parent) {
    setObjectName(QStringLiteral("veltoAssistantAvatar"));
}

namespace {
const QString assistantAvatarResource = QStringLiteral(":/brand/velto-assistant-avatar.svg");
} // namespace

QString VeltoAssistantAvatar::resourceFor(bool) const {
    return assistantAvatarResource;
}

void VeltoAssistantAvatar::paint(QPainter& painter, const QRectF& area) {
    // The drawing is parsed at each call, as a static method has no widget whose pixmap it could
    // reuse.
    QSvgRenderer renderer(assistantAvatarResource);
    renderer.render(&painter, area);
}

} // namespace velto
