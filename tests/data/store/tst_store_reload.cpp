/*
 * Checks how a started store follows records written to its database. Most cases fill a fixture,
 * start the store, write through the fixture and call reload(), then look at the lists, the
 * counters or the settings. The store is not told of those writes, so a check made before the
 * reload would see the old state. The cases cover ordering, which stores are read again, counters
 * that must not fall, records that can't be read, seeded units and the services that write to the
 * same database.
 */
#include "support/store_fixtures.h"

#include <QtTest>

using namespace velto;
using test::StoreFixture;
using test::TestStore;

namespace {

// Sets just the fields these cases order and count by; the others keep their defaults.
Sale saleNumbered(const QString& id, qint64 ticketNo, const DateTime& at) {
    Sale sale;
    sale.id = id;
    sale.createdAt = at;
    sale.ticketNo = ticketNo;
    return sale;
}

// The id is built from the code, so the caller must store the map under the same "unit_" key, as
// in "unit_tarro" for "tarro".
quarnel::Map unitMap(const QString& code, const QString& label, bool active) {
    return BusinessUnit{.id = "unit_" + code,
                        .code = code,
                        .label = label,
                        .dimension = std::nullopt,
                        .system = false,
                        .active = active}
        .toMap();
}

} // namespace

class StoreReloadTest : public QObject {
    Q_OBJECT

private slots:
    void theTicketCounterIsRaisedBySalesAndNeverLowered_data() {
        QTest::addColumn<QString>("storedCounter");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("sales ahead") << QStringLiteral("100") << qint64(120);
        QTest::newRow("counter ahead") << QStringLiteral("130") << qint64(130);
        // A null string, unlike an empty one, tells the test to store no counter at all.
        QTest::newRow("no counter") << QString() << qint64(120);
    }

    // The counter in use is the larger of the stored one and the highest ticket among the sales:
    // max(100, 120) = 120, max(130, 120) = 130, and 120 when nothing is stored.
    void theTicketCounterIsRaisedBySalesAndNeverLowered() {
        QFETCH(QString, storedCounter);
        QFETCH(qint64, expected);
        StoreFixture fixture;
        if (!storedCounter.isNull())
            fixture.putSetting(QStringLiteral("last_ticket_no"), storedCounter);
        fixture.put("sales", "s-1", saleNumbered("s-1", 120, DateTime::local(2025, 9, 5)).toMap());
        // The later sale has the lower number, so taking the number of the newest sale would give
        // 7 instead of 120.
        fixture.put("sales", "s-2", saleNumbered("s-2", 7, DateTime::local(2025, 9, 6)).toMap());
        TestStore& store = fixture.start();
        QCOMPARE(store.settings().lastTicketNo, expected);
        // Deleting the sale with the highest number leaves 7 as the highest in the list. The
        // counter must stay where it was, or a ticket number already given out would be used
        // again.
        fixture.storeRef("sales").record("s-1").deleteRecord(*fixture.data.db);
        store.reload();
        QCOMPARE(store.settings().lastTicketNo, expected);
        QCOMPARE(store.lists().sales.size(), std::size_t(1));
        // The raised counter lives in the store's state; starting and reloading leave the stored
        // setting as it was, or absent.
        QCOMPARE(fixture.setting(QStringLiteral("last_ticket_no")),
                 storedCounter.isNull() ? std::nullopt : std::optional(quarnel::Value(storedCounter)));
    }

    void theInvoiceCounterFollowsTheHighestFolio() {
        StoreFixture fixture;
        fixture.putSetting(QStringLiteral("last_invoice_no"), QStringLiteral("3"));
        Invoice invoice;
        invoice.id = "i-1";
        invoice.saleId = "s-1";
        invoice.createdAt = DateTime::local(2025, 9, 5);
        invoice.folio = 12;
        fixture.put("invoices", invoice.id, invoice.toMap());
        // The stored 3 is behind the folio 12, so the start must raise it to 12.
        QCOMPARE(fixture.start().settings().lastInvoiceNo, 12);
    }

