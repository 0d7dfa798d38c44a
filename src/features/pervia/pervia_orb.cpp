/*
 * Draws the floating assistant button and sorts its input into two outcomes: a click opens the
 * insight panel, a long press or a context menu request opens the assistant. Three time sources
 * drive it: a looping animation that repaints it, a one-shot timer that detects the long press,
 * and another that delays counting after store changes. The press, move and release handlers share
 * the held flag with the long-press timer, which keeps one press from opening both.
 */
#include "features/pervia/pervia_orb.h"

#include "core/count_text.h"
#include "data/store/velto_store.h"
#include "features/brain/insight_colors.h"
#include "features/pervia/pervia_panel.h"
#include "platform/platform.h"
#include "theme/velto_theme.h"
#include "widgets/velto_brand.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace velto {

namespace {

// The round area that takes the clicks, and the room the bobbing and the badge need around it.
constexpr int touchRadius = 40;
// 2 * 40 + 8 gives 88 px, which leaves 4 px around the touch circle on each side.
constexpr int side = 2 * touchRadius + 8;
constexpr double bobPixels = 3;
constexpr double swell = 0.03;

QString accessibleLabel(qint64 count) {
    if (count <= 0)
        return QStringLiteral("Abrir Pervia");
    return QStringLiteral("Abrir Pervia. ") + countText(count, u"novedad", u"novedades") + u'.';
}

} // namespace

