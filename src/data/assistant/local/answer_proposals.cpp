/*
 * Turns a request for a quote, an order or an appointment into a proposal for the user to confirm;
 * nothing is created or reserved here. Each answer checks its input first and leaves with a
 * refusal text at the first failure. It then takes a frame from newProposal and fills in the
 * payload, the summary, the data used, the impact and an idempotency key built on the new id. The
 * store is only read, so keeping the proposal is left to the caller.
 */
#include "core/clock.h"
#include "core/count_text.h"
#include "core/format.h"
#include "core/ids.h"
#include "data/assistant/local/local_answers.h"
#include "data/assistant/local/local_figures.h"
#include "data/store/velto_store.h"
#include "domain/units/quantity_format.h"

#include <cmath>

namespace velto {

namespace {

using quarnel::Map;
using quarnel::Value;

// The reply holds no proposal, so LocalBrainRepository::respond has nothing to store after a
// refusal.
BrainReply proposalRefusal(const QString& text) {
    return BrainReply{.text = text};
}

// A proposal's frame: new id, proposed, waiting to be sent to the cloud, from this business and device.
AiProposal newProposal(const VeltoStore& store, AiProposalAction action) {
    AiProposal proposal;
    proposal.id = QStringLiteral("prop_") + newUuid();
    proposal.action = action;
    proposal.status = AiProposalStatus::proposed;
    proposal.createdAt = now();
    const StoreSettings& settings = store.settings();
    // An empty business or device id is left unset instead of being recorded as empty text.
    if (!settings.businessId.isEmpty())
        proposal.businessId = settings.businessId;
    if (!settings.deviceId.isEmpty())
        proposal.deviceId = settings.deviceId;
    // With this status the next sync round sends the proposal even if nobody has decided on it
    // yet.
    proposal.syncStatus = ProposalSyncStatus::pendingSync;
    return proposal;
}

// Unlimited availability is stored as null: a map holds no infinity.
Value stockValue(double available) {
    return std::isfinite(available) ? Value(available) : Value(nullptr);
}

// Services, and products whose stock mode is none, have no count to compare with, so a quote for
// them is not held to the available quantity.
bool proposalTracksStock(const CatalogItem& item) {
    return item.kind == ItemKind::product && item.stockMode != StockMode::none;
}

} // namespace

BrainReply quoteProposalAnswer(const VeltoStore& store, const QString& quantityDigits, const QString& sku) {
    bool readable = false;
    const qint64 quantity = quantityDigits.toLongLong(&readable);
    // Digits alone do not guarantee a number: a quantity too large for 64 bits fails to convert
    // and is refused here as well.
    if (!readable)
        return proposalRefusal(QStringLiteral("Cantidad no válida."));
    const CatalogItem* item = itemBySku(store, sku);
    if (!item)
        return proposalRefusal(QStringLiteral("No encontré el SKU ") + sku +
                               QStringLiteral(" en el catálogo."));
    const double available = store.availableStock(*item);
    // Only a shortfall refuses: with 5 available, 5 can be quoted and 6 cannot. Unlimited
    // availability is infinite and so never falls short.
    if (proposalTracksStock(*item) && available < double(quantity))
        return proposalRefusal(QStringLiteral("No propongo cotizar ") + QString::number(quantity) +
                               QStringLiteral(" de ") + sku + QStringLiteral(": hay ") +
                               formatQtyPlain(available) + u' ' +
                               forQuantity(formatQtyPlain(available), u"disponible.", u"disponibles."));

    // The price is worked out once in pesos, so the payload, the total and the text agree: 3 at
    // 120.50 make 361.50, shown as "$361.50".
    const double unitPrice = pesoPrice(store, item->price, item->priceCurrency == MoneyCurrency::usd);
    const double total = unitPrice * double(quantity);
    AiProposal proposal = newProposal(store, AiProposalAction::quoteCreate);
    // The same line is written twice, flat and as the single entry of `items`, where the item's id
    // is called `productId` instead of `itemId`. A change to the quantity or the price must reach
    // both.
    proposal.payload = Map{
        {QStringLiteral("sku"), item->sku},
        {QStringLiteral("itemId"), item->id},
        {QStringLiteral("quantity"), quantity},
        {QStringLiteral("unitPrice"), unitPrice},
        {QStringLiteral("name"), item->name},
        {QStringLiteral("items"), quarnel::makeList(Map{{QStringLiteral("sku"), item->sku},
                                                        {QStringLiteral("productId"), item->id},
                                                        {QStringLiteral("quantity"), quantity},
                                                        {QStringLiteral("unitPrice"), unitPrice}})},
    };
    proposal.summary = QStringLiteral("Cotizar ") + QString::number(quantity) + QStringLiteral(" × ") +
                       item->sku + QStringLiteral(" · ") + money().format(total);
    // The figures as they stood when the proposal was made; later changes of price or stock do not
    // alter them.
    proposal.dataUsed = Map{
        {QStringLiteral("sku"), item->sku},     {QStringLiteral("name"), item->name},
        {QStringLiteral("quantity"), quantity}, {QStringLiteral("unitPrice"), unitPrice},
        {QStringLiteral("total"), total},       {QStringLiteral("stock"), stockValue(available)},
    };
    proposal.impact = Map{{QStringLiteral("creates"), QStringLiteral("quote")},
                          {QStringLiteral("reservesInventory"), false},
                          {QStringLiteral("total"), total}};
    // The new proposal id leads the key, so asking twice for the same quote gives two different
    // keys. For 3 of an item with id "a1" the key ends in ":quote:a1:3".
    proposal.idempotencyKey =
        proposal.id + QStringLiteral(":quote:") + item->id + QLatin1Char(':') + QString::number(quantity);
    const QString text = QStringLiteral("Propuesta de cotización: ") + QString::number(quantity) +
                         QStringLiteral(" × ") + item->name + QStringLiteral(" (") + item->sku +
                         QStringLiteral(") a ") + money().format(unitPrice) + QStringLiteral(". Total ") +
                         money().format(total) +
                         QStringLiteral(". Revisa y confirma; todavía no existe la cotización.");
    return BrainReply{.text = text, .proposal = std::move(proposal), .requiresApproval = true};
}

// Follows the same steps as the quote but without the stock check: the order is a draft that
// reserves nothing, so it may ask for more than is available. The stock is still recorded in the
// data used.
BrainReply orderProposalAnswer(const VeltoStore& store, const QString& quantityDigits, const QString& sku) {
    bool readable = false;
    const qint64 quantity = quantityDigits.toLongLong(&readable);
    if (!readable)
        return proposalRefusal(QStringLiteral("Cantidad no válida."));
    const CatalogItem* item = itemBySku(store, sku);
    if (!item)
        return proposalRefusal(QStringLiteral("No encontré el SKU ") + sku + QLatin1Char('.'));

    const double unitPrice = pesoPrice(store, item->price, item->priceCurrency == MoneyCurrency::usd);
    AiProposal proposal = newProposal(store, AiProposalAction::orderCreate);
    // Here the unit price stands only in the flat part; the `items` entry carries none, unlike the
    // quote's.
    proposal.payload = Map{
        {QStringLiteral("sku"), item->sku},
        {QStringLiteral("itemId"), item->id},
        {QStringLiteral("quantity"), quantity},
        {QStringLiteral("name"), item->name},
        {QStringLiteral("unitPrice"), unitPrice},
        {QStringLiteral("items"), quarnel::makeList(Map{{QStringLiteral("sku"), item->sku},
                                                        {QStringLiteral("productId"), item->id},
                                                        {QStringLiteral("quantity"), quantity}})},
    };
    proposal.summary = QStringLiteral("Pedido ") + QString::number(quantity) + QStringLiteral(" × ") +
                       item->sku + QStringLiteral(" (borrador)");
    proposal.dataUsed = Map{
        {QStringLiteral("sku"), item->sku},
        {QStringLiteral("quantity"), quantity},
        {QStringLiteral("stock"), stockValue(store.availableStock(*item))},
        {QStringLiteral("total"), unitPrice * double(quantity)},
    };
    proposal.impact =
        Map{{QStringLiteral("creates"), QStringLiteral("local_sales_order")},
            {QStringLiteral("reservesInventory"), false},
            {QStringLiteral("note"), QStringLiteral("Pedido en borrador; no reserva inventario.")}};
    proposal.idempotencyKey =
        proposal.id + QStringLiteral(":order:") + item->id + QLatin1Char(':') + QString::number(quantity);
    const QString text = QStringLiteral("Propuesta de pedido: ") + QString::number(quantity) +
                         QStringLiteral(" × ") + item->name +
                         QStringLiteral(". Se creará un pedido en borrador sin reservar inventario. Revisa y "
                                        "confirma para crearlo.");
    return BrainReply{.text = text, .proposal = std::move(proposal), .requiresApproval = true};
}

// Needs a start that reads as a valid date and at least one active service of the current business
// kind. The title is both the appointment's name and the text used to look for its service.
BrainReply appointmentProposalAnswer(const VeltoStore& store, const QString& title,
                                     const QString& startText) {
    const std::optional<DateTime> start = readDateTime(startText);
    if (!start || !start->isValid())
        return proposalRefusal(QStringLiteral("Fecha de cita inválida."));
    const QString wanted = title.toLower();
    const CatalogItem* firstService = nullptr;
    const CatalogItem* service = nullptr;
    // One pass finds the first service whose name contains the whole title and, as a fallback, the
    // first eligible service. With "Corte" and then "Tinte" in the catalogue, the title "tinte"
    // picks Tinte, while "tinte de Ana" matches neither name and gets Corte.
    for (const CatalogItem& item : store.lists().items) {
        if (item.giro != store.settings().businessKind || !item.active || item.kind != ItemKind::service)
            continue;
        if (!firstService)
            firstService = &item;
        if (item.name.toLower().contains(wanted)) {
            service = &item;
            break;
        }
    }
    if (!service)
        service = firstService;
    if (!service)
        return proposalRefusal(QStringLiteral("No hay un servicio en catálogo para agendar la cita."));

    // Brought to local time before it is written, so the payload and the shown text give the same
    // wall-clock time even when the text named another zone.
    const QString startsAt = start->toLocal().toIsoString();
    AiProposal proposal = newProposal(store, AiProposalAction::appointmentCreate);
    // A service without a duration of its own is booked for 30 minutes.
    proposal.payload = Map{
        {QStringLiteral("title"), title},
        {QStringLiteral("startsAt"), startsAt},
        {QStringLiteral("serviceItemId"), service->id},
        {QStringLiteral("durationMinutes"), service->durationMinutes.value_or(30)},
    };
    const QString shownStart = formatDateTime(start->toLocal());
    proposal.summary = QStringLiteral("Cita “") + title + QStringLiteral("” el ") + shownStart;
    proposal.dataUsed = Map{{QStringLiteral("title"), title},
                            {QStringLiteral("startsAt"), startsAt},
                            {QStringLiteral("service"), service->name}};
    proposal.impact = Map{{QStringLiteral("creates"), QStringLiteral("appointment")},
                          {QStringLiteral("reservesInventory"), false}};
    // The key ends with the start as it was given, not with the local form stored in `startsAt`.
    proposal.idempotencyKey =
        proposal.id + QStringLiteral(":appt:") + service->id + QLatin1Char(':') + startText;
    const QString text = QStringLiteral("Propuesta de cita: “") + title + QStringLiteral("” con ") +
                         service->name + QStringLiteral(" el ") + shownStart +
                         QStringLiteral(". Revisa y confirma; aún no está en la agenda.");
    return BrainReply{.text = text, .proposal = std::move(proposal), .requiresApproval = true};
}

} // namespace velto
