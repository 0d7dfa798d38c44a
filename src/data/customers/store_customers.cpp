/*
 * Reads customers and sales from the lists held in `current`, and writes customers through the
 * customer service. A save is stored first, then enqueued, and only then are the lists reloaded
 * and a sync tried. Favourites are not stored anywhere here: each call totals them afresh from the
 * sales.
 */
#include "core/rounding.h"
#include "data/store/velto_store.h"

#include <QHash>
#include <algorithm>

namespace velto {

// The pointer aims into current.lists.customers, so it must not be kept across a change of that
// list.
const Customer* VeltoStore::customerById(const std::optional<QString>& customerId) const {
    if (!customerId)
        return nullptr;
    const std::vector<Customer>& customers = current.lists.customers;
    const auto found = std::ranges::find(customers, *customerId, &Customer::id);
    return found == customers.end() ? nullptr : &*found;
}

std::vector<Customer> VeltoStore::prospects() const {
    std::vector<Customer> found;
    std::ranges::copy_if(current.lists.customers, std::back_inserter(found), &Customer::isProspect);
    return found;
}

void VeltoStore::saveCustomer(Customer customer) {
    // Saving turns a prospect into a customer; the flag is cleared first so the stored and the
    // enqueued record agree.
    customer.isProspect = false;
    services().customers.save(customer);
    enqueueCustomerChange(customer);
    reload();
    trySyncCustomers();
}

std::vector<FavoriteBuy> VeltoStore::favoritesForCustomer(const QString& customerId) const {
    std::vector<FavoriteBuy> favorites;
    QHash<QString, qsizetype> positions;
    for (const Sale& sale : current.lists.sales) {
        if (sale.voided || sale.customerId != customerId)
            continue;
        // A return gives back what was bought; a dollar ticket's lines count in pesos at its own rate.
        const double sign = sale.isReturn ? -1 : 1;
        const double pesosPerUnit = sale.currency == MoneyCurrency::usd ? sale.exchangeRate : 1;
        for (const SaleLine& line : sale.lines) {
            // An unseen article gets the next free index, equal to the size, which triggers the
            // insert. Indexes stay good when the vector grows; references would not.
            const qsizetype position = positions.value(line.itemId, qsizetype(favorites.size()));
            if (position == qsizetype(favorites.size())) {
                positions.insert(line.itemId, position);
                favorites.push_back({.itemId = line.itemId});
            }
            FavoriteBuy& favorite = favorites[size_t(position)];
            favorite.qty += sign * line.qty;
            // 3 bought at 5 dollars and 1 returned, all at a rate of 18, leave qty 2 and amount
            // 270 - 90 = 180.
            favorite.amount += sign * line.qty * line.unitPrice * pesosPerUnit;
            favorite.name = line.name;
        }
    }
    // Articles given back in full net to about zero and must go before the cut to three; the
    // stable sort keeps ties in first-seen order.
    std::erase_if(favorites, [](const FavoriteBuy& favorite) { return favorite.qty <= quantityTolerance; });
    std::ranges::stable_sort(favorites, std::ranges::greater{}, &FavoriteBuy::qty);
    favorites.resize(std::min<size_t>(favorites.size(), 3));
    for (FavoriteBuy& favorite : favorites) {
        favorite.amount = roundMoney(favorite.amount);
        if (favorite.name.isEmpty())
            favorite.name = favorite.itemId;
    }
    return favorites;
}

} // namespace velto
