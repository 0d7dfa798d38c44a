/*
 * Tests the home page as a whole: the greeting, the metric tiles, the shortcut chips, the search
 * field and the pages that open from it. Each test fills a HomeScene, starts it with a role, user
 * or width where that matters, and reads the widgets by object name. Kind, settings and first
 * records are set before start(); two tests also change records afterwards and call reload() to
 * see the page follow. Several tests run from tables, where Qt Test pairs a function with the one
 * of the same name ending in _data.
 */
#include "home_scene.h"
#include "support/domain_metatypes.h"
#include "support/screen_shots.h"
#include "support/text_room.h"
#include "widgets/page_navigator.h"
#include "widgets/tiles/metric_tile.h"

#include <QPushButton>
#include <QtTest>
#include <algorithm>

using namespace velto;
using test::HomeScene;

namespace {

// Dereferences the result of the lookup at once, so the name must belong to a tile that exists. It
// looks the tile up anew on each call, which lets tests read it before and after a reload.
MetricTile& tile(HomeScene& scene, const char* name) {
    return *scene.find<MetricTile>(QString::fromLatin1(name));
}

} // namespace

class InicioPageTest : public QObject {
    Q_OBJECT

private slots:
    void greetsTheUserByTheFirstWordOfTheName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("greeting");
        // The greeting takes the text up to the first blank, so "Ana María López" gives "Ana"; a
        // name without blanks is used whole.
        QTest::newRow("three words") << "Ana María López"
                                     << "Hola, Ana";
        QTest::newRow("one word") << "Beto"
                                  << "Hola, Beto";
    }

    void greetsTheUserByTheFirstWordOfTheName() {
        QFETCH(QString, name);
        QFETCH(QString, greeting);
        HomeScene scene;
        scene.fixture.putSetting("business_name", QStringLiteral("Abarrotes Sol"));
        // Builds the user by hand because the greeting depends on the name; tests that care about
        // the role alone pass a UserRole instead.
        scene.start(AppUser(QStringLiteral("u-1"), name, QStringLiteral("user"), UserRole::admin, false));
        QCOMPARE(scene.text("greeting"), greeting);
        QCOMPARE(scene.text("businessName"), QStringLiteral("Abarrotes Sol"));
        QCOMPARE(scene.find<QPushButton>("businessKindChip")->text(), QStringLiteral("Tienda / abarrotes"));
    }

    void aLongBusinessNameWrapsAndEndsWithAnEllipsis_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("800") << 800;
        QTest::newRow("1366") << 1366;
    }

    void aLongBusinessNameWrapsAndEndsWithAnEllipsis() {
        QFETCH(int, width);
        // Repeated five times so the name overflows its room at the wider window as well as the
        // narrow one.
        const QString name =
            QStringLiteral("Estética y Barbería Hermanos Gutiérrez de la Fuente Sucursal Centro Histórico ")
                .repeated(5);
        HomeScene scene;
        scene.fixture.putSetting("business_name", name);
        scene.start(UserRole::admin, width);
        auto* shown = scene.page().findChild<QLabel*>(QStringLiteral("businessName"));
        // The text is fitted to the label's size, which may settle after start(), so this waits
        // until it fits and prints the text if it never does.
        QTRY_VERIFY2(test::showsItsTextWhole(*shown), qPrintable(shown->text()));
        // The line break is in the label's text itself, so the fitting is done on the string and
        // not left to the label's word wrap.
        QVERIFY(shown->text().contains(u'\n'));
        QVERIFY(shown->text().endsWith(QChar(0x2026)));
        // The label keeps a shortened text, so the tooltip is where the full name can still be
        // read.
        QCOMPARE(shown->toolTip(), name);
    }

    void theTilesTakeFourColumnsFrom900Pixels_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // The two widths sit on either side of the limit, one pixel apart: 899 still gives two
        // columns and 900 gives four.
        QTest::newRow("899") << 899 << 2;
        QTest::newRow("900") << 900 << 4;
    }

    void theTilesTakeFourColumnsFrom900Pixels() {
        QFETCH(int, width);
        QFETCH(int, columns);
        HomeScene scene;
        scene.start(UserRole::admin, width);
        // Columns are counted as the tiles that share the top edge of tileSales, itself included:
        // 4 when all fit on one line, 2 when the other two wrap to a second.
        const std::array names{"tileSales", "tileCustomers", "tileCatalog", "tileDay"};
        int onFirstLine = 0;
        for (const char* name : names) {
            const MetricTile& shown = tile(scene, name);
            // A fixed height keeps the lines even; without it, a tile with a note could grow
            // taller than its neighbours.
            QCOMPARE(shown.height(), MetricTile::tileHeight);
            if (shown.y() == tile(scene, "tileSales").y())
                ++onFirstLine;
            // The values line up, whether a tile has a note under its label or not.
            QCOMPARE(shown.findChild<QLabel*>(QStringLiteral("tileValue"))->y(),
                     tile(scene, "tileSales").findChild<QLabel*>(QStringLiteral("tileValue"))->y());
        }
        QCOMPARE(onFirstLine, columns);
    }

    // Today holds a sale of 100, a voided one of 40 and a return of 30. The money is 100 - 30 =
    // 70, as the voided sale adds nothing, while the tickets are 3, as voided sales and returns
    // are tickets too. Yesterday's 500 and tomorrow's 700 must appear in neither figure.
    void aRetailDayCountsTicketsAndSalesApart() {
        HomeScene scene;
        scene.put(test::saleAt("s-1", 1, test::todayAt(9, 0), 100));
        Sale voided = test::saleAt("s-2", 2, test::todayAt(10, 0), 40);
        voided.voided = true;
        scene.put(voided);
        Sale returned = test::saleAt("s-3", 3, test::todayAt(11, 0), 30);
        returned.isReturn = true;
        // Ties the return to the sale it gives money back for, which is put first. The return's
        // amount is positive; the flag is what makes the tile subtract it.
        returned.originalSaleId = QStringLiteral("s-1");
        scene.put(returned);
        scene.put(test::saleAt("s-4", 4, test::homeNow.addDays(-1), 500));
        scene.put(test::saleAt("s-5", 5, test::homeNow.addDays(1), 700));
        scene.start();

        QCOMPARE(tile(scene, "tileSales").value(), QStringLiteral("$70.00"));
        QCOMPARE(tile(scene, "tileSales").label(), QStringLiteral("Ventas hoy"));
        QCOMPARE(tile(scene, "tileDay").label(), QStringLiteral("Tickets hoy"));
        QCOMPARE(tile(scene, "tileDay").value(), QStringLiteral("3"));
        QCOMPARE(tile(scene, "tileDay").iconName(), QStringLiteral("receipt_long"));
    }

    // Of the six bookings today, the no-show and the cancelled one do not stand, which leaves 4.
    // The charged one still counts, since the guests came. Tomorrow's booking is left out by its
    // date.
    void aRestaurantCountsTheReservationsThatStand() {
        HomeScene scene;
        scene.kind(BusinessKind::restaurant);
        const std::pair<const char*, AppointmentStatus> bookings[] = {
            {"booked", AppointmentStatus::booked},         {"confirmed", AppointmentStatus::confirmed},
            {"inProgress", AppointmentStatus::inProgress}, {"charged", AppointmentStatus::charged},
            {"noShow", AppointmentStatus::noShow},         {"cancelled", AppointmentStatus::cancelled}};
        // Gives the bookings an hour each, from 9:00 to 14:00, so they all fall today without
        // overlapping in their start.
        int hour = 9;
        for (const auto& [id, status] : bookings) {
            Appointment appointment = test::appointmentFor(QString::fromLatin1(id), QStringLiteral("a-1"));
            appointment.startAt = test::todayAt(hour++, 0);
            appointment.status = status;
            scene.put(appointment);
        }
        Appointment tomorrow = test::appointmentFor(QStringLiteral("tomorrow"), QStringLiteral("a-1"));
        tomorrow.startAt = test::homeNow.addDays(1);
        scene.put(tomorrow);
        // A sale is put as well to show that this tile counts bookings for a restaurant: were
        // tickets added in, it would read 5.
        scene.put(test::saleAt("s-1", 1, test::todayAt(9, 0), 100));
        scene.start();

        QCOMPARE(tile(scene, "tileDay").label(), QStringLiteral("Reservas hoy"));
        QCOMPARE(tile(scene, "tileDay").value(), QStringLiteral("4"));
        QCOMPARE(tile(scene, "tileDay").iconName(), QStringLiteral("event"));
    }

    void theCustomerAndCatalogueTilesCarryTheirNotes() {
        HomeScene scene;
        scene.put(test::customerNamed(QStringLiteral("c-1"), QStringLiteral("Marta")));
        scene.put(test::freeArticle(QStringLiteral("a-1"), QStringLiteral("Pan")));
        scene.put(test::freeArticle(QStringLiteral("a-2"), QStringLiteral("Queso")));
        // An article of another kind than the scene's, so the catalogue tile must read 2 and not
        // 3.
        scene.put(
            test::freeArticle(QStringLiteral("a-3"), QStringLiteral("Tacos"), BusinessKind::restaurant));
        scene.start();
        QCOMPARE(tile(scene, "tileCustomers").value(), QStringLiteral("1"));
        QCOMPARE(tile(scene, "tileCustomers").label(), QStringLiteral("Cliente"));
        // With no prospects the note stays empty instead of saying zero, unlike the catalogue's,
        // which says "Stock OK" when nothing is short.
        QCOMPARE(tile(scene, "tileCustomers").note(), QString());
        QCOMPARE(tile(scene, "tileCatalog").value(), QStringLiteral("2"));
        QCOMPARE(tile(scene, "tileCatalog").note(), QStringLiteral("Stock OK"));

        // A prospect counts among the customers; an article without stock runs short.
        Customer prospect = test::customerNamed(QStringLiteral("c-2"), QStringLiteral("Nora"));
        prospect.isProspect = true;
        scene.put(prospect);
        scene.put(test::articleOfKind(QStringLiteral("a-4"), QStringLiteral("Leche")));
        // The tiles must follow the store while the page is open. The customers go from 1 to 2
        // with one prospect, and the articles from 2 to 3 with one low.
        scene.store().reload();
        QCOMPARE(tile(scene, "tileCustomers").value(), QStringLiteral("2"));
        QCOMPARE(tile(scene, "tileCustomers").note(), QStringLiteral("1 prospecto"));
        QCOMPARE(tile(scene, "tileCatalog").value(), QStringLiteral("3"));
        QCOMPARE(tile(scene, "tileCatalog").note(), QStringLiteral("1 bajo"));
    }

    // Covers the counts where the words change: zero takes the plural, one the singular and two
    // the plural again. The clinic row checks that the singular also holds for the kind's own word
    // for a customer.
    void theTileWordsAgreeWithTheirCounts_data() {
        QTest::addColumn<BusinessKind>("kind");
        QTest::addColumn<int>("prospects");
        QTest::addColumn<int>("lowStock");
        QTest::addColumn<QString>("customersLabel");
        QTest::addColumn<QString>("prospectsNote");
        QTest::addColumn<QString>("catalogNote");
        QTest::newRow("none") << BusinessKind::retail << 0 << 0 << "Clientes" << QString() << "Stock OK";
        QTest::newRow("one") << BusinessKind::retail << 1 << 1 << "Cliente"
                             << "1 prospecto"
                             << "1 bajo";
        QTest::newRow("two") << BusinessKind::retail << 2 << 2 << "Clientes"
                             << "2 prospectos"
                             << "2 bajos";
        QTest::newRow("one patient") << BusinessKind::clinic << 1 << 0 << "Paciente"
                                     << "1 prospecto"
                                     << "Stock OK";
    }

    // Every customer here is a prospect and every article is out of stock.
    void theTileWordsAgreeWithTheirCounts() {
        QFETCH(BusinessKind, kind);
        QFETCH(int, prospects);
        QFETCH(int, lowStock);
        QFETCH(QString, customersLabel);
        QFETCH(QString, prospectsNote);
        QFETCH(QString, catalogNote);
        HomeScene scene;
        // Comes before start() so the page is built for this kind, and is passed to the articles
        // below as well, since those of another kind would not count as low.
        scene.kind(kind);
        for (int at = 0; at < prospects; ++at) {
            Customer prospect =
                test::customerNamed(QStringLiteral("c-%1").arg(at), QStringLiteral("Prospecto %1").arg(at));
            prospect.isProspect = true;
            scene.put(prospect);
        }
        // articleOfKind gives articles without stock, so the number put is the number the note
        // must report as low.
        for (int at = 0; at < lowStock; ++at)
            scene.put(test::articleOfKind(QStringLiteral("a-%1").arg(at), QStringLiteral("Leche %1").arg(at),
                                          kind));
        scene.start();
        // The prospects are the only customers here, so the tile's total equals their count.
        QCOMPARE(tile(scene, "tileCustomers").value(), QString::number(prospects));
        QCOMPARE(tile(scene, "tileCustomers").label(), customersLabel);
        QCOMPARE(tile(scene, "tileCustomers").note(), prospectsNote);
        QCOMPARE(tile(scene, "tileCatalog").note(), catalogNote);
    }

    // The word for customers comes from the kind, and the tile and the shortcut must agree on it.
    // No customer is put, so the tile takes the plural.
    void aClinicCallsItsCustomersPatients() {
        HomeScene scene;
        scene.kind(BusinessKind::clinic);
        scene.start();
        QCOMPARE(tile(scene, "tileCustomers").label(), QStringLiteral("Pacientes"));
        QCOMPARE(scene.find<QPushButton>("shortcutClientes")->text(), QStringLiteral("Pacientes"));
        QCOMPARE(scene.find<QPushButton>("businessKindChip")->text(),
                 QStringLiteral("Clínica / consultorio"));
    }

    void theChipsFollowTheRoleAndTheKind_data() {
        QTest::addColumn<UserRole>("role");
        QTest::addColumn<BusinessKind>("kind");
        QTest::addColumn<QStringList>("shortcuts");
        QTest::addColumn<bool>("kindChipEnabled");
        // What a shop's cashier sees. The administrator's list adds Catálogo and Compras to it,
        // and the restaurant's adds Reservas, each at a fixed place between Clientes and Corte.
        const QStringList always{"Cobrar",   "Clientes", "Corte",       "Así va tu negocio",
                                 "Reportes", "Tickets",  "Cotizaciones"};
        QTest::newRow("administrator of a shop")
            << UserRole::admin << BusinessKind::retail
            << QStringList{"Cobrar",   "Clientes", "Catálogo",    "Compras", "Corte", "Así va tu negocio",
                           "Reportes", "Tickets",  "Cotizaciones"}
            << true;
        QTest::newRow("cashier of a shop") << UserRole::cashier << BusinessKind::retail << always << false;
        QTest::newRow("cashier of a restaurant")
            << UserRole::cashier << BusinessKind::restaurant
            << QStringList{"Cobrar",   "Clientes", "Reservas",    "Corte", "Así va tu negocio",
                           "Reportes", "Tickets",  "Cotizaciones"}
            << false;
    }

    void theChipsFollowTheRoleAndTheKind() {
        QFETCH(UserRole, role);
        QFETCH(BusinessKind, kind);
        QFETCH(QStringList, shortcuts);
        QFETCH(bool, kindChipEnabled);
        HomeScene scene;
        scene.kind(kind);
        scene.start(role);
        QStringList shown;
        // Chips that do not apply may exist but be hidden, so the visible ones are collected. The
        // comparison covers their order as well as their names.
        for (QPushButton* chip : scene.find<>("shortcutChips")->findChildren<QPushButton*>()) {
            if (chip->isVisible())
                shown << chip->text();
        }
        QCOMPARE(shown, shortcuts);
        // A cashier still sees the kind of the business, but the chip is disabled, so the sheet
        // that changes it cannot be opened from there.
        QCOMPARE(scene.find<QPushButton>("businessKindChip")->isEnabled(), kindChipEnabled);

        // The first four of the kind's chips, as plain labels.
        const QStringList& homeChips = GiroConfig::of(kind).homeChips;
        for (int at = 0; at < 4; ++at)
            QCOMPARE(scene.text(QStringLiteral("homeChip%1").arg(at)), homeChips.at(at));
    }

    // A section shortcut switches the store's section, while the page shortcuts tested next put a
    // page on the navigator and leave the section at home.
    void aSectionShortcutChangesTheSection() {
        HomeScene scene;
        scene.start(UserRole::admin);
        scene.find<QPushButton>("shortcutCatalogo")->click();
        QCOMPARE(scene.store().state().section, VeltoSection::catalogo);
    }

    void aPageShortcutOpensItsPage_data() {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("title");
        // The screen the page holds.
        QTest::addColumn<QByteArray>("screen");
        // The class names carry their namespace because the meta-object reports them that way; a
        // bare "CortesPage" would match nothing.
        QTest::newRow("corte") << "shortcutCorte"
                               << "Corte de caja" << QByteArray("velto::CortesPage");
        QTest::newRow("así va") << "shortcutAsiVa"
                                << "Así va tu negocio" << QByteArray("velto::AsiVaTuNegocioPage");
        // The reports page names the report it shows.
        QTest::newRow("reportes") << "shortcutReportes"
                                  << "Panorama general" << QByteArray("velto::ReportesPage");
        QTest::newRow("tickets") << "shortcutTickets"
                                 << "Tickets" << QByteArray("velto::TicketsPage");
        QTest::newRow("cotizaciones") << "shortcutCotizaciones"
                                      << "Cotizaciones" << QByteArray("velto::CotizacionesPage");
        // The link beside the recent sales leads to the same page as the Tickets chip, so both
        // rows expect one title and one class.
        QTest::newRow("ver todas") << "seeAllSales"
                                   << "Tickets" << QByteArray("velto::TicketsPage");
    }

    void aPageShortcutOpensItsPage() {
        QFETCH(QString, chip);
        QFETCH(QString, title);
        QFETCH(QByteArray, screen);
        HomeScene scene;
        scene.start();
        scene.find<QPushButton>(chip)->click();
        PageNavigator& navigator = scene.app->navigator();
        // Exactly one page must be open: zero would mean the click did nothing, and two that it
        // opened the page twice.
        QCOMPARE(navigator.depth(), 1);
        QCOMPARE(navigator.top()->findChild<QLabel*>(QStringLiteral("pageTitle"))->text(), title);
        QCOMPARE(scene.store().state().section, VeltoSection::home);
        // The page on the navigator wraps the screen, so the screen is sought among all its
        // descendants. Comparing class names spares this test the header of each page.
        const QList<QWidget*> shown = navigator.top()->findChildren<QWidget*>();
        QVERIFY(std::ranges::any_of(
            shown, [&screen](const QWidget* widget) { return screen == widget->metaObject()->className(); }));
    }

    void theSearchFieldKeepsFocusTextAndSelectionAcrossAStoreChange() {
        HomeScene scene;
        scene.put(test::freeArticle(QStringLiteral("a-1"), QStringLiteral("Pan dulce")));
        scene.start();
        QLineEdit& search = scene.search();
        search.setFocus();
        QTest::keyClicks(&search, QStringLiteral("pan d"));
        // Selects two characters from position 1 of "pan d", which is the "an" checked below. A
        // partial selection would be lost if the text were set again during the refresh.
        search.setSelection(1, 2);
        QVERIFY(search.hasFocus());

        // The new name also contains "pan d", so the reload must bring a second hit while the user
        // is still in the field.
        scene.put(test::freeArticle(QStringLiteral("a-2"), QStringLiteral("Pan duro")));
        scene.store().reload();

        QVERIFY(search.hasFocus());
        QCOMPARE(search.text(), QStringLiteral("pan d"));
        QCOMPARE(search.selectedText(), QStringLiteral("an"));
        // Compares addresses: the field must be the same widget as before, not a new one given the
        // old text, which would drop the user's focus and cursor.
        QCOMPARE(&search, &scene.search());
        // The hits follow the store all the same.
        QVERIFY(scene.find<>("searchHit1")->isVisible());
        test::saveShots(*scene.app, QStringLiteral("inicio-search"));
    }

    // Fills each part of the page with a little data and saves its picture; the checks confirm
    // just that the page and the first recent sale are visible.
    void showsTheDashboard() {
        HomeScene scene;
        scene.fixture.putSetting("business_name", QStringLiteral("Abarrotes Sol"));
        scene.put(test::freeArticle(QStringLiteral("a-1"), QStringLiteral("Pan")));
        scene.put(test::customerNamed(QStringLiteral("c-1"), QStringLiteral("Marta")));
        // One sale paid in two ways, 100 in cash and 20 by debit card, which together make its
        // total of 120.
        scene.put(test::saleAt(
            "s-1", 1, test::todayAt(9, 5), 120,
            {test::paidWith(PaymentMethod::cash, 100), test::paidWith(PaymentMethod::debitCard, 20)}));
        scene.start(AppUser(QStringLiteral("u-1"), QStringLiteral("Ana María López"), QStringLiteral("ana"),
                            UserRole::admin, false));
        QVERIFY(scene.page().isVisible());
        QVERIFY(scene.find<>("recentSale0")->isVisible());
        test::saveShots(*scene.app, QStringLiteral("inicio"));
    }
};

VELTO_TEST(InicioPageTest)
#include "tst_inicio_page.moc"
