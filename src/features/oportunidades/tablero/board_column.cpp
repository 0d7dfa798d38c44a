/*
 * Draws one stage of the board as a rounded panel with a header, a scrolling stack of cards and a
 * hint for when there are none. A refill runs clearCards, then addCard for each card, then finish,
 * which brings the shown number and the visible part in line with cardCount. The highlight is
 * separate state, switched during a drag and read when painting.
 */
#include "features/oportunidades/tablero/board_column.h"

#include "features/oportunidades/tablero/opportunity_card.h"
#include "theme/velto_theme.h"
#include "widgets/icon_glyph.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int boardColumnMargin = 10;
constexpr double boardColumnRadius = 18;
constexpr int boardColumnIconSize = 18;

} // namespace

BoardColumn::BoardColumn(const OpportunityStageDefinition& stage, QWidget* parent)
    : QFrame(parent)
    , shown(stage)
    , count(new QLabel(this))
    , emptyHint(new QLabel(QStringLiteral("Arrastra aquí"), this)) {
    // The board's columnOf finds the column by this name, so the prefix must be the same in both
    // places.
    setObjectName(QStringLiteral("column-") + stage.id);
    setFixedWidth(columnWidth);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new IconGlyph(QStringLiteral("drag_indicator"), boardColumnIconSize, mutedTone, this));
    auto* name = new QLabel(stage.name, this);
    name->setObjectName(QStringLiteral("columnName"));
    name->setStyleSheet(QStringLiteral("font-weight: 700;"));
    header->addWidget(name, 1);
    count->setObjectName(QStringLiteral("columnCount"));
    count->setProperty("veltoRole", QStringLiteral("chip"));
    count->setAlignment(Qt::AlignCenter);
    count->setMinimumWidth(32);
    count->setFixedHeight(24);
    count->setContentsMargins(8, 0, 8, 0);
    header->addWidget(count);

    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    cards = new QWidget;
    cards->setObjectName(QStringLiteral("columnCards"));
    cards->setAutoFillBackground(false);
    cardColumn = new QVBoxLayout(cards);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(8);
    // The stretch stays the last item and pushes the cards to the top; addCard relies on it being
    // there.
    cardColumn->addStretch(1);
    scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(cards);
    // The column's own colour shows through.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget#columnCards "
                                         "{ background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);

    emptyHint->setObjectName(QStringLiteral("columnEmpty"));
    emptyHint->setProperty("veltoRole", QStringLiteral("muted"));
    emptyHint->setAlignment(Qt::AlignCenter);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(boardColumnMargin, boardColumnMargin, boardColumnMargin, boardColumnMargin);
    column->setSpacing(10);
    column->addLayout(header);
    column->addWidget(scroll, 1);
    column->addWidget(emptyHint, 1);
}

void BoardColumn::clearCards() {
    // A card is rebuilt from its own drop: the old ones go once their handlers are over.
    for (int i = cardColumn->count() - 1; i >= 0; --i) {
        // The closing stretch has no widget, so it is passed over and stays in the layout.
        QWidget* card = cardColumn->itemAt(i)->widget();
        if (card == nullptr)
            continue;
        // Going backwards, taking out item i leaves the lower indexes unchanged. The layout item
        // is deleted at once, the card itself later.
        delete cardColumn->takeAt(i);
        card->hide();
        // Without a parent the old card can no longer be found under the board, so a search by id
        // meets its replacement.
        card->setParent(nullptr);
        card->deleteLater();
    }
    cardCount = 0;
}

void BoardColumn::addCard(OpportunityCard* card) {
    card->setParent(cards);
    // Goes in just before the stretch: with two cards, count() is 3 and the new card lands at
    // index 2.
    cardColumn->insertWidget(cardColumn->count() - 1, card);
    ++cardCount;
}

void BoardColumn::finish() {
    count->setText(QString::number(cardCount));
    // The hint and the card area swap places, so exactly one of them fills the space under the
    // header.
    emptyHint->setVisible(cardCount == 0);
    scroll->setVisible(cardCount > 0);
}

QString BoardColumn::countText() const {
    return count->text();
}

bool BoardColumn::showsEmptyHint() const {
    // isHidden asks about the hint's own flag, so the answer holds while the board is off screen,
    // when isVisible would be false.
    return !emptyHint->isHidden();
}

void BoardColumn::setHighlighted(bool on) {
    // A drag calls this on every pointer move; an unchanged state asks for no repaint.
    if (highlighted == on)
        return;
    highlighted = on;
    update();
}

void BoardColumn::paintEvent(QPaintEvent*) {
    const VeltoTheme& theme = VeltoTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The one-pixel pen is centred on the path. Inset by half a pixel, the outline of a 290-wide
    // column runs from 0.5 to 289.5 and its stroke is not cut at the edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), boardColumnRadius, boardColumnRadius);
    painter.fillPath(shape, highlighted ? theme.colors.primaryContainer : theme.chip);
    painter.setPen(QPen(highlighted ? theme.colors.primary : theme.line, 1));
    painter.drawPath(shape);
}

} // namespace velto
