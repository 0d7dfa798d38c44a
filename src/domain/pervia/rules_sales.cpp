/*
 * Builds the sales insights from a snapshot: period totals, best sellers, idle stock, margin,
 * tickets without invoice, cash shift and open quotes. salesInsights first computes the time
 * windows, then the totals and the month's sales per article, and hands these shared results to
 * the rules. The best seller, idle and margin rules all read the same MonthSales, so they agree on
 * what was sold. Voided sales are left out everywhere, and each rule except the period one can
 * decline to give an insight.
 */
#include "core/count_text.h"
#include "core/format.h"
#include "core/rounding.h"
#include "domain/pervia/id_lookup.h"
#include "domain/pervia/pervia_rules.h"
#include "domain/pervia/pervia_text.h"
#include "domain/pervia/pervia_windows.h"
#include "domain/services/sale_pesos.h"

#include <algorithm>
#include <unordered_set>

namespace velto::pervia {

namespace {

// The six period totals in pesos, returns subtracted.
struct PeriodTotals {
    double today = 0;
    double week = 0;
    double month = 0;
    // These three cover whole past periods, while the three above run up to the end of today, so a
    // comparison early in a week or month sets a partial period against a full one.
    double yesterday = 0;
    double prevWeek = 0;
    double prevMonth = 0;
};

// A single pass tests each sale against all six windows. They overlap, so one sale can add to the
// day, the week and the month at once.
PeriodTotals periodTotals(const NewestFirstView<Sale>& sales, const TimeWindows& w) {
    const DateTime yesterdayStart = w.startOfToday.addMicroseconds(-dayMicros);
    // A week is a fixed 7 days and can be counted back; months vary in length, so the start of the
    // previous month comes from the windows instead.
    const DateTime prevWeekStart = w.startOfWeek.addMicroseconds(-7 * dayMicros);
    PeriodTotals totals;
    const auto addIf = [](double& sum, const Sale& sale, const DateTime& from, const DateTime& to) {
        if (TimeWindows::within(sale.createdAt, from, to))
            sum += sale.signedMxnTotal();
    };
    for (const Sale& sale : sales) {
        if (sale.voided)
            continue;
        addIf(totals.today, sale, w.startOfToday, w.endOfToday);
        addIf(totals.week, sale, w.startOfWeek, w.endOfToday);
        addIf(totals.month, sale, w.startOfMonth, w.endOfToday);
        addIf(totals.yesterday, sale, yesterdayStart, w.startOfToday);
        addIf(totals.prevWeek, sale, prevWeekStart, w.startOfWeek);
        addIf(totals.prevMonth, sale, w.startOfPreviousMonth, w.startOfMonth);
    }
    // Rounding happens once, after all the sums are complete, so the rounding differences of
    // single sales do not pile up. The list holds pointers so that the totals are changed in
    // place.
    for (double* sum :
         {&totals.today, &totals.week, &totals.month, &totals.yesterday, &totals.prevWeek, &totals.prevMonth})
        *sum = roundMoney(*sum);
    return totals;
}

// One article's month: quantity and peso amount net of returns, the name its last line gave, and the
// first article of the snapshot with its id.
struct MonthItem {
    QString id;
    QString name;
    double quantity = 0;
    double amount = 0;
    // Null when no article in the snapshot has this id. Such an item can still be a best seller,
    // but it makes the margin rule withhold its result.
    const CatalogItem* article = nullptr;
};

struct MonthSales {
    std::vector<MonthItem> items; // in the order first met
    // Compared by address in the idle rule, so these must be the very objects that
    // `snapshot.items` points to, not copies.
    std::unordered_set<const CatalogItem*> soldArticles;
};

// The article of each month item: through the snapshot's lookup, else by one pass over the articles.
void findArticles(const PerviaSnapshot& snapshot, MonthSales& month, const IdMap<std::size_t>& positions) {
    // The lookup is optional. It has to return pointers to the snapshot's own articles, or the
    // idle rule would not recognise them as sold.
    if (snapshot.itemById) {
        for (MonthItem& item : month.items)
            item.article = snapshot.itemById(item.id);
    } else {
        for (const CatalogItem* article : snapshot.items) {
            const auto found = positions.find(article->id);
            // When several articles share an id, the first keeps the place, because later ones
            // find the pointer already set.
            if (found != positions.end() && !month.items[found->second].article)
                month.items[found->second].article = article;
        }
    }
    // Items without an article are passed over, so the set never holds a null pointer.
    for (const MonthItem& item : month.items) {
        if (item.article)
            month.soldArticles.insert(item.article);
    }
}

// Adds up the month's sale lines per article id. An article appears even when its returns cancel
// its sales, and it then still counts as sold for the idle rule.
MonthSales monthSales(const PerviaSnapshot& snapshot, const TimeWindows& w) {
    MonthSales month;
    // Maps an article id to an index into `month.items`. Indexes stay valid when the vector grows,
    // where pointers would not.
    IdMap<std::size_t> positions;
    for (const Sale& sale : snapshot.sales) {
        if (sale.voided || !TimeWindows::within(sale.createdAt, w.startOfMonth, w.endOfToday))
            continue;
        for (const SaleLine& line : sale.lines) {
            // The current size is the index the next push_back will fill. With two items present,
            // a new id is given 2 and is then stored at 2; a known id keeps its old index and
            // nothing is pushed.
            const auto [at, added] = positions.try_emplace(line.itemId, month.items.size());
            if (added)
                month.items.push_back({.id = line.itemId, .name = {}, .quantity = 0, .amount = 0});
            // Taken only after the push_back, which may reallocate the vector and would leave an
            // earlier reference dangling.
            MonthItem& item = month.items[at->second];
            item.name = line.name;
            item.quantity += signedLineQuantity(sale, line);
            item.amount += signedLinePesoAmount(sale, line);
        }
    }
    // Runs once all lines are in, while `positions` still exists; the map is not part of the
    // result.
    findArticles(snapshot, month, positions);
    return month;
}

// Has no empty case, so this insight is given even when nothing was sold. The totals arrive
// already rounded, and text and data use the same figures.
std::optional<VeltoInsight> period(const PerviaSnapshot& snapshot, const PeriodTotals& t) {
    return makeInsight(
        snapshot,
        {"sales.period", InsightCategory::sales, InsightSeverity::info, "Ver panorama de ventas", "reportes"},
        QStringLiteral("Ventas: hoy ") + money().format(t.today) + QStringLiteral(" · semana ") +
            money().format(t.week) + QStringLiteral(" · mes ") + money().format(t.month),
        QStringLiteral("Vs ayer ") + delta(t.today, t.yesterday) + QStringLiteral("; vs semana ant. ") +
            delta(t.week, t.prevWeek) + QStringLiteral("; vs mes ant. ") + delta(t.month, t.prevMonth) + u'.',
        quarnel::Map{{QStringLiteral("today"), t.today},
                     {QStringLiteral("week"), t.week},
                     {QStringLiteral("month"), t.month},
                     {QStringLiteral("yesterday"), t.yesterday},
                     {QStringLiteral("prevWeek"), t.prevWeek},
                     {QStringLiteral("prevMonth"), t.prevMonth}});
}

// Articles whose month nets to nothing sold (returned in full) are not best sellers; equal amounts go
// by name.
std::optional<VeltoInsight> topSellers(const PerviaSnapshot& snapshot, const MonthSales& month) {
    // Points into `month.items`, which stays unchanged while the rule runs, so ranking moves no
    // items.
    std::vector<const MonthItem*> ranked;
    for (const MonthItem& item : month.items) {
        if (item.amount > 0)
            ranked.push_back(&item);
    }
    if (ranked.empty())
        return std::nullopt;
    // Amount decides, not quantity. Items equal in both amount and name stay in the order first
    // met.
    std::ranges::stable_sort(ranked, [](const MonthItem* a, const MonthItem* b) {
        if (a->amount != b->amount)
            return a->amount > b->amount;
        return a->name < b->name;
    });
    // The minimum matters: resizing a list of three to 5 would add two null pointers, which the
    // loop below would dereference.
    ranked.resize(std::min<std::size_t>(ranked.size(), 5));
    QStringList examples;
    quarnel::List ids;
    quarnel::Map amounts;
    for (const MonthItem* item : ranked) {
        examples.append(item->name + QStringLiteral(": ") + quantity(item->quantity) + QStringLiteral(" · ") +
                        money().format(item->amount));
        ids.append(item->id);
        // The amounts are looked up by id; the ranking itself is carried by the `ids` list.
        amounts.insert(item->id, item->amount);
    }
    return makeInsight(
        snapshot,
        {"sales.top", InsightCategory::sales, InsightSeverity::info, "Abrir reporte de ventas", "reportes"},
        QStringLiteral("Top vendidos del mes"), examples.join(QStringLiteral("; ")),
        quarnel::Map{{QStringLiteral("itemIds"), ids}, {QStringLiteral("amounts"), amounts}});
}

// Finds active articles that hold stock but appear on no sale line this month.
std::optional<VeltoInsight> idle(const PerviaSnapshot& snapshot, const MonthSales& month) {
    QStringList examples;
    std::vector<const CatalogItem*> matches;
    matches.reserve(snapshot.items.size());
    for (const CatalogItem* item : snapshot.items) {
        // An article sold and then returned in full is still in the set, so it is not reported as
        // idle.
        if (!item->active || !item->tracksStock() || month.soldArticles.contains(item))
            continue;
        const double available = snapshot.availableStock(*item);
        // With nothing on hand there is no stock sitting idle, so zero and negative stock are
        // ignored.
        if (available <= 0)
            continue;
        // Examples are the first five in catalogue order, not the five with the most stock.
        if (examples.size() < 5)
            examples.append(item->name + QStringLiteral(" (") + quantity(available) + u')');
        matches.push_back(item);
    }
    if (matches.empty())
        return std::nullopt;
    const auto count = qsizetype(matches.size());
    return makeInsight(
        snapshot,
        {"sales.idle", InsightCategory::sales, InsightSeverity::warn, "Revisar precios o promoción",
         "catalogo"},
        QString::number(count) + QStringLiteral(" con stock y sin venta en el mes"),
        QStringLiteral("Ejemplos: ") + examples.join(QStringLiteral("; ")) + u'.',
        quarnel::Map{{QStringLiteral("count"), count}, {QStringLiteral("itemIds"), idsOf(matches)}});
}

// Revenue and cost both in pesos, returns subtracted; an article sold without a known cost withholds
// the rule. An article's cost is one price, so its lines add up as its month's totals do.
std::optional<VeltoInsight> margin(const PerviaSnapshot& snapshot, const MonthSales& month) {
    double revenue = 0;
    double profit = 0;
    for (const MonthItem& item : month.items) {
        // An unknown article is treated as having no cost, so both cases end in the same early
        // return below.
        const std::optional<double> cost =
            item.article ? snapshot.preferredCost(*item.article) : std::nullopt;
        // A single such item drops the whole insight rather than just its own share, since a
        // margin that leaves out part of the sales would mislead.
        if (!cost || *cost <= 0)
            return std::nullopt;
        revenue += item.amount;
        // With an amount of 200 for 4 units at a cost of 30, the profit grows by 200 - 120 = 80.
        // Returned units lower both the amount and the cost.
        profit += item.amount - *cost * item.quantity;
    }
    // Covers a month without sales or with returns that outweigh them, and keeps the division
    // below from having a zero or negative divisor.
    if (revenue <= 0)
        return std::nullopt;
    // Kept unrounded for the severity test: 14.96 is displayed as 15.0% but is still below 15 and
    // gives a warning.
    const double pct = profit / revenue * 100;
    return makeInsight(
        snapshot,
        {"sales.margin", InsightCategory::sales, pct >= 15 ? InsightSeverity::info : InsightSeverity::warn,
         "Ver panorama", "reportes"},
        QStringLiteral("Margen estimado del mes: ") + QString::number(pct, 'f', 1) + u'%',
        QStringLiteral("Utilidad ") + money().format(profit) + QStringLiteral(" sobre ventas ") +
            money().format(revenue) + QStringLiteral(" (costo preferido)."),
        quarnel::Map{{QStringLiteral("margin"), roundMoney(profit)},
                     {QStringLiteral("sales"), roundMoney(revenue)},
                     {QStringLiteral("pct"), pct}});
}

// Returns are never invoiced, so they are not waiting for one.
std::optional<VeltoInsight> unbilled(const PerviaSnapshot& snapshot) {
    QStringList labels;
    std::vector<const Sale*> matches;
    // Pointers are collected instead of copies of the sales; the loop variable must stay a
    // reference, or they would point to a temporary.
    matches.reserve(snapshot.sales.size());
    for (const Sale& sale : snapshot.sales) {
        // No date limit applies here, so tickets from any time in the snapshot are included.
        if (sale.voided || sale.isReturn || sale.fiscalStatus != TicketFiscalStatus::none)
            continue;
        // Only the text is limited to eight labels; the count and the ids cover all matches.
        if (labels.size() < 8)
            labels.append(saleLabel(sale));
        matches.push_back(&sale);
    }
    if (matches.empty())
        return std::nullopt;
    const auto count = qsizetype(matches.size());
    return makeInsight(
        snapshot,
        {"sales.unbilled", InsightCategory::sales, InsightSeverity::info, "Abrir tickets", "tickets"},
        countText(count, u"ticket sin factura", u"tickets sin factura"),
        QStringLiteral("Folios: ") + labels.join(QStringLiteral(", ")) + u'.',
        quarnel::Map{{QStringLiteral("count"), count}, {QStringLiteral("saleIds"), idsOf(matches)}});
}

std::optional<VeltoInsight> cashShift(const PerviaSnapshot& snapshot, const TimeWindows& w, double today) {
    // Returns are counted as tickets too, whereas the amount shown has them subtracted: three
    // sales and one return read as 4 tickets with the net total.
    const auto ticketsToday = std::ranges::count_if(snapshot.sales, [&](const Sale& sale) {
        return !sale.voided && TimeWindows::within(sale.createdAt, w.startOfToday, w.endOfToday);
    });
    // Without a ticket today neither insight is given, whether or not a session is open.
    if (ticketsToday < 1)
        return std::nullopt;
    const QString count = countText(ticketsToday, u"ticket", u"tickets");
    if (!snapshot.hasOpenSession) {
        return makeInsight(snapshot,
                           {"sales.no_session", InsightCategory::sales, InsightSeverity::warn,
                            "Abrir corte de caja", "cortes"},
                           QStringLiteral("Hay ventas hoy sin turno de caja abierto"),
                           count + QStringLiteral(" hoy · ") + money().format(today) +
                               QStringLiteral(". Revisa cortes."),
                           quarnel::Map{{QStringLiteral("salesToday"), qsizetype(ticketsToday)},
                                        {QStringLiteral("total"), today}});
    }
    // The emptiness test comes first because front() on an empty container is undefined. Showing
    // the first cut as the latest relies on the newest being at the front.
    const QString lastCut = snapshot.cashCuts.empty() ? QStringLiteral("ninguno")
                                                      : formatDateTime(snapshot.cashCuts.front().createdAt);
    return makeInsight(
        snapshot,
        {"sales.session_open", InsightCategory::sales, InsightSeverity::info, "Ver cortes X/Y/Z", "cortes"},
        QStringLiteral("Turno abierto · hoy ") + money().format(today),
        count + QStringLiteral(". Último corte: ") + lastCut + u'.',
        quarnel::Map{{QStringLiteral("salesToday"), qsizetype(ticketsToday)},
                     {QStringLiteral("cuts"), qsizetype(snapshot.cashCuts.size())}});
}

std::optional<VeltoInsight> pendingQuotes(const PerviaSnapshot& snapshot) {
    QStringList examples;
    quarnel::List ids;
    for (const Quote& quote : snapshot.quotes) {
        // An accepted quote still counts as pending, alongside drafts and sent ones; any other
        // status is skipped.
        if (quote.status != QuoteStatus::draft && quote.status != QuoteStatus::sent &&
            quote.status != QuoteStatus::accepted)
            continue;
        if (examples.size() < 5)
            examples.append(quote.title + QStringLiteral(" · ") + money().format(quote.total) +
                            QStringLiteral(" (") + quoteStatusLabel(quote.status).toLower() + u')');
        // Collected for every pending quote, so the count in the title is not bound by the five
        // examples.
        ids.append(quote.id);
    }
    if (ids.isEmpty())
        return std::nullopt;
    return makeInsight(
        snapshot,
        {"sales.quotes_pending", InsightCategory::sales, InsightSeverity::info, "Abrir cotizaciones",
         "cotizaciones"},
        countText(ids.size(), u"cotización pendiente", u"cotizaciones pendientes"),
        examples.join(QStringLiteral("; ")),
        quarnel::Map{{QStringLiteral("count"), ids.size()}, {QStringLiteral("quoteIds"), ids}});
}

} // namespace

std::vector<VeltoInsight> salesInsights(const PerviaSnapshot& snapshot) {
    const TimeWindows windows(snapshot.now);
    // Computed once and shared: the cash shift rule receives `totals.today`, so it shows the same
    // amount as the period insight.
    const PeriodTotals totals = periodTotals(snapshot.sales, windows);
    const MonthSales month = monthSales(snapshot, windows);
    const std::optional<VeltoInsight> rules[] = {
        period(snapshot, totals), topSellers(snapshot, month), idle(snapshot, month),
        margin(snapshot, month),  unbilled(snapshot),          cashShift(snapshot, windows, totals.today),
        pendingQuotes(snapshot),
    };
    return fired(rules);
}

} // namespace velto::pervia
