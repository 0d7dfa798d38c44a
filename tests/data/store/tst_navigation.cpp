/*
 * Checks which sections, capabilities and words the app offers for a business kind, a user role
 * and whether the business prepares products. Most tests call the pure functions and the per-kind
 * configuration directly, fed by data tables. The last one drives a started store, to show that it
 * refuses sections outside its navigation and builds that navigation from the same function the
 * tables cover.
 */
#include "data/store/giro_config.h"
#include "data/store/navigation.h"
#include "support/domain_metatypes.h"
#include "support/store_fixtures.h"

#include <QtTest>

using namespace velto;
using Sections = std::vector<VeltoSection>;

// Lets a list of sections serve as a test data column; the macro has to stand at global scope.
Q_DECLARE_METATYPE(Sections)

class NavigationTest : public QObject {
    Q_OBJECT

private slots:
    // The expected lists are compared as vectors, so the order of the sections matters as much as
    // their presence.
    void wideNavigationDependsOnRoleKindAndProduction_data() {
        QTest::addColumn<std::optional<UserRole>>("role");
        QTest::addColumn<BusinessKind>("kind");
        QTest::addColumn<bool>("prepares");
        QTest::addColumn<Sections>("expected");
        using enum VeltoSection;
        // Rows must stream the exact column type, and a bare std::nullopt would not be a
        // std::optional<UserRole>.
        const std::optional<UserRole> nobody;
        QTest::newRow("nobody, retail")
            << nobody << BusinessKind::retail << false << Sections{home, caja, clientes, more};
        // Retail gives an administrator both purchases and inventory, but no agenda.
        QTest::newRow("admin, retail") << std::optional(UserRole::admin) << BusinessKind::retail << false
                                       << Sections{home, caja, catalogo, clientes, compras, wms, more};
        // A salon swaps purchases and inventory for the agenda.
        QTest::newRow("admin, salon") << std::optional(UserRole::admin) << BusinessKind::salon << false
                                      << Sections{home, caja, catalogo, clientes, citas, more};
        // Differs from the row above only in the production flag, which brings in wms and leaves
        // compras out.
        QTest::newRow("admin, salon preparing")
            << std::optional(UserRole::admin) << BusinessKind::salon << true
            << Sections{home, caja, catalogo, clientes, wms, citas, more};
        QTest::newRow("wms, restaurant")
            << std::optional(UserRole::wms) << BusinessKind::restaurant << false << Sections{home, wms, more};
        // A clinic that prepares nothing has no inventory, so this role keeps only the two
        // sections at the ends. In the restaurant row above the same role still gets wms.
        QTest::newRow("wms, clinic") << std::optional(UserRole::wms) << BusinessKind::clinic << false
                                     << Sections{home, more};
        // The agenda follows the kind and not the role: a cashier sees it in a cafe, while an
        // administrator in retail does not.
        QTest::newRow("cashier, cafe") << std::optional(UserRole::cashier) << BusinessKind::cafe << false
                                       << Sections{home, caja, clientes, citas, more};
        QTest::newRow("kiosk, pharmacy") << std::optional(UserRole::kiosk) << BusinessKind::pharmacy << false
                                         << Sections{home, caja, clientes, more};
    }

    void wideNavigationDependsOnRoleKindAndProduction() {
        QFETCH(std::optional<UserRole>, role);
        QFETCH(BusinessKind, kind);
        QFETCH(bool, prepares);
        QFETCH(Sections, expected);
        QCOMPARE(navSectionsFor({.role = role, .kind = kind, .preparesProducts = prepares}), expected);
    }

    // The narrow lists leave out compras, wms and citas for each of these roles; the administrator
    // gains only catalogo.
    void narrowNavigationShowsTheCatalogueOnlyToAdministrators_data() {
        QTest::addColumn<std::optional<UserRole>>("role");
        QTest::addColumn<Sections>("expected");
        using enum VeltoSection;
        QTest::newRow("admin") << std::optional(UserRole::admin)
                               << Sections{home, caja, catalogo, clientes, more};
        QTest::newRow("wms") << std::optional(UserRole::wms) << Sections{home, caja, clientes, more};
        QTest::newRow("nobody") << std::optional<UserRole>() << Sections{home, caja, clientes, more};
    }

