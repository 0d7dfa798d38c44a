/*
 * Shows an opportunity as a card that can be tapped or dragged, and builds the look-alike that
 * follows the pointer. The card tells a tap from a drag by how far the pointer has gone since the
 * press, then reports the drag through dragStarted, dragMoved and dragDropped. It changes no stage
 * itself; that is left to whoever listens. The carried look-alike is a separate plain frame, so
 * the real card stays in its column meanwhile.
 */
#include "features/oportunidades/tablero/opportunity_card.h"

#include "features/oportunidades/tablero/card_detail.h"
#include "theme/velto_theme.h"
#include "widgets/icon_glyph.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr double boardCardCornerRadius = 14;
constexpr int boardCardGripSize = 20;
constexpr int carriedBoardCardWidth = 270;

QLabel* boardCardTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("opportunityCardTitle"));
    label->setStyleSheet(QStringLiteral("font-weight: 700;"));
    label->setWordWrap(true);
    return label;
}

} // namespace

OpportunityCard::OpportunityCard(const SalesOpportunity& opportunity, const Customer* customer,
                                 QWidget* parent)
    : ChoosableCard(true, boardCardCornerRadius, parent)
    , shown(opportunity)
    , title(boardCardTitle(opportunity.title, this))
    , detail(new QLabel(opportunityCardDetail(opportunity, customer), this))
    , handle(new IconGlyph(QStringLiteral("drag_indicator"), boardCardGripSize, mutedTone, this)) {
    // The board finds the card by this name, both to restore the focus and to end a drag.
    setObjectName(QStringLiteral("opportunity-") + opportunity.id);
    setProperty("veltoRole", QStringLiteral("card"));
    // The radius repeats boardCardCornerRadius as text, so the two have to be changed together.
    setStyleSheet(QStringLiteral("QFrame[veltoRole=\"card\"] { border-radius: 14px; }"));
    setAccessibleName(opportunity.title);
    detail->setObjectName(QStringLiteral("opportunityCardDetail"));
    detail->setProperty("veltoRole", QStringLiteral("muted"));
    detail->setWordWrap(true);
    handle->setObjectName(QStringLiteral("opportunityCardGrip"));
    handle->setToolTip(QStringLiteral("Arrastra para cambiar de etapa"));
    handle->setCursor(Qt::OpenHandCursor);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title);
    texts->addWidget(detail);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(8);
    row->addLayout(texts, 1);
    row->addWidget(handle, 0, Qt::AlignVCenter);
}

QString OpportunityCard::titleText() const {
    return title->text();
}

QString OpportunityCard::detailText() const {
    return detail->text();
}

void OpportunityCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return ChoosableCard::mousePressEvent(event);
    // The press is only noted here and is not passed to ChoosableCard, as it may still become a
    // drag.
    pending.press(event->position().toPoint());
    dragging = false;
    movedAway = false;
}

void OpportunityCard::mouseMoveEvent(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    // Qt keeps sending moves to the widget that was pressed, so these arrive even when the pointer
    // is over another column. Global positions let the board place them.
    if (dragging) {
        emit dragMoved(global);
        return;
    }
    // Small movements below the threshold are ignored, so an unsteady tap still counts as a tap.
    if (!pending.isPressed() || !pending.movedFarEnough(event->position().toPoint()))
        return;
    movedAway = true;
    dragging = true;
    // The press point, in the card's own coordinates, serves as the grab offset: a card pressed at
    // (40, 12) starts its drag with (40, 12), however far the pointer has gone since.
    emit dragStarted(pending.pressPoint(), global);
    // Sent right after the start, so the column under the pointer is found without waiting for
    // another move.
    emit dragMoved(global);
}

void OpportunityCard::mouseReleaseEvent(QMouseEvent* event) {
    // Other buttons, and a release without a noted press, are left to the base class.
    if (event->button() != Qt::LeftButton || !pending.isPressed())
        return ChoosableCard::mouseReleaseEvent(event);
    // The state is copied and reset before anything is emitted, because a drop can make the board
    // replace this very card. Nothing of the card is touched after the signal.
    const bool wasDragging = dragging;
    const bool wasTap = !movedAway;
    pending.clear();
    dragging = false;
    movedAway = false;
    if (wasDragging) {
        emit dragDropped(event->globalPosition().toPoint());
        return;
    }
    // The release of a tap goes on to the base class, which owns the chosen signal.
    if (wasTap)
        ChoosableCard::mouseReleaseEvent(event);
}

// Returns a frame without a parent, so the caller has to give it an owner. The colour comes from
// styleFrom because the frame is not yet in a window whose theme it could use.
QWidget* carriedOpportunityCard(const SalesOpportunity& opportunity, const Customer* customer,
                                const QWidget& styleFrom) {
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("opportunityDragCard"));
    card->setProperty("veltoRole", QStringLiteral("card"));
    card->setFixedWidth(carriedBoardCardWidth);
    card->setStyleSheet(
        QStringLiteral("QFrame#opportunityDragCard { border: 1px solid %1; border-radius: 14px; }")
            .arg(VeltoTheme::of(&styleFrom).colors.primary.name()));
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor(0, 0, 0, 110));
    // The frame takes ownership of the shadow. A widget holds one graphics effect at a time, so
    // setting another would delete this one.
    card->setGraphicsEffect(shadow);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    row->addWidget(new IconGlyph(QStringLiteral("drag_indicator"), boardCardGripSize, primaryTone, card));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(boardCardTitle(opportunity.title, card));
    auto* name = new QLabel(opportunityCustomerName(customer), card);
    name->setProperty("veltoRole", QStringLiteral("muted"));
    texts->addWidget(name);
    row->addLayout(texts, 1);
    // No outer layout sizes the frame, so it takes its height from its contents here, at the fixed
    // width of 270.
    card->adjustSize();
    return card;
}

} // namespace velto
