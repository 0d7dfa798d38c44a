/*
 * Shows whether a shift is open by switching between two sets of widgets that share one row. The
 * constructor builds both sets, and show() then reveals the one that fits and writes the texts.
 * The card keeps no shift of its own: pressing the button only emits openRequested, and the card
 * changes when show() is called with the new state.
 */
#include "features/reportes/cortes/shift_status.h"

#include "core/format.h"
#include "features/reportes/cortes/cut_button.h"
#include "widgets/icon_glyph.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto {

ShiftStatus::ShiftStatus(QWidget* parent)
    : QFrame(parent)
    , closedIcon(new IconGlyph(QStringLiteral("lock_clock"), 28, mutedTone, this))
    , openIcon(new IconGlyph(QStringLiteral("point_of_sale"), 28, primaryTone, this))
    , checkIcon(new IconGlyph(QStringLiteral("check_circle"), 24, primaryTone, this))
    , title(new QLabel(this))
    , subtitle(new QLabel(this))
    , openButton(new CutButton(QStringLiteral("Abrir turno"), QString(), QStringLiteral("filled"), this)) {
    setObjectName(QStringLiteral("shiftStatus"));
    setProperty("veltoRole", QStringLiteral("card"));
    title->setObjectName(QStringLiteral("shiftTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    title->setWordWrap(true);
    subtitle->setObjectName(QStringLiteral("shiftSubtitle"));
    subtitle->setProperty("veltoRole", QStringLiteral("muted"));
    subtitle->setWordWrap(true);
    openButton->setObjectName(QStringLiteral("openShiftButton"));
    // Passes the click on as the card's own signal, so opening the shift is up to the listener.
    connect(openButton, &QPushButton::clicked, this, &ShiftStatus::openRequested);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(closedIcon);
    row->addWidget(openIcon);
    // The texts take all spare width, which keeps the check mark or the button at the right edge.
    row->addLayout(texts, 1);
    row->addWidget(checkIcon);
    row->addWidget(openButton);
}

void ShiftStatus::show(const std::optional<CashSession>& shift) {
    // Each widget is set on every call, so the card can go from open to closed and back.
    closedIcon->setVisible(!shift);
    openButton->setVisible(!shift);
    openIcon->setVisible(shift.has_value());
    checkIcon->setVisible(shift.has_value());
    if (!shift) {
        title->setText(QStringLiteral("Sin turno abierto"));
        subtitle->setText(QStringLiteral("Abre tu turno antes de registrar movimientos o hacer corte."));
        // Leaves before the lines below, which read the shift and need one to be present.
        return;
    }
    title->setText(QStringLiteral("Turno abierto · ") + shift->userName);
    subtitle->setText(QStringLiteral("Esta caja · ") + formatDateTime(shift->openedAt));
}

} // namespace velto