    void narrowNavigationShowsTheCatalogueOnlyToAdministrators() {
        QFETCH(std::optional<UserRole>, role);
        QFETCH(Sections, expected);
        // One expected list per role is held against each business kind, so the kind must make no
        // difference here.
        for (const auto& [kind, name] : businessKindNames.values())
            QCOMPARE(phoneNavSectionsFor({.role = role, .kind = kind, .preparesProducts = false}), expected);
    }

    // No role is given, so the result rests on the kind and the production flag alone. Production
    // brings inventory with it but not purchasing, as in the preparing salon row of the wide
    // table.
    void aClinicThatPreparesProductsGetsInventoryButNoPurchasing() {
        const auto capabilities =
            NavigationContext{.role = std::nullopt, .kind = BusinessKind::clinic, .preparesProducts = true}
                .capabilities();
        QVERIFY(capabilities.inventory && capabilities.production);
        QVERIFY(!capabilities.purchasing);
    }

    void vocabularyOfEachKind_data() {
        QTest::addColumn<BusinessKind>("kind");
        // Six words in a fixed order: staff, places, agenda, goods, search hint, customers. The
        // test builds its list in the same order, so the two must change together.
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("appointments");
        QTest::addColumn<QString>("firstDemoRole");
        QTest::addColumn<QString>("fifthChip");
        // Takes the role and chip as UTF-8 literals and converts them, which keeps accents as in
        // "Dueño" intact.
        const auto row = [](const char* name, BusinessKind kind, QStringList words, bool appointments,
                            const char* role, const char* chip) {
            QTest::newRow(name) << kind << words << appointments << QString::fromUtf8(role)
                                << QString::fromUtf8(chip);
        };
        // Kinds without appointments still have an agenda label and a word for places, so these
        // texts cannot tell whether the agenda is in use.
        row("retail", BusinessKind::retail,
            {"Cajero", "Áreas", "Agenda", "Producto", "Buscar producto o código", "Clientes"}, false, "Dueño",
            "Reportes");
        row("pharmacy", BusinessKind::pharmacy,
            {"Dependiente", "Áreas", "Agenda", "Medicamento", "Buscar medicamento", "Clientes"}, false,
            "Dueño", "Compras");
        row("boutique", BusinessKind::boutique,
            {"Asesor", "Probadores", "Agenda", "Prenda", "Buscar prenda o talla", "Clientes"}, false, "Dueño",
            "Reportes");
        row("restaurant", BusinessKind::restaurant,
            {"Mesero", "Mesas", "Reservas", "Platillo", "Buscar platillo o bebida", "Clientes"}, true,
            "Dueño", "Reportes");
        row("cafe", BusinessKind::cafe,
            {"Barista", "Mesas", "Reservas", "Producto", "Buscar café, té o pan", "Clientes"}, true, "Dueño",
            "Inventario");
        row("salon", BusinessKind::salon,
            {"Estilista", "Sillones", "Citas", "Producto", "Buscar servicio o producto", "Clientes"}, true,
            "Dueño", "Catálogo");
        // The one kind in this table whose customers are not "Clientes" and whose first demo role
        // is not "Dueño".
        row("clinic", BusinessKind::clinic,
            {"Especialista", "Consultorios", "Citas", "Insumo", "Buscar consulta o servicio", "Pacientes"},
            true, "Médico", "Reportes");
        row("workshop", BusinessKind::workshop,
            {"Técnico", "Bahías", "Órdenes", "Refacción", "Buscar servicio o refacción", "Clientes"}, true,
            "Dueño", "Clientes");
    }

