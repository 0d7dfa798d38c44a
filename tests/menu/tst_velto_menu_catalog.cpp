/*
 * Checks the overflow menu that buildVeltoOverflowMenu makes from a store: its groups and their
 * order, the entries in them, and the subtitles that repeat store data. MenuScene sets up a store
 * on a temporary database, signs in the role under test and builds the menu anew at each call, so
 * a test can change the store and look again. Small helpers reduce a menu to titles or find one
 * group in it, which lets whole menus be compared as lists of strings. Expected wording is mostly
 * written out in Spanish, so rewording an entry means changing the test with it.
 */
#include "menu/velto_menu_catalog.h"
#include "support/domain_metatypes.h"
#include "support/store_fixtures.h"
#include "support/sync_samples.h"

#include <QtTest>

using namespace velto;
using Id = VeltoMenuItemId;

namespace {

// A store on a temporary database set up by an administrator, then handed to `role`.
struct MenuScene {
    test::StoreFixture fixture;

    // The order matters: store() dereferences fixture.store, so the fixture is started first; the
    // settings are changed while the administrator is signed in; the wanted role signs in last, so
    // the menu is built for it.
    MenuScene(UserRole role, BusinessKind kind, bool preparesProducts = false) {
        fixture.start();
        store().signIn(UserRole::admin);
        store().setBusinessKind(kind);
        store().setPreparesProductsEnabled(preparesProducts);
        store().signIn(role);
    }

    test::TestStore& store() { return *fixture.store; }
    std::vector<VeltoMenuSection> menu(bool withDeviceGroup = false) {
        return buildVeltoOverflowMenu(store(), withDeviceGroup);
    }
    // The entry with that id wherever it is; a failed check when it is missing.
    VeltoMenuItem item(Id id) {
        // The device group is included, so its entries can be found too. The first match is
        // returned as a copy, which stays valid after the temporary menu is gone.
        for (const VeltoMenuSection& group : menu(true)) {
            for (const VeltoMenuItem& entry : group.items) {
                if (entry.id == id)
                    return entry;
            }
        }
        // A missing entry does not stop the test here. It comes back under the requested id with a
        // marker text that no expected value uses, and the caller's comparison with a real
        // subtitle or report kind is what fails.
        return {id, VeltoMenuItemKind::navigate, {}, QStringLiteral("<missing>"), {}, {}, {}};
    }
};

int activeUsers(const VeltoStore& store) {
    const auto& users = store.lists().users;
    return static_cast<int>(
        std::count_if(users.begin(), users.end(), [](const AppUser& user) { return user.active; }));
}

QStringList groupTitles(const std::vector<VeltoMenuSection>& menu) {
    QStringList titles;
    for (const VeltoMenuSection& group : menu)
        titles << group.title;
    return titles;
}

// Each group as "title: first entry title, second entry title, ...".
QStringList outline(const std::vector<VeltoMenuSection>& menu) {
    // One line per group keeps order and grouping in the comparison: a production group with two
    // entries becomes "Producción: Este negocio prepara productos, Unidades de medida". An entry
    // that moves to another group changes two lines.
    QStringList lines;
    for (const VeltoMenuSection& group : menu) {
        QStringList entries;
        for (const VeltoMenuItem& item : group.items)
            entries << item.title;
        lines << group.title + QStringLiteral(": ") + entries.join(QStringLiteral(", "));
    }
    return lines;
}

// The pointer refers into the vector passed in, so the caller has to keep that menu in a variable
// while using it; a menu built inside the call would be gone by the next statement. No such title
// gives nullptr, and of two equal titles the first wins.
const VeltoMenuSection* groupTitled(const std::vector<VeltoMenuSection>& menu, const QString& title) {
    const auto found = std::find_if(menu.begin(), menu.end(),
                                    [&title](const VeltoMenuSection& group) { return group.title == title; });
    return found != menu.end() ? &*found : nullptr;
}

} // namespace

