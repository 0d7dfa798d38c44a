/*
 * Joins the draft, which holds the choice, to the widgets that show it. A press or tick in a line
 * changes the draft and then calls `refresh`, which writes quantities, button states, refund
 * amounts and the confirm button anew from the draft. The payment method is kept apart, in the
 * button group, and does not affect the amounts. The sale is a copy owned by this widget, while
 * the store is held by reference and must outlive it.
 */
#include "features/devoluciones/return_sheet_body.h"

#include "core/rounding.h"
#include "data/returns/return_refund.h"
#include "data/store/velto_store.h"
#include "domain/units/quantity_format.h"
#include "features/devoluciones/return_line.h"
#include "widgets/responsive_dialog.h"
#include "widgets/segment_choice.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

namespace {

constexpr int returnSheetWidth = 460;

// A line without a lot shows its plain name. A lot that is not in the store's list is shown by its
// id, so the line can still be told apart.
QString lineTitle(const VeltoStore& store, const SaleLine& line) {
    if (!line.lotId)
        return line.name;
    const std::vector<StockLot>& lots = store.lists().stockLots;
    const auto lot = std::ranges::find(lots, *line.lotId, &StockLot::id);
    return line.name + QStringLiteral(" · lote ") + (lot != lots.end() ? lot->code : *line.lotId);
}

// Keeps the order of the ids given, and falls back to the id as text when the store has no record
// of the serial.
std::vector<ReturnLine::Serial> serialsOf(const VeltoStore& store, const QStringList& serialIds) {
    const std::vector<StockSerial>& known = store.lists().stockSerials;
    std::vector<ReturnLine::Serial> serials;
    for (const QString& serialId : serialIds) {
        const auto record = std::ranges::find(known, serialId, &StockSerial::id);
        serials.push_back({.id = serialId, .text = record != known.end() ? record->serial : serialId});
    }
    return serials;
}

} // namespace

