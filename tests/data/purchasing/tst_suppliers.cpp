/*
 * Checks who may save suppliers and choose an item's preferred one, how suppliers are found and
 * ordered, and what a new preference does to the item's offers. Each test builds a fresh scene
 * whose item i-1 goes into the fixture before the store starts, acts through the store, then reads
 * back the stored record, the store's own lists and the outbox. A refused call must leave those as
 * they were, and an accepted preference must queue exactly one event.
 */
#include "support/domain_metatypes.h"
#include "support/store_fixtures.h"

#include <QtTest>

using namespace velto;
using test::refusal;
using test::StoreFixture;
using test::TestStore;

namespace {

Supplier supplier(const QString& id, const QString& name, bool active = true) {
    Supplier made;
    made.id = id;
    made.name = name;
    made.active = active;
    return made;
}

// The SKU, the purchase unit and the 12 per pack are filled in for each offer, so a test can tell
// an offer that was kept from one the store has just created.
ItemSupplierPrice offer(const QString& supplierId, double price, bool preferred) {
    ItemSupplierPrice made;
    made.supplierId = supplierId;
    made.purchasePrice = price;
    made.preferred = preferred;
    made.supplierSku = "SKU-" + supplierId;
    made.purchaseUnit = "caja";
    made.purchaseUnitToBase = 12;
    return made;
}

struct Suppliers {
    StoreFixture fixture;

    Suppliers() {
        CatalogItem item("i-1", "SKU", "Aceite", ItemKind::product, 10.0, BusinessKind::retail);
        // Exactly one offer starts out preferred, s-1, so a test that prefers another supplier can
        // see the mark move.
        item.supplierPrices = {offer("s-1", 100, true), offer("s-2", 90, false)};
        fixture.put("items", item.id, item.toMap());
    }
    // Passing no role leaves nobody signed in. The outbox is cleared last, after the start and the
    // sign-in, so the events a test counts come from its own calls.
    TestStore& start(std::optional<UserRole> role) {
        TestStore& store = fixture.start();
        if (role)
            store.signIn(*role);
        fixture.clearOutbox();
        return store;
    }
    // Reads the fixture's record, not the store's copy, so it shows what was really written. The
    // record is dereferenced unchecked: i-1 must exist.
    CatalogItem storedItem() const { return CatalogItem::fromMap(*fixture.get("items", "i-1")); }
};

} // namespace

class SuppliersTest : public QObject {
    Q_OBJECT

private slots:
    // The two messages tell the two permissions apart: saving a supplier is refused as a supplier
    // write, while preferring one is refused as an item write, because the offers live inside the
    // item.
    void supplierWritesNeedAnAdministrator_data() {
        QTest::addColumn<std::optional<UserRole>>("role");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("error");
        const QString suppliersOnly = "Solo el administrador puede guardar proveedores";
        const QString itemsOnly = "Solo el administrador puede guardar artículos";
        QTest::newRow("nobody saves") << std::optional<UserRole>() << "save" << suppliersOnly;
        QTest::newRow("cashier saves") << std::optional(UserRole::cashier) << "save" << suppliersOnly;
        QTest::newRow("wms saves") << std::optional(UserRole::wms) << "save" << suppliersOnly;
        QTest::newRow("nobody prefers") << std::optional<UserRole>() << "prefer" << itemsOnly;
        QTest::newRow("wms prefers") << std::optional(UserRole::wms) << "prefer" << itemsOnly;
    }

    void supplierWritesNeedAnAdministrator() {
        QFETCH(std::optional<UserRole>, role);
        QFETCH(QString, operation);
        QFETCH(QString, error);
        Suppliers suppliers;
        TestStore& store = suppliers.start(role);

        QCOMPARE(refusal([&] {
                     if (operation == "save")
                         store.saveSupplier(supplier("s-9", "Nuevo"));
                     else
                         store.setItemPreferredSupplier("i-1", "s-2", 80, MoneyCurrency::usd);
                 }),
                 error);
        // A refusal must come before any write: no stored supplier, none in the store's list, s-1
        // still preferred and no item event queued.
        QVERIFY(!suppliers.fixture.get("suppliers", "s-9"));
        QVERIFY(store.lists().suppliers.empty());
        QVERIFY(suppliers.storedItem().supplierPrices[0].preferred);
        QVERIFY(suppliers.fixture.outboxOfType("catalog.saved").empty());
    }

