/*
 * Carries out the tab's transfer and physical count as coroutines with the same course: read the
 * stock, ask through a dialog, check that the tab and the article are still there, and pass the
 * typed values to the store. The helpers turn typed lot and serial codes into ids from the store's
 * lists. Exceptions from the store are shown in the message bar.
 */
#include "data/store/velto_store.h"
#include "features/wms/adjust_tab.h"
#include "features/wms/wms_dialogs.h"
#include "features/wms/wms_texts.h"
#include "widgets/failure_text.h"
#include "widgets/message_bar.h"
#include "widgets/still_shown.h"

#include <QPointer>
#include <QRegularExpression>

namespace velto {

namespace {

// Matches the trimmed code without regard to case, within one article and one warehouse, since the
// same code may exist elsewhere. An empty field gives no lot, which the dialog's label offers as
// "first to expire".
std::optional<QString> sourceLotId(const VeltoStore& store, const QString& itemId, const QString& warehouseId,
                                   const QString& typed) {
    const QString code = typed.trimmed();
    if (code.isEmpty())
        return std::nullopt;
    for (const StockLot& lot : store.lists().stockLots) {
        if (lot.itemId == itemId && lot.code.compare(code, Qt::CaseInsensitive) == 0 &&
            lot.warehouseId == warehouseId)
            return lot.id;
    }
    return std::nullopt;
}

// Each typed serial as the id of the unsold serial it names, or as typed when it names none.
QStringList serialCodes(const VeltoStore& store, const QString& itemId, const QString& typed) {
    // Splits at line breaks, commas and semicolons, but not at spaces. "A1, A2;;A3" gives A1, A2
    // and A3, as a run of separators counts as one.
    static const QRegularExpression separators(QStringLiteral("[\\n,;]+"));
    QStringList codes;
    for (const QString& piece : typed.split(separators)) {
        const QString code = piece.trimmed();
        // A separator at the start or end still leaves an empty piece, which is no serial.
        if (code.isEmpty())
            continue;
        const auto& serials = store.lists().stockSerials;
        const auto match = std::ranges::find_if(serials, [&](const StockSerial& serial) {
            return serial.itemId == itemId && !serial.sold &&
                   serial.serial.compare(code, Qt::CaseInsensitive) == 0;
        });
        codes << (match != serials.end() ? match->id : code);
    }
    return codes;
}

// Gives no value when the warehouse has no default location; the callers pass that on to
// stockAtLocation() as it is.
std::optional<QString> locationIdOf(const VeltoStore& store, const QString& warehouseId) {
    const std::optional<WarehouseLocation> place = store.defaultLocationFor(warehouseId);
    return place ? std::optional(place->id) : std::nullopt;
}

} // namespace

QCoro::Task<> AdjustTab::transfer() {
    const QString source = warehouseOrDefault();
    const auto& all = store.lists().warehouses;
    // The destination is not asked for: it is the first active warehouse in the list other than
    // the source. With none, the transfer ends before a dialog opens.
    const auto destination = std::ranges::find_if(
        all, [&source](const Warehouse& warehouse) { return warehouse.active && warehouse.id != source; });
    if (source.isEmpty() || destination == all.end() || !article)
        co_return;
    // Copied because `destination` is an iterator into the store's list, which may change while
    // the dialog is open.
    const QString destinationId = destination->id;
    const QPointer<QWidget> self(this);
    const double available = store.stockAtLocation(article->id, locationIdOf(store, source), source);
    // The order of the fields fixes the order of the answers: the quantity is at 0, and the lot or
    // the serials, of which at most one is asked, at 1.
    std::vector<AskedField> fields{
        {.label = QStringLiteral("Cantidad"), .text = QStringLiteral("1"), .numeric = true}};
    if (article->stockMode == StockMode::lot)
        fields.push_back({.label = QStringLiteral("Lote (vacío = primero en caducar)")});
    if (article->stockMode == StockMode::serial)
        fields.push_back({.label = QStringLiteral("Series (una por línea)"), .multiLine = true});
    const QString title = QStringLiteral("Traslado");
    const QString name = QStringLiteral("transferDialog");
    const QString lead = QStringLiteral("Disponible en origen: ") + wmsQty(available);
    const QString confirm = QStringLiteral("Trasladar");
    const std::optional<QStringList> answer =
        co_await askFields(this, title, name, std::move(fields), lead, confirm);
    // The article is tested again because it may have been cleared during the wait. No answer
    // means that the dialog was cancelled.
    if (!self || !answer || !article)
        co_return;
    const CatalogItem item = *article;
    // Position 1 is read only in the modes that added a second field; a plain article has just the
    // quantity.
    const std::optional<QString> lot =
        item.stockMode == StockMode::lot ? sourceLotId(store, item.id, source, answer->at(1)) : std::nullopt;
    const QStringList serials =
        item.stockMode == StockMode::serial ? serialCodes(store, item.id, answer->at(1)) : QStringList();
    try {
        store.transferStock(source, item, lot, serials, destinationId, readQty(answer->at(0)));
        showMessage(this, QStringLiteral("Traslado registrado."));
    } catch (const std::exception& error) {
        showMessage(this, failureText(error));
    }
}

// Asks for the counted quantity and hands it to the store as it is; no difference from the current
// stock is worked out here.
QCoro::Task<> AdjustTab::count() {
    const QString warehouse = warehouseOrDefault();
    const QPointer<QWidget> self(this);
    // The field starts with the stock at the warehouse's default location, so the user corrects a
    // number instead of typing it anew. Without an article it starts empty.
    const QString current =
        article ? wmsQty(store.stockAtLocation(article->id, locationIdOf(store, warehouse), warehouse))
                : QString();
    const QString title = QStringLiteral("Conteo físico");
    const QString name = QStringLiteral("countDialog");
    std::vector<AskedField> fields{
        {.label = QStringLiteral("Cantidad contada"), .text = current, .numeric = true}};
    const QString confirm = QStringLiteral("Aplicar");
    const std::optional<QStringList> answer =
        co_await askFields(this, title, name, std::move(fields), {}, confirm);
    // `self` comes first: `article` is a member and may be read only while the tab exists.
    if (!self || !answer || !article || warehouse.isEmpty())
        co_return;
    try {
        store.applyPhysicalCount(*article, warehouse, readQty(answer->at(0)));
        showMessage(this, QStringLiteral("Conteo aplicado."));
    } catch (const std::exception& error) {
        showMessage(this, failureText(error));
    }
}

} // namespace velto
