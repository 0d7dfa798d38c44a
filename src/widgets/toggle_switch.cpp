/*
 * Paints a checkable button as a track with a thumb at one end; checking, clicking and keys are
 * left to QAbstractButton. The picture is worked out from the current state at each paint, so the
 * thumb jumps between its two places without an animation.
 */
#include "widgets/toggle_switch.h"

#include "theme/velto_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace velto {

namespace {
constexpr int trackWidth = 46;
constexpr int trackHeight = 26;
constexpr int thumbInset = 4;
} // namespace

ToggleSwitch::ToggleSwitch(QWidget* parent)
    : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
}

QSize ToggleSwitch::sizeHint() const {
    // The extra 4 leaves 2 on each side of the track, room for the focus outline, whose 2 wide pen
    // reaches 1 beyond it.
    return {trackWidth + 4, trackHeight + 4};
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    const VeltoTheme& theme = VeltoTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A switch the user may not change looks faded, as disabled text does.
    if (!isEnabled())
        painter.setOpacity(0.38);
    const QRectF track((width() - trackWidth) / 2.0, (height() - trackHeight) / 2.0, trackWidth, trackHeight);
    const qreal radius = trackHeight / 2.0;
    QPainterPath shape;
    shape.addRoundedRect(track, radius, radius);
    painter.fillPath(shape, isChecked() ? theme.colors.primary : withOpacity(theme.colors.onSurface, 0.12));
    painter.setPen(
        QPen(hasFocus() ? theme.focusBorder : (isChecked() ? theme.colors.primary : theme.colors.outline),
             hasFocus() ? 2 : 1));
    painter.drawPath(shape);
    // The thumb is 26 - 2 * 4 = 18 across. In the 50 wide widget the track runs from 2 to 48, so
    // the thumb starts at 6 when off and at 48 - 4 - 18 = 26 when on.
    const qreal thumb = trackHeight - 2 * thumbInset;
    const qreal left = isChecked() ? track.right() - thumbInset - thumb : track.left() + thumbInset;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? theme.colors.onPrimary : theme.colors.outline);
    painter.drawEllipse(QRectF(left, track.top() + thumbInset, thumb, thumb));
}

} // namespace velto
