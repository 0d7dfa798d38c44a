/*
 * Checks that a store which keeps its lists up to date change by change ends with the same lists
 * as a second store started afresh on the same data. One case seeds a database with random
 * records, then repeats a change, a reload and a comparison for many rounds; the other makes one
 * sale and compares directly after checkout. Lists are compared through their records' maps, and a
 * failure names the lists that differ. All randomness comes from one seeded maker, so a seed
 * identifies a whole run.
 */
#include "data/sync/remote_change.h"
#include "support/ticket_scene.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace velto;
using test::StoreFixture;
using test::TestStore;

namespace {

// Turns records into maps so that lists of different types can be compared the same way. A field
// that toMap() leaves out is therefore not compared. The range must be sized because the result is
// reserved up front.
template <std::ranges::sized_range Records> std::vector<quarnel::Map> maps(const Records& records) {
    std::vector<quarnel::Map> result;
    result.reserve(std::ranges::size(records));
    for (const auto& record : records)
        result.push_back(record.toMap());
    return result;
}

// The names of the lists that differ, in record and order, between two stores.
QStringList differingLists(const StoreLists& a, const StoreLists& b) {
    QStringList differing;
    // Generic because each list has its own record type. Vectors of maps are equal only with the
    // same records in the same order, so a misplaced record counts as a difference too.
    const auto check = [&](const char* name, const auto& left, const auto& right) {
        if (maps(left) != maps(right))
            differing.append(QString::fromLatin1(name));
    };
    check("items", a.items, b.items);
    check("customers", a.customers, b.customers);
    check("sales", a.sales, b.sales);
    check("stockBalances", a.stockBalances, b.stockBalances);
    check("stockLots", a.stockLots, b.stockLots);
    check("stockSerials", a.stockSerials, b.stockSerials);
    check("cashMoves", a.cashMoves, b.cashMoves);
    check("invoices", a.invoices, b.invoices);
    check("priceListEntries", a.priceListEntries, b.priceListEntries);
    check("warehouses", a.warehouses, b.warehouses);
    check("businessUnits", a.businessUnits, b.businessUnits);
    check("users", a.users, b.users);
    check("places", a.places, b.places);
    return differing;
}

// Random records of the stores the mixes write: few distinct sort values, so ties fall back on the
// key order; keys from a small range, so puts replace and deletes find records.
class RecordMaker {
public:
    // The seed fixes the sequence of draws. Each helper takes from the same generator, so adding
    // or removing a draw anywhere changes the records that follow for every seed.
    explicit RecordMaker(quint32 seed)
        : random(seed) {}

    int below(int bound) { return int(random.bounded(bound)); }
    // Numbers run from 0 to 59, giving keys such as "k-0" to "k-59".
    QString key(const char* prefix) { return QString::fromLatin1(prefix) + QString::number(below(60)); }
    // Three days by three hours gives nine distinct times, so lists ordered by time get many ties.
    DateTime at() { return DateTime::local(2025, 3, 1 + below(3), below(3)); }
    QString word() {
        // Words that differ in case alone, or start with an accented letter, show an ordering that
        // compares text differently when patching than when reading whole.
        static const QStringList words{"agua", "Ábaco", "Zeta", "clavo", "Clavo", "tornillo"};
        return words[below(int(words.size()))];
    }

