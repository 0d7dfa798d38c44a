/*
 * Animates a button by giving it a newly built ring icon on each timer tick. The running timer is
 * the only record of spinning: start() and stop() both test it, so a second start() cannot save a
 * ring as the resting icon, and a stop() without a start changes nothing. An icon set on the
 * button in between is replaced by the next tick or by stop().
 */
#include "widgets/button_spinner.h"

#include "theme/painted_icon_engine.h"

#include <QPainter>

namespace velto {

namespace {

// At 12 degrees a frame a turn takes 30 frames, so about one second.
constexpr int frameMilliseconds = 33;
constexpr int degreesPerFrame = 12;
constexpr int arcDegrees = 270;

// Drawn the same when the button is disabled, as it always is while it spins.
class RingEngine : public PaintedIconEngine {
public:
    RingEngine(QColor color, int angle)
        : color(std::move(color))
        , angle(angle) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        const int side = std::min(rect.width(), rect.height());
        // An 18 px icon gets a stroke of 2; a 12 px one would get 1.33 and is held at 1.5.
        const qreal stroke = std::max(1.5, side / 9.0);
        // The pen is centred on the arc, so the ring is smaller by one stroke to keep its outer
        // half inside the icon.
        QRectF ring(0, 0, side - stroke, side - stroke);
        ring.moveCenter(QRectF(rect).center());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(color, stroke, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, counterclockwise. The negated start makes the
        // ring turn clockwise: angle 12 starts at -192.
        painter->drawArc(ring, -angle * 16, arcDegrees * 16);
        painter->restore();
    }

    QIconEngine* clone() const override { return new RingEngine(color, angle); }

private:
    QColor color;
    int angle;
};

} // namespace

// As a child of the button the spinner is deleted with it, so no tick reaches a button that is
// gone.
ButtonSpinner::ButtonSpinner(QAbstractButton& button, int size, QColor color)
    : QObject(&button)
    , button(button)
    , size(size)
    , color(std::move(color)) {
    timer.setInterval(frameMilliseconds);
    connect(&timer, &QTimer::timeout, this, &ButtonSpinner::advance);
}

void ButtonSpinner::start() {
    if (isSpinning())
        return;
    restingIcon = button.icon();
    restingIconSize = button.iconSize();
    button.setIconSize(QSize(size, size));
    angle = 0;
    // Shows the first ring at once instead of one interval later.
    advance();
    timer.start();
}

void ButtonSpinner::stop() {
    if (!isSpinning())
        return;
    timer.stop();
    button.setIcon(restingIcon);
    button.setIconSize(restingIconSize);
}

void ButtonSpinner::advance() {
    angle = (angle + degreesPerFrame) % 360;
    // QIcon takes ownership of its engine.
    button.setIcon(QIcon(new RingEngine(color, angle)));
}

} // namespace velto
