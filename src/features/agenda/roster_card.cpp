/*
 * Fills a choosable card with the caller's badge on the left and a bold name over a wrapping
 * detail on the right. The two labels are the only place these texts are kept, and the getters
 * read them back from there.
 */
#include "features/agenda/roster_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr double cardCornerRadius = 20;

} // namespace

RosterCard::RosterCard(QWidget* badge, const QString& name, const QString& detail, bool openable,
                       QWidget* parent)
    : ChoosableCard(openable, cardCornerRadius, parent)
    , nameLabel(new QLabel(name, this))
    , detailLabel(new QLabel(detail, this)) {
    setProperty("veltoRole", QStringLiteral("card"));
    setAccessibleName(name);
    QFont bold = nameLabel->font();
    bold.setWeight(QFont::Bold);
    nameLabel->setFont(bold);
    nameLabel->setObjectName(QStringLiteral("rosterCardName"));
    detailLabel->setObjectName(QStringLiteral("rosterCardDetail"));
    detailLabel->setProperty("veltoRole", QStringLiteral("muted"));
    detailLabel->setWordWrap(true);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(nameLabel);
    texts->addWidget(detailLabel);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(14);
    // The badge becomes the card's child, so it is destroyed with the card.
    badge->setParent(this);
    row->addWidget(badge);
    // Stretch 1 gives the texts the spare width, as the badge has no stretch.
    row->addLayout(texts, 1);
}

QString RosterCard::name() const {
    return nameLabel->text();
}

QString RosterCard::detail() const {
    return detailLabel->text();
}

} // namespace velto
