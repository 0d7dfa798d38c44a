/*
 * Checks the store's settings from the first default to the last rule: what a store holds before
 * it starts, what a first start writes, how stored text is turned into usable values, and who may
 * change what. Values are checked in the store's state and, where a change should last, in the
 * database as well. Stored values are put in place before the start, because that is when they are
 * read. Setters need a signed-in role first: some ignore a caller without the right one, another
 * throws.
 */
#include "support/domain_metatypes.h"
#include "support/store_fixtures.h"
#include "support/value_metatypes.h"

#include <QtTest>

using namespace velto;
using test::StoreFixture;
using test::TestStore;

class StoreSettingsTest : public QObject {
    Q_OBJECT

private slots:
    // init() is never called, so these values come from construction alone.
    void aStoreNeverStartedHoldsItsInitialState() {
        test::RecordingPlatform platform;
        const VeltoStore store(platform, StoreFixture().options());
        const StoreState& state = store.state();
        QCOMPARE(state.settings.businessName, QStringLiteral("Mi negocio"));
        QCOMPARE(state.settings.businessKind, BusinessKind::retail);
        QCOMPARE(state.section, VeltoSection::home);
        QCOMPARE(state.rates.usdRate, 18.0);
        QCOMPARE(state.rates.dofRate, 18.0);
        QCOMPARE(state.rates.dofRateSource, QStringLiteral("banxico"));
        QVERIFY(state.settings.loyaltyEnabled);
        QCOMPARE(state.settings.loyaltyPesosPerPoint, 10);
        QCOMPARE(state.settings.ticketPrintMode, TicketPrintMode::ask);
        QCOMPARE(state.settings.ticketPrintCopies, 1);
        QCOMPARE(state.settings.issuerRegime, QStringLiteral("612"));
        QCOMPARE(state.settings.lastTicketNo + state.settings.lastInvoiceNo + state.settings.lastKioskOrderNo,
                 0);
        QCOMPARE(state.paymentMethods.size(), std::size_t(6));
        QCOMPARE(state.opportunityStages.size(), std::size_t(6));
        QVERIFY(state.lists.items.empty() && state.lists.sales.empty() && state.ticket.cart.empty());
        // Building a store must not send any request through the platform.
        QVERIFY(platform.requests.empty());
    }

    // Without options the origin is the one compiled in. A given origin loses its trailing slash,
    // so paths can be appended without doubling it.
    void theCloudOriginIsTheBuildsUnlessATestGivesOne() {
        test::RecordingPlatform platform;
        QCOMPARE(VeltoStore(platform).cloudOrigin(), QUrl(QStringLiteral(VELTO_CLOUD_ORIGIN)));
        StoreOptions options = StoreFixture().options();
        options.cloudOrigin = QUrl(QStringLiteral("http://127.0.0.1:8080/"));
        QCOMPARE(VeltoStore(platform, options).cloudOrigin(), QUrl(QStringLiteral("http://127.0.0.1:8080")));
    }

    void aFirstStartWritesTheProfileOnceAndASecondStartKeepsIt() {
        StoreFixture fixture;
        const TestStore& store = fixture.start();
        // Reads the keys from the database at each call, so the same lambda serves before and
        // after the second start. They come back in key order, which is the order of the expected
        // list.
        const auto keys = [&] {
            QStringList found;
            for (const auto& snapshot : fixture.storeRef(QStringLiteral("settings")).find(*fixture.data.db))
                found.append(snapshot.key().toText());
            return found;
        };
        QCOMPARE(keys(), (QStringList{"business_id", "business_kind", "business_name", "device_id",
                                      "device_identity_migrated"}));
        // Copied before the fixture starts another store, so the comparison below does not depend
        // on the first one.
        const QString businessId = store.settings().businessId;
        QVERIFY(!QUuid::fromString(businessId).isNull());
        QCOMPARE(fixture.setting(QStringLiteral("business_name")),
                 quarnel::Value(QStringLiteral("Mi negocio")));
        QCOMPARE(fixture.setting(QStringLiteral("business_kind")), quarnel::Value(QStringLiteral("retail")));

        const TestStore& again = fixture.start();
        QCOMPARE(again.settings().businessId, businessId);
        // Still five keys: the second start found the profile and added nothing.
        QCOMPARE(keys().size(), 5);
    }

