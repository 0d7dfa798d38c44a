#pragma once

#include "support/store_fixtures.h"

// Articles and a store whose point-of-sale place is the built-in one, for the tests of the ticket
// and of what charging it does.
namespace velto::test {

inline CatalogItem article(const QString& id, const QString& name, StockMode mode = StockMode::normal,
                           double price = 10.0) {
    CatalogItem item(id, "SKU-" + id, name, ItemKind::product, price, BusinessKind::retail);
    item.stockMode = mode;
    return item;
}

inline CatalogItem bundle(const QString& id, const QString& name, std::vector<BundlePart> parts) {
    CatalogItem item(id, "SKU-" + id, name, ItemKind::bundle, 50.0, BusinessKind::retail);
    item.stockMode = StockMode::none;
    item.bundleParts = std::move(parts);
    return item;
}

inline BundlePart part(const QString& itemId, double qty) {
    BundlePart made;
    made.itemId = itemId;
    made.qty = qty;
    return made;
}

// A store whose point-of-sale place is the built-in one, with an administrator at the till.
struct TicketScene {
    StoreFixture fixture;

    TestStore& start() {
        TestStore& store = fixture.start();
        store.signIn(UserRole::admin);
        return store;
    }
    TestStore& store() { return *fixture.store; }

    void put(const CatalogItem& item) const { fixture.put("items", item.id, item.toMap()); }
    void stockAtPos(const QString& itemId, double qty) const {
        const QString key = StockBalance::keyFor(itemId, "wh_main", "loc_main");
        fixture.put(
            "stock_balances", key,
            StockBalance{
                .id = key, .itemId = itemId, .warehouseId = "wh_main", .locationId = "loc_main", .qty = qty}
                .toMap());
    }
    void lot(const QString& id, const QString& itemId, double qty, std::optional<DateTime> expiresAt) const {
        fixture.put(
            "stock_lots", id,
            StockLot{.id = id, .itemId = itemId, .code = id, .qty = qty, .expiresAt = expiresAt}.toMap());
    }
    void serial(const QString& id, const QString& itemId) const {
        fixture.put("stock_serials", id,
                    StockSerial{.id = id, .itemId = itemId, .serial = "SN-" + id}.toMap());
    }
    const CatalogItem& item(const QString& id) { return *store().itemById(id); }
    const std::vector<CartLine>& cart() { return store().state().ticket.cart; }
};

// A line of `sale` handed back: `qty` of its line `index`.
inline SaleLine returning(const Sale& sale, qsizetype index, double qty) {
    SaleLine line = sale.lines[std::size_t(index)];
    line.qty = qty;
    line.sourceLineIndex = index;
    return line;
}

} // namespace velto::test
