#include "features/agenda/roster_card.h"

#include "widgets/focus_ring.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr double cardCornerRadius = 20;

} // namespace

RosterCard::RosterCard(QWidget* badge, const QString& name, const QString& detail, bool openable,
                       QWidget* parent)
    : QFrame(parent)
    , nameLabel(new QLabel(name, this))
    , detailLabel(new QLabel(detail, this))
    , openable(openable) {
    setProperty("veltoRole", QStringLiteral("card"));
    if (openable) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }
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
    badge->setParent(this);
    row->addWidget(badge);
    row->addLayout(texts, 1);
}

QString RosterCard::name() const {
    return nameLabel->text();
}

QString RosterCard::detail() const {
    return detailLabel->text();
}

void RosterCard::mouseReleaseEvent(QMouseEvent* event) {
    if (openable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit chosen();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void RosterCard::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (openable && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        emit chosen();
        return;
    }
    QFrame::keyPressEvent(event);
}

void RosterCard::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    paintFocusRing(*this, cardCornerRadius);
}

} // namespace velto
