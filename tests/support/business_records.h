/*
 * Builds minimal business records in memory, writes them to a named store and reads that store
 * back as plain pairs. The builders set an id, the links to other records and a few fixed values,
 * and leave the other fields at their defaults. No builder looks up an id it is given, so a test
 * decides which linked records exist. Built records go through putRecords into a StoreFixture, and
 * storedRecords returns what the database then holds for comparison. startSignedInAsAdmin prepares
 * the running store with its administrator.
 */
#pragma once

#include "support/store_fixtures.h"

// Small records of a business for the tests that save, restore and clear whole stores.
namespace velto::test {

// The builders that set a time share this one, so their records tie on it; a test that depends on
// order by time must set its own.
inline const DateTime recordsDay = DateTime::local(2026, 3, 2, 10, 0);

// The SKU follows from the id: "i-1" gives "SKU-i-1", so distinct ids also keep the SKUs distinct.
inline CatalogItem articleOfKind(const QString& id, const QString& name,
                                 BusinessKind kind = BusinessKind::retail) {
    return CatalogItem(id, "SKU-" + id, name, ItemKind::product, 25.0, kind);
}

inline Customer customerNamed(const QString& id, const QString& name) {
    Customer customer;
    customer.id = id;
    customer.name = name;
    customer.relationshipStartedAt = recordsDay;
    return customer;
}

// The total is a literal that matches the single line, 1 × 25.0 = 25.0; change the quantity, the
// price and the total together. The line's name comes from the item id, not from the article, so
// the article need not exist.
inline Sale saleOf(const QString& id, qint64 ticketNo, const QString& itemId,
                   const std::optional<QString>& customerId = std::nullopt) {
    Sale sale;
    sale.id = id;
    sale.createdAt = recordsDay;
    sale.ticketNo = ticketNo;
    sale.total = 25.0;
    sale.customerId = customerId;
    SaleLine line;
    line.itemId = itemId;
    line.name = QStringLiteral("Artículo ") + itemId;
    line.qty = 1;
    line.unitPrice = 25.0;
    sale.lines.push_back(line);
    return sale;
}

// Its one line comes to 2 × 25.0 = 50.0, and no total is set on the quote itself.
inline Quote quoteOf(const QString& id, const QString& itemId) {
    Quote quote;
    quote.id = id;
    quote.title = QStringLiteral("Cotización ") + id;
    quote.createdAt = recordsDay;
    QuoteLine line;
    line.itemId = itemId;
    line.name = QStringLiteral("Artículo ") + itemId;
    line.qty = 2;
    line.unitPrice = 25.0;
    quote.lines.push_back(line);
    return quote;
}

// Both times are the same whatever the status, so even an order given a late status looks
// untouched since its creation. The line comes to 3 × 10.0 = 30.0.
inline PurchaseOrder orderOf(const QString& id, const QString& itemId, PurchaseOrderStatus status) {
    PurchaseOrder order;
    order.id = id;
    order.createdAt = recordsDay;
    order.updatedAt = recordsDay;
    order.status = status;
    PurchaseLine line;
    line.itemId = itemId;
    line.name = QStringLiteral("Artículo ") + itemId;
    line.qty = 3;
    line.unitCost = 10.0;
    order.lines.push_back(line);
    return order;
}

inline Appointment appointmentFor(const QString& id, const QString& serviceItemId) {
    Appointment appointment;
    appointment.id = id;
    appointment.startAt = recordsDay;
    appointment.serviceItemId = serviceItemId;
    return appointment;
}

// The user id is the one storedAdmin uses, which ties the shift to the administrator signed in by
// startSignedInAsAdmin; change both together.
inline CashSession shiftOf(const QString& id) {
    CashSession session;
    session.id = id;
    session.openedAt = recordsDay;
    session.deviceId = QStringLiteral("device-1");
    session.userId = QStringLiteral("u-admin");
    session.userName = QStringLiteral("Ana");
    return session;
}

inline CashMove cashMoveOf(const QString& id) {
    CashMove move;
    move.id = id;
    move.createdAt = recordsDay;
    move.amount = 100.0;
    move.reason = QStringLiteral("Cambio");
    return move;
}

// The links are fixed ids: a test that follows them has to store a quote "q-1" and an article
// "i-cafe" itself. The line carries its own agreed name and price, 25 in mxn, beside the item id.
inline HeldCart heldCartOf(const QString& id) {
    HeldCart held;
    held.id = id;
    held.heldAt = recordsDay;
    held.label = QStringLiteral("Cuenta 1");
    held.quoteId = QStringLiteral("q-1");
    held.linkedAt = recordsDay;
    held.lines = {HeldCartLine{
        QStringLiteral("i-cafe"),
        2,
        std::nullopt,
        {},
        AgreedPrice{QStringLiteral("Café"), 25, MoneyCurrency::mxn, QStringLiteral("Precio base")}}};
    return held;
}

// The folio is the caller's choice and nothing here counts, so several invoices need different
// folios passed in.
inline Invoice invoiceOf(const QString& id, const QString& saleId, qint64 folio) {
    Invoice invoice;
    invoice.id = id;
    invoice.saleId = saleId;
    invoice.createdAt = recordsDay;
    invoice.folio = folio;
    return invoice;
}

inline StockMovement movementOf(const QString& id, const QString& itemId) {
    StockMovement movement;
    movement.id = id;
    movement.createdAt = recordsDay;
    movement.itemId = itemId;
    movement.itemName = QStringLiteral("Artículo ") + itemId;
    movement.qty = 5;
    return movement;
}

inline SalesOpportunity opportunityOf(const QString& id, const QString& customerId) {
    SalesOpportunity opportunity;
    opportunity.id = id;
    opportunity.customerId = customerId;
    opportunity.title = QStringLiteral("Uniformes");
    opportunity.createdAt = recordsDay;
    return opportunity;
}

inline CustomerFollowUp followUpOf(const QString& id, const QString& customerId) {
    CustomerFollowUp followUp;
    followUp.id = id;
    followUp.customerId = customerId;
    followUp.title = QStringLiteral("Llamar");
    followUp.dueAt = recordsDay;
    return followUp;
}

// Takes both ids as given and does not check that the opportunity belongs to that customer.
inline OpportunityActivity activityOf(const QString& id, const QString& opportunityId,
                                      const QString& customerId) {
    OpportunityActivity activity;
    activity.id = id;
    activity.opportunityId = opportunityId;
    activity.customerId = customerId;
    activity.subject = QStringLiteral("Llamada");
    activity.occurredAt = recordsDay;
    activity.createdAt = recordsDay;
    return activity;
}

// The price of 20.0 differs from the 25.0 used by articleOfKind, so a test can tell which of the
// two was applied.
inline PriceListEntry listPriceOf(const QString& id, const QString& itemId) {
    PriceListEntry entry;
    entry.id = id;
    entry.priceListId = QStringLiteral("pl-1");
    entry.itemId = itemId;
    entry.price = 20.0;
    return entry;
}

inline StockLot lotOf(const QString& id, const QString& itemId) {
    return StockLot{.id = id, .itemId = itemId, .code = id, .qty = 4};
}

inline StockSerial serialOf(const QString& id, const QString& itemId) {
    return StockSerial{.id = id, .itemId = itemId, .serial = "SN-" + id};
}

// The id is derived from the item and its place, so two balances of one item built here share an
// id. The warehouse and location appear both in the key and in the fields and must stay equal.
inline StockBalance balanceOf(const QString& itemId, double qty) {
    const QString key = StockBalance::keyFor(itemId, "wh_main", "loc_main");
    return StockBalance{
        .id = key, .itemId = itemId, .warehouseId = "wh_main", .locationId = "loc_main", .qty = qty};
}

// Writes records of one store through the fixture, each under its id.
template <typename Record>
void putRecords(const StoreFixture& fixture, const QString& storeName, const std::vector<Record>& records) {
    // Records are put one by one in the order given; a repeated id addresses the same key again,
    // and an empty vector writes nothing.
    for (const Record& record : records)
        fixture.put(storeName, record.id, record.toMap());
}

// Every record of a store, key to stored map, in key order.
inline std::vector<std::pair<QString, quarnel::Map>> storedRecords(const StoreFixture& fixture,
                                                                   const QString& storeName) {
    std::vector<std::pair<QString, quarnel::Map>> records;
    // Keys become text and snapshots become plain maps, so the result can be compared directly
    // with expected pairs.
    for (const quarnel::RecordSnapshot& record : fixture.storeRef(storeName).find(*fixture.data.db))
        records.emplace_back(quarnel::valueToText(record.key()), record.value());
    return records;
}

// The administrator the tests sign in, stored with a hashed PIN.
inline AppUser storedAdmin() {
    return withPin(AppUser(QStringLiteral("u-admin"), "Ana López", "ana", UserRole::admin, false), "4821");
}

// A store over its fixture with the administrator stored and signed in.
inline TestStore& startSignedInAsAdmin(StoreFixture& fixture) {
    // Built once and used for both the stored record and the current user, so the two cannot
    // differ, PIN hash included.
    const AppUser admin = storedAdmin();
    // Written before start() so that the user is already in the database when the store comes up.
    // The returned reference points into the fixture, which must outlive its use.
    fixture.put("users", admin.id, admin.toMap());
    TestStore& store = fixture.start();
    store.setCurrentUser(admin);
    return store;
}

} // namespace velto::test
