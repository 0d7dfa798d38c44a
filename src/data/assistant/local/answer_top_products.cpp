/*
 * Ranks the items and categories sold since the start of the week by amount. One pass over the
 * week's tickets fills a tally per item and a total per category, while separate lists remember
 * the order in which keys were first seen. Those lists are needed because a QHash has no
 * dependable iteration order, and the ranking uses them to settle ties. The reply shows the five
 * leading items, the leading category and the change in total sales against the week before.
 */
#include "core/format.h"
#include "data/assistant/local/local_answers.h"
#include "data/assistant/local/local_figures.h"
#include "data/sales/tickets_between.h"
#include "data/store/velto_store.h"
#include "domain/services/sale_pesos.h"

#include <algorithm>
#include <cmath>
#include <ranges>
#include <vector>

namespace velto {

namespace {

struct ItemTally {
    double amount = 0;
    double quantity = 0;
    QString name;
};

// Whole quantities print without decimals and the others with one: 3 gives "3" and 2.46 gives
// "2.5".
QString soldUnits(double quantity) {
    if (quantity == std::floor(quantity))
        return QString::number(quantity, 'f', 0);
    return QString::number(quantity, 'f', 1);
}

// An unknown item, an item without a category and a category made of blanks all fall into the same
// named bucket, so the result is never empty.
QString categoryOf(const VeltoStore& store, const QString& itemId) {
    const CatalogItem* item = store.itemById(itemId);
    const QString category = item && item->category ? item->category->trimmed() : QString();
    return category.isEmpty() ? QStringLiteral("Sin categoría") : category;
}

// Highest amount first; the first seen wins a tie.
template <typename Tally>
std::vector<std::pair<QString, Tally>> rankedByAmount(const QHash<QString, Tally>& tallies,
                                                      const QStringList& order,
                                                      double (*amountOf)(const Tally&)) {
    std::vector<std::pair<QString, Tally>> ranked;
    ranked.reserve(order.size());
    // Follows order and not the hash, which gives the stable sort below a repeatable starting
    // sequence. Each key in order needs an entry in tallies, since value() would return a default
    // tally for a missing one.
    for (const QString& key : order)
        ranked.emplace_back(key, tallies.value(key));
    std::ranges::stable_sort(
        ranked, [amountOf](const auto& a, const auto& b) { return amountOf(a.second) > amountOf(b.second); });
    return ranked;
}

double itemAmount(const ItemTally& tally) {
    return tally.amount;
}

double plainAmount(const double& amount) {
    return amount;
}

} // namespace

BrainReply topProductsAnswer(const VeltoStore& store) {
    const DateTime weekStart = startOfWeek(store);
    QHash<QString, ItemTally> items;
    QStringList itemOrder;
    QHash<QString, double> categories;
    QStringList categoryOrder;
    QHash<QString, QString> categoryOfItem;
    // Walks the tickets in the reverse of the order ticketsBetween gives. That direction decides
    // both which key counts as first seen and which line's name is kept last.
    for (const Sale& sale : ticketsBetween(store.lists().sales, weekStart) | std::views::reverse) {
        if (sale.voided || sale.isReturn)
            continue;
        for (const SaleLine& line : sale.lines) {
            const double amount = linePesoAmount(sale, line);
            auto found = items.find(line.itemId);
            // The category is looked up once per item, on its first line, and reused from
            // categoryOfItem. Inserting can invalidate iterators of the hash, so found is replaced
            // by the one insert returns.
            if (found == items.end()) {
                found = items.insert(line.itemId, ItemTally{});
                itemOrder.append(line.itemId);
                categoryOfItem.insert(line.itemId, categoryOf(store, line.itemId));
            }
            found->amount += amount;
            found->quantity += line.qty;
            // Overwritten by each line, so an item sold under two names shows the one visited
            // last.
            found->name = line.name;
            const QString& category = categoryOfItem[line.itemId];
            if (!categories.contains(category))
                categoryOrder.append(category);
            categories[category] += amount;
        }
    }
    // Also protects the front() calls below: the first item recorded brings a category with it, so
    // past this point both rankings have at least one entry.
    if (itemOrder.isEmpty())
        return BrainReply{.text = QStringLiteral("Aún no hay ventas esta semana para mostrar un ranking."),
                          .detailRoute = QStringLiteral("reportes")};

    const auto rankedItems = rankedByAmount(items, itemOrder, &itemAmount);
    const auto rankedCategories = rankedByAmount(categories, categoryOrder, &plainAmount);
    // The comparison uses the store's sales totals, not the sum of the tallies above.
    const double thisWeek = store.salesTotalBetween(weekStart, store.startOfToday().addSeconds(24 * 3600));
    const double previous = store.salesTotalBetween(weekStart.addSeconds(-7 * 24 * 3600), weekStart);

    QStringList lines;
    for (std::size_t i = 0; i < rankedItems.size() && i < 5; ++i) {
        const auto& [itemId, tally] = rankedItems[i];
        // Falls back to the item id when the last line seen carried no name.
        const QString name = tally.name.isEmpty() ? itemId : tally.name;
        lines.append(QStringLiteral("· ") + name + QStringLiteral(": ") + soldUnits(tally.quantity) +
                     QStringLiteral(" uds · ") + money().format(tally.amount));
    }
    const auto& [topCategory, topCategoryAmount] = rankedCategories.front();
    const QString text = QStringLiteral("Lo más vendido esta semana (") +
                         changeAgainst(thisWeek, previous, u" vs semana anterior",
                                       u"la semana anterior no hubo ventas para comparar") +
                         QStringLiteral("):\n") + lines.join(QLatin1Char('\n')) +
                         QStringLiteral("\nCategoría líder: ") + topCategory + QStringLiteral(" (") +
                         money().format(topCategoryAmount) + QStringLiteral(").");
    // The reply carries the id of the top-ranked item, the same one that opens the list.
    return BrainReply{
        .text = text, .detailRoute = QStringLiteral("reportes"), .detailEntityId = rankedItems.front().first};
}

} // namespace velto
