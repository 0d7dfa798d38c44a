/*
 * Lays out a scrolling page of cards under a caption and lets a subclass refill it without losing
 * the keyboard focus. A refill calls clearCards(), which notes the focused object's name and
 * deletes the cards, then addCard() for each new one, which hands the focus to the card with that
 * name.
 */
#include "features/agenda/roster_page.h"

#include "features/agenda/roster_card.h"
#include "widgets/buttons/floating_button.h"
#include "widgets/labels/text_labels.h"
#include "widgets/scroll_page.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int rosterMargin = 16;

} // namespace

RosterPage::RosterPage(const QString& caption, const QString& addIcon, QWidget* parent)
    : QWidget(parent) {
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(rosterMargin, rosterMargin, rosterMargin, rosterMargin);
    column->setSpacing(12);
    QLabel* note = mutedNote(caption, content);
    note->setObjectName(QStringLiteral("rosterCaption"));
    note->setStyleSheet(QStringLiteral("font-size: 12px;"));
    column->addWidget(note);
    cards = new QWidget(content);
    cardColumn = new QVBoxLayout(cards);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(8);
    column->addWidget(cards);
    column->addStretch(1);
    scrollPageOver(*this, content);

    floatingButton = new FloatingButton(addIcon, QString(), this);
    floatingButton->setObjectName(QStringLiteral("rosterAdd"));
    floatingButton->setAutoDefault(false);
}

void RosterPage::clearCards() {
    // A card rebuilt after its own dialog saved keeps the keyboard where it was.
    const QWidget* focused = window()->focusWidget();
    // The window's focusWidget() still gives the card while a dialog is the active window. The
    // name has to be copied before the loop deletes the card.
    focusedCard = focused != nullptr && cards->isAncestorOf(focused) ? focused->objectName() : QString();
    // takeAt() hands over only the layout item, so the widget is deleted separately; it gives null
    // once the column is empty.
    while (QLayoutItem* item = cardColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

void RosterPage::addCard(RosterCard* card) {
    card->setParent(cards);
    cardColumn->addWidget(card);
    // A card without an object name cannot match, and one that accepts no focus is passed over.
    if (!focusedCard.isEmpty() && card->objectName() == focusedCard && card->focusPolicy() != Qt::NoFocus) {
        // A card not shown yet would not take the focus.
        card->show();
        card->setFocus();
    }
}

void RosterPage::showAddButton(bool shown, const QString& label) {
    floatingButton->setText(label);
    floatingButton->setVisible(shown);
}

} // namespace velto
