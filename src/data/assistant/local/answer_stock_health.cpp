/*
 * Reports stock that is stuck, either because it has not sold lately or because its lots are near
 * expiry. Both answers collect up to eight text lines from the store, return a reassuring message
 * when there are none, and otherwise join them into a reply that requires approval. Both replies
 * point to the same detail route. The expiry answer reduces the time left to whole days, and that
 * one number picks the wording and the advice.
 */
#include "core/clock.h"
#include "core/count_text.h"
#include "data/assistant/local/local_answers.h"
#include "data/assistant/local/local_figures.h"
#include "data/store/velto_store.h"
#include "domain/units/quantity_format.h"

namespace velto {

namespace {

// The first factor is cast so that the product is computed in 64 bits: 86,400,000,000 does not fit
// in a 32-bit int.
constexpr qint64 microsPerDay = qint64(24) * 3600 * 1'000'000;

QString expiryWhen(qint64 days) {
    if (days < 0)
        return QStringLiteral("caducado");
    if (days == 0)
        return QStringLiteral("vence hoy");
    return QStringLiteral("vence en ") + countText(days, u"día", u"días");
}

// The bands meet at 7: days 0 to 7 ask to prioritise the sale, day 8 onwards asks to check the
// display, and negative days ask to set the lot aside.
QString expiryAdvice(qint64 days) {
    if (days < 0)
        return QStringLiteral("separar / ajustar");
    if (days > 7)
        return QStringLiteral("revisar exhibición");
    return QStringLiteral("priorizar venta o promoción");
}

} // namespace

BrainReply slowMovingAnswer(const VeltoStore& store) {
    // Used as a set of item ids: an item that has an entry here counts as moved, whatever the
    // figure stored for it.
    const QHash<QString, double> sold = soldSince(store, now().addDays(-30));
    QStringList lines;
    for (const CatalogItem& item : store.lists().items) {
        // Stops at eight lines in catalogue order, so these are the first matches found and not
        // the eight largest stocks.
        if (lines.size() == 8)
            break;
        if (item.giro != store.settings().businessKind || !item.active || item.kind != ItemKind::product ||
            item.stockMode == StockMode::none || sold.contains(item.id))
            continue;
        // Worked out after the cheaper filters have passed. An item with nothing available is left
        // out, since it has no stock to be stuck.
        const double available = store.availableStock(item);
        if (available > 0)
            lines.append(QStringLiteral("· ") + item.name + QStringLiteral(": ") +
                         formatQtyTwoPlaces(available) + QStringLiteral(" uds sin venta en 30 días"));
    }
    if (lines.isEmpty())
        return BrainReply{.text =
                              QStringLiteral("No veo mercancía detenida: lo que tienes en existencia se ha "
                                             "movido en los últimos 30 días."),
                          .detailRoute = QStringLiteral("reportes")};
    return BrainReply{
        .text = QStringLiteral("Se está quedando sin movimiento:\n") + lines.join(QLatin1Char('\n')) +
                QStringLiteral("\nPuedes revisar una promoción o bajar el pedido de reposición."),
        .detailRoute = QStringLiteral("reportes"),
        .requiresApproval = true};
}

BrainReply expiryAnswer(const VeltoStore& store) {
    std::vector<StockLot> lots = store.expiringLots(30);
    if (lots.size() > 8)
        lots.resize(8);
    if (lots.empty())
        return BrainReply{.text = QStringLiteral("No hay lotes por caducar en los próximos 30 días."),
                          .detailRoute = QStringLiteral("reportes")};
    // Read once so that the lots are all measured against the same instant.
    const DateTime moment = now();
    QStringList lines;
    for (const StockLot& lot : lots) {
        // Whole days, truncated toward zero: ten hours either side is day 0.
        const qint64 days =
            lot.expiresAt
                ? (lot.expiresAt->microsecondsSinceEpoch() - moment.microsecondsSinceEpoch()) / microsPerDay
                : 0;
        // The lot may refer to an item the catalogue does not return; its id then stands in for
        // the name.
        const CatalogItem* item = store.itemById(lot.itemId);
        lines.append(QStringLiteral("· ") + (item ? item->name : lot.itemId) + QStringLiteral(" · lote ") +
                     lot.code + QStringLiteral(": ") + formatQtyTwoPlaces(lot.qty) +
                     QStringLiteral(" uds · ") + expiryWhen(days) + QStringLiteral(" → ") +
                     expiryAdvice(days));
    }
    return BrainReply{.text = QStringLiteral("Caducidades a revisar:\n") + lines.join(QLatin1Char('\n')),
                      .detailRoute = QStringLiteral("reportes"),
                      .requiresApproval = true};
}

} // namespace velto