    void suppliersByIdAndActiveByName() {
        Suppliers suppliers;
        TestStore& store = suppliers.start(UserRole::admin);
        store.saveSupplier(supplier("s-b", "beta"));
        store.saveSupplier(supplier("s-z", "Zeta"));
        // Saved as inactive: it must be missing from the active list below but still be found by
        // its id.
        store.saveSupplier(supplier("s-a", "Alfa", false));
        store.saveSupplier(supplier("s-c", "Casa"));

        QStringList names;
        for (const Supplier& found : store.activeSuppliers())
            names.append(found.name);
        // Plain text order: capitals before small letters.
        QCOMPARE(names, QStringList({"Casa", "Zeta", "beta"}));
        QCOMPARE(store.supplierById("s-a")->name, QString("Alfa"));
        QVERIFY(!store.supplierById("s-x"));
        QVERIFY(suppliers.fixture.outboxOfType("supplier.saved").empty());
    }

    void makingANewSupplierPreferred() {
        Suppliers suppliers;
        TestStore& store = suppliers.start(UserRole::admin);
        // The item has no offer from s-3 and no such supplier was saved; the store still accepts
        // it, appends a third offer and clears the mark on the other two.
        store.setItemPreferredSupplier("i-1", "s-3", 75.5, MoneyCurrency::usd);

        const auto prices = suppliers.storedItem().supplierPrices;
        QCOMPARE(prices.size(), size_t(3));
        QVERIFY(!prices[0].preferred && !prices[1].preferred);
        QCOMPARE(prices[2].supplierId, QString("s-3"));
        QVERIFY(prices[2].preferred);
        QCOMPARE(prices[2].purchasePrice, 75.5);
        QCOMPARE(prices[2].currency, MoneyCurrency::usd);
        // An offer created this way has only what the call gave it; SKU and purchase unit stay
        // empty.
        QVERIFY(!prices[2].supplierSku && !prices[2].purchaseUnit);
        const auto events = suppliers.fixture.outboxOfType("catalog.saved");
        QCOMPARE(events.size(), size_t(1));
        QVERIFY(events.front().value(u"id").toText().startsWith("catalog-i-1-"));
        // The store's own copy has to follow the stored record without a reload.
        QCOMPARE(store.itemById("i-1")->supplierPrices.size(), size_t(3));
    }

    void makingAnExistingOfferPreferredKeepsItsPack() {
        Suppliers suppliers;
        TestStore& store = suppliers.start(UserRole::admin);
        // The existing offer is changed in place: its price goes from 90 to 85 and there are still
        // two offers.
        store.setItemPreferredSupplier("i-1", "s-2", 85, MoneyCurrency::usd);
        // An unknown item is passed over without an error and without an event, so the single
        // event counted at the end belongs to the call before.
        store.setItemPreferredSupplier("missing", "s-2", 1, MoneyCurrency::mxn);

        const auto prices = suppliers.storedItem().supplierPrices;
        QCOMPARE(prices.size(), size_t(2));
        QVERIFY(!prices[0].preferred);
        // Losing the mark does not touch the other offer's price.
        QCOMPARE(prices[0].purchasePrice, 100.0);
        QVERIFY(prices[1].preferred);
        QCOMPARE(prices[1].purchasePrice, 85.0);
        QCOMPARE(prices[1].currency, MoneyCurrency::usd);
        QCOMPARE(prices[1].supplierSku, QString("SKU-s-2"));
        QCOMPARE(prices[1].purchaseUnit, QString("caja"));
        QCOMPARE(prices[1].purchaseUnitToBase, 12.0);
        QCOMPARE(suppliers.fixture.outboxOfType("catalog.saved").size(), size_t(1));
    }
};

VELTO_TEST(SuppliersTest)
#include "tst_suppliers.moc"
