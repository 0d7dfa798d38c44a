/*
 * Checks what a database answers when asked which keys of a store changed since a given revision.
 * A table of short scripts pins down exact answers: each script runs in full against a database in
 * memory, marks a revision on the way, and then asks once. A second test makes long random runs
 * and compares answers with full snapshots, so it checks bounds rather than exact sets: no
 * differing key may be missing, and no unwritten key may be named. In both, an empty optional
 * means that the database cannot tell, which is not the same as an empty list of keys.
 */
#include "quarnel/api/database.h"
#include "quarnel/api/errors.h"
#include "support/database_fixtures.h"
#include "support/memory_files.h"

#include <QRandomGenerator>
#include <QtTest>
#include <map>
#include <set>

using namespace quarnel;
using namespace velto::test;

namespace {

const StoreRef other = stringMapStoreFactory.store(QStringLiteral("other"));

// Sorting makes the comparison independent of the order in which the database returns keys.
// Duplicates are kept on purpose, so that callers can detect them by comparing the size with that
// of a set.
QStringList keyTexts(const std::vector<Value>& keys) {
    QStringList texts;
    for (const Value& key : keys)
        texts.append(key.toText());
    texts.sort();
    return texts;
}

// Runs a script of steps parted by "|" against a database in memory and remembers a revision of
// "items". A step is one transaction of "+k" (put k), "-k" (delete k), "o+k" (put k in another store),
// "+seq" (put a key never used before), "+many" (1,100 such keys) and "!" (the block then fails),
// repeated N times with "*N"; or one of "drop", "compact", "reopen", and "mark", "mark-1", "mark+1"
// (remember the current revision, one less, one more).
class Script {
public:
    // The whole script runs during construction. The members below have their initial values
    // before this body starts, so the first step already finds an open, empty database.
    explicit Script(const QString& script) {
        for (const QString& step : script.split(QLatin1Char('|'), Qt::SkipEmptyParts))
            run(step.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    }

    std::optional<std::vector<Value>> changedSinceMark() const {
        return db->changedKeysSince(itemsStore.name(), marked);
    }

private:
    // Takes its own copy of the tokens, because the repeat count is removed from the end before
    // the rest is run as a transaction.
    void run(QStringList tokens) {
        const QString& first = tokens.constFirst();
        // The prefix covers all three forms; a plain "mark" falls through to a shift of 0.
        if (first.startsWith(QLatin1String("mark"))) {
            const qint64 shift = first == QLatin1String("mark-1")   ? -1
                                 : first == QLatin1String("mark+1") ? 1
                                                                    : 0;
            marked = db->storeRevision(itemsStore.name()) + shift;
        } else if (first == QLatin1String("drop")) {
            itemsStore.drop(*db);
        } else if (first == QLatin1String("compact")) {
            db->compact();
        } else if (first == QLatin1String("reopen")) {
            db->close();
            // The same files are opened again, so the new database loads what the closed one
            // wrote, while the marked revision and the counters carry on.
            db = files.open();
        } else {
            int times = 1;
            // "+seq *1100" thus makes 1,100 transactions of one key each, whereas "+many" writes
            // 1,100 keys in a single one.
            if (tokens.constLast().startsWith(QLatin1Char('*')))
                times = tokens.takeLast().mid(1).toInt();
            for (int n = 0; n < times; ++n)
                runTransaction(tokens);
        }
    }

    void runTransaction(const QStringList& tokens) {
        try {
            db->transaction([&](Transaction& txn) {
                for (const QString& token : tokens) {
                    // Thrown inside the block, after the puts and deletes of the tokens before it,
                    // so that the transaction fails with work already done. The catch below lets
                    // the script go on with its next step.
                    if (token == QLatin1String("!"))
                        throw StateError(QStringLiteral("fails"));
                    // The named tokens must be tested before the plain "+" prefix, or "+seq" would
                    // put a key called "seq". Likewise "o+" has to come before the last branch,
                    // which takes anything left as a delete.
                    if (token == QLatin1String("+seq"))
                        putFresh(txn, 1);
                    else if (token == QLatin1String("+many"))
                        putFresh(txn, 1'100);
                    else if (token.startsWith(QLatin1String("o+")))
                        other.record(token.mid(2)).put(txn, valueOf(++counter));
                    else if (token.startsWith(QLatin1Char('+')))
                        itemsStore.record(token.mid(1)).put(txn, valueOf(++counter));
                    else
                        itemsStore.record(token.mid(1)).deleteRecord(txn);
                }
            });
        } catch (const StateError&) {
        }
    }

    // The number carries on across calls and is padded to five digits: the first key is s00001,
    // and "+many *8" ends at s08800. No call repeats a key, so each put adds a distinct one.
    void putFresh(Transaction& txn, int count) {
        for (int n = 0; n < count; ++n)
            itemsStore.record(QStringLiteral("s%1").arg(++fresh, 5, 10, QLatin1Char('0')))
                .put(txn, valueOf(n));
    }

    // Must stay above the database: the initializer of db uses it, and members are destroyed in
    // reverse order, so db lets go of its files first.
    MemoryFiles files;
    std::shared_ptr<Database> db = files.open();
    // Goes up with every put of a named key, so putting the same key again passes a different
    // number than before.
    int counter = 0;
    int fresh = 0;
    qint64 marked = 0;
};

// The records of a store, key to value.
std::map<QString, Map> snapshot(const Database& db, const StoreRef& store) {
    std::map<QString, Map> records;
    for (const RecordSnapshot& record : store.find(db))
        records.emplace(record.key().toText(), record.value());
    return records;
}

// The first pass finds records that are gone or have another value, the second those that are new.
// From {a: 1, b: 1} to {b: 2, c: 1} the result is a, b and c.
std::set<QString> differingKeys(const std::map<QString, Map>& before, const std::map<QString, Map>& after) {
    std::set<QString> keys;
    for (const auto& [key, value] : before) {
        const auto found = after.find(key);
        if (found == after.end() || !(found->second == value))
            keys.insert(key);
    }
    for (const auto& [key, value] : after) {
        if (!before.contains(key))
            keys.insert(key);
    }
    return keys;
}

// What a reader of one store saw at a revision, and the keys written (put or deleted) since.
struct KeysReader {
    // A reader that never took a reading stays at 0 with nothing seen, which fits a store that
    // starts out empty.
    qint64 revision = 0;
    std::map<QString, Map> seen;
    std::set<QString> written;
    // Whether the database may not know: a drop since, or more keys written than it keeps.
    bool mayNotKnow = false;
};

} // namespace

class ChangedKeysTest : public QObject {
    Q_OBJECT

private slots:
    // "none" when the database cannot tell, "#N" for N keys, else the keys in order.
    void answersFromTheChangesItKept_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("answer");
        QTest::newRow("nothing since") << "+a | mark"
                                       << "";
        // Revision 0 can be answered as long as it is still the current one; the row "from 0 once
        // the store changed" shows the other side.
        QTest::newRow("nothing ever, at 0") << "mark"
                                            << "";
        QTest::newRow("puts since") << "+a | mark | +b | +c"
                                    << "b,c";
        QTest::newRow("changes before the revision do not count") << "+a | +b | mark | +c"
                                                                  << "c";
        QTest::newRow("a put over a record and a delete") << "+a +b | mark | +a | -b"
                                                          << "a,b";
        QTest::newRow("a key changed often counts once") << "+a | mark | +a | +a | -a | +a"
                                                         << "a";
        QTest::newRow("several keys in one transaction") << "+z | mark | +a +b -z"
                                                         << "a,b,z";
        // The store ends as it was, yet the key is reported: the answer lists keys written, not
        // net differences.
        QTest::newRow("a put then a delete in one transaction") << "+z | mark | +a -a"
                                                                << "a";
        QTest::newRow("a failed transaction") << "+a | mark | +b +c !"
                                              << "";
        QTest::newRow("a failed transaction, then a committed one") << "+a | mark | +b ! | +c"
                                                                    << "c";
        QTest::newRow("another store's changes") << "+a | mark | o+x"
                                                 << "";
        QTest::newRow("a delete of a missing key") << "+a | mark | -q"
                                                   << "";
        QTest::newRow("a compaction keeps what it knows") << "+a | mark | +b | compact | +c"
                                                          << "b,c";
        QTest::newRow("a drop since") << "+a | mark | drop"
                                      << "none";
        // A put after the drop must not make the answer look complete again: "b" alone would hide
        // that "a" is gone.
        QTest::newRow("a drop since, then puts") << "+a | mark | drop | +b"
                                                 << "none";
        QTest::newRow("after a drop, from its revision") << "+a | drop | mark | +b"
                                                         << "b";
        QTest::newRow("from 0 once the store changed") << "mark | +a"
                                                       << "none";
        QTest::newRow("from above the current revision") << "+a | mark+1"
                                                         << "none";
        QTest::newRow("after an open, from the revision it loaded at") << "+a | reopen | mark | +b"
                                                                       << "b";
        QTest::newRow("from below the revision the store loaded at") << "o+x | +a | reopen | mark-1 | +b"
                                                                     << "none";
        QTest::newRow("a transaction larger than what it keeps") << "+a | mark | +many"
                                                                 << "none";
        QTest::newRow("after a transaction larger than what it keeps") << "+a | +many | mark | +b"
                                                                       << "b";
        QTest::newRow("more keys since than it keeps") << "+a | mark | +seq *1100"
                                                       << "none";
        // 1,000 new keys and "a" make 1,001, still within the limit.
        QTest::newRow("up to 1,024 keys") << "+a | mark | +seq *1000 | +a"
                                          << "#1001";
        // The limit counts distinct keys, not changes: 1,100 puts of "c" take up one place.
        QTest::newRow("one key changed more often than it keeps keys") << "+a | mark | +b | +c *1100"
                                                                       << "b,c";
        // 8,800 records keep up to 1,100 changed keys.
        QTest::newRow("an eighth of a larger store") << "+many *8 | mark | +seq *1050"
                                                     << "#1050";
        // Even with the new records counted, the store holds 10,100, and an eighth of that is
        // 1,262, fewer than the 1,300 keys changed.
        QTest::newRow("beyond an eighth of a larger store") << "+many *8 | mark | +seq *1300"
                                                            << "none";
    }

