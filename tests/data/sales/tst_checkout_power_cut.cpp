#include "quarnel/api/errors.h"
#include "support/memory_files.h"
#include "support/power_switch.h"
#include "support/ticket_scene.h"

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QtTest>

using namespace velto;
using test::MemoryFiles;
using test::PowerSwitch;
using test::TestStore;

namespace {

const QString powerCutItemId = QStringLiteral("a");
const QString customerId = QStringLiteral("c1");
const QString balanceKey = StockBalance::keyFor(powerCutItemId, "wh_main", "loc_main");

std::vector<quarnel::Map> recordsOf(quarnel::Database& db, const QString& storeName) {
    std::vector<quarnel::Map> records;
    for (const quarnel::RecordSnapshot& record : quarnel::stringMapStoreFactory.store(storeName).find(db))
        records.push_back(record.value());
    return records;
}

std::optional<quarnel::Map> recordOf(quarnel::Database& db, const QString& storeName, const QString& key) {
    return quarnel::stringMapStoreFactory.store(storeName).record(key).get(db);
}

// What a sale leaves in the database, without its fresh ids: the ticket and its shift, the
// movements and their events, the balance and the article's stock, the folio and the buyer's points.
QStringList saleTraces(quarnel::Database& db) {
    QStringList traces;
    for (const quarnel::Map& sale : recordsOf(db, "sales")) {
        const bool inShift = recordOf(db, "cash_sessions", sale.value(u"cashSessionId").toText()).has_value();
        traces << QStringLiteral("sale %1 total %2 %3")
                      .arg(quarnel::valueToText(sale.value(u"ticketNo")),
                           quarnel::valueToText(sale.value(u"total")),
                           inShift ? QStringLiteral("in the shift") : QStringLiteral("outside any shift"));
    }
    traces << QStringLiteral("movements %1").arg(recordsOf(db, "stock_movements").size());
    qsizetype saleEvents = 0;
    qsizetype movementEvents = 0;
    for (const quarnel::Map& event : recordsOf(db, "outbox")) {
        saleEvents += event.value(u"type") == quarnel::Value("sale.created") ? 1 : 0;
        movementEvents += event.value(u"type") == quarnel::Value("stock_movement.saved") ? 1 : 0;
    }
    traces << QStringLiteral("events %1 sale %2 movements").arg(saleEvents).arg(movementEvents);
    const auto balance = recordOf(db, "stock_balances", balanceKey);
    traces << QStringLiteral("balance %1").arg(balance ? quarnel::valueToText(balance->value(u"qty")) : "-");
    const auto item = recordOf(db, "items", powerCutItemId);
    traces << QStringLiteral("stock %1").arg(item ? quarnel::valueToText(item->value(u"stock")) : "-");
    const auto folio = recordOf(db, "settings", "last_ticket_no");
    traces << QStringLiteral("folio %1").arg(folio ? quarnel::valueToText(folio->value(u"value")) : "-");
    const auto buyer = recordOf(db, "customers", customerId);
    traces << QStringLiteral("points %1")
                  .arg(buyer ? quarnel::valueToText(buyer->value(u"loyaltyPoints")) : "-");
    return traces;
}

// A till over a database in memory whose power can go off: one article with stock, a customer
// with points, loyalty on and an open shift, the article and the customer on the ticket.
struct Till {
    MemoryFiles files;
    PowerSwitch power{*files.faulty};
    test::TicketScene scene;

    Till() {
        scene.fixture.data.db = files.open();
        scene.put(test::article(powerCutItemId, "Clavo", StockMode::normal, 10.0));
        scene.stockAtPos(powerCutItemId, 10);
        Customer buyer;
        buyer.id = customerId;
        buyer.name = QStringLiteral("Luz");
        buyer.loyaltyPoints = 40;
        scene.fixture.put("customers", buyer.id, buyer.toMap());
        scene.fixture.putSetting("loyalty_enabled", "1");
        scene.fixture.putSetting("loyalty_pesos_per_point", "10");
        scene.fixture.putSetting("last_ticket_no", "41");
    }
    TestStore& ready() {
        TestStore& store = scene.start();
        store.openCashSession(100, 0);
        store.addToCart(scene.item(powerCutItemId), 3);
        store.selectTicketCustomer(*store.customerById(customerId));
        store.setLoyaltyRedeem(5);
        return store;
    }
    void checkout() {
        SalePayment paid;
        paid.method = PaymentMethod::cash;
        paid.amount = 100;
        scene.store().checkout(PaymentMethod::cash, {paid});
    }
    // Lets go of the database as a killed program does, the power still as it is.
    void letGo() {
        scene.fixture.store.reset();
        try {
            scene.fixture.data.db->close();
        } catch (const quarnel::DatabaseException&) {
            // The power is off: what the close would write is lost with it.
        }
        scene.fixture.data.db.reset();
    }
    QStringList tracesAfterRestart() {
        power.stayOn();
        const std::shared_ptr<quarnel::Database> db = files.open();
        QStringList traces = saleTraces(*db);
        db->close();
        return traces;
    }
};

} // namespace

class CheckoutPowerCutTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QLoggingCategory::setFilterRules(QStringLiteral("quarnel.database.warning=false")); }
    void cleanup() { QLoggingCategory::setFilterRules(QString()); }

    // The power goes off before each file call of a checkout in turn, and the unsynced bytes are lost
    // in one of the ways a disk loses them: after the restart the sale is there with all it changed,
    // or nothing of it is. VELTO_POWER_CUT_SEED=<seed> replays a run.
    void aSaleIsWholeOrAbsentAfterAPowerCut() {
        const quint32 seed = test::chosenPowerCutSeed();
        qInfo("seed %u", seed);
        QRandomGenerator random(seed);

        Till reference;
        reference.ready();
        reference.power.stayOn();
        reference.checkout();
        const qint64 calls = reference.power.callsMade();
        const QStringList after = saleTraces(*reference.scene.fixture.data.db);
        QVERIFY(calls > 0);
        QVERIFY(after.contains("points 37")); // 40 - 5 redeemed + 2 earned on 25 pesos

        for (qint64 cutAt = 1; cutAt <= calls + 1; ++cutAt) {
            Till till;
            till.ready();
            const QStringList before = saleTraces(*till.scene.fixture.data.db);
            till.power.cutBeforeCall(cutAt);
            bool acknowledged = false;
            try {
                till.checkout();
                acknowledged = true;
            } catch (const std::exception&) {
                QVERIFY(till.power.isOff());
            }
            till.letGo();
            const auto loss = quarnel::UnsyncedLoss(random.bounded(3));
            till.files.memory->cutPower(loss, random.bounded(2) == 1, random);

            const QStringList found = till.tracesAfterRestart();
            const QString round = QStringLiteral("seed %1, cut before call %2 of %3, loss %4: ")
                                      .arg(seed)
                                      .arg(cutAt)
                                      .arg(calls)
                                      .arg(int(loss));
            QVERIFY2(found == after || (!acknowledged && found == before),
                     qPrintable(round + found.join(", ")));
        }
    }
};

VELTO_TEST(CheckoutPowerCutTest)
#include "tst_checkout_power_cut.moc"
