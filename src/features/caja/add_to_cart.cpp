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

namespace velto {

namespace {

QCoro::Task<> addSerial(QPointer<QWidget> screen, VeltoStore& store, const CatalogItem& item) {
    const std::vector<StockSerial> serials = store.serialsOf(item.id);
    if (serials.empty())
        throw StateError(store.tillStockRefusal(QStringLiteral("Sin series de "), item));
    QStringList entries;
    for (const StockSerial& serial : serials)
        entries << serial.serial;
    const std::optional<int> chosen = co_await pickFromList(screen, QStringLiteral("Serie · ") + item.name,
                                                            entries, QStringLiteral("serialPicker"));
    if (!chosen)
        co_return;
    store.addToCart(item, 1, std::nullopt, QStringList{serials[static_cast<std::size_t>(*chosen)].id});
}

// The quantity when the user is asked for it, 1 when not; none when the question was turned down.
QCoro::Task<std::optional<double>> quantityFor(QPointer<QWidget> screen, const CatalogItem& item,
                                               bool askQtyFirst) {
    if (!askQtyFirst)
        co_return 1.0;
    if (!stillShown(screen))
        co_return std::nullopt;
    const std::optional<double> qty = co_await askQty(screen, item.name);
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
        store.addToCart(item, *qty, lotId);
}

QCoro::Task<> addPlain(QPointer<QWidget> screen, VeltoStore& store, const CatalogItem& item,
                       bool askQtyFirst) {
    const std::optional<double> qty = co_await quantityFor(screen, item, askQtyFirst);
    if (qty)
        store.addToCart(item, *qty);
}

} // namespace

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
        case StockMode::none:
        case StockMode::normal:
            co_await addPlain(screen, store, item, askQtyFirst);
            break;
        }
    } catch (const std::exception& failure) {
        showMessage(screen, failureText(failure));
    }
}

} // namespace velto