PerviaOrb::PerviaOrb(VeltoStore& store, AssistantOpeners openers, Platform& platform, QWidget* parent)
    : QAbstractButton(parent)
    , store(store)
    , openers(std::move(openers))
    , platform(platform) {
    setObjectName(QStringLiteral("perviaOrb"));
    setToolTip(QStringLiteral("Pervia"));
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab; a click leaves no focus ring on it.
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(side, side);
    setAttribute(Qt::WA_Hover);
    motion.setStartValue(0.0);
    motion.setEndValue(1.0);
    motion.setDuration(periodMs);
    motion.setLoopCount(-1);
    connect(&motion, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    hold.setSingleShot(true);
    hold.setInterval(holdMs);
    connect(&hold, &QTimer::timeout, this, [this] {
        // QAbstractButton emits clicked only if the release finds the button down, so lifting it
        // here keeps the panel from opening after the assistant.
        held = true;
        setDown(false);
        openAssistant();
    });
    connect(this, &QAbstractButton::clicked, this, &PerviaOrb::openPanel);
    recount.setSingleShot(true);
    recount.setInterval(recountDelayMs);
    connect(&recount, &QTimer::timeout, this, &PerviaOrb::refresh);
    // Starting a running timer restarts it: changes at 0 and 600 ms lead to one count at 1600 ms.
    connect(&store, &VeltoStore::changed, &recount, qOverload<>(&QTimer::start));
    // Turning animations on goes through animateIfAllowed(), so a hidden orb waits for its
    // showEvent() to start moving.
    platform.animations().follow(*this, [this](bool enabled) {
        if (enabled)
            animateIfAllowed();
        else
            motion.stop();
        update();
    });
    refresh();
}

QSize PerviaOrb::sizeHint() const {
    return {side, side};
}

QString PerviaOrb::badgeText(qint64 count) {
    if (count <= 0)
        return {};
    return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

bool PerviaOrb::isAnimating() const {
    return motion.state() == QAbstractAnimation::Running;
}

void PerviaOrb::refresh() {
    const qint64 count = store.perviaNewCount();
    // At the first call a count of 0 equals the initial shownCount, so the empty accessible name
    // is what makes the label get set.
    if (count != shownCount || accessibleName().isEmpty()) {
        shownCount = count;
        setAccessibleName(accessibleLabel(count));
        update();
    }
}

void PerviaOrb::animateIfAllowed() {
    if (isVisible() && platform.animations().enabled() && !isAnimating())
        motion.start();
}

void PerviaOrb::showEvent(QShowEvent* event) {
    QAbstractButton::showEvent(event);
    animateIfAllowed();
}

// Stopping here saves the ticks while nothing is seen; showEvent() starts the motion again.
void PerviaOrb::hideEvent(QHideEvent* event) {
    motion.stop();
    QAbstractButton::hideEvent(event);
}

bool PerviaOrb::hitButton(const QPoint& position) const {
    // Squared lengths are compared, which needs no root. The centre is (44, 44): a press at (8, 8)
    // gives 36² + 36² = 2592, above 40² = 1600, and misses.
    const QPointF offset = QPointF(position) - QRectF(rect()).center();
    return QPointF::dotProduct(offset, offset) <= touchRadius * touchRadius;
}

void PerviaOrb::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeltoTheme& theme = VeltoTheme::of(this);
    const QPointF centre = QRectF(rect()).center();
    if (hovered || isDown() || hasFocus()) {
        painter.setPen(hasFocus() ? QPen(theme.focusBorder, 2) : Qt::NoPen);
        painter.setBrush(withOpacity(theme.colors.primary, isDown() ? 0.16 : 0.08));
        painter.drawEllipse(centre, touchRadius - 1, touchRadius - 1);
    }
    // At rest the angle is 0, so the sine adds no vertical shift.
    const double angle = 2 * std::numbers::pi * (isAnimating() ? motion.currentValue().toDouble() : 0.0);
    painter.translate(centre.x(), centre.y() + bobPixels * std::sin(angle));
    if (shownCount > 0) {
        // The scale runs from 1 to 1.06, and the doubled angle makes it swell twice for each bob.
        const double scale = 1 + swell * (std::sin(2 * angle) + 1);
        painter.scale(scale, scale);
    }
    const QRectF avatar(-avatarSize / 2.0, -avatarSize / 2.0, avatarSize, avatarSize);
    VeltoAssistantAvatar::paint(painter, avatar);
    if (shownCount > 0)
        paintBadge(painter, avatar);
}

void PerviaOrb::paintBadge(QPainter& painter, const QRectF& avatar) const {
    const QString text = badgeText(shownCount);
    QFont font = this->font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    const double height = 20;
    // The width never drops below the height, so a single digit gets a circle and longer text a
    // pill. The right edge stays 6 px past the avatar, and a wider badge grows to the left.
    const double width = std::max(height, QFontMetricsF(font).horizontalAdvance(text) + 12);
    const QRectF badge(avatar.right() - width + 6, avatar.top() - 4, width, height);
    painter.setPen(QPen(VeltoTheme::of(this).colors.surface, 2));
    painter.setBrush(insightWarnColor);
    painter.drawRoundedRect(badge, height / 2, height / 2);
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, text);
}

void PerviaOrb::mousePressEvent(QMouseEvent* event) {
    held = false;
    if (event->button() == Qt::LeftButton)
        hold.start();
    QAbstractButton::mousePressEvent(event);
}

void PerviaOrb::mouseMoveEvent(QMouseEvent* event) {
    // The base class would set the button down again while the pointer is inside the circle, and
    // the release would then count as a click.
    if (held) {
        event->accept();
        return;
    }
    QAbstractButton::mouseMoveEvent(event);
    // Leaving the circle lifts the button and ends the long press. Coming back does not restart
    // it, but a release inside still clicks.
    if (!isDown())
        hold.stop();
}

void PerviaOrb::mouseReleaseEvent(QMouseEvent* event) {
    hold.stop();
    if (held) {
        held = false;
        setDown(false);
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void PerviaOrb::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    openAssistant();
}

void PerviaOrb::enterEvent(QEnterEvent* event) {
    hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PerviaOrb::leaveEvent(QEvent* event) {
    hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void PerviaOrb::openPanel() {
    // The openers are passed by value, so the orb keeps its own for the next click.
    PerviaPanel::show(*this, store, openers);
}

void PerviaOrb::openAssistant() {
    if (openers.openAssistant)
        openers.openAssistant(*this);
}

} // namespace velto
