/*
 * Checks the page that lists local sales orders, run against a real store inside a test scene.
 * Each test opens a scene for a role, pushes the page on the navigator and then reads labels and
 * tiles by their object names. The cases are a page without orders, two orders of which one is to
 * be highlighted, and an order saved while the page is already open.
 */
#include "cards_scene.h"
#include "features/brain/local_orders_page.h"
#include "features/brain/tinted_box.h"

#include <QLabel>
#include <QtTest>

using namespace velto;
using test::CardsScene;

namespace {

// Adds up the total from the lines, as the page is expected to show it: 1.5 × 20 + 2 × 7.5 = 45.
// Both times are set to the same moment.
LocalSalesOrder localOrder(const QString& id, const DateTime& createdAt, std::vector<QuoteLine> lines,
                           LocalSalesOrderStatus status = LocalSalesOrderStatus::draft,
                           bool reserves = false) {
    LocalSalesOrder order;
    order.id = id;
    order.createdAt = createdAt;
    order.updatedAt = createdAt;
    order.lines = std::move(lines);
    // Reads order.lines and not the parameter, which was moved from just above and can no longer
    // be relied on to hold the lines.
    for (const QuoteLine& line : order.lines)
        order.total += line.qty * line.unitPrice;
    order.status = status;
    order.reservesInventory = reserves;
    return order;
}

// The item id is derived from the name, so lines with the same name refer to the same item.
QuoteLine orderLine(const QString& name, double qty, double price) {
    QuoteLine line;
    line.itemId = QStringLiteral("i-") + name;
    line.name = name;
    line.qty = qty;
    line.unitPrice = price;
    return line;
}

// A label with this object name must exist inside the tile, since the result of the search is used
// directly.
QString orderText(const QWidget& tile, const char* name) {
    return tile.findChild<QLabel*>(QLatin1String(name))->text();
}

} // namespace

class LocalOrdersPageTest : public QObject {
    Q_OBJECT

private slots:
    void withoutOrdersItSaysWhatTheyAre() {
        CardsScene scene(UserRole::cashier);
        auto* page = new LocalOrdersPage(scene.store());
        scene.app->navigator().push(page, page->windowTitle());
        // Lets pending show and layout events run. The checks of visibility, and of positions in
        // the next test, depend on them.
        QCoreApplication::processEvents();
        QCOMPARE(page->windowTitle(), QStringLiteral("Pedidos locales"));
        const auto* empty = page->findChild<QLabel*>(QStringLiteral("localOrdersEmpty"));
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->text(),
                 QStringLiteral("Aún no hay pedidos. Velto puede proponerlos; no reservan inventario."));
        QVERIFY(page->findChildren<TintedBox*>().isEmpty());
        test::saveShots(*scene.app, QStringLiteral("local-orders-empty"));
    }

    void theOrdersShowNewestFirstWithTheGivenOneTinted() {
        CardsScene scene(UserRole::admin);
        // The older order is saved first and must still end up below the other one. The two also
        // differ in status and reservation, so each variant of the subtitle is seen.
        scene.store().saveLocalSalesOrder(localOrder(
            QStringLiteral("lso_old"), DateTime::local(2026, 3, 4, 9, 5),
            {orderLine(QStringLiteral("Café"), 1.5, 20), orderLine(QStringLiteral("Pan"), 2, 7.5)}));
        scene.store().saveLocalSalesOrder(
            localOrder(QStringLiteral("lso_new"), DateTime::local(2026, 3, 5, 14, 30),
                       {orderLine(QStringLiteral("Té"), 3, 10)}, LocalSalesOrderStatus::confirmed, true));
        // The order to highlight is deliberately not the one on top, so a tint given to the first
        // tile would not pass.
        auto* page = new LocalOrdersPage(scene.store(), QStringLiteral("lso_old"));
        scene.app->navigator().push(page, page->windowTitle());
        QCoreApplication::processEvents();

        const QList<TintedBox*> tiles = page->findChildren<TintedBox*>();
        QCOMPARE(tiles.size(), 2);
        QVERIFY(!page->findChild<QLabel*>(QStringLiteral("localOrdersEmpty"))->isVisible());
        const TintedBox* newer = page->findChild<TintedBox*>(QStringLiteral("localOrder-lso_new"));
        const TintedBox* older = page->findChild<TintedBox*>(QStringLiteral("localOrder-lso_old"));
        QVERIFY(newer->y() < older->y());
        // The quantity 1.5 is expected as "1×" in the title, while the amount in the subtitle
        // counts it in full: 30 of the $45.00.
        QCOMPARE(orderText(*older, "localOrderTitle"), QStringLiteral("1× Café, 2× Pan"));
        QCOMPARE(orderText(*older, "localOrderSubtitle"),
                 QStringLiteral("Borrador · $45.00 · Sin reserva de inventario"));
        QCOMPARE(orderText(*older, "localOrderTime"), QStringLiteral("4 mar 2026 09:05"));
        QCOMPARE(older->tint(), TintedBox::Tint::primaryContainer);
        QCOMPARE(orderText(*newer, "localOrderTitle"), QStringLiteral("3× Té"));
        QCOMPARE(orderText(*newer, "localOrderSubtitle"),
                 QStringLiteral("Confirmado · $30.00 · Con reserva"));
        QCOMPARE(newer->tint(), TintedBox::Tint::surfaceHighest);
        test::saveShots(*scene.app, QStringLiteral("local-orders"));
        // The same page is captured a second time at a width of 640, after the scene is resized.
        scene.resize(640);
        test::saveShots(*scene.app, QStringLiteral("local-orders-narrow"));
    }

    void aNewOrderShowsWithoutReopening() {
        CardsScene scene(UserRole::admin);
        auto* page = new LocalOrdersPage(scene.store());
        scene.app->navigator().push(page, page->windowTitle());
        scene.store().saveLocalSalesOrder(localOrder(QStringLiteral("lso_1"),
                                                     DateTime::local(2026, 3, 5, 8, 0),
                                                     {orderLine(QStringLiteral("Café"), 1, 20)}));
        // Tells the open page to read the store again. No events are processed before the next
        // check, so the tile has to exist by the time the signal returns; a refresh put off to the
        // event loop would fail here.
        emit scene.store().changed();
        QCOMPARE(page->findChildren<TintedBox*>().size(), 1);
        QVERIFY(!page->findChild<QLabel*>(QStringLiteral("localOrdersEmpty"))->isVisible());
    }
};

VELTO_TEST(LocalOrdersPageTest)
#include "tst_local_orders_page.moc"
