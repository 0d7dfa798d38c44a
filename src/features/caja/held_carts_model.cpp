/*
 * Turns the store's held carts into ready-made row texts and serves them as a flat list. The rows
 * are a copy taken by refresh(), which runs once at construction; after that the owner has to call
 * it when the store changes, as nothing here listens to the store.
 */
#include "features/caja/held_carts_model.h"

#include "core/format.h"
#include "data/store/velto_store.h"
#include "domain/units/quantity_format.h"

#include <numeric>

namespace velto {

namespace {

// What the held cart is: a kiosk order, or what it charges besides its lines.
QString heldCartKind(const HeldCart& held) {
    // The first match wins, so a kiosk order that also has an appointment reads as a kiosk order.
    if (held.kioskOrder)
        return QStringLiteral("Pedido de kiosco · ");
    if (held.appointmentId)
        return QStringLiteral("Cita · ");
    if (held.quoteId)
        return QStringLiteral("Cotización · ");
    if (held.opportunityId)
        return QStringLiteral("Oportunidad · ");
    return {};
}

} // namespace

HeldCartRow heldCartRow(const HeldCart& held, int position) {
    // Quantities are added up, not lines: a line of 2 and one of 1.5 make 3.5 articles.
    const double articles =
        std::accumulate(held.lines.begin(), held.lines.end(), 0.0,
                        [](double sum, const HeldCartLine& line) { return sum + line.qty; });
    const QString kind = heldCartKind(held);
    return {.id = held.id,
            .position = position,
            .kioskOrder = held.kioskOrder,
            .title = held.label.isEmpty() ? QStringLiteral("Cuenta") : held.label,
            .subtitle =
                kind + formatQtyPlain(articles) + QStringLiteral(" art. · ") + formatTime(held.heldAt),
            .action = held.kioskOrder ? QStringLiteral("Atender") : QStringLiteral("Abrir")};
}

HeldCartsModel::HeldCartsModel(const VeltoStore& store, QObject* parent)
    : QAbstractListModel(parent)
    , store(store) {
    refresh();
}

void HeldCartsModel::refresh() {
    std::vector<HeldCartRow> read;
    const std::vector<HeldCart>& held = store.lists().heldCarts;
    read.reserve(held.size());
    // The position is the number of rows read so far plus one, so the first cart gets 1. The
    // store's order is kept as it is.
    for (const HeldCart& cart : held)
        read.push_back(heldCartRow(cart, static_cast<int>(read.size()) + 1));
    // The new rows are complete before the reset starts, so a failure while reading leaves the old
    // ones in place. A reset makes views forget their current row, which callers have to restore
    // themselves.
    beginResetModel();
    rows = std::move(read);
    endResetModel();
}

int HeldCartsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

QVariant HeldCartsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const HeldCartRow& row = rowAt(index.row());
    // One line of text for assistive tools and plain views; the delegate reads the whole row
    // through rowAt instead.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return row.title + QStringLiteral(" · ") + row.subtitle;
    return {};
}

} // namespace velto