class VeltoMenuCatalogTest : public QObject {
    Q_OBJECT

private slots:
    void groupsFollowRoleKindAndDeviceGroup_data() {
        QTest::addColumn<UserRole>("role");
        QTest::addColumn<BusinessKind>("kind");
        QTest::addColumn<bool>("withDeviceGroup");
        QTest::addColumn<QStringList>("groups");
        const QString device = deviceGroupTitle();
        const QStringList admin{QStringLiteral("Ventas"), QStringLiteral("Reportes"),
                                QStringLiteral("Inventario y precios"), QStringLiteral("Producción"),
                                QStringLiteral("Negocio")};
        QTest::newRow("cashier") << UserRole::cashier << BusinessKind::retail << false
                                 << QStringList{QStringLiteral("Ventas")};
        QTest::newRow("cashier with device") << UserRole::cashier << BusinessKind::salon << true
                                             << QStringList{QStringLiteral("Ventas"), device};
        QTest::newRow("wms with device")
            << UserRole::wms << BusinessKind::retail << true << QStringList{QStringLiteral("Ventas"), device};
        QTest::newRow("admin retail") << UserRole::admin << BusinessKind::retail << false << admin;
        // operator<< appends to its left side, so the shared list is copied first. Without the
        // outer parentheses the row would be fed a list and then a string for its one groups
        // column.
        QTest::newRow("admin retail with device")
            << UserRole::admin << BusinessKind::retail << true << (QStringList(admin) << device);
        QTest::newRow("admin salon") << UserRole::admin << BusinessKind::salon << false
                                     << QStringList{QStringLiteral("Ventas"),
                                                    QStringLiteral("Reportes"),
                                                    QStringLiteral("Inventario y precios"),
                                                    QStringLiteral("Citas"),
                                                    QStringLiteral("Producción"),
                                                    QStringLiteral("Negocio")};
        QTest::newRow("admin restaurant") << UserRole::admin << BusinessKind::restaurant << false
                                          << QStringList{QStringLiteral("Ventas"),
                                                         QStringLiteral("Reportes"),
                                                         QStringLiteral("Inventario y precios"),
                                                         QStringLiteral("Reservas"),
                                                         QStringLiteral("Producción"),
                                                         QStringLiteral("Negocio")};
    }

    void groupsFollowRoleKindAndDeviceGroup() {
        QFETCH(UserRole, role);
        QFETCH(BusinessKind, kind);
        QFETCH(bool, withDeviceGroup);
        QFETCH(QStringList, groups);
        MenuScene scene(role, kind);
        QCOMPARE(groupTitles(scene.menu(withDeviceGroup)), groups);
    }

    // A cashier gets one sales group, plus the device group when it is asked for, and there the
    // entry for taking a new device ID is left out: three entries against the administrator's
    // four.
    void aCashierSeesTheSalesEntriesAndNoDeviceChange() {
        MenuScene scene(UserRole::cashier, BusinessKind::retail);
        QCOMPARE(
            outline(scene.menu(true)),
            (QStringList{QStringLiteral("Ventas: Seguimientos, Corte de caja, Tickets, Impresión de tickets, "
                                        "Cotizaciones"),
                         deviceGroupTitle() + QStringLiteral(": Apariencia, Dispositivo, Bloquear caja")}));
        // Copied out of a menu that is discarded at the end of this statement. The outline check
        // above leaves the test on a mismatch, so the indexes 0 to 2 are known to exist.
        const auto device = scene.menu(true).back().items;
        QCOMPARE(device[0].kind, VeltoMenuItemKind::theme);
        QCOMPARE(device[1].kind, VeltoMenuItemKind::deviceId);
        QCOMPARE(device[1].subtitle, scene.store().settings().deviceId);
        QVERIFY(!device[1].subtitle.isEmpty());
        QCOMPARE(device[2].kind, VeltoMenuItemKind::lock);
    }

    // Preparation is off in this scene, so there are no recipes and the reports end at Sin
    // movimiento. The 11 report entries and 2 production entries here match the "off" row of the
    // production test.
    void anAdminSeesEveryEntryOfARetailBusiness() {
        MenuScene scene(UserRole::admin, BusinessKind::retail);
        QCOMPARE(
            outline(scene.menu(true)),
            (QStringList{
                QStringLiteral(
                    "Ventas: Seguimientos, Corte de caja, Tickets, Impresión de tickets, Cotizaciones"),
                QStringLiteral(
                    "Reportes: Así va tu negocio, Velto, Panorama general, Ventas, Compras, Órdenes de "
                    "compra, Kardex de inventario, Existencia por bodega, Inventario bajo, Caducidades, "
                    "Sin movimiento"),
                QStringLiteral(
                    "Inventario y precios: Promociones, Lealtad, Catálogo, Compras y proveedores, Listas de "
                    "precios"),
                QStringLiteral("Producción: Este negocio prepara productos, Unidades de medida"),
                QStringLiteral(
                    "Negocio: Datos del negocio, Conflictos de inventario, Conflictos de sincronización, "
                    "Tipo de cambio, Facturación, Métodos de pago, Nombre del negocio, Tipo de empresa, "
                    "Usuarios, Mantenimiento de catálogo"),
                deviceGroupTitle() +
                    QStringLiteral(
                        ": Apariencia, Dispositivo, Cambiar dispositivo (nuevo ID), Bloquear caja")}));
    }

