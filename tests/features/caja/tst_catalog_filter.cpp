/*
 * Checks which catalogue items a business kind shows, and which chips and search hint go with it.
 * The helpers build one fixed catalogue around the kind under test, run visiblePositions over it
 * and turn the resulting positions into names, so the rows can compare plain string lists. The
 * chip tests instead take the vocabulary from GiroConfig::of, pass it to kindChips and look at
 * labels and selected flags.
 */
#include "data/store/giro_config.h"
#include "features/caja/catalog_filter.h"
#include "support/domain_metatypes.h"

#include <QtTest>

using namespace velto;


namespace {

// Without a sku the code is derived from the id, so "i-2" gets "SKU-i-2" and stays distinct within
// the catalogue.
CatalogItem article(const QString& id, const QString& name, ItemKind kind, BusinessKind business,
                    const QString& sku = {}) {
    CatalogItem item(id, sku.isEmpty() ? "SKU-" + id : sku, name, kind, 10.0, business);
    return item;
}

// A good, a service, a bundle, a good that is not for sale, one no longer active and one of another
// business kind.
std::vector<CatalogItem> mixedCatalogue(BusinessKind business) {
    // This item and the next each have a single flag switched off and otherwise match the kind, so
    // a filter that ignored that one flag would let an extra name into the rows that show goods.
    CatalogItem hidden = article("i-4", "Harina a granel", ItemKind::product, business);
    hidden.sellable = false;
    CatalogItem retired = article("i-5", "Aceite retirado", ItemKind::product, business);
    retired.active = false;
    // The foreign item must never share the kind under test: retail gets a salon item, and every
    // other kind gets a retail one. A fixed kind here would turn it into an ordinary visible good
    // in the rows for that kind.
    const BusinessKind other = business == BusinessKind::retail ? BusinessKind::salon : BusinessKind::retail;
    return {article("i-1", "Aceite 1 L", ItemKind::product, business, "ACE-900"),
            article("i-2", "Corte de cabello", ItemKind::service, business),
            article("i-3", "Paquete despensa", ItemKind::bundle, business),
            hidden,
            retired,
            article("i-6", "Aceite de otro giro", ItemKind::product, other)};
}

QStringList namesShown(BusinessKind kind, const QString& search, KindFilter filter) {
    const std::vector<CatalogItem> items = mixedCatalogue(kind);
    QStringList names;
    // The results are indexes into items, so they only make sense against the same vector that was
    // passed in. Names are collected in the order the positions come back.
    for (const std::size_t position : visiblePositions(items, kind, GiroConfig::of(kind), search, filter))
        names << items[position].name;
    return names;
}

// Keeps the labels in chip order and drops the selected flag, which has a test of its own.
QStringList chipLabels(const std::vector<KindChip>& chips) {
    QStringList labels;
    for (const KindChip& chip : chips)
        labels << chip.label;
    return labels;
}

} // namespace