    void answersFromTheChangesItKept() {
        QFETCH(QString, script);
        QFETCH(QString, answer);
        // The script and its database are gone at the end of this statement; the answer is held by
        // value and outlives them.
        const std::optional<std::vector<Value>> changed = Script(script).changedSinceMark();
        if (answer == QLatin1String("none")) {
            QVERIFY2(!changed, qPrintable(QStringLiteral("%1 keys").arg(changed ? changed->size() : 0)));
            return;
        }
        QVERIFY(changed);
        const QStringList keys = keyTexts(*changed);
        // A key listed twice makes the set smaller than the list, so this fails on duplicates
        // before the contents are compared.
        QCOMPARE(qsizetype(QSet<QString>(keys.begin(), keys.end()).size()), keys.size());
        if (answer.startsWith(QLatin1Char('#')))
            QCOMPARE(keys.size(), answer.mid(1).toInt());
        else
            QCOMPARE(keys.join(u','), answer);
    }

    // After a close the question raises instead of giving an empty optional, which would read as
    // "cannot tell".
    void closedDatabaseRaises() {
        const MemoryFiles files;
        const auto db = files.open();
        itemsStore.record(QStringLiteral("a")).put(*db, valueOf(1));
        db->close();
        QVERIFY_THROWS_EXCEPTION(DatabaseException, db->changedKeysSince(itemsStore.name(), 1));
    }