    // Builds a valid record for the named store and returns its map. The key is also written into
    // the record's id, so both agree. A name that matches no branch gets a price list entry.
    quarnel::Map record(const QString& store, const QString& key) {
        if (store == u"items")
            return CatalogItem(key, "SKU-" + key, word(), ItemKind::product, 1.0 + below(9),
                               BusinessKind::retail)
                .toMap();
        if (store == u"customers") {
            Customer customer;
            customer.id = key;
            customer.name = word();
            customer.relationshipStartedAt = at();
            return customer.toMap();
        }
        if (store == u"sales") {
            Sale sale;
            sale.id = key;
            sale.createdAt = at();
            sale.ticketNo = below(100);
            return sale.toMap();
        }
        if (store == u"stock_movements") {
            StockMovement movement;
            movement.id = key;
            movement.createdAt = at();
            movement.itemId = word();
            // Gives -2 to 2, so movements go out, come in or leave the quantity as it is.
            movement.qty = below(5) - 2;
            return movement.toMap();
        }
        if (store == u"stock_lots")
            return StockLot{.id = key, .itemId = word(), .code = word(), .qty = double(below(4))}.toMap();
        if (store == u"invoices") {
            Invoice invoice;
            invoice.id = key;
            invoice.saleId = word();
            invoice.createdAt = at();
            invoice.folio = below(100);
            return invoice.toMap();
        }
        if (store == u"cash_moves") {
            CashMove move;
            move.id = key;
            move.createdAt = at();
            move.amount = 1 + below(50);
            move.reason = word();
            return move.toMap();
        }
        PriceListEntry entry;
        entry.id = key;
        entry.priceListId = QStringLiteral("pl-1");
        entry.itemId = word();
        entry.price = below(20);
        return entry.toMap();
    }

private:
    QRandomGenerator random;
};

const QStringList mixedStores{"items",      "customers",  "sales",    "stock_movements",
                              "stock_lots", "cash_moves", "invoices", "price_list_entries"};

// Price list keys start with the id of the list they belong to, the same "pl-1" that record() puts
// in priceListId, as in "pl-1|17".
const char* keyPrefix(const QString& store) {
    return store == u"price_list_entries" ? "pl-1|" : "k-";
}

// A mix of puts and deletes over the stores, in one transaction or several.
void writeMix(StoreFixture& fixture, RecordMaker& maker) {
    // One to four changes, each on a store drawn anew, so a round can touch several stores or the
    // same one twice.
    const int changes = 1 + maker.below(4);
    for (int n = 0; n < changes; ++n) {
        const QString store = mixedStores[maker.below(int(mixedStores.size()))];
        const QString key = maker.key(keyPrefix(store));
        // About one change in three is a delete. Its key may not exist, in which case the round
        // also covers deleting nothing.
        if (maker.below(3) == 0)
            fixture.storeRef(store).record(key).deleteRecord(*fixture.data.db);
        else
            fixture.put(store, key, maker.record(store, key));
    }
}

} // namespace

class StorePatchedListsTest : public QObject {
    Q_OBJECT

private slots:
    // Replays one seed with VELTO_PATCH_SEED=<seed>.
    void patchedListsEqualAWholeReadAfterRandomChanges_data() {
        QTest::addColumn<quint32>("seed");
        // A set variable replaces the fixed seeds with a single row. Text that isn't a number
        // converts to 0 and runs as seed 0.
        if (const QByteArray replay = qgetenv("VELTO_PATCH_SEED"); !replay.isEmpty()) {
            QTest::newRow("replay") << replay.toUInt();
            return;
        }
        for (const quint32 seed : {1u, 7u, 42u, 2024u, 90210u})
            QTest::newRow(QByteArray::number(seed).constData()) << seed;
    }

    void patchedListsEqualAWholeReadAfterRandomChanges() {
        QFETCH(quint32, seed);
        constexpr int rounds = 60;
        StoreFixture fixture;
        RecordMaker maker(seed);
        for (const QString& store : mixedStores) {
            // Only even numbers are stored, 30 records per store, so a later put on an odd key
            // inserts while one on an even key usually replaces.
            for (int n = 0; n < 60; n += 2) {
                const QString key = QString::fromLatin1(keyPrefix(store)) + QString::number(n);
                fixture.put(store, key, maker.record(store, key));
            }
        }
        TestStore& store = fixture.start();
        QSignalSpy told(&store, &VeltoStore::changed);
        for (int round = 0; round < rounds; ++round) {
            // Of six equally likely draws, one is a failed transaction, one a remote change and
            // four a mix of writes.
            switch (maker.below(6)) {
            case 0:
                // A failed transaction: its puts and deletes are not kept.
                try {
                    // The exception leaves the transaction's callback after both writes, and is
                    // caught outside so that the round goes on to reload and compare.
                    fixture.data.db->transaction([&](quarnel::Transaction& txn) {
                        const QString key = maker.key("k-");
                        fixture.storeRef("sales").record(key).put(txn, maker.record("sales", key));
                        fixture.storeRef("customers").record(maker.key("k-")).deleteRecord(txn);
                        throw std::runtime_error("given up");
                    });
                } catch (const std::runtime_error&) {
                }
                break;
            case 1: {
                // A pull from another device.
                const QString key = maker.key("k-");
                RemoteChange change{.type = QStringLiteral("catalog.saved"),
                                    .entityId = key,
                                    .eventId = {},
                                    .payload = maker.record("items", key)};
                QVERIFY(store.applyRemoteChange(change));
                break;
            }
            default:
                writeMix(fixture, maker);
            }
            // Counted after the change was made, so a signal sent while writing is left out. The
            // reload must then signal exactly once, even in a round whose transaction failed.
            const qsizetype toldBefore = told.count();
            store.reload();
            QCOMPARE(told.count(), toldBefore + 1);

            // A new store has no earlier lists to patch, which makes what it reads in init() the
            // reference for this round.
            TestStore whole(fixture.platform, fixture.options());
            QCoro::waitFor(whole.init());
            const QStringList differing = differingLists(store.lists(), whole.lists());
            // QFAIL returns from the test, so the message gives the first round that differs, with
            // the seed needed to replay it.
            if (!differing.isEmpty())
                QFAIL(qPrintable(QStringLiteral("seed %1, round %2: %3 differ")
                                     .arg(seed)
                                     .arg(round)
                                     .arg(differing.join(u", "))));
        }
    }

