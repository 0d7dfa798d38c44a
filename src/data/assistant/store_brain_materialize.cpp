/*
 * Turns an assistant proposal into a record of the store and returns the new record's id. The
 * action selects the kind: quote, appointment, local sales order, purchase order or production
 * batch. Payload values are read leniently through small helpers, and then the required ones are
 * checked. An incomplete proposal throws StateError before the save, so it leaves no partial
 * record behind.
 */
#include "core/clock.h"
#include "core/errors.h"
#include "core/ids.h"
#include "core/rounding.h"
#include "data/store/velto_store.h"
#include "domain/purchases/purchase_units.h"

namespace velto {

namespace {

using quarnel::List;
using quarnel::Map;
using quarnel::Value;

// A payload number, whole or real; anything else reads as the fallback.
double payloadNumber(const Map& payload, QStringView key, double fallback = 0) {
    const Value& value = payload.value(key);
    return value.isNumber() ? value.toDouble() : fallback;
}

// A payload value's text form; none when missing or null.
std::optional<QString> payloadText(const Map& payload, QStringView key) {
    const Value& value = payload.value(key);
    if (value.isNull())
        return std::nullopt;
    return quarnel::valueToText(value);
}

// Empty text counts as missing, which is what the required fields need.
bool payloadHasText(const Map& payload, QStringView key) {
    const auto text = payloadText(payload, key);
    return text && !text->isEmpty();
}

// The one line of a quote or local order proposal.
QuoteLine proposedLine(const Map& payload) {
    // Callers run isLineProposalComplete first, so the article id and quantity are set. The name
    // and unit price are not checked and may still fall back to "Artículo" and 0.
    return QuoteLine{.itemId = payloadText(payload, u"itemId").value_or(QString()),
                     .name = payloadText(payload, u"name").value_or(QStringLiteral("Artículo")),
                     .qty = payloadNumber(payload, u"quantity"),
                     .unitPrice = payloadNumber(payload, u"unitPrice"),
                     .listedUnitPrice = std::nullopt,
                     .listedCurrency = std::nullopt,
                     .priceSource = QStringLiteral("Velto")};
}

bool isLineProposalComplete(const Map& payload) {
    return payloadHasText(payload, u"itemId") && payloadNumber(payload, u"quantity") > 0;
}

// A supplier price in the order's currency, at the business's own dollar rate.
double priceInOrderCurrency(const ItemSupplierPrice& price, MoneyCurrency orderCurrency, double usdRate) {
    // Same currency, no conversion: the price is returned without rounding.
    if (price.currency == orderCurrency)
        return price.purchasePrice;
    // At a rate of 18, a price of 10 dollars becomes 180 pesos here, and 180 pesos become 10
    // dollars below.
    if (orderCurrency == MoneyCurrency::mxn)
        return roundMoney(price.purchasePrice * usdRate);
    // Without a positive rate the cost is 0, which avoids a division by zero.
    return usdRate > 0 ? roundMoney(price.purchasePrice / usdRate) : 0;
}

} // namespace

// Each case validates its payload, builds the record with a new id and saves it, or passes the
// payload to a helper that does so. Quotes and orders are created as drafts, while an appointment
// is booked directly.
QString VeltoStore::materializeBrainProposal(const AiProposal& proposal) {
    const Map& payload = proposal.payload;
    switch (proposal.action) {
    case AiProposalAction::quoteCreate: {
        if (!isLineProposalComplete(payload))
            throw StateError(QStringLiteral("Propuesta de cotización incompleta"));
        // The total is this single line's quantity times its price: 3 at 12.50 gives 37.50.
        const QuoteLine line = proposedLine(payload);
        Quote quote{.id = newUuid(),
                    .title = proposal.summary,
                    .createdAt = now(),
                    .lines = {line},
                    .total = line.qty * line.unitPrice,
                    .customerId = std::nullopt,
                    .source = QuoteSource::other,
                    .status = QuoteStatus::draft,
                    .notes = QStringLiteral("Cotización propuesta por Velto"),
                    .saleId = std::nullopt,
                    .currency = MoneyCurrency::mxn};
        saveQuote(quote);
        return quote.id;
    }
    case AiProposalAction::appointmentCreate: {
        const auto startsAt = payloadText(payload, u"startsAt");
        // A start that cannot be read as a date is refused just like a missing one.
        const auto startAt = startsAt ? readDateTime(*startsAt) : std::nullopt;
        if (!payloadHasText(payload, u"serviceItemId") || !startAt)
            throw StateError(QStringLiteral("Propuesta de cita incompleta"));
        Appointment appointment;
        appointment.id = newUuid();
        appointment.startAt = *startAt;
        // Dereferencing is valid because the check above has found this text present.
        appointment.serviceItemId = *payloadText(payload, u"serviceItemId");
        appointment.status = AppointmentStatus::booked;
        appointment.notes = payloadText(payload, u"title");
        // The cast drops any fraction, so 45.9 becomes 45 minutes. A duration that is not a number
        // takes the default.
        appointment.durationMinutes = static_cast<qint64>(
            payloadNumber(payload, u"durationMinutes", Appointment::defaultDurationMinutes));
        saveAppointment(appointment);
        return appointment.id;
    }
    case AiProposalAction::orderCreate: {
        if (!isLineProposalComplete(payload))
            throw StateError(QStringLiteral("Propuesta de pedido incompleta"));
        const QuoteLine line = proposedLine(payload);
        const DateTime at = now();
        LocalSalesOrder order;
        order.id = QStringLiteral("lso_") + newUuid();
        order.createdAt = at;
        order.updatedAt = at;
        order.lines = {line};
        order.total = line.qty * line.unitPrice;
        order.status = LocalSalesOrderStatus::draft;
        order.source = QStringLiteral("velto_brain");
        order.notes = QStringLiteral("Pedido local · sin reserva de inventario");
        // Agrees with the note above, which tells the user that no stock is reserved; change the
        // two together.
        order.reservesInventory = false;
        saveLocalSalesOrder(order);
        return order.id;
    }
    case AiProposalAction::purchaseOrderCreate:
        return materializeProposedPurchaseOrder(payload);
    case AiProposalAction::productionPrepare:
        return materializeProposedBatch(payload);
    }
    // Every case returns or throws, so only an action no case names gets here. Leaving out a
    // default lets compilers warn when a new action is not handled.
    throw StateError(QStringLiteral("Propuesta no reconocida"));
}

// Builds the whole order in memory and saves it at the end, so one bad line stops the order before
// anything is written.
QString VeltoStore::materializeProposedPurchaseOrder(const Map& payload) {
    const auto supplierId = payloadText(payload, u"supplierId");
    const auto supplierName = payloadText(payload, u"supplierName");
    const List* lines = payload.value(u"lines").listIf();
    if (!supplierId || !supplierName || !lines)
        throw StateError(QStringLiteral("Propuesta de orden de compra incompleta"));
    // Only the exact text "usd" selects dollars; a missing or different value means pesos.
    const MoneyCurrency currency =
        payload.value(u"currency") == Value("usd") ? MoneyCurrency::usd : MoneyCurrency::mxn;
    const QString badLines = QStringLiteral("Revisa las partidas de la orden de compra");

    PurchaseOrder order;
    for (const Value& element : *lines) {
        const Map* line = element.mapIf();
        // An element that is not a map is skipped, whereas a map with an unknown article or no
        // positive quantity fails the whole order.
        if (!line)
            continue;
        const QString itemId = payloadText(*line, u"itemId").value_or(QString());
        const QString name = payloadText(*line, u"name").value_or(QStringLiteral("Artículo"));
        const double quantity = payloadNumber(*line, u"quantity");
        double unitCost = payloadNumber(*line, u"unitCost");
        const CatalogItem* item = itemById(itemId);
        if (!item || quantity <= 0)
            throw StateError(badLines);
        const std::optional<ItemSupplierPrice> supplierPrice = item->supplierPriceFor(supplierId);
        // A proposal without a cost takes the supplier's price, converted to the order's currency.
        // If that supplier has no price for the article, the cost stays 0.
        if (unitCost <= 0)
            unitCost =
                supplierPrice ? priceInOrderCurrency(*supplierPrice, currency, current.rates.usdRate) : 0;
        // Settles quantity and cost in purchase units. The total below uses the lines this
        // produces, not the payload's raw numbers.
        const PurchaseUnitResolution resolution =
            resolvePurchaseUnits(*item, supplierPrice, quantity, unitCost, std::nullopt, current.unitLabels);
        order.lines.push_back(resolution.toLine(itemId, name));
    }
    // Catches an empty list as well as one whose elements were all skipped.
    if (order.lines.empty())
        throw StateError(badLines);

    const DateTime at = now();
    order.id = QStringLiteral("po_") + newUuid();
    order.createdAt = at;
    order.updatedAt = at;
    order.supplierName = *supplierName;
    order.supplierId = supplierId;
    double total = 0;
    for (const PurchaseLine& line : order.lines)
        total += line.qty * line.unitCost;
    // Rounded once after adding up, so that rounding errors of single lines do not accumulate.
    order.total = roundMoney(total);
    order.currency = currency;
    order.status = PurchaseOrderStatus::draft;
    order.source = QStringLiteral("velto_brain");
    order.notes = QStringLiteral("Borrador preparado por Velto");
    savePurchaseOrder(order);
    return order.id;
}

// Checks the setting and the permission now, because either may have changed since the proposal
// was made. Only then does it read the payload and look up the recipe.
QString VeltoStore::materializeProposedBatch(const Map& payload) {
    if (!current.settings.preparesProducts)
        throw StateError(QStringLiteral("La preparación de productos está apagada."));
    if (!canManageWarehouse())
        throw StateError(QStringLiteral("No tienes permiso para registrar producción."));
    const double plannedQty = payloadNumber(payload, u"plannedQty");
    // Without an actual quantity the batch is taken to yield what was planned.
    const double actualQty = payloadNumber(payload, u"actualQty", plannedQty);
    const QString recipeId = payloadText(payload, u"recipeId").value_or(QString());
    const QString warehouseId = payloadText(payload, u"warehouseId").value_or(QString());
    // A null warehouse reads as empty text and is refused here, while the location and lot code
    // may be missing.
    if (recipeId.isEmpty() || plannedQty <= 0 || warehouseId.isEmpty())
        throw StateError(QStringLiteral("Propuesta de preparación incompleta"));
    // The payload holds just the recipe's id, so a recipe removed in the meantime is noticed here.
    const Recipe* recipe = recipeById(recipeId);
    if (!recipe)
        throw StateError(QStringLiteral("Receta no encontrada"));
    QStringList serials;
    if (const List* listed = payload.value(u"serials").listIf()) {
        // A null serial becomes empty text instead of being dropped, so the count and positions
        // match the payload.
        for (const Value& serial : *listed)
            serials.append(serial.isNull() ? QString() : quarnel::valueToText(serial));
    }
    // An expiry date is optional: a missing or unreadable one leaves the batch without it.
    const auto expiresAt = payloadText(payload, u"expiresAt");
    const BatchRequest request{.recipe = *recipe,
                               .plannedQty = plannedQty,
                               .actualQty = actualQty,
                               .warehouseId = warehouseId,
                               .locationId = payloadText(payload, u"locationId"),
                               .lotCode = payloadText(payload, u"lotCode"),
                               .expiresAt = expiresAt ? readDateTime(*expiresAt) : std::nullopt,
                               .serials = serials};
    return prepareBatch(request).id;
}

} // namespace velto
