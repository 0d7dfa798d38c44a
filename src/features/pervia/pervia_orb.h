#pragma once

#include "features/brain/assistant_openers.h"

#include <QAbstractButton>
#include <QTimer>
#include <QVariantAnimation>

namespace velto {

class Platform;
class VeltoStore;

// The floating assistant: its avatar bobbing gently, with a badge counting the insights not looked at
// yet, swelling a little while there are some. A click (or Space) opens the insight panel; a right
// click, the menu key or a press held half a second opens the assistant. It stands still while the
// desktop asks for no animations.
class PerviaOrb : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int periodMs = 3400;
    static constexpr int holdMs = 500;
    static constexpr int avatarSize = 68;
    // The insights are counted once the store has been still this long: the screen that changed it
    // paints first, a till busy with a ticket does not wait for the count, and a burst counts once.
    static constexpr int recountDelayMs = 1000;

    PerviaOrb(VeltoStore& store, AssistantOpeners openers, Platform& platform, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // What the badge says for a count: the count, "99+" above 99, nothing for none.
    static QString badgeText(qint64 count);
    qint64 count() const { return shownCount; }
    bool isAnimating() const;

protected:
    bool hitButton(const QPoint& position) const override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void refresh();
    void animateIfAllowed();
    void openPanel();
    void openAssistant();
    void paintBadge(QPainter& painter, const QRectF& avatar) const;

    VeltoStore& store;
    AssistantOpeners openers;
    Platform& platform;
    QVariantAnimation motion;
    QTimer hold;
    QTimer recount;
    qint64 shownCount = 0;
    // The press became a long press: its release opens nothing more.
    bool held = false;
    bool hovered = false;
};

} // namespace velto
