/*
 * Takes a business out to backup bytes and brings it back, checking what a restore replaces, what
 * it keeps and what it refuses. A test seeds a StoreFixture, signs in through
 * startSignedInAsAdmin, and gets a map from exportBusinessBackup; encodeBackupFile and
 * decodeBackupFile turn that map into bytes and back, and importBusinessBackup writes it over the
 * stores. Results are read at two levels: the records in the fixture's database, and the lists and
 * settings the store holds in memory, which follow direct writes to the database after a reload.
 * The refusal tests spoil a good backup, take a snapshot just before the import and expect the
 * same snapshot after it.
 */
#include "data/backup/backup_file.h"
#include "support/business_records.h"
#include "support/map_fixtures.h"

#include <QFile>
#include <QtTest>

using namespace velto;
using namespace velto::test;

namespace {

// The stores a backup carries, in the order the file lists them.
const QStringList backupStoreNames{
    "items",
    "customers",
    "appointments",
    "sales",
    "purchases",
    "purchase_orders",
    "purchase_plans",
    "warehouses",
    "warehouse_locations",
    "stock_movements",
    "stock_balances",
    "stock_alert_states",
    "recipes",
    "production_batches",
    "business_units",
    "inventory_conflicts",
    "inventory_conflict_audit",
    "users",
    "quotes",
    "staff",
    "places",
    "cash_cuts",
    "cash_moves",
    "cash_sessions",
    "stock_lots",
    "stock_serials",
    "promos",
    "invoices",
    "suppliers",
    "held_carts",
    "price_lists",
    "price_list_entries",
    "sales_opportunities",
    "customer_follow_ups",
    "opportunity_activities",
};

// What belongs to this installation and never travels.
const QStringList installationKeys{"device_id", "device_identity_migrated", "business_id", "sync_cursor",
                                   "cloud_account_token"};

// A little of everything a business holds.
void seedBusiness(const StoreFixture& fixture) {
    // Tests rely on there being exactly two articles here: the one that adds malformed rows
    // expects two items after the restore, so another article changes that count.
    putRecords(fixture, "items", std::vector{articleOfKind("i-pan", "Pan"), articleOfKind("i-cafe", "Café")});
    putRecords(fixture, "customers", std::vector{customerNamed("c-luz", "Luz")});
    // The only sale seeded. Refusal tests count sales to see whether an import wrote anything, so
    // they expect one, or two where "s-2" is added.
    putRecords(fixture, "sales", std::vector{saleOf("s-1", 7, "i-pan", QString("c-luz"))});
    putRecords(fixture, "quotes", std::vector{quoteOf("q-1", "i-cafe")});
    putRecords(fixture, "purchase_orders", std::vector{orderOf("po-1", "i-pan", PurchaseOrderStatus::sent)});
    putRecords(fixture, "appointments", std::vector{appointmentFor("a-1", "i-cafe")});
    putRecords(fixture, "cash_sessions", std::vector{shiftOf("cs-1")});
    putRecords(fixture, "cash_moves", std::vector{cashMoveOf("cm-1")});
    // The round trip looks this cart up by id afterwards and expects its link to "q-1" and an
    // agreed price of 25.0 on its first line.
    putRecords(fixture, "held_carts", std::vector{heldCartOf("h-1")});
    // A cart held before its links and agreed prices were kept.
    quarnel::Map olderCart = heldCartOf("h-0").toMap();
    // The keys are taken out of the map, so the record is stored without them rather than with
    // empty values. The round trip compares stored maps, so a restore that filled them in would
    // fail.
    for (const char* key : {"appointmentId", "quoteId", "opportunityId", "linkedAt", "lines"})
        olderCart.remove(QString::fromLatin1(key));
    fixture.put("held_carts", "h-0", olderCart);
    putRecords(fixture, "invoices", std::vector{invoiceOf("f-1", "s-1", 3)});
    putRecords(fixture, "stock_movements", std::vector{movementOf("m-1", "i-pan")});
    putRecords(fixture, "stock_balances", std::vector{balanceOf("i-pan", 9)});
    putRecords(fixture, "stock_lots", std::vector{lotOf("l-1", "i-pan")});
    putRecords(fixture, "price_list_entries", std::vector{listPriceOf("e-1", "i-pan")});
    putRecords(fixture, "sales_opportunities", std::vector{opportunityOf("o-1", "c-luz")});
    fixture.putSetting("issuer_rfc", "XAXX010101000");
    // Stored as text, yet read back through the store's settings as the number 7.
    fixture.putSetting("last_ticket_no", "7");
    fixture.putSetting("business_name", "Panadería Luz");
}

using Records = std::vector<std::pair<QString, quarnel::Map>>;

// Snapshot of the stores a backup carries, by name. Each name gets an entry even when its store is
// empty, so comparing two snapshots with == also notices records that appeared where there were
// none. Settings and the outboxes are outside it and are compared separately.
QHash<QString, Records> backupStoresOf(const StoreFixture& fixture) {
    QHash<QString, Records> stores;
    for (const QString& name : backupStoreNames)
        stores.insert(name, storedRecords(fixture, name));
    return stores;
}

// The settings a round trip must reproduce. Keys in installationKeys are left out because they
// keep the installation's present value, which may differ from the one at export.
Records portableSettingsOf(const StoreFixture& fixture) {
    Records settings = storedRecords(fixture, "settings");
    std::erase_if(settings, [](const auto& setting) { return installationKeys.contains(setting.first); });
    return settings;
}

// Empties the database behind the store's back: the lists in memory keep their old contents until
// reload() is called. Installation keys stay, so the installation is still the same business and
// the restore is not refused as another's.
void wipeBusiness(const StoreFixture& fixture) {
    for (const QString& name : backupStoreNames)
        fixture.storeRef(name).deleteRecords(*fixture.data.db);
    // The loop runs over a copy of the settings, so deleting records while it goes on does not
    // disturb it.
    for (const auto& [key, value] : portableSettingsOf(fixture))
        fixture.storeRef("settings").record(key).deleteRecord(*fixture.data.db);
}

// A file that does not open gives empty bytes, which decodeBackupFile refuses, so the failure
// shows up there and is not taken for an empty backup.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A failed check returns from this helper, not from the test that called it, which is marked
    // as failed but by default goes on. The file is closed when QFile leaves scope, so the bytes
    // are written out before readFile opens it.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The rows the backup holds under a name of its "data".
quarnel::List rowsUnder(const quarnel::Map& backup, const QString& name) {
    return backup.value(u"data").toMap().value(name).toList();
}

// Replaces the rows of one store and leaves the others as they were. The nested "data" is a copy
// once taken out, so it has to be inserted again for the change to count. Passing {} keeps the
// name with no rows, which is a different case from removing the name.
quarnel::Map withRowsUnder(quarnel::Map backup, const QString& name, const quarnel::List& rows) {
    quarnel::Map data = backup.value(u"data").toMap();
    data.insert(name, rows);
    backup.insert(QStringLiteral("data"), data);
    return backup;
}

// The shape of one record in a backup: its key beside its value. Refusals about an unreadable
// record quote this key.
quarnel::Map row(const QString& key, const quarnel::Value& value) {
    return quarnel::Map{{QStringLiteral("key"), key}, {QStringLiteral("value"), value}};
}

// The file the restore screen reads, damaged in one way.
QByteArray damagedFile(const QString& damage, const quarnel::Map& backup) {
    // Two kinds of damage work on the finished bytes, the others on the map before it is encoded.
    // Half of the bytes leave the outer object unclosed, so they do not parse; the brackets give
    // valid JSON whose top level is not an object.
    const QByteArray whole = encodeBackupFile(backup);
    if (damage == "cut short")
        return whole.left(whole.size() / 2);
    if (damage == "an array")
        return "[" + whole + "]";
    // A damage that no branch below knows leaves the backup whole. A misspelt row in the table
    // therefore shows up as a missing refusal.
    quarnel::Map changed = backup;
    if (damage == "another schema")
        changed.insert("schema", "velto-business-backup-v2");
    else if (damage == "no schema")
        changed.remove(u"schema");
    else if (damage == "no data")
        changed.remove(u"data");
    else if (damage == "data as a list")
        changed.insert("data", quarnel::List{});
    else if (damage == "no business id")
        changed.remove(u"businessId");
    else if (damage == "an unreadable sale") {
        // The good sales stay and the bad one comes last, so the test also shows that readable
        // records before it are not written before the refusal.
        quarnel::List sales = rowsUnder(backup, "sales");
        sales.append(row("s-bad", quarnel::Map{{"id", "s-bad"}}));
        changed = withRowsUnder(changed, "sales", sales);
    } else if (damage == "a user of no known role") {
        // A copy of the real administrator in which just the id and the role differ. The real one
        // stays in the list, so the refusal must come from the unknown role and not from the lack
        // of an administrator.
        quarnel::Map user = storedAdmin().toMap();
        user.insert("id", "u-boss");
        user.insert("role", "boss");
        quarnel::List users = rowsUnder(backup, "users");
        users.append(row("u-boss", user));
        changed = withRowsUnder(changed, "users", users);
    } else if (damage == "empty data") {
        // Unlike "no data", the key is present and holds a map, so the backup gets past that check
        // and is stopped because it brings no user who could sign in.
        changed.insert("data", quarnel::Map{});
    } else if (damage == "the admin inactive" || damage == "the admin a cashier") {
        // Rebuilds each user row under its own key with one field changed. The hash stays usable,
        // so the refusal can only be due to the role or the inactive state.
        quarnel::List users;
        for (const quarnel::Value& stored : rowsUnder(backup, "users")) {
            quarnel::Map user = stored.toMap().value(u"value").toMap();
            if (damage == "the admin inactive")
                user.insert("active", false);
            else
                user.insert("role", "cashier");
            users.append(row(stored.toMap().value(u"key").toText(), user));
        }
        changed = withRowsUnder(changed, "users", users);
    }
    return encodeBackupFile(changed);
}

// An administrator's map as a backup carries it, its credential stored as the sign-in keeps it and
// then damaged in one way ("whole" leaves it so).
quarnel::Map backedUpAdmin(const QString& id, const QString& username, const QString& credential,
                           const QString& damage) {
    AppUser admin(id, "Admin " + username, username, UserRole::admin, false);
    // The length picks the kind of credential: "4821" has four characters and is set as a PIN,
    // "clave-de-ana" has twelve and is set as a password.
    if (credential.size() == 4)
        PinSecurity::setPin(admin, credential);
    else
        PinSecurity::setPassword(admin, credential);
    quarnel::Map map = admin.toMap();
    if (damage == "no hash") {
        map.remove(u"pinHash");
        map.remove(u"pinSalt");
        map.remove(u"pinIterations");
    } else if (damage == "a salt of one character") {
        map.insert("pinSalt", "A");
    } else if (damage == "a key that is not base64url") {
        // The asterisk is outside the base64url alphabet, so this text cannot be decoded as it
        // stands.
        map.insert("pinHash", "no*es*base64");
    } else if (damage == "a key of half the length") {
        // 22 base64url characters carry 132 bits, that is 16 whole bytes. The text still decodes,
        // so only a check of the key's length can tell that it is unusable.
        map.insert("pinHash", map.value(u"pinHash").toText().left(22));
    } else if (damage == "no rounds") {
        map.insert("pinIterations", 0);
    } else if (damage == "more rounds than a sign-in runs") {
        // The first value past the limit. Together with the zero above it tries both ends of the
        // accepted range.
        map.insert("pinIterations", PinSecurity::maxIterations + 1);
    } else if (damage == "inactive") {
        map.insert("active", false);
    }
    return map;
}

// Puts one line on the open ticket.
void putLineOnTicket(TestStore& store) {
    // Goes straight into the cart, which is enough for the restore to see a ticket in progress.
    store.ticket().cart.emplace_back(articleOfKind("i-pan", "Pan"), 1.0);
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row. Fixtures are local to each test body, so no test
// sees the records of another.
class BackupTest : public QObject {
    Q_OBJECT

private slots:
    void theFileKeepsEveryKindOfValue() {
        // Values that plain JSON would lose or change. The "big" number is 2^53 + 1, which a
        // double would round to 9007199254740992; 10.0 must not come back as an integer; the blob
        // has a zero byte, hence its explicit length of 3. "tagged" uses the encoder's own marker
        // as an ordinary key, and must come back as a map instead of being read as a time.
        const quarnel::Map backup{
            {"at", quarnel::Timestamp(1'772'000'000, 123'456'000)},
            {"photo", quarnel::Blob(QByteArray("\x00\x01\xFF", 3))},
            {"big", qint64(9'007'199'254'740'993)},
            {"ten", 10.0},
            {"name", "Café «Luz»"},
            {"tagged", quarnel::Map{{"@Timestamp", "not a time of ours"}}},
            {"empty", quarnel::Map{}},
            {"rows", quarnel::List{quarnel::Map{{"key", 1}}, quarnel::List{}}},
        };
        const QByteArray file = encodeBackupFile(backup);
        // The text is pinned as well as the values: two-space indents, a timestamp as an object
        // under its marker, the decimal in 10.0 and accents written as they are. A change of
        // layout fails here even if the file still decodes.
        QVERIFY(file.startsWith("{\n  \"at\": {\n    \"@Timestamp\": "));
        QVERIFY(file.contains("\n  \"ten\": 10.0,\n"));
        QVERIFY(file.contains("\"name\": \"Café «Luz»\""));
        QCOMPARE(decodeBackupFile(file), backup);
    }

    // The first and last rows are not JSON at all, while the middle two are valid JSON with
    // something other than an object on top. The four must end in the same message.
    void onlyAJsonObjectIsABackupFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("broken text") << QByteArray("{\"schema\": ");
        QTest::newRow("an array") << QByteArray("[{}]");
        QTest::newRow("a text") << QByteArray("\"velto\"");
        QTest::newRow("nothing") << QByteArray();
    }

    void onlyAJsonObjectIsABackupFile() {
        QFETCH(QByteArray, bytes);
        QCOMPARE(refusal([&] { decodeBackupFile(bytes); }), QStringLiteral("El archivo no es válido"));
    }

    void aBackupComesBackThroughAFile() {
        StoreFixture fixture;
        seedBusiness(fixture);
        TestStore& store = startSignedInAsAdmin(fixture);
        // Has one value at export and another before the import, so the check at the end can tell
        // whether the backup's cursor overwrote the installation's.
        fixture.putSetting("sync_cursor", "cursor-at-export");
        // Taken after the sign-in, so the administrator's record is part of what must come back.
        const QHash<QString, Records> stores = backupStoresOf(fixture);
        const Records settings = portableSettingsOf(fixture);
        const auto businessId = fixture.setting("business_id");
        const auto deviceId = fixture.setting("device_id");
        const QString path = fixture.data.dir.filePath("velto-respaldo.json");
        writeFile(path, encodeBackupFile(store.exportBusinessBackup()));

        wipeBusiness(fixture);
        fixture.putSetting("sync_cursor", "cursor-now");
        fixture.put("customer_outbox", "c-luz", quarnel::Map{{"customerId", "c-luz"}});
        // Makes the lists in memory follow the wiped database. The check after it proves that the
        // sale seen at the end comes from the restore and is not left over.
        store.reload();
        QVERIFY(store.lists().sales.empty());
        // Read after the wipe and the reload, right before the import, so the comparison below
        // isolates what the restore itself does to this queue: nothing.
        const Records outbox = storedRecords(fixture, "outbox");

        store.importBusinessBackup(decodeBackupFile(readFile(path)));

        // Compared store by store so that a failure names the store that differs.
        for (const QString& name : backupStoreNames)
            QVERIFY2(storedRecords(fixture, name) == stores.value(name), qPrintable(name));
        QVERIFY(portableSettingsOf(fixture) == settings);
        QVERIFY(fixture.setting("sync_cursor") == quarnel::Value("cursor-now"));
        QCOMPARE(fixture.setting("business_id"), businessId);
        QCOMPARE(fixture.setting("device_id"), deviceId);
        // The two queues are treated differently: a restore clears the pending "c-luz" entry put
        // here before the import, but leaves "outbox" exactly as it was.
        QVERIFY(storedRecords(fixture, "customer_outbox").empty());
        QVERIFY(storedRecords(fixture, "outbox") == outbox);
        // A restore ends the session, because the users have just been replaced. The sign-in on
        // the last line shows that the restored hash still accepts the PIN.
        QVERIFY(!store.state().currentUser);
        QCOMPARE(store.lists().sales.size(), std::size_t(1));
        QCOMPARE(store.lists().heldCarts.size(), std::size_t(2));
        // Looked up by id because two carts come back and the test does not assume their order.
        const auto linked = std::ranges::find(store.lists().heldCarts, QStringLiteral("h-1"), &HeldCart::id);
        QVERIFY(linked != store.lists().heldCarts.end());
        QCOMPARE(linked->quoteId, std::optional<QString>("q-1"));
        QCOMPARE(linked->lines.front().agreed->price, 25.0);
        QCOMPARE(store.settings().businessName, QStringLiteral("Panadería Luz"));
        QCOMPARE(store.settings().lastTicketNo, qint64(7));
        QCOMPARE(store.settings().issuerRfc, QStringLiteral("XAXX010101000"));
        QVERIFY(store.unlockWithCredentials("ana", "4821"));
    }

    void aBackupCarriesNoTokenNorInstallationKey_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("travels");
        // Built from the list itself, so a key added to installationKeys is tested with no new
        // row.
        for (const QString& key : installationKeys)
            QTest::newRow(qPrintable(key)) << key << false;
        QTest::newRow("a session token") << "device_session_token" << false;
        QTest::newRow("issuer") << "issuer_rfc" << true;
        QTest::newRow("counter") << "last_invoice_no" << true;
        QTest::newRow("clean start") << "catalog_clean_start" << true;
        // Contains the name of a key that stays behind, "sync_cursor", and yet travels: keys must
        // be matched whole, not by a part of their name.
        QTest::newRow("customer cursor") << "customer_sync_cursor" << true;
        QTest::newRow("cloud directory") << "pos_directory_cloud" << true;
    }

    void aBackupCarriesNoTokenNorInstallationKey() {
        QFETCH(QString, key);
        QFETCH(bool, travels);
        StoreFixture fixture;
        TestStore& store = startSignedInAsAdmin(fixture);
        // Written after the sign-in so that it replaces any value the key already had. The export
        // must decide by the key alone, whatever the value is.
        fixture.putSetting(key, "value-of-" + key);
        const quarnel::List settings = rowsUnder(store.exportBusinessBackup(), "settings");
        const bool found = std::ranges::any_of(settings, [&](const quarnel::Value& setting) {
            return setting.toMap().value(u"key") == quarnel::Value(key);
        });
        QCOMPARE(found, travels);
    }

    void usersTravelWithTheirHashButNoPlainPin() {
        StoreFixture fixture;
        TestStore& store = startSignedInAsAdmin(fixture);
        // Puts a plain PIN beside the hash in the stored record. The export must drop the first
        // and keep the second, which the check against "4821" confirms.
        fixture.put("users", "u-admin", with(storedAdmin().toMap(), "pin", "4821"));
        const quarnel::List users = rowsUnder(store.exportBusinessBackup(), "users");
        QCOMPARE(users.size(), 1);
        const quarnel::Map user = users.at(0).toMap().value(u"value").toMap();
        QVERIFY(!user.contains(u"pin"));
        QVERIFY(PinSecurity::verifyPassword(AppUser::fromMap(user), "4821"));
    }

    // The first two rows are stopped while the bytes are decoded; the others decode well and are
    // refused by the import. Each row expects the exact message, since that is what tells the user
    // which kind of problem the file has.
    void aDamagedBackupIsRefusedWithNothingLost_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        const QString notAFile = QStringLiteral("El archivo no es válido");
        const QString notABackup = QStringLiteral("El archivo no es un respaldo válido de VELTO");
        const QString noData = QStringLiteral("El respaldo no contiene datos");
        QTest::newRow("cut short") << "cut short" << notAFile;
        QTest::newRow("an array") << "an array" << notAFile;
        QTest::newRow("another schema") << "another schema" << notABackup;
        QTest::newRow("no schema") << "no schema" << notABackup;
        QTest::newRow("no data") << "no data" << noData;
        QTest::newRow("data as a list") << "data as a list" << noData;
        // A backup without a business id is treated as belonging to someone else, not as an
        // invalid file.
        QTest::newRow("no business id") << "no business id"
                                        << "El respaldo pertenece a otro negocio";
        QTest::newRow("an unreadable sale")
            << "an unreadable sale"
            << "El respaldo está dañado: un registro de \"sales\" no se puede leer (s-bad)";
        QTest::newRow("a user of no known role")
            << "a user of no known role"
            << "El respaldo está dañado: un registro de \"users\" no se puede leer (u-boss)";
        // Restoring these would leave nobody who can sign in.
        const QString noAdmin = QStringLiteral(
            "El respaldo no tiene un administrador activo que pueda iniciar sesión: después de "
            "restaurarlo nadie podría entrar. No se cambió nada.");
        QTest::newRow("empty data") << "empty data" << noAdmin;
        QTest::newRow("the admin inactive") << "the admin inactive" << noAdmin;
        QTest::newRow("the admin a cashier") << "the admin a cashier" << noAdmin;
    }

    void aDamagedBackupIsRefusedWithNothingLost() {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        StoreFixture fixture;
        seedBusiness(fixture);
        TestStore& store = startSignedInAsAdmin(fixture);
        const quarnel::Map backup = store.exportBusinessBackup();
        // Added after the export, so the present data differ from the backup. If a refused import
        // had written anything, "s-2" could be gone and the count of two would fail.
        fixture.put("sales", "s-2", saleOf("s-2", 8, "i-cafe").toMap());
        store.reload();
        const QHash<QString, Records> stores = backupStoresOf(fixture);
        // Takes the installation keys too, unlike the round trip: a refused import may not touch a
        // single setting.
        const Records settings = storedRecords(fixture, "settings");

        const QByteArray file = damagedFile(damage, backup);
        // Decoding happens inside the lambda so that a refusal from either step is caught the same
        // way.
        QCOMPARE(refusal([&] { store.importBusinessBackup(decodeBackupFile(file)); }), message);

        QVERIFY(backupStoresOf(fixture) == stores);
        QVERIFY(storedRecords(fixture, "settings") == settings);
        QCOMPARE(store.lists().sales.size(), std::size_t(2));
        // A restore that goes through signs the user out, so a session still open is one more sign
        // that nothing happened.
        QVERIFY(store.state().currentUser);
    }

    // A backup never carries a plain PIN: only an active administrator whose hash the sign-in can check
    // lets anyone in after the restore.
    void aBackupIsRestoredOnlyWhenAnAdministratorCanSignInAfterwards_data() {
        // A row is restored when at least one user of the backup is an active administrator with a
        // usable hash. The damage applies to "ana"; "other" is the state of a second
        // administrator, "rosa".
        QTest::addColumn<QString>("credential");
        QTest::addColumn<QString>("damage");
        // The other administrator of the backup, "none" when there is none.
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("restored");
        QTest::newRow("a PIN hash") << "4821"
                                    << "whole"
                                    << "none" << true;
        QTest::newRow("a password hash") << "clave-de-ana"
                                         << "whole"
                                         << "none" << true;
        QTest::newRow("no hash") << "4821"
                                 << "no hash"
                                 << "none" << false;
        QTest::newRow("a salt of one character") << "4821"
                                                 << "a salt of one character"
                                                 << "none" << false;
        QTest::newRow("a key that is not base64url") << "4821"
                                                     << "a key that is not base64url"
                                                     << "none" << false;
        QTest::newRow("a key of half the length") << "4821"
                                                  << "a key of half the length"
                                                  << "none" << false;
        QTest::newRow("no rounds") << "4821"
                                   << "no rounds"
                                   << "none" << false;
        QTest::newRow("more rounds than a sign-in runs") << "4821"
                                                         << "more rounds than a sign-in runs"
                                                         << "none" << false;
        // Between them the two have an active account and a usable hash, but on different users.
        // Both conditions must hold for the same one.
        QTest::newRow("a usable hash only on an inactive administrator") << "4821"
                                                                         << "no hash"
                                                                         << "inactive" << false;
        QTest::newRow("another active administrator who can") << "4821"
                                                              << "no hash"
                                                              << "whole" << true;
    }

    void aBackupIsRestoredOnlyWhenAnAdministratorCanSignInAfterwards() {
        QFETCH(QString, credential);
        QFETCH(QString, damage);
        QFETCH(QString, other);
        QFETCH(bool, restored);
        StoreFixture fixture;
        seedBusiness(fixture);
        TestStore& store = startSignedInAsAdmin(fixture);
        // Replaces the whole list of users, so the fixture's own administrator is not in the
        // backup and cannot be the one who makes it acceptable.
        quarnel::List users{row("u-ana", backedUpAdmin("u-ana", "ana", credential, damage))};
        if (other != "none")
            users.append(row("u-rosa", backedUpAdmin("u-rosa", "rosa", "1357", other)));
        // The backup has no sales while the installation has one. That makes the outcome visible:
        // none left after a restore, still one after a refusal.
        const quarnel::Map backup =
            withRowsUnder(withRowsUnder(store.exportBusinessBackup(), "users", users), "sales", {});
        const QHash<QString, Records> stores = backupStoresOf(fixture);
        const Records settings = storedRecords(fixture, "settings");

        const QString refused = refusal([&] { store.importBusinessBackup(backup); });

        if (restored) {
            QCOMPARE(refused, QString());
            QVERIFY(storedRecords(fixture, "sales").empty());
            // "ana" is tried first and her result kept, because "rosa" is tried only if that
            // fails. With "no hash" for ana and "whole" for rosa, anaIn is false and the second
            // sign-in must succeed.
            const bool anaIn = store.unlockWithCredentials("ana", credential);
            QVERIFY(anaIn || store.unlockWithCredentials("rosa", "1357"));
            QCOMPARE(anaIn, damage == "whole");
            return;
        }
        QCOMPARE(refused,
                 QStringLiteral("El respaldo no tiene un administrador activo que pueda iniciar "
                                "sesión: después de restaurarlo nadie podría entrar. No se cambió nada."));
        QVERIFY(backupStoresOf(fixture) == stores);
        QVERIFY(storedRecords(fixture, "settings") == settings);
        QCOMPARE(store.lists().sales.size(), std::size_t(1));
        QCOMPARE(store.state().currentUser->id, storedAdmin().id);
    }

    void malformedRowsAreSkippedAndMissingStoresEmptied() {
        StoreFixture fixture;
        seedBusiness(fixture);
        TestStore& store = startSignedInAsAdmin(fixture);
        quarnel::Map backup = store.exportBusinessBackup();
        quarnel::List items = rowsUnder(backup, "items");
        // Three rows that are not records: one with a null value, one without a key and one that
        // is not even a map. They are skipped, whereas a complete row whose value cannot be read
        // refuses the whole backup.
        items.append(row("i-null", nullptr));
        items.append(quarnel::Map{{"value", articleOfKind("i-nokey", "Sin clave").toMap()}});
        items.append("not a row");
        backup = withRowsUnder(backup, "items", items);
        quarnel::Map data = backup.value(u"data").toMap();
        // A store missing from the backup and a store that holds a map instead of a list both
        // count as having no rows. The restore empties them, so the seeded sale and customer must
        // disappear rather than survive beside the restored data.
        data.remove(u"sales");
        data.insert("customers", quarnel::Map{});
        backup.insert("data", data);

        store.importBusinessBackup(backup);

        QCOMPARE(store.lists().items.size(), std::size_t(2));
        QVERIFY(storedRecords(fixture, "sales").empty());
        QVERIFY(storedRecords(fixture, "customers").empty());
    }

    void anEmptySettingsListBringsBackTheDefaults() {
        StoreFixture fixture;
        seedBusiness(fixture);
        TestStore& store = startSignedInAsAdmin(fixture);
        // With no settings to bring back, the seeded "Panadería Luz" gives way to the default name
        // and the issuer is gone, while device_id stays because it belongs to the installation.
        const quarnel::Map backup = withRowsUnder(store.exportBusinessBackup(), "settings", {});
        store.importBusinessBackup(backup);
        QVERIFY(fixture.setting("business_name") == quarnel::Value("Mi negocio"));
        QVERIFY(!fixture.setting("issuer_rfc"));
        QCOMPARE(store.settings().issuerRfc, QString());
        QVERIFY(fixture.setting("device_id"));
    }

    // "asked" depends on the installation alone and "adopted" needs the confirmation as well. Once
    // there are sales the question is not asked, and confirming anyway changes nothing.
    void aBackupOfAnotherBusinessIsAdoptedOnlyByAnEmptyInstallation_data() {
        QTest::addColumn<bool>("holdsSales");
        QTest::addColumn<bool>("adoptionConfirmed");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("adopted");
        QTest::newRow("empty, confirmed") << false << true << true << true;
        QTest::newRow("empty, not confirmed") << false << false << true << false;
        QTest::newRow("with sales, confirmed") << true << true << false << false;
    }

    void aBackupOfAnotherBusinessIsAdoptedOnlyByAnEmptyInstallation() {
        QFETCH(bool, holdsSales);
        QFETCH(bool, adoptionConfirmed);
        QFETCH(bool, asked);
        QFETCH(bool, adopted);
        // A second fixture plays the other business. The two must have different ids, which is
        // checked before the import, or the backup would count as the installation's own.
        StoreFixture other;
        seedBusiness(other);
        const quarnel::Map backup = startSignedInAsAdmin(other).exportBusinessBackup();
        const QString otherBusiness = backup.value(u"businessId").toText();

        StoreFixture fixture;
        // An article alone does not stop the installation from counting as empty; the sale added
        // below does.
        putRecords(fixture, "items", std::vector{articleOfKind("i-demo", "Demo")});
        if (holdsSales)
            putRecords(fixture, "sales", std::vector{saleOf("s-own", 1, "i-demo")});
        TestStore& store = startSignedInAsAdmin(fixture);
        fixture.putSetting("sync_cursor", "cursor-of-own-business");
        const auto ownBusiness = fixture.setting("business_id");
        QVERIFY(ownBusiness != quarnel::Value(otherBusiness));
        QCOMPARE(store.backupNeedsAdoption(backup), asked);

        const auto match = adoptionConfirmed ? BackupBusinessMatch::adoptOnEmptyInstallation
                                             : BackupBusinessMatch::sameBusinessOnly;
        const QString error = refusal([&] { store.importBusinessBackup(backup, match); });

        QCOMPARE(error, adopted ? QString() : QStringLiteral("El respaldo pertenece a otro negocio"));
        QVERIFY(fixture.setting("business_id") == (adopted ? quarnel::Value(otherBusiness) : *ownBusiness));
        QCOMPARE(store.settings().businessId, adopted ? otherBusiness : ownBusiness->toText());
        const Records ownItems{{"i-demo", articleOfKind("i-demo", "Demo").toMap()}};
        QVERIFY(storedRecords(fixture, "items") == (adopted ? storedRecords(other, "items") : ownItems));
        // The cursor and the queue belong to the business being left, so adopting another clears
        // both. After a refusal they must still be there, which is why the outbox is expected to
        // hold something in that case.
        QCOMPARE(fixture.setting("sync_cursor").has_value(), !adopted);
        QCOMPARE(storedRecords(fixture, "outbox").empty(), adopted);
    }

    void onlyAnAdministratorWithAnEmptyTicketSavesOrRestores_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<bool>("lineOnTicket");
        QTest::addColumn<QString>("exportError");
        QTest::addColumn<QString>("importError");
        const QString exportRefused = QStringLiteral("Solo el admin puede exportar un respaldo");
        const QString importRefused = QStringLiteral("Solo el admin puede restaurar un respaldo");
        QTest::newRow("nobody") << "" << false << exportRefused << importRefused;
        QTest::newRow("cashier") << "cashier" << false << exportRefused << importRefused;
        // An open ticket blocks the restore but not the export, so this row expects an empty
        // export error.
        QTest::newRow("admin with a line")
            << "admin" << true << QString() << QStringLiteral("Vacía el ticket antes de restaurar");
    }

    void onlyAnAdministratorWithAnEmptyTicketSavesOrRestores() {
        QFETCH(QString, who);
        QFETCH(bool, lineOnTicket);
        QFETCH(QString, exportError);
        QFETCH(QString, importError);
        StoreFixture fixture;
        seedBusiness(fixture);
        TestStore& store = startSignedInAsAdmin(fixture);
        // Exported while the administrator is still signed in, before the user changes. The sales
        // are emptied so that an import that slipped through would leave none instead of one.
        quarnel::Map backup = withRowsUnder(store.exportBusinessBackup(), "sales", {});
        if (who.isEmpty())
            store.setCurrentUser(std::nullopt);
        else
            store.signIn(userRoleNames.parse(who, UserRole::admin));
        if (lineOnTicket)
            putLineOnTicket(store);

        QCOMPARE(refusal([&] { store.exportBusinessBackup(); }), exportError);
        QCOMPARE(refusal([&] { store.importBusinessBackup(backup); }), importError);
        QCOMPARE(storedRecords(fixture, "sales").size(), std::size_t(1));
    }

    void theCountsReadTheBackupAlone() {
        // Without a usable "data" the result is empty, not a list of zeros, so a caller can tell a
        // file with no data from a business with no records.
        QVERIFY(VeltoStore::backupCounts(quarnel::Map{{"schema", backupSchema()}}).empty());
        QVERIFY(VeltoStore::backupCounts(quarnel::Map{{"data", quarnel::List{}}}).empty());

        // Rows are counted, not examined: the plain numbers under "customers" count as 2. A map
        // where a list belongs counts as 0, and so does a store that is absent.
        const quarnel::Map backup{{"data", quarnel::Map{
                                               {"items", quarnel::Map{{"key", "i-1"}}},
                                               {"customers", quarnel::List{1, 2}},
                                               {"users", quarnel::List{row("u-1", quarnel::Map{})}},
                                               {"appointments", quarnel::List{1, 2, 3}},
                                           }}};
        // The order is part of the result, and a store with nothing in it still has its line.
        const BackupCounts expected{
            {"Artículos", 0},
            {"Clientes", 2},
            {"Ventas", 0},
            {"Órdenes de compra", 0},
            {"Preparaciones de compra", 0},
            {"Recetas", 0},
            {"Producciones", 0},
            {"Citas", 3},
            {"Usuarios", 1},
        };
        QCOMPARE(VeltoStore::backupCounts(backup), expected);
    }
};

// The include that follows is needed because the class uses Q_OBJECT inside a source file, so its
// generated code has to be compiled here.
VELTO_TEST(BackupTest)
#include "tst_backup.moc"
