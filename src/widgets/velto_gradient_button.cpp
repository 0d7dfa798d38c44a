/*
 * Paints a push button with the brand's gradient and runs its stored action, through runGuarded,
 * when it is clicked. Whether there is an action decides the enabled state, and that state in turn
 * decides the glow and the colours: setAction enables or disables the button, changeEvent hears of
 * it and showGlow adds or removes the shadow.
 */
#include "widgets/velto_gradient_button.h"

#include "theme/velto_theme.h"
#include "widgets/guarded_action.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

namespace velto {

namespace {

constexpr int buttonCornerRadius = 16;
constexpr QSize smallest(64, 52);
constexpr int buttonSidePadding = 20;

QLinearGradient brandGradient(const QRectF& box) {
    QLinearGradient gradient(box.topLeft(), box.topRight());
    gradient.setColorAt(0.0, QColor(0x00, 0xC8, 0xFF));
    gradient.setColorAt(0.35, QColor(0x16, 0x8B, 0xFF));
    gradient.setColorAt(0.7, QColor(0x70, 0x47, 0xFF));
    gradient.setColorAt(1.0, QColor(0xD5, 0x1B, 0xFF));
    return gradient;
}

} // namespace

VeltoGradientButton::VeltoGradientButton(const QString& text, std::function<void()> action, QWidget* parent)
    : QPushButton(text, parent) {
    QFont bold = font();
    bold.setPixelSize(16);
    bold.setWeight(QFont::Bold);
    setFont(bold);
    setCursor(Qt::PointingHandCursor);
    // With this attribute Qt repaints the button as the pointer enters and leaves, which the
    // lighter hover layer in paintEvent depends on.
    setAttribute(Qt::WA_Hover);
    // The member is read at each click, so an action set later takes effect without connecting
    // again.
    connect(this, &QPushButton::clicked, this, [this] { runGuarded(*this, this->action); });
    setAction(std::move(action));
    // A new button is already enabled, so setting an action changes no state and sends no
    // EnabledChange; the first glow has to be asked for here.
    showGlow();
}

void VeltoGradientButton::setAction(std::function<void()> pressed) {
    action = std::move(pressed);
    setEnabled(static_cast<bool>(action));
}

QSize VeltoGradientButton::sizeHint() const {
    const int textWidth = fontMetrics().horizontalAdvance(text());
    // A text 100 wide gives 100 + 2 * 20 = 140. One 10 wide would give 50 and is raised to the
    // minimum of 64.
    return {std::max(smallest.width(), textWidth + 2 * buttonSidePadding), smallest.height()};
}

QSize VeltoGradientButton::minimumSizeHint() const {
    return smallest;
}

void VeltoGradientButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange)
        showGlow();
    QPushButton::changeEvent(event);
}

void VeltoGradientButton::showGlow() {
    if (!isEnabled()) {
        // The widget owns its effect, and setting another one, or none, deletes the one before. No
        // pointer to the glow may be kept.
        setGraphicsEffect(nullptr);
        return;
    }
    auto* glow = new QGraphicsDropShadowEffect(this);
    glow->setColor(withOpacity(QColor(0x16, 0x8B, 0xFF), 0.28));
    glow->setOffset(0, 8);
    glow->setBlurRadius(18);
    setGraphicsEffect(glow);
}

void VeltoGradientButton::paintEvent(QPaintEvent*) {
    const VeltoTheme& theme = VeltoTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, buttonCornerRadius, buttonCornerRadius);
    if (isEnabled()) {
        painter.fillPath(shape, brandGradient(box));
        // The white layer lightens the gradient by about 8 percent under the pointer (20 of 255)
        // and about 16 percent while pressed (41 of 255).
        if (isDown() || underMouse())
            painter.fillPath(shape, QColor(255, 255, 255, isDown() ? 41 : 20));
    } else {
        painter.fillPath(shape, withOpacity(withOpacity(theme.colors.onSurface, 0.38), 0.28));
    }
    if (hasFocus()) {
        painter.setPen(QPen(theme.focusBorder, 2));
        // No brush is set on this painter, so only the outline is drawn and the gradient stays
        // visible within it.
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), buttonCornerRadius - 1, buttonCornerRadius - 1);
    }
    painter.setPen(isEnabled() ? QColor(Qt::white) : withOpacity(QColor(Qt::white), 0.7));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace velto
