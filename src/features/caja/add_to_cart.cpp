/*
 * Puts one catalogue article on the open ticket, through coroutines that may wait for the user's
 * answer. The entry point chooses a path by stock mode, and that path asks for a serial, a lot or
 * a quantity as needed. The store can change during a wait, so the article is looked up again just
 * before it is added. Refusals travel as exceptions to the entry point, which shows them; a
 * question turned down ends the path without a message.
 */
#include "features/caja/add_to_cart.h"

#include "core/errors.h"
#include "core/format.h"
#include "data/store/velto_store.h"
#include "features/caja/list_picker.h"
#include "features/caja/ticket_sheet.h"
#include "widgets/failure_text.h"
#include "widgets/message_bar.h"
#include "widgets/still_shown.h"

#include <QPointer>
#include <algorithm>

namespace velto {

namespace {

// The article as it is stored now: it may have been changed or put away while the user was asked.
CatalogItem articleNow(const VeltoStore& store, const CatalogItem& asked) {
    const CatalogItem* item = store.itemById(asked.id);
    // A removed article and an inactive one get the same refusal. It uses the name from before the
    // question, as there may be no stored article left to name.
    if (item == nullptr || !item->active)
        throw StateError(asked.name + QStringLiteral(" ya no está disponible"));
    return *item;
}

QCoro::Task<> addSerial(QPointer<QWidget> screen, VeltoStore& store, const CatalogItem& item) {
    std::vector<StockSerial> serials = store.serialsOf(item.id);
    if (serials.empty())
        throw StateError(store.tillStockRefusal(QStringLiteral("Sin series de "), item));
    // A serial already on the ticket cannot be sold twice; it is not offered again.
    const QStringList taken = serialsOnTicket(store.state().ticket.cart);
    std::erase_if(serials, [&taken](const StockSerial& serial) { return taken.contains(serial.id); });
    if (serials.empty())
        throw StateError(QStringLiteral("Todas las series de %1 ya están en el ticket").arg(item.name));
    QStringList entries;
    for (const StockSerial& serial : serials)
        entries << serial.serial;
    const std::optional<int> chosen = co_await pickFromList(screen, QStringLiteral("Serie · ") + item.name,
                                                            entries, QStringLiteral("serialPicker"));
    if (!chosen)
        co_return;
    // The chosen index counts in this filtered copy, whose order matches the entries offered. It
    // says nothing about positions in the store's own list, so the check below goes by id.
    const StockSerial& serial = serials[static_cast<std::size_t>(*chosen)];
    // Sold or moved meanwhile, it is no longer the till's to sell.
    const std::vector<StockSerial> still = store.serialsOf(item.id);
    if (std::ranges::find(still, serial.id, &StockSerial::id) == still.end())
        throw StateError(QStringLiteral("La serie ") + serial.serial +
                         QStringLiteral(" ya no está disponible"));
    // A serial stands for a single unit, so the quantity is fixed at 1 and no quantity is asked on
    // this path.
    store.addToCart(articleNow(store, item), 1, std::nullopt, QStringList{serial.id});
}

// The quantity when the user is asked for it, 1 when not; none when the question was turned down.
QCoro::Task<std::optional<double>> quantityFor(QPointer<QWidget> screen, const CatalogItem& item,
                                               bool askQtyFirst) {
    if (!askQtyFirst)
        co_return 1.0;
    if (!stillShown(screen))
        co_return std::nullopt;
    const std::optional<double> qty = co_await askQty(screen, item.name);
    // Zero and negative answers count as turned down, so callers have just one case to skip: 0
    // gives none, 0.5 goes through.
    if (!qty || *qty <= 0)
        co_return std::nullopt;
    co_return qty;
}

QCoro::Task<> addLot(QPointer<QWidget> screen, VeltoStore& store, const CatalogItem& item, bool askQtyFirst) {
    const std::vector<StockLot> lots = store.sellableLotsOf(item);
    if (lots.empty())
        throw StateError(store.tillStockRefusal(QStringLiteral("Sin lotes de "), item));
    QStringList entries;
    for (const StockLot& lot : lots)
        entries << lot.code + QStringLiteral(" · ") + quantityText(lot.qty);
    const std::optional<int> chosen = co_await pickFromList(screen, QStringLiteral("Lote · ") + item.name,
                                                            entries, QStringLiteral("lotPicker"));
    if (!chosen)
        co_return;
    const QString lotId = lots[static_cast<std::size_t>(*chosen)].id;
    const std::optional<double> qty = co_await quantityFor(screen, item, askQtyFirst);
    if (qty)
        store.addToCart(articleNow(store, item), *qty, lotId);
}

QCoro::Task<> addPlain(QPointer<QWidget> screen, VeltoStore& store, const CatalogItem& item,
                       bool askQtyFirst) {
    const std::optional<double> qty = co_await quantityFor(screen, item, askQtyFirst);
    if (qty)
        store.addToCart(articleNow(store, item), *qty);
}

} // namespace

// The article is taken by value because the coroutine can outlive the caller's expression, and a
// reference into the store's list might not last through a wait. The helpers can take references,
// since they are awaited while this frame holds the copy. The store itself must outlive the whole
// operation.
QCoro::Task<> addCatalogItemToCart(QWidget* context, VeltoStore& store, CatalogItem item, bool askQtyFirst) {
    const QPointer<QWidget> screen = context;
    try {
        switch (item.stockMode) {
        case StockMode::serial:
            co_await addSerial(screen, store, item);
            break;
        case StockMode::lot:
            co_await addLot(screen, store, item, askQtyFirst);
            break;
        // Only serials and lots need a pick; articles without stock control share the plain path
        // with normal ones.
        case StockMode::none:
        case StockMode::normal:
            co_await addPlain(screen, store, item, askQtyFirst);
            break;
        }
    } catch (const std::exception& failure) {
        // Caught inside the coroutine, because a caller that drops the task would never see the
        // exception.
        showMessage(screen, failureText(failure));
    }
}

} // namespace velto
