/*
 * Checks the loyalty page inside the running shell: what a save does to the typed pesos and the
 * switch, which customers the top list shows, and what a cashier may see or change. The scene
 * writes customers into the fixture, reloads the store and only then pushes the page, so the page
 * opens on those records. Tests act through the page's widgets, found by object name, and then
 * compare the store, the stored setting, the page's texts and the shell's message.
 */
#include "features/catalogo/lealtad_customer_card.h"
#include "features/catalogo/lealtad_page.h"
#include "navigation/velto_menu_actions.h"
#include "support/app_scene.h"
#include "support/business_records.h"
#include "support/screen_shots.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/toggle_switch.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace velto;

namespace {

// The loyalty page pushed over the shell, over the customers put before it opens.
struct LoyaltyScene : test::AppScene {
    explicit LoyaltyScene(UserRole role = UserRole::admin, const std::vector<Customer>& customers = {},
                          QSize window = {1200, 800})
        : AppScene(role, window) {
        for (const Customer& customer : customers)
            fixture.put("customers", customer.id, customer.toMap());
        // The records went into the fixture behind the store, so it has to reload before the page
        // opens; otherwise the page would find no customers.
        store().reload();
        open();
    }

    void open() {
        app->navigator().push(new LealtadPage(store()), QStringLiteral("Lealtad"));
        QCoreApplication::processEvents();
    }
    // Dereferences the first page found, so it may be called only while one is open. A dismissed
    // page has to be deleted before the next one opens, or this could still find the old one.
    LealtadPage& page() { return *app->findChild<LealtadPage*>(); }
    template <typename Widget> Widget* named(const QString& name) { return page().findChild<Widget*>(name); }
    QLineEdit* pesos() { return named<QLineEdit>(QStringLiteral("loyaltyPesos")); }
    ToggleSwitch* enabled() { return named<ToggleSwitch>(QStringLiteral("loyaltyEnabled")); }
    QString programmeLine() { return named<QLabel>(QStringLiteral("loyaltyProgrammeLine"))->text(); }
    void save() { QTest::mouseClick(named<QPushButton>(QStringLiteral("loyaltySave")), Qt::LeftButton); }
    QString message() const { return app->messages().currentText(); }
    // Reads the names from tooltips, in the order of the cards, so comparisons check the order as
    // well.
    QStringList shownNames() {
        QStringList names;
        for (const LealtadCustomerCard* card : page().findChildren<LealtadCustomerCard*>())
            names.append(card->findChild<QLabel*>(QStringLiteral("loyaltyCustomerName"))->toolTip());
        return names;
    }
    QString contactOf(const QString& id) {
        return named<LealtadCustomerCard>(QStringLiteral("loyaltyCustomer-") + id)
            ->findChild<QLabel*>(QStringLiteral("loyaltyCustomerContact"))
            ->toolTip();
    }
};

// `count` customers named "Cliente 01".. in name order, the first `withPoints` of them with points.
std::vector<Customer> customersWithPoints(int count, int withPoints) {
    std::vector<Customer> customers;
    for (int index = 1; index <= count; ++index) {
        const QString number = QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0'));
        Customer customer = test::customerNamed("c" + number, "Cliente " + number);
        // A later customer gets more points: with withPoints at 2, Cliente 01 has 10, Cliente 02
        // has 20 and the rest 0.
        customer.loyaltyPoints = index <= withPoints ? index * 10 : 0;
        customers.push_back(customer);
    }
    return customers;
}

} // namespace

class LealtadPageTest : public QObject {
    Q_OBJECT

private slots:
    void theMenuEntryOpensThePage() {
        LoyaltyScene scene;
        std::unique_ptr<QWidget> page(makeMenuPage(scene.store(), VeltoMenuItemId::lealtad, std::nullopt));
        QVERIFY(qobject_cast<LealtadPage*>(page.get()) != nullptr);
    }