ReturnSheetBody::ReturnSheetBody(const VeltoStore& store, Sale sale, ReturnDraft draft, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , sale(std::move(sale))
    , draft(std::move(draft)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // `this->` is needed: the parameter of the same name hides the member and has already been
    // moved from.
    for (std::size_t row = 0; row < this->draft.rows().size(); ++row)
        addLine(row);
    column->addWidget(refundMethods());
    column->addWidget(refundRow());
    reserveDialogWidth(*column, returnSheetWidth);
    // Comes last because it writes to the labels that `refundRow` creates.
    refresh();
}

// The button belongs to the dialog, which is built around this body, so it arrives after
// construction. The refresh gives it the right state at once instead of at the first change.
void ReturnSheetBody::setConfirmButton(QPushButton* button) {
    confirm = button;
    refresh();
}

// Works because the segments use the `PaymentMethod` values as their ids, so the checked id casts
// straight back. It relies on a segment being checked.
PaymentMethod ReturnSheetBody::refundMethod() const {
    return static_cast<PaymentMethod>(methods->checkedId());
}

QWidget* ReturnSheetBody::firstControl() const {
    return lines.empty() ? nullptr : lines.front()->raiseButton();
}

void ReturnSheetBody::addLine(std::size_t row) {
    const ReturnRow& returnable = draft.rows()[row];
    const SaleLine& sold = returnable.line;
    const QString subtitle =
        moneyOf(sale.currency, sold.unitPrice) + QStringLiteral(" · máx ") + formatQtyPlain(returnable.rest);
    auto* line = new ReturnLine(lineTitle(store, sold), subtitle, !sold.serialIds.isEmpty(),
                                serialsOf(store, returnable.serialChoices), this);
    line->setObjectName(QStringLiteral("returnLine%1").arg(returnable.lineIndex));
    // The handlers capture the row's position, not a reference to the row. That position stays
    // valid because the draft never adds or removes rows after it is built.
    connect(line, &ReturnLine::lowerRequested, this, [this, row] {
        draft.lower(row);
        refresh();
    });
    connect(line, &ReturnLine::raiseRequested, this, [this, row] {
        draft.raise(row);
        refresh();
    });
    connect(line, &ReturnLine::serialToggled, this, [this, row](const QString& serialId, bool chosen) {
        draft.setSerialChosen(row, serialId, chosen);
        refresh();
    });
    layout()->addWidget(line);
    // Added in row order, so `lines[i]` always shows `draft.rows()[i]`; `refresh` depends on this
    // pairing.
    lines.push_back(line);
}

QWidget* ReturnSheetBody::refundMethods() {
    QWidget* row = segmentRow(
        methods, QStringLiteral("returnRefundMethods"),
        {{QStringLiteral("Efectivo"), static_cast<int>(PaymentMethod::cash),
          QStringLiteral("returnMethodCash")},
         {QStringLiteral("Transfer."), static_cast<int>(PaymentMethod::transfer),
          QStringLiteral("returnMethodTransfer")},
         {QStringLiteral("Clip"), static_cast<int>(PaymentMethod::clip), QStringLiteral("returnMethodClip")}},
        this);
    connect(methods, &QButtonGroup::idClicked, this, [this](int id) { showChosenSegment(*methods, id); });
    // Cash is the starting choice, so a method is set even if the user never touches the segments.
    showChosenSegment(*methods, static_cast<int>(PaymentMethod::cash));
    return row;
}

QWidget* ReturnSheetBody::refundRow() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Reembolso"), box), 1);
    refund = new QLabel(box);
    refund->setObjectName(QStringLiteral("returnRefundAmount"));
    QFont large = refund->font();
    large.setPointSizeF(large.pointSizeF() * 1.4);
    large.setBold(true);
    refund->setFont(large);
    row->addWidget(refund);
    column->addLayout(row);
    // Why the refund is less than the lines' prices: the ticket's discount stays with the store.
    discountNote = new QLabel(box);
    discountNote->setObjectName(QStringLiteral("returnDiscountNote"));
    discountNote->setProperty("veltoRole", QStringLiteral("muted"));
    discountNote->setWordWrap(true);
    column->addWidget(discountNote);
    return box;
}

// Redraws everything from the draft and can be called at any time once the constructor has built
// the rows and labels. It changes no choice, so calling it twice in a row gives the same picture.
void ReturnSheetBody::refresh() {
    double listed = 0;
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const ReturnRow& chosen = draft.rows()[row];
        lines[row]->showChoice(chosen.qty, chosen.chosenSerials, draft.canLower(row), draft.canRaise(row));
        // A copy of the sold line with only the quantity replaced, so the refund is worked out for
        // what is chosen and the draft stays unchanged.
        SaleLine returned = chosen.line;
        returned.qty = chosen.qty;
        listed += returned.qty * returned.unitPrice;
        // Priced alone, as if this were the only line returned. The total below is worked out from
        // all the lines together and not by adding up these row amounts.
        lines[row]->showRefund(chosen.qty > 0 ? moneyOf(sale.currency, returnRefund(sale, {returned}))
                                              : QString());
    }
    // What the store will give back, its share of the ticket's discounts and points kept.
    const double amount = returnRefund(sale, returnLines());
    refund->setText(moneyOf(sale.currency, amount));
    // Two pieces at 50.00 list 100.00; if the refund for them is 90.00, the note names the 10.00
    // in between.
    const double kept = roundMoney(roundMoney(listed) - amount);
    discountNote->setText(QStringLiteral("Se descuentan %1: su parte del descuento del ticket")
                              .arg(moneyOf(sale.currency, kept)));
    // Hidden below one cent, so a ticket without a discount shows no note.
    discountNote->setVisible(kept >= 0.01);
    // Still null during the constructor's own refresh. With nothing chosen the amount gives no
    // reason to confirm, so the button stays off.
    if (confirm != nullptr)
        confirm->setEnabled(amount > 0);
}

} // namespace velto