    // Readers of three stores take their revision at random points of a random run of puts, deletes,
    // failed transactions, drops and compactions; each answer covers every key whose record differs
    // from what the reader saw, and names only keys written since.
    void agreesWithSnapshots_data() {
        QTest::addColumn<quint32>("seed");
        // The seeds are fixed, so a failing row repeats the same run.
        for (const quint32 seed : {1u, 7u, 42u, 2024u, 90210u})
            QTest::addRow("seed %u", seed) << seed;
    }

    void agreesWithSnapshots() {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        const MemoryFiles files;
        const auto db = files.open();
        const std::vector<StoreRef> stores{itemsStore, other, mainStoreRef()};
        std::map<QString, KeysReader> readers;
        // Replaces the reader as a whole: the written keys and the mark left by a drop belong to
        // the old revision and must not carry over.
        const auto takeReading = [&](const StoreRef& store) {
            readers[store.name()] = {db->storeRevision(store.name()), snapshot(*db, store), {}, false};
        };
        // With only 60 keys, puts often meet existing records and deletes often find one. It also
        // keeps a store far below 1,024 changed keys, so the size limit never explains a missing
        // answer here.
        const auto randomKey = [&] { return QStringLiteral("k%1").arg(random.bounded(60)); };

        for (int round = 0; round < 300; ++round) {
            const StoreRef& store = stores[size_t(random.bounded(int(stores.size())))];
            const int action = random.bounded(100);
            // Of 100 draws, 0 to 9 take a reading, 10 and 11 drop the store, 12 and 13 compact, 14
            // to 23 run a transaction that fails, and the rest one that commits.
            if (action < 10) {
                takeReading(store);
            } else if (action < 12) {
                KeysReader& reader = readers[store.name()];
                // Has to run before the drop, while the records can still be listed: each of them
                // disappears with it and so counts as written.
                for (const auto& [key, value] : snapshot(*db, store))
                    reader.written.insert(key);
                reader.mayNotKnow = true;
                store.drop(*db);
            } else if (action < 14) {
                db->compact();
            } else {
                const bool fails = action < 24;
                // Collected apart from the readers, because it is not known until the transaction
                // ends whether these writes count.
                std::map<QString, std::set<QString>> written;
                try {
                    db->transaction([&](Transaction& txn) {
                        for (int n = 1 + random.bounded(4); n > 0; --n) {
                            const StoreRef& target = stores[size_t(random.bounded(int(stores.size())))];
                            const QString key = randomKey();
                            if (random.bounded(3) == 0) {
                                // Only a delete that found a record counts as a write, as in the
                                // scripted row for a missing key.
                                if (target.record(key).deleteRecord(txn))
                                    written[target.name()].insert(key);
                            } else {
                                // With three possible values, a put often stores what is already
                                // there. Such a key is written without differing, so the answer
                                // may name it though the snapshots agree.
                                target.record(key).put(txn, valueOf(random.bounded(3)));
                                written[target.name()].insert(key);
                            }
                        }
                        if (fails)
                            throw StateError(QStringLiteral("fails"));
                    });
                } catch (const StateError&) {
                    written.clear();
                }
                for (const auto& [name, keys] : written)
                    readers[name].written.insert(keys.begin(), keys.end());
            }

            // All three stores are checked after each round, including those the round did not
            // touch.
            for (const StoreRef& checked : stores) {
                const KeysReader& reader = readers[checked.name()];
                const std::optional<std::vector<Value>> changed =
                    db->changedKeysSince(checked.name(), reader.revision);
                // When nothing has changed since the reading, the database must give an answer,
                // even if the reader is at 0.
                const bool unchanged = db->storeRevision(checked.name()) == reader.revision;
                if (!changed) {
                    // Only a drop, or a reading taken before the store's first change, leave it unknown.
                    QVERIFY2(!unchanged && (reader.mayNotKnow || reader.revision == 0),
                             qPrintable(QStringLiteral("round %1, %2").arg(round).arg(checked.name())));
                    continue;
                }
                const QStringList answer = keyTexts(*changed);
                const std::set<QString> answered(answer.begin(), answer.end());
                QCOMPARE(qsizetype(answered.size()), answer.size());
                // The lower bound: leaving out a key whose record differs would leave a reader
                // with stale data.
                for (const QString& key : differingKeys(reader.seen, snapshot(*db, checked)))
                    QVERIFY2(
                        answered.contains(key),
                        qPrintable(
                            QStringLiteral("round %1, %2: %3 missing").arg(round).arg(checked.name(), key)));
                // The upper bound: naming more keys than differ is allowed, but each must have
                // been written since the reading.
                for (const QString& key : answered)
                    QVERIFY2(reader.written.contains(key),
                             qPrintable(QStringLiteral("round %1, %2: %3 not written")
                                            .arg(round)
                                            .arg(checked.name(), key)));
            }
        }
    }
};

VELTO_TEST(ChangedKeysTest)
#include "tst_changed_keys.moc"
