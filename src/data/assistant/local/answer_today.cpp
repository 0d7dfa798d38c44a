/*
 * Builds the short summaries of today's business and of this week's sales. Both derive their time
 * windows from the store's own start of day or week, ask it for sales totals, and phrase the
 * change against the previous period through changeAgainst. The daily summary then adds sentences
 * on margin, low stock and open purchase orders when there is something to say. The weekly one
 * adds titles of open sales insights that deserve attention.
 */
#include "core/count_text.h"
#include "core/format.h"
#include "data/assistant/local/local_answers.h"
#include "data/assistant/local/local_figures.h"
#include "data/assistant/local/open_insights.h"
#include "data/sales/tickets_between.h"
#include "data/stock/low_stock_count.h"
#include "data/store/velto_store.h"

namespace velto {

namespace {

constexpr qint64 daySeconds = 24 * 3600;

// Voided sales and returns are left out, so the number shown is of tickets that stand as sales.
qint64 ticketCount(const VeltoStore& store, const DateTime& from, const DateTime& to) {
    return std::ranges::count_if(ticketsBetween(store.lists().sales, from, to),
                                 [](const Sale& sale) { return !sale.voided && !sale.isReturn; });
}

// An order counts as open once sent and stays so while partially received; any other status is
// ignored.
qint64 openPurchaseOrders(const VeltoStore& store) {
    return std::ranges::count_if(store.lists().purchaseOrders, [](const PurchaseOrder& order) {
        return order.status == PurchaseOrderStatus::sent || order.status == PurchaseOrderStatus::partial;
    });
}

} // namespace

BrainReply howTodayAnswer(const VeltoStore& store) {
    const DateTime today = store.startOfToday();
    // The end of today is the start of tomorrow, so the window takes in the whole current day, and
    // yesterday's window ends exactly where today's begins.
    const DateTime tomorrow = today.addSeconds(daySeconds);
    const DateTime yesterday = today.addSeconds(-daySeconds);
    const double total = store.salesTotalBetween(today, tomorrow);
    const double totalYesterday = store.salesTotalBetween(yesterday, today);
    // Empty when no margin can be given, in which case its sentence is omitted instead of showing
    // a zero.
    const std::optional<double> margin = marginBetween(store, today, tomorrow);
    const qsizetype low = lowStockCount(store);
    const qint64 open = openPurchaseOrders(store);

    // This first sentence is always present, even with no sales. The second phrase given to
    // changeAgainst is the wording for a day before that has nothing to compare with.
    QString text = QStringLiteral("Hoy llevas ") + money().format(total) + QStringLiteral(" en ") +
                   countText(ticketCount(store, today, tomorrow), u"ticket", u"tickets") +
                   QStringLiteral(" (") +
                   changeAgainst(total, totalYesterday, u" vs ayer", u"ayer no hubo ventas para comparar") +
                   QStringLiteral(").");
    if (margin)
        text += QStringLiteral(" Margen estimado: ") + money().format(*margin) + QLatin1Char('.');
    // Zero counts add no sentence, so a quiet day yields a short reply.
    if (low >= 1)
        text += QStringLiteral(" Hay ") + countText(low, u"artículo", u"artículos") +
                QStringLiteral(" bajo mínimo.");
    if (open >= 1)
        text += QStringLiteral(" Tienes ") +
                countText(open, u"orden de compra abierta", u"órdenes de compra abiertas") + u'.';
    return BrainReply{.text = text, .detailRoute = QStringLiteral("reportes")};
}

BrainReply salesAnswer(const VeltoStore& store) {
    const DateTime weekStart = startOfWeek(store);
    // Seven days of 86,400 seconds, or 604,800 seconds, before the start of this week. The
    // previous window ends at weekStart, where the current one begins.
    const DateTime previousStart = weekStart.addSeconds(-7 * daySeconds);
    const double thisWeek = store.salesTotalBetween(weekStart, store.startOfToday().addSeconds(daySeconds));
    const double previous = store.salesTotalBetween(previousStart, weekStart);
    const QString text =
        QStringLiteral("Esta semana: ") + money().format(thisWeek) + QStringLiteral(". Semana anterior: ") +
        money().format(previous) + QStringLiteral(" (") +
        changeAgainst(thisWeek, previous, u"", u"sin ventas para comparar") + QStringLiteral(").");
    QStringList review;
    // The filter keeps sales insights of critical or warning severity, and 3 is the limit handed
    // to openInsights. The results are pointers, so the titles are copied into review straight
    // away.
    for (const VeltoInsight* insight : openInsights(
             store,
             [](const VeltoInsight& insight) {
                 return insight.category == InsightCategory::sales &&
                        (insight.severity == InsightSeverity::critical ||
                         insight.severity == InsightSeverity::warn);
             },
             3))
        review.append(insight->title);
    // With no insight to show, extra stays empty and the reply ends after the comparison.
    const QString extra = review.isEmpty() ? QString()
                                           : QStringLiteral("\nTambién conviene revisar: ") +
                                                 review.join(QStringLiteral(", ")) + QLatin1Char('.');
    return BrainReply{.text = text + extra, .detailRoute = QStringLiteral("reportes")};
}

} // namespace velto