class CatalogFilterTest : public QObject {
    Q_OBJECT

private slots:
    // QTest runs the slot of the same name without _data once per row added here. QFETCH there has
    // to use the same column names and types, and the enum columns need their types known to Qt's
    // metatype system.
    void showsWhatTheKindSellsThroughTheChipAndSearch_data() {
        QTest::addColumn<BusinessKind>("kind");
        QTest::addColumn<KindFilter>("filter");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");

        // Bundles count as goods, so the product and the bundle both appear; the service, the two
        // items with a flag off and the item of another kind drop out.
        const QStringList goodsOnly{"Aceite 1 L", "Paquete despensa"};
        for (const BusinessKind kind : {BusinessKind::retail, BusinessKind::pharmacy, BusinessKind::boutique,
                                        BusinessKind::restaurant, BusinessKind::cafe})
            QTest::addRow("%s sells no services", businessKindNames.name(kind).toUtf8().constData())
                << kind << KindFilter::all << QString() << goodsOnly;
        // The kind limits the list even when the filter is all: the product and the bundle go, and
        // only the service is left.
        QTest::newRow("clinic sells no goods")
            << BusinessKind::clinic << KindFilter::all << QString() << QStringList{"Corte de cabello"};
        QTest::newRow("salon, everything")
            << BusinessKind::salon << KindFilter::all << QString()
            << QStringList{"Aceite 1 L", "Corte de cabello", "Paquete despensa"};
        // The product chip keeps bundles too, so a salon loses just the service compared with the
        // row above.
        QTest::newRow("salon, goods with bundles")
            << BusinessKind::salon << KindFilter::product << QString() << goodsOnly;
        QTest::newRow("workshop, services")
            << BusinessKind::workshop << KindFilter::service << QString() << QStringList{"Corte de cabello"};
        // "ace-9" occurs in the SKU "ACE-900" but in no name, so a match proves that the SKU is
        // searched and that case is ignored.
        QTest::newRow("SKU only, other case") << BusinessKind::retail << KindFilter::all
                                              << QStringLiteral("ace-9") << QStringList{"Aceite 1 L"};
        QTest::newRow("name, other case") << BusinessKind::salon << KindFilter::all << QStringLiteral("CORTE")
                                          << QStringList{"Corte de cabello"};
        // The leading blank is part of the search text. "Aceite 1 L" has no blank before its first
        // word, so nothing matches, although "aceite" alone would find it.
        QTest::newRow("search not trimmed")
            << BusinessKind::retail << KindFilter::all << QStringLiteral(" aceite") << QStringList{};
        // Each condition alone would show something: the search matches "Aceite 1 L" and the chip
        // lets "Corte de cabello" through. The empty list shows that an item must meet both.
        QTest::newRow("search and chip both hold")
            << BusinessKind::salon << KindFilter::service << QStringLiteral("aceite") << QStringList{};
    }
    void showsWhatTheKindSellsThroughTheChipAndSearch() {
        QFETCH(BusinessKind, kind);
        QFETCH(KindFilter, filter);
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        // Comparing lists checks order as well as content, so the visible items must keep their
        // catalogue order.
        QCOMPARE(namesShown(kind, search, filter), shown);
    }

    void chipsAndHintsPerKind_data() {
        QTest::addColumn<BusinessKind>("kind");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QStringList>("chips");
        QTest::newRow("retail") << BusinessKind::retail << "Buscar producto o código"
                                << QStringList{"Productos"};
        QTest::newRow("pharmacy") << BusinessKind::pharmacy << "Buscar medicamento"
                                  << QStringList{"Medicamentos"};
        QTest::newRow("boutique") << BusinessKind::boutique << "Buscar prenda o talla"
                                  << QStringList{"Prendas"};
        QTest::newRow("restaurant") << BusinessKind::restaurant << "Buscar platillo o bebida"
                                    << QStringList{"Platillos"};
        QTest::newRow("cafe") << BusinessKind::cafe << "Buscar café, té o pan" << QStringList{"Productos"};
        QTest::newRow("salon") << BusinessKind::salon << "Buscar servicio o producto"
                               << QStringList{"Todo", "Productos", "Servicio"};
        QTest::newRow("clinic") << BusinessKind::clinic << "Buscar consulta o servicio"
                                << QStringList{"Consulta"};
        QTest::newRow("workshop") << BusinessKind::workshop << "Buscar servicio o refacción"
                                  << QStringList{"Todo", "Refaccións", "Servicio"};
    }
    void chipsAndHintsPerKind() {
        QFETCH(BusinessKind, kind);
        QFETCH(QString, hint);
        QFETCH(QStringList, chips);
        const GiroConfig& vocab = GiroConfig::of(kind);
        QCOMPARE(vocab.searchHint, hint);
        QCOMPARE(chipLabels(kindChips(vocab, KindFilter::all)), chips);
    }

    void aKindSellingOneSideShowsItsChipChosen() {
        const std::vector<KindChip> retail = kindChips(GiroConfig::of(BusinessKind::retail), KindFilter::all);
        QVERIFY(retail.front().selected);
        const std::vector<KindChip> salon =
            kindChips(GiroConfig::of(BusinessKind::salon), KindFilter::service);
        // QCOMPARE leaves the test when it fails, so the indexing below runs only with three chips
        // present.
        QCOMPARE(salon.size(), 3u);
        QVERIFY(!salon[0].selected);
        QVERIFY(!salon[1].selected);
        // Services come last in the salon order, so index 2 is the chip for the filter passed in,
        // and the two before it must stay unselected.
        QVERIFY(salon[2].selected);
    }
};

VELTO_TEST(CatalogFilterTest)
#include "tst_catalog_filter.moc"
