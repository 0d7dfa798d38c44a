/*
 * Runs random transactions and compactions on a database kept in memory files, cuts the power at a
 * random call, drops unsynced bytes, and checks the reopened stores against the states that are
 * allowed. A State is a plain model of the stores: applied() does to the model what commit() does
 * to the database, so both must treat a Write alike. The files and the acknowledged state carry
 * over from round to round. The random choices come from one seeded generator, so adding or
 * reordering draws changes what a seed replays.
 */
#include "quarnel/api/database_factory.h"
#include "quarnel/api/errors.h"
#include "quarnel/api/record_snapshot.h"
#include "support/memory_files.h"
#include "support/power_switch.h"

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QtTest>
#include <map>
#include <optional>
#include <vector>

using namespace quarnel;
using velto::test::chosenPowerCutSeed;
using velto::test::MemoryFiles;
using velto::test::PowerSwitch;

namespace {

const QStringList storeNames{QStringLiteral("sales"), QStringLiteral("items")};

using State = std::map<QString, std::map<QString, Map>>;

// A store without records gets no entry, since state[store] is touched only for a record found.
// applied() removes empty stores to match; otherwise equal contents would compare as different.
State stateOf(Database& db) {
    State state;
    for (const QString& store : storeNames) {
        for (const RecordSnapshot& snapshot : stringMapStoreFactory.store(store).find(db)) {
            state[store][snapshot.key().toText()] = snapshot.value();
        }
    }
    return state;
}

// One write of a transaction: a deletion when there is no value.
struct Write {
    QString store;
    QString key;
    std::optional<Map> value;
};

// A few writes over a few keys, so that lines are superseded and compaction runs; the values are
// long enough for one transaction to span pages.
std::vector<Write> randomWrites(QRandomGenerator& random, qint64 counter) {
    // The upper bound is exclusive: one to four writes, and two of them may name the same key.
    std::vector<Write> writes(random.bounded(1, 5));
    for (Write& write : writes) {
        write.store = storeNames.at(random.bounded(qsizetype(2)));
        write.key = QStringLiteral("k%1").arg(random.bounded(8));
        if (random.bounded(5) > 0) {
            write.value = Map{{QStringLiteral("counter"), counter},
                              {QStringLiteral("pad"), QString(random.bounded(1500), QLatin1Char('x'))}};
        }
    }
    return writes;
}

State applied(State state, const std::vector<Write>& writes) {
    for (const Write& write : writes) {
        if (write.value) {
            state[write.store][write.key] = *write.value;
        } else {
            // The lookup creates the store's entry even when there is nothing to erase, so
            // deleting from an empty store leaves an empty map behind for the erase_if below.
            state[write.store].erase(write.key);
        }
    }
    std::erase_if(state, [](const auto& store) { return store.second.empty(); });
    return state;
}

void commit(Database& db, const std::vector<Write>& writes) {
    db.transaction([&](Transaction& txn) {
        for (const Write& write : writes) {
            const auto record = stringMapStoreFactory.store(write.store).record(write.key);
            if (write.value) {
                record.put(txn, *write.value);
            } else {
                record.deleteRecord(txn);
            }
        }
    });
}

} // namespace

class PowerCutTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QLoggingCategory::setFilterRules(QStringLiteral("quarnel.database.warning=false")); }
    void cleanup() { QLoggingCategory::setFilterRules(QString()); }

    // Random commits and compactions until the power goes off at a random call; then the bytes not
    // yet synced are lost in one of the ways a disk loses them. The reopened database holds every
    // acknowledged transaction, and the one under way either whole or not at all.
    // VELTO_POWER_CUT_SEED=<seed> replays a run.
    void acknowledgedTransactionsSurvivePowerCuts() {
        const quint32 seed = chosenPowerCutSeed();
        qInfo("seed %u", seed);
        QRandomGenerator random(seed);
        const MemoryFiles files;
        PowerSwitch power(*files.faulty);
        State acknowledged;
        qint64 counter = 0;
        for (int round = 0; round < 400; ++round) {
            power.cutBeforeCall(random.bounded(1, 40));
            // The states the reopened database may hold: one while no commit is under way, two
            // during a commit.
            std::vector<State> possible{acknowledged};
            std::shared_ptr<Database> db;
            try {
                db = files.open();
                while (!power.isOff()) {
                    if (random.bounded(12) == 0) {
                        db->compact();
                        continue;
                    }
                    const std::vector<Write> writes = randomWrites(random, ++counter);
                    possible = {acknowledged, applied(acknowledged, writes)};
                    commit(*db, writes);
                    // Reached only when the commit returned. If it throws, possible keeps both the
                    // state before and the state after.
                    acknowledged = possible.back();
                    possible = {acknowledged};
                }
            } catch (const DatabaseException&) {
                QVERIFY2(power.isOff(), qPrintable(QStringLiteral("seed %1 round %2").arg(seed).arg(round)));
            }
            // When the open itself threw, db is null. Otherwise the close runs with the power
            // still off, before the unsynced bytes are dropped.
            if (db) {
                db->close();
            }
            const auto loss = UnsyncedLoss(random.bounded(3));
            const bool renamesLand = random.bounded(2) == 1;
            files.memory->cutPower(loss, renamesLand, random);

            // The reopen and the reading must run without a cut; the next round arms a new one.
            power.stayOn();
            db = files.open();
            const State found = stateOf(*db);
            db->close();
            QVERIFY2(std::find(possible.begin(), possible.end(), found) != possible.end(),
                     qPrintable(QStringLiteral("seed %1 round %2 (loss %3, renames %4): the stores are "
                                               "neither as acknowledged nor with the transaction under way")
                                    .arg(seed)
                                    .arg(round)
                                    .arg(int(loss))
                                    .arg(renamesLand)));
            // After a cut inside a commit either state is right, so the next round has to build on
            // the one the disk really holds.
            acknowledged = found;
        }
        const QStringList copies = files.memory->filePaths().filter(QStringLiteral(".damaged-"));
        qInfo("%lld transactions, %lld opens kept a damaged copy", counter, qint64(copies.size()));
    }
};

VELTO_TEST(PowerCutTest)
#include "tst_power_cut.moc"