    // Few changes in a long history are patched into the lists: the counters hear of those records alone.
    void aPatchedHistoryRaisesTheCounters() {
        StoreFixture fixture;
        // Twenty sales and twenty invoices, dated one day apart and numbered in step, make the few
        // writes that follow a small part of each list.
        for (int n = 1; n <= 20; ++n) {
            const QString id = QStringLiteral("s-%1").arg(n);
            fixture.put("sales", id, saleNumbered(id, n, DateTime::local(2025, 9, n)).toMap());
            Invoice invoice;
            invoice.id = QStringLiteral("i-%1").arg(n);
            invoice.saleId = id;
            invoice.createdAt = DateTime::local(2025, 9, n);
            invoice.folio = n;
            fixture.put("invoices", invoice.id, invoice.toMap());
        }
        TestStore& store = fixture.start();
        QCOMPARE(store.settings().lastTicketNo, 20);
        // Replaces an existing sale and keeps its date, so its place in the list stays the same
        // while its number jumps from 3 to 400.
        fixture.put("sales", "s-3", saleNumbered("s-3", 400, DateTime::local(2025, 9, 3)).toMap());
        // A new sale older than the rest. Its 300 is above the earlier counter of 20 but below
        // 400, so the counter must take the highest number, not the last one read.
        fixture.put("sales", "s-old", saleNumbered("s-old", 300, DateTime::local(2025, 8, 1)).toMap());
        Invoice late;
        late.id = "i-late";
        late.saleId = "s-old";
        late.createdAt = DateTime::local(2025, 8, 1);
        late.folio = 90;
        fixture.put("invoices", late.id, late.toMap());
        store.reload();
        QCOMPARE(store.settings().lastTicketNo, 400);
        QCOMPARE(store.settings().lastInvoiceNo, 90);
        QCOMPARE(store.lists().sales.front().id, QStringLiteral("s-20"));
        // Twenty sales plus one give 21, so index 20 is the last place, where the oldest sale
        // belongs.
        QCOMPARE(store.lists().sales[20].id, QStringLiteral("s-old"));
    }

    // Sales come newest first. Customers come by the code of each letter and not alphabetically: Z
    // (U+005A) sorts before a (U+0061), which sorts before Á (U+00C1).
    void listsFollowTheirStoresInTheirDisplayOrder() {
        StoreFixture fixture;
        // The earlier sale is written first and has the lower key, so neither writing order nor
        // key order would put b in front.
        fixture.put("sales", "a", saleNumbered("a", 1, DateTime::local(2025, 9, 5, 9)).toMap());
        fixture.put("sales", "b", saleNumbered("b", 2, DateTime::local(2025, 9, 5, 18)).toMap());
        for (const auto& [id, name] : {std::pair{"c-1", "agua"}, {"c-2", "Zeta"}, {"c-3", "Ábaco"}}) {
            Customer customer;
            customer.id = id;
            customer.name = name;
            fixture.put("customers", id, customer.toMap());
        }
        TestStore& store = fixture.start();
        QCOMPARE(store.lists().sales.front().id, QStringLiteral("b"));
        QStringList names;
        for (const Customer& customer : store.lists().customers)
            names.append(customer.name);
        QCOMPARE(names, (QStringList{"Zeta", "agua", "Ábaco"}));

        QSignalSpy spy(&store, &VeltoStore::changed);
        fixture.put("sales", "c", saleNumbered("c", 3, DateTime::local(2025, 9, 6)).toMap());
        fixture.storeRef("customers").record("c-2").deleteRecord(*fixture.data.db);
        store.reload();
        // Two stores changed, yet listeners hear of the reload once.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(store.lists().sales.front().id, QStringLiteral("c"));
        QCOMPARE(store.lists().customers.size(), std::size_t(2));
    }

    // Uses the address of each list's buffer as evidence: the same address means the list was left
    // alone, a new one that it was built again.
    void aReloadReReadsOnlyTheStoresThatChanged() {
        StoreFixture fixture;
        fixture.put(
            "items", "i-1",
            CatalogItem("i-1", "SKU-1", "Clavo", ItemKind::product, 1.0, BusinessKind::retail).toMap());
        Customer customer;
        customer.id = "c-1";
        customer.name = "Ana";
        fixture.put("customers", customer.id, customer.toMap());
        TestStore& store = fixture.start();
        const CatalogItem* itemsBefore = store.lists().items.data();
        const Customer* customersBefore = store.lists().customers.data();
        const qint64 itemsRevision = fixture.data.db->storeRevision(QStringLiteral("items"));

        customer.id = "c-2";
        customer.name = "Beto";
        fixture.put("customers", customer.id, customer.toMap());
        store.reload();
        // Revisions are kept per store, so writing a customer must not move the one for items;
        // otherwise items would look changed.
        QCOMPARE(fixture.data.db->storeRevision(QStringLiteral("items")), itemsRevision);
        QCOMPARE(store.lists().items.data(), itemsBefore);
        QVERIFY(store.lists().customers.data() != customersBefore);
        QCOMPARE(store.lists().customers.size(), std::size_t(2));

        // The same key is written again, so the number of items stays at one and a check based on
        // size would miss the change.
        fixture.put(
            "items", "i-1",
            CatalogItem("i-1", "SKU-1", "Clavo largo", ItemKind::product, 1.0, BusinessKind::retail).toMap());
        store.reload();
        QCOMPARE(store.lists().items.front().name, QStringLiteral("Clavo largo"));
    }

