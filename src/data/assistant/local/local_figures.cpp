/*
 * Works out the sales, margin and price figures used by the local assistant from a store it only
 * reads. Sold quantities and margin walk the tickets of a period in the same way, skipping voided
 * tickets and returns. Margin also looks up each line's article and takes its cost from a supplier
 * price, which pesoPrice turns into pesos. Figures that cannot be worked out come back as none, so
 * that callers can tell "unknown" from zero.
 */
#include "data/assistant/local/local_figures.h"

#include "core/growth.h"
#include "core/rounding.h"
#include "data/sales/tickets_between.h"
#include "data/store/velto_store.h"
#include "domain/services/sale_pesos.h"

#include <ranges>

namespace velto {

QString changeAgainst(double current, double base, QStringView against, QStringView withoutBase) {
    const std::optional<double> percent = growthPercent(current, base);
    return percent ? growthText(*percent).append(against) : withoutBase.toString();
}

DateTime startOfWeek(const VeltoStore& store) {
    const DateTime today = store.startOfToday();
    const int weekday = today.date().dayOfWeek(); // 1 Monday .. 7 Sunday
    // Monday is day 1, so it steps back 0 days; Wednesday is day 3 and steps back 2.
    return today.addSeconds(-qint64(weekday - 1) * 24 * 3600);
}

QHash<QString, double> soldSince(const VeltoStore& store, const DateTime& since) {
    QHash<QString, double> sold;
    for (const Sale& sale : ticketsBetween(store.lists().sales, since) | std::views::reverse) {
        if (sale.voided || sale.isReturn)
            continue;
        // An article on several lines or tickets adds up under one id, because a missing key
        // starts at 0.
        for (const SaleLine& line : sale.lines)
            sold[line.itemId] += line.qty;
    }
    return sold;
}

namespace {

// The preferred supplier price, else the first, in pesos; none when the article has no positive price.
std::optional<double> pesoCostOf(const VeltoStore& store, const CatalogItem& item) {
    const auto& prices = item.supplierPrices;
    if (prices.empty())
        return std::nullopt;
    const auto preferred = std::ranges::find_if(prices, &ItemSupplierPrice::preferred);
    const ItemSupplierPrice& price = preferred != prices.end() ? *preferred : prices.front();
    // Only the chosen price is tested: a preferred price of 0 gives none even when another
    // supplier has a positive one. Zero counts as unknown rather than free, which would inflate
    // the margin.
    if (price.purchasePrice <= 0)
        return std::nullopt;
    return pesoPrice(store, price.purchasePrice, price.currency == MoneyCurrency::usd);
}

// Compares one UTF-16 unit at a time, so texts of different length never match. Equal characters
// skip the case folding, and the first real difference ends the scan.
bool sameLowerCase(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QChar x = a.at(i);
        const QChar y = b.at(i);
        if (x != y && x.toLower() != y.toLower())
            return false;
    }
    return true;
}

} // namespace

std::optional<double> marginBetween(const VeltoStore& store, const DateTime& from, const DateTime& to) {
    double revenue = 0;
    double cost = 0;
    for (const Sale& sale : ticketsBetween(store.lists().sales, from, to) | std::views::reverse) {
        if (sale.voided || sale.isReturn)
            continue;
        for (const SaleLine& line : sale.lines) {
            revenue += linePesoAmount(sale, line);
            const CatalogItem* item = store.itemById(line.itemId);
            const std::optional<double> unitCost = item ? pesoCostOf(store, *item) : std::nullopt;
            // One line without a known cost withdraws the whole figure, since leaving its cost out
            // would overstate the margin.
            if (!unitCost)
                return std::nullopt;
            cost += *unitCost * line.qty;
        }
    }
    // Also covers a period with no tickets, where both sums are still 0.
    if (revenue <= 0)
        return std::nullopt;
    return revenue - cost;
}

// Only a converted price is rounded: 2.50 dollars at a rate of 18 gives 45 pesos, while a peso
// price passes through unchanged.
double pesoPrice(const VeltoStore& store, double price, bool dollars) {
    return dollars ? roundMoney(price * store.state().rates.usdRate) : price;
}

const CatalogItem* itemBySku(const VeltoStore& store, const QString& sku) {
    // Compared character by character without copies: a question scans the whole catalogue.
    for (const CatalogItem& item : store.lists().items) {
        if (item.giro == store.settings().businessKind && item.active && sameLowerCase(item.sku, sku))
            return &item;
    }
    return nullptr;
}

} // namespace velto
