/*
 * Turns the open ticket's cart into rows of ready text, one per cart line and in cart order, so a
 * row number here is also an index into the cart. refresh() rebuilds the rows from the store;
 * rowCount(), data() and rowAt() then read those copies. A change of the store shows here only
 * after the next refresh().
 */
#include "features/caja/ticket_lines_model.h"

#include "data/store/velto_store.h"
#include "domain/units/quantity_format.h"

namespace velto {

namespace {

// Compared letter for letter with a line's priceSource, so both spellings must stay the same.
constexpr auto basePrice = "Precio base";

} // namespace

TicketLinesModel::TicketLinesModel(const VeltoStore& store, bool kiosk, QObject* parent)
    : QAbstractListModel(parent)
    , store(store)
    , kiosk(kiosk) {}

void TicketLinesModel::refresh() {
    const OpenTicket& ticket = store.state().ticket;
    const MoneyCurrency currency = ticket.ticketCurrency;
    const double rate = store.rateFor(ticket.ticketFxBook);
    // Converting needs a rate above 0; without one the price stays in its own currency.
    const auto inTicketCurrency = [&](const CartLine& line) {
        return rate > 0 ? moneyOf(currency, line.unitIn(currency, rate))
                        : moneyOf(line.priceCurrency, line.price);
    };
    // Built aside, so the reset below brackets nothing but the swap.
    std::vector<TicketLineRow> read;
    read.reserve(ticket.cart.size());
    for (const CartLine& line : ticket.cart) {
        TicketLineRow row;
        row.name = line.item.name;
        row.qty = formatQtyPlain(line.qty);
        row.serial = !line.serialIds.isEmpty();
        if (kiosk) {
            row.price = inTicketCurrency(line);
        } else {
            row.price = moneyOf(line.priceCurrency, line.price) + QStringLiteral(" · ") + line.priceSource;
            row.specialPrice = line.priceSource != QLatin1String(basePrice);
            if (line.priceCurrency != currency)
                row.equivalent = QStringLiteral("Equiv. ") + inTicketCurrency(line);
        }
        read.push_back(std::move(row));
    }
    beginResetModel();
    rows = std::move(read);
    endResetModel();
}

int TicketLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

QVariant TicketLinesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // rowAt() does no range check of its own; the test above covers it.
    const TicketLineRow& row = rowAt(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return QStringLiteral("%1 × %2").arg(row.qty, row.name);
    return {};
}

} // namespace velto
