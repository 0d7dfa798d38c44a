/*
 * Builds a catalogue page over a store holding a small, fixed set of records, and offers tests
 * short ways to drive the page and read back what it lists. The constructor pins the clock and
 * writes the records into the fixture; open() then starts the store, signs a role in and creates
 * the page inside the window. The lookups and row helpers read that page, so they are for use
 * after open(). What the page asks its openers to open ends up in the scene's own list and
 * counter, where a test can check it.
 */
#pragma once

#include "core/clock.h"
#include "features/catalogo/catalog_counter_strip.h"
#include "features/catalogo/catalog_model.h"
#include "features/catalogo/catalogo_page.h"
#include "support/store_fixtures.h"
#include "widgets/tiles/metric_tile.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace velto::test {

// The lot's expiry is counted from this instant, so its distance from "now" is the same on
// whatever day the tests run.
inline const DateTime catalogNow = DateTime::local(2026, 3, 15, 12, 0);

// A retail business's catalogue: a product of each stock mode, a service, two bundles, an inactive
// article, an article of another business kind, two suppliers (one of them since deleted) and a price
// list. The page's openers record what they are asked to open.
struct CatalogoScene {
    // Declared first, so the time is pinned before the fixture and the window are built and
    // released only after both are gone.
    ScopedNow clock{catalogNow};
    StoreFixture fixture;
    // Comes after the fixture, so the window and the page it owns are destroyed before the store
    // that the page refers to.
    QWidget window;
    // Null until open(); the window owns it as its Qt parent, so nothing here deletes it.
    CatalogoPage* page = nullptr;
    std::vector<std::optional<QString>> editorOpenings; // the article's id, none for a new one
    int priceListOpenings = 0;

    CatalogoScene() {
        supplier("s-norte", "Distribuidora Norte");
        CatalogItem coffee = article("cafe", "CAF-01", "Café molido");
        coffee.supplierPrices.push_back(supplierPrice("s-norte"));
        put(coffee);
        balance("cafe", 1);
        CatalogItem tea = article("te", "TE-07", "Té verde");
        tea.active = false;
        put(tea);
        CatalogItem cheese = article("queso", "QSO-02", "Queso fresco", ItemKind::product, StockMode::lot);
        cheese.perishable = true;
        // No supplier is stored under this id, which is how the scene plays a supplier that was
        // deleted while an article still refers to it.
        cheese.supplierPrices.push_back(supplierPrice("s-gone"));
        put(cheese);
        // The fractional quantity shows how decimals are displayed, and the expiry lies three days
        // ahead: 3 × 86400 = 259200 seconds after catalogNow.
        fixture.put("stock_lots", "lot-q1",
                    StockLot{.id = "lot-q1",
                             .itemId = "queso",
                             .code = "Q1",
                             .qty = 3.25,
                             .expiresAt = catalogNow.addSeconds(3 * 86400)}
                        .toMap());
        put(article("laptop", "LAP-9", "Laptop", ItemKind::product, StockMode::serial));
        put(article("corte", "SRV-1", "Corte de cabello", ItemKind::service));
        CatalogItem breakfast = article("desayuno", "PAQ-1", "Paquete desayuno", ItemKind::bundle);
        breakfast.bundleParts = {BundlePart{.itemId = "cafe", .qty = 1}};
        put(breakfast);
        CatalogItem gift = article("regalo", "PAQ-2", "Paquete regalo", ItemKind::bundle);
        // No serial is stored for the laptop, so this bundle rests on a part without stock, while
        // the breakfast bundle rests on the one coffee in the balance.
        gift.bundleParts = {BundlePart{.itemId = "laptop", .qty = 1}};
        put(gift);
        put(CatalogItem("otro", "OTR-1", "Café de otro giro", ItemKind::product, 10,
                        BusinessKind::restaurant));
        fixture.put("price_lists", "pl-1",
                    PriceList{.id = "pl-1", .name = "Mayoreo", .currency = MoneyCurrency::mxn, .active = true}
                        .toMap());
        PriceListEntry entry;
        entry.id = "ple-1";
        entry.priceListId = "pl-1";
        entry.itemId = "cafe";
        // Differs from the 25 that article() gives, so a list price cannot be mistaken for the
        // article's own.
        entry.price = 20;
        fixture.put("price_list_entries", entry.id, entry.toMap());
    }

