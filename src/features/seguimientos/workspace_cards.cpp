/*
 * Builds section heads, count chips and cards as free functions that keep no state between calls.
 * Each returns a new widget under the parent it is given and leaves placing it in a layout to the
 * caller. A count chip comes without text, so the caller fills it in and can hand it to
 * sectionHead, which takes it over together with the title. Data runs one way, from the arguments
 * into labels; the way back is the callback behind a moment card's button.
 */
#include "features/seguimientos/workspace_cards.h"

#include "features/seguimientos/follow_up_digest.h"
#include "widgets/buttons/icon_label_button.h"
#include "widgets/icon_glyph.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto {

QLabel* countChip(const QString& objectName, QWidget* parent) {
    auto* chip = new QLabel(parent);
    chip->setObjectName(objectName);
    chip->setProperty("veltoRole", QStringLiteral("chip"));
    chip->setStyleSheet(QStringLiteral("padding: 2px 10px; font-weight: 700;"));
    return chip;
}

// The caller makes `title` and `count`, and neither may be null. Both are reparented to the head
// and deleted with it, so a pointer kept for updating the number is valid only while the head
// lives.
QWidget* sectionHead(const QString& icon, QLabel* title, QLabel* count, const QString& note,
                     QWidget* parent) {
    auto* head = new QWidget(parent);
    auto* row = new QHBoxLayout(head);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // Aligned to the top so that the icon stays level with the title when the note wraps over
    // several lines.
    row->addWidget(new IconGlyph(icon, 26, primaryTone, head), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    // The title row belongs to no widget yet, so adding the label to it would not give the label a
    // parent; it is set by hand, as for the count.
    title->setParent(head);
    title->setProperty("veltoRole", QStringLiteral("sectionTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 18px;"));
    titleRow->addWidget(title);
    count->setParent(head);
    titleRow->addWidget(count);
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    if (!note.isEmpty()) {
        auto* noteLabel = new QLabel(note, head);
        noteLabel->setProperty("veltoRole", QStringLiteral("muted"));
        noteLabel->setWordWrap(true);
        column->addWidget(noteLabel);
    }
    row->addLayout(column, 1);
    return head;
}

QWidget* emptyCard(const QString& icon, const QString& title, const QString& line, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setProperty("veltoRole", QStringLiteral("card"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 24, 20, 24);
    column->setSpacing(6);
    column->addWidget(new IconGlyph(icon, 36, mutedTone, card), 0, Qt::AlignHCenter);
    // An empty text makes no label at all, so a card with an empty `line` has no blank gap under
    // its title.
    for (const QString& text : {title, line}) {
        if (text.isEmpty())
            continue;
        auto* label = new QLabel(text, card);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setProperty("veltoRole",
                           text == title ? QStringLiteral("sectionTitle") : QStringLiteral("muted"));
        column->addWidget(label);
    }
    return card;
}

// `moment` is read only while the card is built, but the callback is moved into the connection and
// lives on with it. It must hold a function, because calling an empty std::function throws.
QWidget* momentCard(const CustomerMoment& moment, std::function<void()> prepareWhatsApp, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("moment"));
    card->setProperty("veltoRole", QStringLiteral("card"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(new IconGlyph(moment.icon, 28, primaryTone, card));
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* title = new QLabel(moment.title, card);
    title->setObjectName(QStringLiteral("momentTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    auto* name = new QLabel(moment.customer.name, card);
    name->setObjectName(QStringLiteral("momentCustomer"));
    name->setProperty("veltoRole", QStringLiteral("muted"));
    column->addWidget(title);
    column->addWidget(name);
    row->addLayout(column, 1);
    auto* prepare =
        new IconLabelButton(QStringLiteral("Preparar WhatsApp"), QStringLiteral("chat"), QString(), card);
    prepare->setObjectName(QStringLiteral("momentWhatsApp"));
    // With the card as context object, the connection and the callback it holds go when the card
    // is destroyed.
    QObject::connect(prepare, &QPushButton::clicked, card, std::move(prepareWhatsApp));
    row->addWidget(prepare);
    return card;
}

} // namespace velto