    // For a salon the appointments entry comes first in the first group, and a separate group
    // named Citas holds the people and the chairs. The entry and the group share a title, but
    // groupTitled compares group titles alone.
    void aSalonAddsTheAgendaAndItsTeam() {
        MenuScene scene(UserRole::admin, BusinessKind::salon);
        const auto menu = scene.menu();
        const VeltoMenuItem agenda = menu.front().items.front();
        QCOMPARE(agenda.id, Id::agenda);
        QCOMPARE(agenda.title, QStringLiteral("Citas"));
        QCOMPARE(agenda.subtitle, QStringLiteral("Agenda, disponibilidad y confirmaciones"));
        const VeltoMenuSection* team = groupTitled(menu, QStringLiteral("Citas"));
        QVERIFY(team != nullptr);
        QCOMPARE(team->items.size(), 2u);
        QCOMPARE(team->items[0].id, Id::equipo);
        QCOMPARE(team->items[0].title, QStringLiteral("Estilistas"));
        QCOMPARE(team->items[0].subtitle, QStringLiteral("Estilista"));
        QCOMPARE(team->items[1].id, Id::espacios);
        QCOMPARE(team->items[1].title, QStringLiteral("Sillones"));
        QCOMPARE(team->items[1].subtitle, QStringLiteral("Sillón"));
    }

    // Switching preparation on adds one production entry (2 to 3) and three reports (11 to 14).
    // The switch itself is in the menu in both rows, with a subtitle that tells its state.
    void productionAddsRecipesAndThreeReports_data() {
        QTest::addColumn<bool>("preparesProducts");
        QTest::addColumn<int>("productionEntries");
        QTest::addColumn<int>("reportEntries");
        QTest::addColumn<QString>("switchSubtitle");
        QTest::newRow("off") << false << 2 << 11
                             << QStringLiteral("Apagado · no afecta negocios de servicios");
        QTest::newRow("on") << true << 3 << 14 << QStringLiteral("Recetas y preparar lote visibles");
    }

    void productionAddsRecipesAndThreeReports() {
        QFETCH(bool, preparesProducts);
        QFETCH(int, productionEntries);
        QFETCH(int, reportEntries);
        QFETCH(QString, switchSubtitle);
        MenuScene scene(UserRole::admin, BusinessKind::retail, preparesProducts);
        const auto menu = scene.menu();
        const VeltoMenuSection* production = groupTitled(menu, QStringLiteral("Producción"));
        const VeltoMenuSection* reports = groupTitled(menu, QStringLiteral("Reportes"));
        QVERIFY(production != nullptr && reports != nullptr);
        QCOMPARE(static_cast<int>(production->items.size()), productionEntries);
        QCOMPARE(static_cast<int>(reports->items.size()), reportEntries);
        QCOMPARE(production->items.front().kind, VeltoMenuItemKind::togglePreparesProducts);
        QCOMPARE(production->items.front().subtitle, switchSubtitle);
        // The switch stays first and the units stay last in both rows, so the recipes entry, when
        // there is one, lands between them at index 1.
        QCOMPARE(production->items.back().id, Id::unidadesMedida);
        if (preparesProducts) {
            QCOMPARE(production->items[1].id, Id::recetas);
            QCOMPARE(reports->items.back().id, Id::capacidadPreparacion);
            QCOMPARE(reports->items.back().reportKind, std::optional(ReportKind::productionCapacity));
        }
    }

    // A report entry carries its ReportKind and a section entry its VeltoSection; the field can
    // also be empty, even for an entry listed among the reports such as asiVaTuNegocio. Wrapping
    // the expected value in std::optional makes an empty field fail the comparison instead of
    // being dereferenced.
    void entriesCarryTheirReportKindOrSection() {
        MenuScene scene(UserRole::admin, BusinessKind::retail);
        QCOMPARE(scene.item(Id::panoramaGeneral).reportKind, std::optional(ReportKind::overview));
        QCOMPARE(scene.item(Id::sinMovimiento).reportKind, std::optional(ReportKind::slowMoving));
        QCOMPARE(scene.item(Id::asiVaTuNegocio).reportKind, std::nullopt);
        QCOMPARE(scene.item(Id::catalogo).section, std::optional(VeltoSection::catalogo));
        QCOMPARE(scene.item(Id::comprasProveedores).section, std::optional(VeltoSection::compras));
        QCOMPARE(scene.item(Id::tickets).section, std::nullopt);
    }