    static CatalogItem article(const QString& id, const QString& sku, const QString& name,
                               ItemKind kind = ItemKind::product, StockMode mode = StockMode::normal) {
        CatalogItem item(id, sku, name, kind, 25, BusinessKind::retail);
        // The mode counts for products only; a service or bundle keeps what the CatalogItem
        // constructor set, even if a caller passes a mode.
        if (kind == ItemKind::product)
            item.stockMode = mode;
        return item;
    }
    static ItemSupplierPrice supplierPrice(const QString& supplierId) {
        ItemSupplierPrice price;
        price.supplierId = supplierId;
        price.purchasePrice = 12;
        return price;
    }
    void put(const CatalogItem& item) const { fixture.put("items", item.id, item.toMap()); }
    void supplier(const QString& id, const QString& name) const {
        fixture.put("suppliers", id, Supplier{.id = id, .name = name}.toMap());
    }
    void balance(const QString& itemId, double qty) const {
        const QString key = StockBalance::keyFor(itemId, "wh_main", "loc_main");
        fixture.put(
            "stock_balances", key,
            StockBalance{
                .id = key, .itemId = itemId, .warehouseId = "wh_main", .locationId = "loc_main", .qty = qty}
                .toMap());
    }

    TestStore& store() { return *fixture.store; }

    // Returns whether the window was exposed in time, so a test must check it before relying on
    // anything visible. The openers capture this scene by address, so it must stay where it is
    // while the page lives.
    [[nodiscard]] bool open(UserRole role = UserRole::admin, int width = 1200) {
        fixture.start().signIn(role);
        CatalogoOpeners openers{
            .editor =
                [this](const std::optional<CatalogItem>& item) {
                    editorOpenings.push_back(item ? std::optional(item->id) : std::nullopt);
                },
            .priceLists = [this] { ++priceListOpenings; },
        };
        page = new CatalogoPage(store(), std::move(openers), &window);
        window.resize(width, 760);
        // No layout ties the page to the window, so both are sized by hand, here and in resize().
        page->resize(window.size());
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    void resize(int width) {
        window.resize(width, 760);
        page->resize(window.size());
    }

    // Gives null when no widget of that name and type exists; the accessors below dereference the
    // result directly, so they need an open page that holds the widget.
    template <typename T = QWidget> T* find(const char* name) const {
        return window.findChild<T*>(QString::fromLatin1(name));
    }
    QLineEdit& search() const { return *find<QLineEdit>("catalogSearch"); }
    QComboBox& filterMenu() const { return *find<QComboBox>("catalogFilter"); }
    MetricTile& tile(const char* name) const { return *find<MetricTile>(name); }

    QStringList shownNames() const {
        QStringList names;
        const CatalogModel& model = page->model();
        for (int row = 0; row < model.rowCount(); ++row)
            names.append(model.itemAt(row).name);
        return names;
    }
    // Gives -1 when the model has no row for the article, so a test can use it to prove absence;
    // cell() and cardSubtitle() expect an article that is listed.
    int rowOf(const QString& id) const {
        const CatalogModel& model = page->model();
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.itemAt(row).id == id)
                return row;
        }
        return -1;
    }
    QString cell(const QString& id, CatalogModel::Column column) const {
        return page->model().index(rowOf(id), column).data().toString();
    }
    QString cardSubtitle(const QString& id) const { return page->model().cardSubtitle(rowOf(id)); }
};

} // namespace velto::test