    // Each row gives a setting's key, its stored value, the name of the field to look at and the
    // text that field should have. The value column is a quarnel::Value because some settings may
    // be stored as a number as well as text.
    void storedSettingsAreReadByTheirRules_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<quarnel::Value>("stored");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, const char* key, quarnel::Value stored, const char* field,
                            const char* expected) {
            QTest::newRow(name) << QString::fromLatin1(key) << stored << QString::fromLatin1(field)
                                << QString::fromUtf8(expected);
        };
        // Points are held between 1 and 1000, so 0 becomes 1 and 5000 becomes 1000. Text that
        // isn't an integer gives the default of 10 and is not rounded.
        row("points 0 reads 1", "loyalty_pesos_per_point", QStringLiteral("0"), "points", "1");
        row("points 5000 reads 1000", "loyalty_pesos_per_point", QStringLiteral("5000"), "points", "1000");
        row("points not integer reads 10", "loyalty_pesos_per_point", QStringLiteral("7.5"), "points", "10");
        row("points stored as a number", "loyalty_pesos_per_point", 25, "points", "25");
        // Copies are held between 1 and 9, and unreadable text gives 1.
        row("copies 12 reads 9", "ticket_print_copies", QStringLiteral("12"), "copies", "9");
        row("copies 0 reads 1", "ticket_print_copies", QStringLiteral("0"), "copies", "1");
        row("copies garbage reads 1", "ticket_print_copies", QStringLiteral("dos"), "copies", "1");
        row("loyalty 1 on", "loyalty_enabled", QStringLiteral("1"), "loyalty", "true");
        // Loyalty is on by default and "0" turns it off; other text, even "no", leaves it on.
        row("loyalty any text on", "loyalty_enabled", QStringLiteral("no"), "loyalty", "true");
        row("loyalty 0 off", "loyalty_enabled", QStringLiteral("0"), "loyalty", "false");
        // The opposite rule to loyalty: "1" turns this on, and "true" does not.
        row("prepares only with 1", "prepares_products", QStringLiteral("true"), "prepares", "false");
        row("prepares 1", "prepares_products", QStringLiteral("1"), "prepares", "true");
        row("printer blank is none", "preferred_printer_name", QStringLiteral(""), "printer", "none");
        row("printer kept", "preferred_printer_name", QStringLiteral("Epson"), "printer", "Epson");
        row("usd rate decimal text", "usd_rate", QStringLiteral("17.2534"), "usd", "17.2534");
        // A comma is accepted as the decimal sign, but an exponent is refused and the rate falls
        // back to 18, so "1e3" does not become 1000.
        row("usd rate with comma", "usd_rate", QStringLiteral("17,5"), "usd", "17.5");
        row("usd rate exponent refused", "usd_rate", QStringLiteral("1e3"), "usd", "18");
        row("usd rate as number", "usd_rate", 19.25, "usd", "19.25");
        row("usd date parsed", "usd_rate_date", QStringLiteral("2025-09-05"), "usdDate", "2025-09-05");
        // A date must be written year first; the day-first form is dropped, not guessed at.
        row("usd date bad is none", "usd_rate_date", QStringLiteral("05/09/2025"), "usdDate", "none");
        row("ticket counter", "last_ticket_no", QStringLiteral("41"), "ticket", "41");
        // Text with a number at its start is refused as a whole: "4x" gives 0, not 4.
        row("ticket counter not integer", "last_ticket_no", QStringLiteral("4x"), "ticket", "0");
        row("print mode", "ticket_print_mode", QStringLiteral("always"), "mode", "always");
        row("print mode unknown", "ticket_print_mode", QStringLiteral("siempre"), "mode", "ask");
        // An unknown name gives the default kind instead of failing the start.
        row("kind unknown reads retail", "business_kind", QStringLiteral("bakery"), "kind", "retail");
        row("kind", "business_kind", QStringLiteral("salon"), "kind", "salon");
        row("dof source", "dof_rate_source", QStringLiteral("manual"), "dofSource", "manual");
    }

    void storedSettingsAreReadByTheirRules() {
        QFETCH(QString, key);
        QFETCH(quarnel::Value, stored);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        StoreFixture fixture;
        fixture.putSetting(key, stored);
        const StoreState& state = fixture.start().state();
        const auto text = [](const std::optional<QString>& value) {
            return value.value_or(QStringLiteral("none"));
        };
        // Each field is turned into text so that one string column can check numbers, flags, names
        // and dates. QString::number() keeps six significant digits of a double, which 17.2534
        // just fits; a row with more digits would come back rounded.
        const QHash<QString, QString> fields{
            {"points", QString::number(state.settings.loyaltyPesosPerPoint)},
            {"copies", QString::number(state.settings.ticketPrintCopies)},
            {"loyalty", state.settings.loyaltyEnabled ? "true" : "false"},
            {"prepares", state.settings.preparesProducts ? "true" : "false"},
            {"printer", text(state.settings.preferredPrinterName)},
            {"usd", QString::number(state.rates.usdRate)},
            {"usdDate",
             state.rates.usdRateDate ? state.rates.usdRateDate->qDateTime().toString("yyyy-MM-dd") : "none"},
            {"ticket", QString::number(state.settings.lastTicketNo)},
            {"mode", ticketPrintModeNames.name(state.settings.ticketPrintMode)},
            {"kind", businessKindNames.name(state.settings.businessKind)},
            {"dofSource", state.rates.dofRateSource},
        };
        // A field name not in the table gives an empty string, which matches no row's expected
        // text, so a misspelt name fails.
        QCOMPARE(fields.value(field), expected);
        // The rules apply to reading alone. A stored "5000" stays in the database while the store
        // works with 1000.
        QCOMPARE(fixture.setting(key), std::optional<quarnel::Value>(stored));
    }

    // An empty role means that nobody signs in. The last column is the number of changed signals
    // expected.
    void theBusinessNameIsForAdministratorsAndNeverBlank_data() {
        QTest::addColumn<std::optional<UserRole>>("role");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("notifications");
        QTest::newRow("admin") << std::optional(UserRole::admin) << QStringLiteral("  Tacos Don Beto ")
                               << QStringLiteral("Tacos Don Beto") << 1;
        // Spaces alone are trimmed to nothing, and the name becomes the default one, not the
        // earlier "Tienda". This still counts as a change and signals once.
        QTest::newRow("admin blanks")
            << std::optional(UserRole::admin) << QStringLiteral("   ") << QStringLiteral("Mi negocio") << 1;
        // Without the administrator role the call is ignored: no exception, no write and no
        // signal.
        QTest::newRow("cashier") << std::optional(UserRole::cashier) << QStringLiteral("Otro")
                                 << QStringLiteral("Tienda") << 0;
        QTest::newRow("nobody") << std::optional<UserRole>() << QStringLiteral("Otro")
                                << QStringLiteral("Tienda") << 0;
    }

    void theBusinessNameIsForAdministratorsAndNeverBlank() {
        QFETCH(std::optional<UserRole>, role);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QFETCH(int, notifications);
        StoreFixture fixture;
        fixture.putSetting(QStringLiteral("business_name"), QStringLiteral("Tienda"));
        TestStore& store = fixture.start();
        if (role)
            store.signIn(*role);
        // Created after signing in, so that signals from the sign-in are not counted.
        QSignalSpy spy(&store, &VeltoStore::changed);
        store.setBusinessName(typed);
        QCOMPARE(store.settings().businessName, expected);
        QCOMPARE(fixture.setting(QStringLiteral("business_name")), std::optional(quarnel::Value(expected)));
        QCOMPARE(spy.count(), notifications);
    }

    void printSettingsClampCopiesAndClearThePrinter() {
        StoreFixture fixture;
        // setPosPrintSettings() takes a printer's name but not its id, so the id has to be stored
        // beforehand.
        fixture.putSetting(QStringLiteral("preferred_printer_id"), QStringLiteral("p-1"));
        TestStore& store = fixture.start();
        QCOMPARE(store.settings().preferredPrinterId, std::optional<QString>(QStringLiteral("p-1")));
        // Twelve copies are cut to 9 and the name is trimmed. With false as the last argument the
        // stored id is kept.
        store.setPosPrintSettings(TicketPrintMode::always, 12, QStringLiteral(" Epson "), false);
        QCOMPARE(store.settings().ticketPrintCopies, 9);
        QCOMPARE(store.settings().preferredPrinterName, std::optional<QString>(QStringLiteral("Epson")));
        QCOMPARE(store.settings().preferredPrinterId, std::optional<QString>(QStringLiteral("p-1")));
        QCOMPARE(fixture.setting(QStringLiteral("ticket_print_copies")),
                 std::optional(quarnel::Value(QStringLiteral("9"))));
        QCOMPARE(fixture.setting(QStringLiteral("ticket_print_mode")),
                 std::optional(quarnel::Value(QStringLiteral("always"))));
        // True as the last argument clears the printer and wins over the name passed with it. Zero
        // copies become 1.
        store.setPosPrintSettings(TicketPrintMode::never, 0, QStringLiteral("Epson"), true);
        QCOMPARE(store.settings().ticketPrintCopies, 1);
        QVERIFY(!store.settings().preferredPrinterName && !store.settings().preferredPrinterId);
        // Clearing keeps the setting and empties its text; the entry is not deleted.
        QCOMPARE(fixture.setting(QStringLiteral("preferred_printer_id")),
                 std::optional(quarnel::Value(QString())));
    }

    void preparingProductsNeedsAnAdministrator() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        store.signIn(UserRole::cashier);
        // Unlike a business name set by a cashier, this throws. The two checks after it show that
        // neither the state nor the database was touched.
        QVERIFY_THROWS_EXCEPTION(StateError, store.setPreparesProductsEnabled(true));
        QVERIFY(!store.settings().preparesProducts);
        QVERIFY(!fixture.setting(QStringLiteral("prepares_products")));
        store.signIn(UserRole::admin);
        store.setPreparesProductsEnabled(true);
        // Stored as "1", the text that the reading rules above accept as on.
        QCOMPARE(fixture.setting(QStringLiteral("prepares_products")),
                 std::optional(quarnel::Value(QStringLiteral("1"))));
    }

    void aKindWithoutAppointmentsLeavesTheAgendaAndRetitlesDemoStaff() {
        StoreFixture fixture;
        // The name links this member to the demo staff, whose titles follow the business kind. The
        // second member has another name, so its title must survive every change.
        const QString owner = demoStaffNames()[0];
        StaffMember member{.id = "s-1",
                           .name = owner,
                           .userId = {},
                           .title = QStringLiteral("Dueño"),
                           .active = true,
                           .color = StaffMember::defaultColor};
        StaffMember other{.id = "s-2",
                          .name = "Otra",
                          .userId = {},
                          .title = QStringLiteral("Ayudante"),
                          .active = true,
                          .color = StaffMember::defaultColor};
        fixture.put("staff", member.id, member.toMap());
        fixture.put("staff", other.id, other.toMap());
        // The store starts as a kind with appointments, which lets it open the agenda section.
        fixture.putSetting(QStringLiteral("business_kind"), QStringLiteral("clinic"));
        TestStore& store = fixture.start();
        store.signIn(UserRole::admin);
        store.setSection(VeltoSection::citas);
        QCOMPARE(store.state().section, VeltoSection::citas);

        // A salon has appointments too, so the section stays open; retail has none, so the next
        // change must lead back to home.
        store.setBusinessKind(BusinessKind::salon);
        QCOMPARE(store.state().section, VeltoSection::citas);
        store.setBusinessKind(BusinessKind::retail);
        QCOMPARE(store.state().section, VeltoSection::home);
        QCOMPARE(fixture.setting(QStringLiteral("business_kind")),
                 std::optional(quarnel::Value(QStringLiteral("retail"))));
        QCOMPARE(StaffMember::fromMap(*fixture.get("staff", "s-1")).title,
                 std::optional<QString>(QStringLiteral("Dueño")));
        store.setBusinessKind(BusinessKind::clinic);
        // The new title is in the list without a reload() here, so setBusinessKind() must update
        // the list as well as the records.
        QCOMPARE(store.lists().staff.front().title, std::optional<QString>(QStringLiteral("Médico")));
        QCOMPARE(StaffMember::fromMap(*fixture.get("staff", "s-2")).title,
                 std::optional<QString>(QStringLiteral("Ayudante")));

        // A cashier's change is ignored without an exception, so the kind stays clinic.
        store.signIn(UserRole::cashier);
        store.setBusinessKind(BusinessKind::cafe);
        QCOMPARE(store.settings().businessKind, BusinessKind::clinic);
    }
};

VELTO_TEST(StoreSettingsTest)
#include "tst_store_settings.moc"