    void loyaltySubtitle_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("pesosPerPoint");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("on at 10") << true << 10 << QStringLiteral("1 pt / $10");
        QTest::newRow("on at 25") << true << 25 << QStringLiteral("1 pt / $25");
        // The amount stays at 10, so this row shows that Apagado replaces the rate instead of
        // being added to it.
        QTest::newRow("off") << false << 10 << QStringLiteral("Apagado");
    }

    void loyaltySubtitle() {
        QFETCH(bool, enabled);
        QFETCH(int, pesosPerPoint);
        QFETCH(QString, subtitle);
        MenuScene scene(UserRole::admin, BusinessKind::retail);
        scene.store().setLoyaltySettings(enabled, pesosPerPoint);
        QCOMPARE(scene.item(Id::lealtad).subtitle, subtitle);
    }

    // Goes through the subtitles twice: first on a fresh store, where they show defaults or
    // prompts, then after the data behind them has changed. The first half matters because it
    // proves that the later texts come from the changes.
    void businessSubtitlesFollowTheStore() {
        MenuScene scene(UserRole::admin, BusinessKind::pharmacy);
        QCOMPARE(scene.item(Id::conflictosInventario).subtitle, QStringLiteral("Sin pendientes"));
        QCOMPARE(scene.item(Id::facturacion).subtitle, QStringLiteral("RFC del negocio"));
        QCOMPARE(scene.item(Id::tipoEmpresa).subtitle, QStringLiteral("Farmacia"));
        QCOMPARE(scene.item(Id::nombreNegocio).subtitle, QStringLiteral("Mi negocio"));
        // The rate label and the number of payment methods are asked of the store, so these two
        // checks do not depend on its starting values.
        QCOMPARE(scene.item(Id::tipoCambio).subtitle, scene.store().usdRateLabel());
        QCOMPARE(scene.item(Id::metodosPago).subtitle,
                 QStringLiteral("%1 disponibles en caja").arg(scene.store().activePaymentMethods().size()));
        QCOMPARE(scene.item(Id::impresionTickets).subtitle, QStringLiteral("Preguntar antes de imprimir"));

        InventoryConflict conflict;
        conflict.id = QStringLiteral("ic_one");
        conflict.createdAt = test::syncMoment;
        conflict.itemId = QStringLiteral("flour");
        conflict.itemName = QStringLiteral("Harina");
        scene.store().persistInventoryConflict(conflict, false);
        scene.store().setIssuer(QStringLiteral("Panadería"), QStringLiteral("612"),
                                QStringLiteral("XAXX010101000"), QStringLiteral("06000"));
        scene.store().setBusinessName(QStringLiteral("La Espiga"));
        scene.store().setPosPrintSettings(TicketPrintMode::always, 1, {}, true);
        // Taken before the two saves, because the set-up may have left users of its own in the
        // store.
        const int activeBefore = activeUsers(scene.store());
        AppUser ana(QStringLiteral("u-ana"), QStringLiteral("Ana"), QStringLiteral("ana"), UserRole::cashier,
                    false);
        scene.store().saveUser(test::withPin(ana, QStringLiteral("4821")));
        AppUser beto(QStringLiteral("u-beto"), QStringLiteral("Beto"), QStringLiteral("beto"),
                     UserRole::cashier, false);
        // An inactive user must not raise the count: if 2 were active before, saving Ana and Beto
        // gives 3 and not 4.
        beto.active = false;
        scene.store().saveUser(test::withPin(beto, QStringLiteral("4822")));

        QCOMPARE(scene.store().openInventoryConflictCount(), 1);
        QCOMPARE(scene.item(Id::conflictosInventario).subtitle, QStringLiteral("1 por revisar"));
        QCOMPARE(scene.item(Id::facturacion).subtitle, QStringLiteral("XAXX010101000"));
        QCOMPARE(scene.item(Id::nombreNegocio).subtitle, QStringLiteral("La Espiga"));
        QCOMPARE(scene.item(Id::impresionTickets).subtitle, QStringLiteral("Imprimir automáticamente"));
        QCOMPARE(activeUsers(scene.store()), activeBefore + 1);
        QCOMPARE(scene.item(Id::usuarios).subtitle, QStringLiteral("%1 activos").arg(activeBefore + 1));
    }
};

VELTO_TEST(VeltoMenuCatalogTest)
#include "tst_velto_menu_catalog.moc"