    // A sale changes its articles' records in memory ahead of its transaction, which the patch must
    // read again; the stock index must still find every article's records.
    void aSaleLeavesTheListsAsAWholeReadWould_data() {
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<double>("qty");
        QTest::newRow("plain balance") << "a" << 2.0;
        QTest::newRow("lots, the earliest emptied") << "l" << 3.0;
        QTest::newRow("bundle of both") << "b" << 1.0;
    }
    void aSaleLeavesTheListsAsAWholeReadWould() {
        QFETCH(QString, itemId);
        QFETCH(double, qty);
        test::TicketScene scene;
        // Many other articles, so the sale's records are few of each list and the lists are patched.
        for (int n = 0; n < 40; ++n) {
            // Padding to two digits gives ids f00 to f39; f07 is checked below as an article that
            // the sale does not touch.
            const QString id = QStringLiteral("f%1").arg(n, 2, 10, QChar(u'0'));
            scene.put(test::article(id, QStringLiteral("Relleno %1").arg(n)));
            scene.stockAtPos(id, 5);
            scene.lot("lot-" + id, id, 1, std::nullopt);
        }
        scene.put(test::article("a", "Clavo"));
        scene.stockAtPos("a", 10);
        scene.put(test::article("l", "Leche", StockMode::lot));
        scene.stockAtPos("l", 8);
        // The lots of 3 and 5 add up to the 8 in stock. Selling 3 matches the earlier-dated lot
        // exactly, which covers a lot that drops to zero.
        scene.lot("L-soon", "l", 3, DateTime::local(2031, 1, 5));
        scene.lot("L-late", "l", 5, DateTime::local(2031, 6, 5));
        // A bundle takes 2 of a and 1 of l. Stock of 10 and 8 allows min(10 / 2, 8) = 5 bundles;
        // after one is sold, 8 and 7 allow min(8 / 2, 7) = 4, a drop of 1 as the last check
        // expects.
        scene.put(test::bundle("b", "Paquete", {test::part("a", 2), test::part("l", 1)}));
        TestStore& store = scene.start();
        // Read before anything is in the cart, so the final comparison covers the whole sale.
        const double stockBefore = store.availableStock(scene.item(itemId));
        store.addToCart(scene.item(itemId), qty);
        SalePayment cash;
        cash.method = PaymentMethod::cash;
        cash.amount = store.cartTotal();
        store.checkout(PaymentMethod::cash, {cash});

        TestStore whole(scene.fixture.platform, scene.fixture.options());
        QCoro::waitFor(whole.init());
        // There is no reload() before this, so checkout itself must have brought the lists up to
        // date.
        QCOMPARE(differingLists(store.lists(), whole.lists()), QStringList());
        // Stock and lots are looked up by article here, which would reveal lookups that still
        // point to old records although the lists themselves are equal.
        for (const QString& id : {QStringLiteral("a"), QStringLiteral("l"), QStringLiteral("f07")}) {
            QCOMPARE(store.availableStock(*store.itemById(id)), whole.availableStock(*whole.itemById(id)));
            QCOMPARE(store.lotsOf(id).size(), whole.lotsOf(id).size());
        }
        QCOMPARE(store.availableStock(*store.itemById(itemId)), stockBefore - qty);
    }
};

VELTO_TEST(StorePatchedListsTest)
#include "tst_store_patched_lists.moc"