    void saveStoresThePesosWithinBoundsAndShowsThem_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("stored");
        // Text that is no whole number ends as 10, the value a new scene also starts with, while a
        // whole number out of range goes to the nearer bound: 0 becomes 1 and 5000 becomes 1000.
        QTest::newRow("empty") << QString() << qint64(10);
        QTest::newRow("letters") << QStringLiteral("doce") << qint64(10);
        QTest::newRow("decimal") << QStringLiteral("2.5") << qint64(10);
        QTest::newRow("zero") << QStringLiteral("0") << qint64(1);
        QTest::newRow("too many") << QStringLiteral("5000") << qint64(1000);
        QTest::newRow("spaces round") << QStringLiteral(" 25 ") << qint64(25);
    }

    void saveStoresThePesosWithinBoundsAndShowsThem() {
        QFETCH(QString, typed);
        QFETCH(qint64, stored);
        LoyaltyScene scene;
        scene.pesos()->setText(typed);
        // Before the save the line repeats the raw text, even when it is empty or letters; after
        // it, the line and the field show the stored number.
        QCOMPARE(scene.programmeLine(),
                 QStringLiteral("$1 MXN = 1 punto · gana 1 pt cada ") + typed + QStringLiteral(" pesos"));
        scene.save();
        QCOMPARE(scene.store().settings().loyaltyPesosPerPoint, stored);
        QCOMPARE(scene.fixture.setting("loyalty_pesos_per_point"), quarnel::Value(QString::number(stored)));
        QCOMPARE(scene.pesos()->text(), QString::number(stored));
        QCOMPARE(scene.programmeLine(),
                 QStringLiteral("$1 MXN = 1 punto · gana 1 pt cada %1 pesos").arg(stored));
        QCOMPARE(scene.message(), QStringLiteral("Guardado"));
    }

    void theSwitchIsStoredOnlyBySave() {
        LoyaltyScene scene;
        QVERIFY(scene.enabled()->isChecked());
        QTest::mouseClick(scene.enabled(), Qt::LeftButton);
        QCOMPARE(scene.programmeLine(), QStringLiteral("Apagado"));
        QVERIFY(scene.store().settings().loyaltyEnabled);
        scene.app->navigator().top()->dismiss();
        // Deferred deletions wait for control to return to the event loop, which does not happen
        // inside a test, so pending ones are carried out here. Then page() cannot come upon the
        // dismissed page once the next one is open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        scene.open();
        QVERIFY(scene.enabled()->isChecked());

        QTest::mouseClick(scene.enabled(), Qt::LeftButton);
        scene.save();
        QVERIFY(!scene.store().settings().loyaltyEnabled);
        QCOMPARE(scene.fixture.setting("loyalty_enabled"), quarnel::Value(QStringLiteral("0")));
        QCOMPARE(scene.programmeLine(), QStringLiteral("Apagado"));
    }

    void theTopListFillsUpToFiveWithCustomersWithoutPoints_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("withPoints");
        QTest::addColumn<QStringList>("shown");
        // Points come first, highest on top, so 02 with 20 stands before 01 with 10; then 03 to
        // 05, in name order, fill the list up to five.
        QTest::newRow("20, 2 with points")
            << 20 << 2 << QStringList{"Cliente 02", "Cliente 01", "Cliente 03", "Cliente 04", "Cliente 05"};
        QStringList twelve;
        // Counts 15 down to 4, which is 12 names: the list stops at twelve even when more
        // customers have points.
        for (int index = 15; index > 3; --index)
            twelve.append(QStringLiteral("Cliente %1").arg(index, 2, 10, QLatin1Char('0')));
        QTest::newRow("15 with points") << 15 << 15 << twelve;
        QTest::newRow("3 without points") << 3 << 0 << QStringList{"Cliente 01", "Cliente 02", "Cliente 03"};
    }

    void theTopListFillsUpToFiveWithCustomersWithoutPoints() {
        QFETCH(int, count);
        QFETCH(int, withPoints);
        QFETCH(QStringList, shown);
        LoyaltyScene scene(UserRole::admin, customersWithPoints(count, withPoints));
        QCOMPARE(scene.shownNames(), shown);
        if (count == 20)
            test::saveShots(*scene.app, QStringLiteral("lealtad"));
    }

    void theContactLineFallsBackToTheMailThenADash() {
        Customer phone = test::customerNamed("a", "Ana");
        phone.phone = QStringLiteral("5512345678");
        phone.email = QStringLiteral("ana@example.com");
        Customer mail = test::customerNamed("b", "Beto");
        mail.email = QStringLiteral("beto@example.com");
        const Customer none = test::customerNamed("c", "Caro");
        LoyaltyScene scene(UserRole::admin, {phone, mail, none});
        QCOMPARE(scene.contactOf("a"), QStringLiteral("5512345678"));
        QCOMPARE(scene.contactOf("b"), QStringLiteral("beto@example.com"));
        QCOMPARE(scene.contactOf("c"), QStringLiteral("—"));
    }

    void withoutCustomersACardSaysSo() {
        LoyaltyScene scene;
        QVERIFY(scene.named<QFrame>(QStringLiteral("loyaltyNoCustomers"))->isVisible());
    }

    void aCashierSeesTheProgrammeWithoutChangingIt() {
        // Six customers with points are more than the five the list is filled up to, so all six
        // must show.
        LoyaltyScene scene(UserRole::cashier, customersWithPoints(6, 6), {800, 600});
        QVERIFY(!scene.enabled()->isEnabled());
        QVERIFY(!scene.named<QFrame>(QStringLiteral("loyaltyPesosCard"))->isVisible());
        QCOMPARE(scene.programmeLine(), QStringLiteral("$1 MXN = 1 punto · gana 1 pt cada 10 pesos"));
        QCOMPARE(scene.shownNames().size(), 6);
        test::saveShots(*scene.app, QStringLiteral("lealtad-cajero-estrecha"));
    }

    void aRefusedSaveShowsItsTextAndNoGuardado() {
        LoyaltyScene scene;
        // The role changes behind the open page, whose controls still work, so the refusal has to
        // come from the store.
        scene.store().signIn(UserRole::cashier);
        scene.pesos()->setText(QStringLiteral("20"));
        scene.save();
        QCOMPARE(scene.store().settings().loyaltyPesosPerPoint, qint64(10));
        QCOMPARE(scene.message(), QStringLiteral("Solo el admin configura lealtad"));
        // A refused save leaves the typed 20 in the field, so the user does not have to type it
        // again.
        QCOMPARE(scene.pesos()->text(), QStringLiteral("20"));
    }
};

VELTO_TEST(LealtadPageTest)
#include "tst_lealtad_page.moc"