    void anUnreadableRecordIsSkippedLeftInPlaceAndLoggedOnce() {
        StoreFixture fixture;
        fixture.put("sales", "good", saleNumbered("good", 1, DateTime::local(2025, 9, 5)).toMap());
        quarnel::Map broken = saleNumbered("broken", 2, DateTime::local(2025, 9, 5)).toMap();
        // Replaces the date with text that can't be read as one, while the rest of the record
        // stays valid.
        broken.insert(QStringLiteral("createdAt"), QStringLiteral("ayer"));
        fixture.put("sales", "broken", broken);
        const QRegularExpression warning(QStringLiteral("unreadable record of store sales with key broken"));
        // Must be set before the start that logs it. QtTest also fails the case if the expected
        // message never comes.
        QTest::ignoreMessage(QtWarningMsg, warning);
        TestStore& store = fixture.start();
        QCOMPARE(store.lists().sales.size(), std::size_t(1));
        QCOMPARE(store.lists().sales.front().id, QStringLiteral("good"));
        // The record is left out of the list but stays in the database unchanged.
        QCOMPARE(fixture.get("sales", "broken"), std::optional(broken));

        // From here the same warning fails the test. The next write changes the sales store, so
        // the reload has reason to look at it again without logging the known record twice.
        QTest::failOnWarning(warning);
        fixture.put("sales", "other", saleNumbered("other", 3, DateTime::local(2025, 9, 6)).toMap());
        store.reload();
        QCOMPARE(store.lists().sales.size(), std::size_t(2));
    }

    void malformedListSettingsFallBackToTheBuiltInDefinitions_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("listKey");
        QTest::newRow("payment methods") << QStringLiteral("payment_methods:") << QStringLiteral("methods");
        QTest::newRow("pipeline stages") << QStringLiteral("opportunity_stages:") << QStringLiteral("stages");
    }

    void malformedListSettingsFallBackToTheBuiltInDefinitions() {
        QFETCH(QString, prefix);
        QFETCH(QString, listKey);
        StoreFixture fixture;
        // The list settings are stored per business, so the id must be known for the store to find
        // a key such as "payment_methods:b-1".
        fixture.putSetting(QStringLiteral("business_id"), QStringLiteral("b-1"));
        // One map holds the fields for both kinds of list, which lets both rows share it.
        const quarnel::Map single{
            {"id", "efectivo"}, {"name", "Sólo efectivo"}, {"status", "won"}, {"legacyMethod", "cash"}};
        fixture.put("settings", prefix + "b-1", quarnel::Map{{listKey, quarnel::List{single}}});
        TestStore& store = fixture.start();
        const auto count = [&] {
            return prefix.startsWith(u"payment") ? store.state().paymentMethods.size()
                                                 : store.state().opportunityStages.size();
        };
        QCOMPARE(count(), std::size_t(1));
        // The key now holds text where a list is expected. The store must return to its six
        // definitions, not keep the single one it read before.
        fixture.put("settings", prefix + "b-1", quarnel::Map{{listKey, QStringLiteral("nada")}});
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("unreadable record of store settings")));
        store.reload();
        QCOMPARE(count(), std::size_t(6));
    }

    void businessUnitsAreSeededAndOnlyActiveOnesKept() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        // Starting on a database without units fills in the system defaults.
        QCOMPARE(store.lists().businessUnits.size(), BusinessUnit::systemDefaults().size());
        QVERIFY(store.state().unitLabels.custom().isEmpty());

        fixture.put("business_units", "unit_tarro", unitMap("tarro", "Tarro", true));
        // The inactive unit is stored like the other but must appear neither in the list nor among
        // the custom labels.
        fixture.put("business_units", "unit_bulto", unitMap("bulto", "Bulto", false));
        store.reload();
        QCOMPARE(store.lists().businessUnits.back().code, QStringLiteral("tarro"));
        QVERIFY(std::ranges::all_of(store.lists().businessUnits, &BusinessUnit::active));
        QCOMPARE(store.state().unitLabels.custom(), (QHash<QString, QString>{{"tarro", "Tarro"}}));
    }

    void theDomainServicesWriteIntoTheOpenDatabaseOnceStarted() {
        StoreFixture fixture;
        test::RecordingPlatform platform;
        // Built but not initialised, so it has no open database and services() must throw.
        const TestStore unstarted(platform, fixture.options());
        QVERIFY_THROWS_EXCEPTION(StateError, unstarted.services());

        TestStore& store = fixture.start();
        Customer customer;
        customer.id = QStringLiteral("cli-1");
        customer.name = QStringLiteral("Rosa");
        store.services().customers.save(customer);
        // Read straight from the database to show that the service saved the record; the list is
        // checked after the reload.
        QCOMPARE(fixture.get("customers", "cli-1")->value(u"name"), quarnel::Value("Rosa"));
        store.reload();
        QCOMPARE(store.lists().customers.size(), std::size_t(1));
    }
};

VELTO_TEST(StoreReloadTest)
#include "tst_store_reload.moc"
