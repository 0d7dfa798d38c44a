/*
 * Draws cash moves as rows with an arrow, two lines of text, a signed amount and a delete button.
 * Each call to show compares the ids it is given with those already drawn and rebuilds the rows
 * only when they differ. A delete button just emits deleteRequested with the id of its move; the
 * row stays until show receives a list without it.
 */
#include "features/reportes/cortes/cash_move_list.h"

#include "core/format.h"
#include "features/caja/efectivo/efectivo_sheet.h"
#include "features/reportes/cortes/cut_labels.h"
#include "widgets/icon_button.h"
#include "widgets/icon_glyph.h"
#include "widgets/labels/text_labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto {

namespace {

QString moveSubtitle(const CashMove& move) {
    QString subtitle = formatDateTime(move.createdAt) + QStringLiteral(" · ") +
                       move.userName.value_or(QStringLiteral("Caja"));
    // Absent and empty notes are treated alike, so no separator is left dangling at the end.
    if (move.notes && !move.notes->isEmpty())
        subtitle += QStringLiteral(" · ") + *move.notes;
    return subtitle;
}

QString moveAmount(const CashMove& move) {
    // Any currency other than mxn is written in the dollar format.
    const MoneyFormat& format = move.currency == MoneyCurrency::mxn ? money() : moneyUsd();
    // The sign comes from the kind of move, not from the amount: a cashOut of 50 gets a minus,
    // every other kind a plus.
    return (move.kind == CashMoveKind::cashOut ? QStringLiteral("-") : QStringLiteral("+")) +
           format.format(move.amount);
}

} // namespace

CashMoveList::CashMoveList(QWidget* parent)
    : QWidget(parent)
    , rows(new QVBoxLayout) {
    setObjectName(QStringLiteral("cashMoveList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(sectionTitle(QStringLiteral("Movimientos del turno"), this));
    rows->setSpacing(0);
    // rows was created without a parent; adding it here hands it to this widget's layout, which
    // then owns it.
    column->addLayout(rows);
    setVisible(false);
}

void CashMoveList::show(const std::vector<CashMove>& moves) {
    QStringList ids;
    for (const CashMove& move : moves)
        ids << move.id;
    // Set before the early return, since a first call with an empty list already matches the empty
    // shownIds.
    setVisible(!moves.empty());
    // The same ids in the same order keep the existing rows, so a refresh does not destroy and
    // recreate their buttons.
    if (ids == shownIds)
        return;
    shownIds = ids;
    // takeAt gives up only the layout item, and deleting that does not delete its widget, so both
    // are deleted.
    while (QLayoutItem* item = rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const CashMove& move : moves)
        rows->addWidget(moveRow(move));
}

QWidget* CashMoveList::moveRow(const CashMove& move) {
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("cashMoveRow"));
    row->setProperty("moveId", move.id);
    const bool out = move.kind == CashMoveKind::cashOut;
    auto* arrow = new IconGlyph(out ? QStringLiteral("north_east") : QStringLiteral("south_west"), 18,
                                out ? mutedTone : primaryTone, row);
    QLabel* title =
        cutLabel(cashMoveKindLabel(move.kind) + QStringLiteral(" · ") + move.reason, 13, 600, row);
    title->setObjectName(QStringLiteral("cashMoveTitle"));
    QLabel* subtitle = cutLabel(moveSubtitle(move), 11, 400, row);
    subtitle->setObjectName(QStringLiteral("cashMoveSubtitle"));
    subtitle->setProperty("veltoRole", QStringLiteral("muted"));
    subtitle->setWordWrap(true);
    QLabel* amount = cutLabel(moveAmount(move), 13, 700, row);
    amount->setObjectName(QStringLiteral("cashMoveAmount"));
    auto* remove = new IconButton(QStringLiteral("close"), QStringLiteral("Borrar"), row);
    remove->setObjectName(QStringLiteral("deleteCashMove"));
    // The lambda outlives this call, so it holds its own copy of the id instead of the reference
    // to the caller's move.
    const QString id = move.id;
    connect(remove, &QToolButton::clicked, this, [this, id] { emit deleteRequested(id); });

    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    line->setSpacing(10);
    line->addWidget(arrow);
    // The stretch gives the spare width to the texts, which keeps amount and button at the right
    // edge.
    line->addLayout(texts, 1);
    line->addWidget(amount);
    line->addWidget(remove);
    return row;
}

} // namespace velto
