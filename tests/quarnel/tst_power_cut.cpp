#include "quarnel/api/database_factory.h"
#include "quarnel/api/errors.h"
#include "quarnel/api/record_snapshot.h"
#include "support/memory_files.h"

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QtTest>
#include <limits>
#include <map>
#include <optional>
#include <vector>

using namespace quarnel;
using velto::test::MemoryFiles;

namespace {

const QStringList storeNames{QStringLiteral("sales"), QStringLiteral("items")};

using State = std::map<QString, std::map<QString, Map>>;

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

// The power goes off just before a chosen call to the file system: that call and every later one
// fail, as nothing reaches the disk any more.
class PowerSwitch {
public:
    explicit PowerSwitch(FaultyFileSystem& files) {
        files.setObserver([this](FileOperation, const QString& path) {
            if (++calls >= cutAt) {
                off = true;
                throwFileError(QStringLiteral("call"), path, QStringLiteral("power cut"));
            }
        });
    }

    void cutBeforeCall(qint64 call) {
        calls = 0;
        cutAt = call;
        off = false;
    }
    void stayOn() { cutBeforeCall(std::numeric_limits<qint64>::max()); }
    bool isOff() const { return off; }

private:
    qint64 calls = 0;
    qint64 cutAt = std::numeric_limits<qint64>::max();
    bool off = false;
};

quint32 chosenSeed() {
    bool given = false;
    const quint32 seed = qEnvironmentVariable("VELTO_POWER_CUT_SEED").toUInt(&given);
    return given ? seed : QRandomGenerator::global()->generate();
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
        const quint32 seed = chosenSeed();
        qInfo("seed %u", seed);
        QRandomGenerator random(seed);
        const MemoryFiles files;
        PowerSwitch power(*files.faulty);
        State acknowledged;
        qint64 counter = 0;
        for (int round = 0; round < 400; ++round) {
            power.cutBeforeCall(random.bounded(1, 40));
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
                    acknowledged = possible.back();
                    possible = {acknowledged};
                }
            } catch (const DatabaseException&) {
                QVERIFY2(power.isOff(), qPrintable(QStringLiteral("seed %1 round %2").arg(seed).arg(round)));
            }
            if (db) {
                db->close();
            }
            const auto loss = UnsyncedLoss(random.bounded(3));
            const bool renamesLand = random.bounded(2) == 1;
            files.memory->cutPower(loss, renamesLand, random);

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
            acknowledged = found;
        }
        const QStringList copies = files.memory->filePaths().filter(QStringLiteral(".damaged-"));
        qInfo("%lld transactions, %lld opens kept a damaged copy", counter, qint64(copies.size()));
    }
};

VELTO_TEST(PowerCutTest)
#include "tst_power_cut.moc"