    void vocabularyOfEachKind() {
        QFETCH(BusinessKind, kind);
        QFETCH(QStringList, words);
        QFETCH(bool, appointments);
        QFETCH(QString, firstDemoRole);
        QFETCH(QString, fifthChip);
        const GiroConfig& vocab = GiroConfig::of(kind);
        // The extra parentheses keep the commas of the braced list from splitting the macro's
        // arguments.
        QCOMPARE((QStringList{vocab.staffSingular, vocab.placePlural, vocab.agendaLabel, vocab.goodsNoun,
                              vocab.searchHint, vocab.customerPlural}),
                 words);
        QCOMPARE(vocab.usesAppointments, appointments);
        // The flag is held in the configuration and also given by a free function; both must
        // agree. A kind takes appointments exactly when it has place kinds, so a new kind has to
        // set these together.
        QCOMPARE(vocab.usesAppointments, usesAppointments(kind));
        QCOMPARE(vocab.usesAppointments, !vocab.placeKinds.empty());
        QCOMPARE(vocab.demoRoleOf(demoStaffNames()[0]), std::optional(firstDemoRole));
        // A name outside the demo staff gives an empty optional, not a default role.
        QVERIFY(!vocab.demoRoleOf(QStringLiteral("Nadie")));
        // Checked first because a failed comparison returns, so last() is not reached on an empty
        // list.
        QCOMPARE(vocab.homeChips.size(), 5);
        QCOMPARE(vocab.homeChips.last(), fifthChip);
    }

    // The two loops together cover the eight kinds of the vocabulary table. Selling services is
    // separate from taking appointments: a restaurant and a cafe take them but sell no services.
    void servicesAndGoodsFiltersFollowTheKind() {
        QVERIFY(!GiroConfig::of(BusinessKind::clinic).sellsGoods);
        QCOMPARE(GiroConfig::of(BusinessKind::clinic).serviceNoun, QStringLiteral("Consulta"));
        for (const BusinessKind kind : {BusinessKind::salon, BusinessKind::clinic, BusinessKind::workshop})
            QVERIFY(GiroConfig::of(kind).sellsServices);
        for (const BusinessKind kind : {BusinessKind::retail, BusinessKind::pharmacy, BusinessKind::boutique,
                                        BusinessKind::restaurant, BusinessKind::cafe})
            QVERIFY(!GiroConfig::of(kind).sellsServices);
    }

    void aSectionNotOfferedLeavesTheShellAtHome_data() {
        QTest::addColumn<UserRole>("role");
        // Text rather than the enum, because the row's value is written to the settings as it
        // stands.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<VeltoSection>("asked");
        QTest::addColumn<VeltoSection>("shown");
        // The kind offers purchases, as the last row shows, but the cashier role does not get
        // them.
        QTest::newRow("cashier asks purchases")
            << UserRole::cashier << "retail" << VeltoSection::compras << VeltoSection::home;
        // Here the role is sufficient and the kind is what rules the section out.
        QTest::newRow("agenda in retail")
            << UserRole::admin << "retail" << VeltoSection::citas << VeltoSection::home;
        // No expected list in the wide navigation table holds this section, not even for an
        // administrator.
        QTest::newRow("reports never")
            << UserRole::admin << "retail" << VeltoSection::reports << VeltoSection::home;
        QTest::newRow("agenda in salon")
            << UserRole::cashier << "salon" << VeltoSection::citas << VeltoSection::citas;
        QTest::newRow("admin purchases")
            << UserRole::admin << "retail" << VeltoSection::compras << VeltoSection::compras;
    }

    void aSectionNotOfferedLeavesTheShellAtHome() {
        QFETCH(UserRole, role);
        QFETCH(QString, kind);
        QFETCH(VeltoSection, asked);
        QFETCH(VeltoSection, shown);
        test::StoreFixture fixture;
        // Stored before start(), so the store comes up with this kind already set.
        fixture.putSetting(QStringLiteral("business_kind"), kind);
        test::TestStore& store = fixture.start();
        store.signIn(role);
        // Attached after signing in, so only signals from setSection() are counted.
        QSignalSpy spy(&store, &VeltoStore::changed);
        store.setSection(asked);
        QCOMPARE(store.state().section, shown);
        // One signal is expected in each row, including those where the request is turned down and
        // the store shows home.
        QCOMPARE(spy.count(), 1);
        // Dereferencing the parsed kind relies on the rows using known names; a new row with an
        // unknown one would have no value to read.
        QCOMPARE(store.navSections(),
                 navSectionsFor({.role = role, .kind = *parseBusinessKind(kind), .preparesProducts = false}));
    }
};

VELTO_TEST(NavigationTest)
#include "tst_navigation.moc"
