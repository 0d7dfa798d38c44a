/*
 * Exercises the purchase recommendation card: which items it shows as tiles, how a tile words its
 * figures, and what the prepare button does with the stored plans. The helpers build a
 * recommendation under the fixed id rec-1, and the tests find the card's parts by object name, so
 * those names must stay in step with the widgets. Where an article or a plan has to exist
 * beforehand, it is put in the fixture and the store reloads before the card is made. The outcome
 * of a click is then read from the editor on top of the scene and from the record in
 * purchase_plans.
 */
#include "cards_scene.h"
#include "core/clock.h"
#include "features/brain/purchase_recommendation_card.h"
#include "features/brain/recommendation_item_tile.h"
#include "features/compras/purchase_plan_editor_page.h"
#include "support/domain_metatypes.h"
#include "widgets/sheets/adaptive_sheet.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <limits>

using namespace velto;
using test::CardsScene;

namespace {

// Creation time of each recommendation built here, and the time the clock is held at whenever a
// test presses the prepare button, so no result depends on the machine's clock.
const DateTime recommendationNow = DateTime::local(2026, 3, 5, 9, 0);

// Ids follow the number, so a test can predict a tile's object name: item 4 has the id i-4 and its
// tile is recommendationItem-i-4. The supplier is filled in by default; a test that needs it
// missing resets the fields afterwards.
PurchaseRecommendationItem recommendedItem(int number, double stock = 1, double suggested = 6) {
    PurchaseRecommendationItem item;
    item.itemId = QStringLiteral("i-%1").arg(number);
    item.name = QStringLiteral("Artículo %1").arg(number);
    item.stockActual = stock;
    item.suggestedQty = suggested;
    item.supplierId = QStringLiteral("sup-1");
    item.supplierName = QStringLiteral("Abarrotes Norte");
    item.unitCost = 12.5;
    return item;
}

// Items are numbered from 1, so items[0] is i-1. The title is fixed text and does not follow
// itemCount.
BrainPurchaseRecommendation recommendationOf(int itemCount) {
    BrainPurchaseRecommendation made;
    made.id = QStringLiteral("rec-1");
    made.title = QStringLiteral("Te recomiendo surtir 5 artículos");
    made.subtitle = QStringLiteral("Con base en tus ventas de la semana");
    made.costHint = QStringLiteral("El costo es estimado: revísalo con tu proveedor.");
    made.createdAt = recommendationNow;
    for (int number = 1; number <= itemCount; ++number)
        made.items.push_back(recommendedItem(number));
    return made;
}

// Counts tiles at any depth, hidden ones too. A count of 3 for 5 items therefore means that the
// other two tiles have not been created, not merely that they are out of sight.
qsizetype tileCount(const PurchaseRecommendationCard& card) {
    return card.findChildren<RecommendationItemTile*>().size();
}

// Null when the card has no such button, which is how a test tells that there is nothing left to
// expand.
QPushButton* moreButton(const PurchaseRecommendationCard& card) {
    return card.findChild<QPushButton*>(QStringLiteral("recommendationMore"));
}

QPushButton* prepareButton(const PurchaseRecommendationCard& card) {
    return card.findChild<QPushButton*>(QStringLiteral("recommendationPrepare"));
}

// A missing label reads as an empty string, so a row that expects no text accepts a tile without
// the label as well as one whose label is empty.
QString tileText(const QWidget& tile, const char* name) {
    const auto* label = tile.findChild<QLabel*>(QLatin1String(name));
    return label != nullptr ? label->text() : QString();
}

// Null while nothing or some other page is on top, so it can be polled until the editor arrives.
PurchasePlanEditorPage* openedEditor(const CardsScene& scene) {
    return qobject_cast<PurchasePlanEditorPage*>(scene.top());
}

// Reads the record from the fixture and not from the editor, which proves that the plan was
// written. The result of get() is dereferenced at once, so the record must exist by then.
PurchasePlan keptPlan(const CardsScene& scene) {
    return PurchasePlan::fromMap(
        *scene.fixture.get(QStringLiteral("purchase_plans"), QStringLiteral("plan_rec-1")),
        recommendationNow);
}

} // namespace

// A test that needs a store builds its own scene, so neither plans nor expanded cards carry over
// from one data row to the next.
class PurchaseRecommendationCardTest : public QObject {
    Q_OBJECT

private slots:
    void theFirstThreeItemsShowUntilAskedForTheRest_data() {
        QTest::addColumn<int>("items");
        QTest::addColumn<QString>("more");

        // The rows lie on both sides of the limit of three. Five items hide two and the button
        // gives the number, four hide one and the wording turns singular, and three or fewer leave
        // no button, written here as an empty text.
        QTest::newRow("5 items") << 5 << QStringLiteral("Ver los otros 2 artículos");
        QTest::newRow("4 items") << 4 << QStringLiteral("Ver el otro artículo");
        QTest::newRow("3 items") << 3 << QString();
        QTest::newRow("1 item") << 1 << QString();
    }

    void theFirstThreeItemsShowUntilAskedForTheRest() {
        QFETCH(int, items);
        QFETCH(QString, more);

        CardsScene scene(UserRole::admin);
        PurchaseRecommendationCard& card =
            scene.show(new PurchaseRecommendationCard(scene.store(), recommendationOf(items)));
        QCOMPARE(tileCount(card), std::min(items, 3));
        // The list has to start with the recommendation's first item.
        QCOMPARE(card.findChild<RecommendationItemTile*>()->objectName(),
                 QStringLiteral("recommendationItem-i-1"));
        test::saveShots(*scene.app, QStringLiteral("recommendation-") + QString::number(items));
        // Rows without a button end here, because the steps below dereference it.
        if (more.isEmpty()) {
            QVERIFY(moreButton(card) == nullptr);
            return;
        }
        QCOMPARE(moreButton(card)->text(), more);
        // The spy records only what is emitted after it is built, so it has to come before the
        // click.
        const QSignalSpy grew(&card, &PurchaseRecommendationCard::grew);
        QTest::mouseClick(moreButton(card), Qt::LeftButton);
        QCOMPARE(tileCount(card), items);
        QCOMPARE(grew.count(), 1);
        QVERIFY(card.isExpanded());
        // After expanding, the button is still a child of the card and only hidden; the lookup
        // must not come back null here.
        QVERIFY(!moreButton(card)->isVisible());
        // The right number of tiles could also come from repeating some. Finding the last item's
        // own tile, i-5 for five items, shows that the hidden ones were added.
        QVERIFY(card.findChild<RecommendationItemTile*>(
                    QStringLiteral("recommendationItem-i-%1").arg(items)) != nullptr);
        test::saveShots(*scene.app, QStringLiteral("recommendation-") + QString::number(items) +
                                        QStringLiteral("-expanded"));
        scene.resize(420);
        test::saveShots(*scene.app, QStringLiteral("recommendation-%1-expanded-narrow").arg(items));
    }

    void anItemTileWritesItsFigures_data() {
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("suggested");
        QTest::addColumn<bool>("dollars");
        QTest::addColumn<double>("cost");
        QTest::addColumn<QString>("stockText");
        QTest::addColumn<QString>("suggestedText");
        QTest::addColumn<QString>("costText");

        // Quantities are written with at most one decimal and without a trailing zero: 2.5 stays
        // 2.5, 4.0 becomes 4 and 1.26 rounds to 1.3.
        QTest::newRow("2.5 in stock, 4.0 suggested")
            << 2.5 << 4.0 << false << 12.5 << QStringLiteral("2.5 disponibles")
            << QStringLiteral("Sugerido: 4") << QStringLiteral("Costo est. $12.50");
        QTest::newRow("whole stock, a fraction suggested")
            << 3.0 << 1.26 << false << 1200.0 << QStringLiteral("3 disponibles")
            << QStringLiteral("Sugerido: 1.3") << QStringLiteral("Costo est. $1,200.00");
        QTest::newRow("dollars") << 0.0 << 10.0 << true << 3.0 << QStringLiteral("0 disponibles")
                                 << QStringLiteral("Sugerido: 10") << QStringLiteral("Costo est. US$3.00");
        // Exactly one unit takes the singular, while zero in the row above takes the plural. A
        // cost of 0 counts as unknown, so no cost is written instead of $0.00.
        QTest::newRow("no cost") << 1.0 << 2.0 << false << 0.0 << QStringLiteral("1 disponible")
                                 << QStringLiteral("Sugerido: 2") << QString();
        // Infinity is how unlimited stock reaches the tile, and it must become words, not a
        // number.
        QTest::newRow("unlimited stock")
            << std::numeric_limits<double>::infinity() << 2.0 << false << 0.0 << QStringLiteral("Sin límite")
            << QStringLiteral("Sugerido: 2") << QString();
    }

    void anItemTileWritesItsFigures() {
        QFETCH(double, stock);
        QFETCH(double, suggested);
        QFETCH(bool, dollars);
        QFETCH(double, cost);
        QFETCH(QString, stockText);
        QFETCH(QString, suggestedText);
        QFETCH(QString, costText);

        // The item itself carries a stock of 0 while the real figure goes in as the tile's second
        // argument. A text such as "2.5 disponibles" can then only come from the argument.
        PurchaseRecommendationItem item = recommendedItem(1, 0, suggested);
        item.currency = dollars ? MoneyCurrency::usd : MoneyCurrency::mxn;
        item.unitCost = cost;
        const RecommendationItemTile tile(item, stock);
        QCOMPARE(tileText(tile, "recommendationStock"), stockText);
        QCOMPARE(tileText(tile, "recommendationSuggested"), suggestedText);
        QCOMPARE(tileText(tile, "recommendationCost"), costText);
        QCOMPARE(tileText(tile, "recommendationSupplier"), QStringLiteral("Abarrotes Norte"));
    }

    void anItemWithoutSupplierAsksForOneInTheErrorColour_data() {
        QTest::addColumn<bool>("named");
        QTest::newRow("no supplier at all") << false;
        QTest::newRow("a name but no id") << true;
    }

    void anItemWithoutSupplierAsksForOneInTheErrorColour() {
        QFETCH(bool, named);
        PurchaseRecommendationItem item = recommendedItem(1);
        // The id is missing in both rows and only the name varies. The wording follows the name,
        // but the error role must appear either way, since a name without an id does not identify
        // a supplier.
        item.supplierId.reset();
        if (!named)
            item.supplierName.reset();
        const RecommendationItemTile tile(item, item.stockActual);
        const auto* supplier = tile.findChild<QLabel*>(QStringLiteral("recommendationSupplier"));
        QCOMPARE(supplier->text(),
                 named ? QStringLiteral("Abarrotes Norte") : QStringLiteral("Elige un proveedor"));
        // The colour is checked through the role property set on the label, not through painted
        // pixels.
        QCOMPARE(supplier->property("veltoRole").toString(), QStringLiteral("error"));
    }

    // The recommendation keeps the stock it was made with; its tiles show the stock as it is now.
    void theTilesShowTheStockAsItIsNow() {
        CardsScene scene(UserRole::admin);
        CatalogItem kept(QStringLiteral("i-1"), QStringLiteral("SKU-1"), QStringLiteral("Artículo 1"),
                         ItemKind::product, 20, BusinessKind::retail);
        kept.stock = 9;
        scene.fixture.put(QStringLiteral("items"), kept.id, kept.toMap());
        // The article went into the fixture directly, so the store has to read it again before the
        // card asks for its stock.
        scene.store().reload();
        BrainPurchaseRecommendation recommendation = recommendationOf(2);
        // The recommendation says 5 while the catalogue says 9, so the text on the tile tells
        // which of the two was used. The second item has no catalogue record at all.
        recommendation.items[0].stockActual = 5;
        recommendation.items[1].stockActual = 3;
        PurchaseRecommendationCard& card =
            scene.show(new PurchaseRecommendationCard(scene.store(), recommendation));
        const auto* stillSold =
            card.findChild<RecommendationItemTile*>(QStringLiteral("recommendationItem-i-1"));
        QCOMPARE(tileText(*stillSold, "recommendationStock"), QStringLiteral("9 disponibles"));
        // An article gone from the catalogue has no stock to show.
        const auto* gone = card.findChild<RecommendationItemTile*>(QStringLiteral("recommendationItem-i-2"));
        QVERIFY(gone->findChild<QLabel*>(QStringLiteral("recommendationStock")) == nullptr);
    }

    // A cashier still sees the recommendation; only the action is withheld. The disabled button
    // comes with a visible note, so the user learns why it does not respond.
    void aCashierCannotPrepareThePurchase() {
        CardsScene scene(UserRole::cashier);
        PurchaseRecommendationCard& card =
            scene.show(new PurchaseRecommendationCard(scene.store(), recommendationOf(2)));
        QVERIFY(!prepareButton(card)->isEnabled());
        const auto* note = card.findChild<QLabel*>(QStringLiteral("recommendationAdminOnly"));
        QVERIFY(note != nullptr && note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("Solo el administrador puede preparar compras."));
        test::saveShots(*scene.app, QStringLiteral("recommendation-cashier"));
    }

    void preparingOpensTheEditorOnTheStoredDraft() {
        // Declared before the scene so that it outlives it: locals are destroyed in reverse order,
        // and the time stays held until the scene is gone.
        const ScopedNow clock(recommendationNow);
        CardsScene scene(UserRole::admin);
        PurchaseRecommendationCard& card =
            scene.show(new PurchaseRecommendationCard(scene.store(), recommendationOf(4)));
        QCOMPARE(prepareButton(card)->text(), QStringLiteral("Preparar compra"));

        QTest::mouseClick(prepareButton(card), Qt::LeftButton);

        // The editor need not be open when the click returns, so the check runs the event loop
        // until it is.
        QTRY_VERIFY(openedEditor(scene) != nullptr);
        const PurchasePlan& working = openedEditor(scene)->workingPlan();
        // The plan's id is derived from the recommendation's, rec-1 giving plan_rec-1. Preparing
        // the same recommendation again therefore leads to the same record, which the tests on
        // earlier plans rely on.
        QCOMPARE(working.id, QStringLiteral("plan_rec-1"));
        // All four items become lines although the collapsed card shows three, so preparing does
        // not depend on what is expanded.
        QCOMPARE(working.lines.size(), size_t(4));
        QCOMPARE(working.recommendationId, std::optional<QString>(QStringLiteral("rec-1")));
        // Nothing has been saved in the editor yet, so a stored draft shows that the card wrote it
        // before opening the page.
        const PurchasePlan kept = keptPlan(scene);
        QCOMPARE(kept.status, PurchasePlanStatus::draft);
        QCOMPARE(kept.source, QStringLiteral("velto_brain"));
        QCOMPARE(kept.lines.size(), size_t(4));
        test::saveShots(*scene.app, QStringLiteral("recommendation-editor"));
    }

    void preparingClosesTheAssistantsSheetAndOpensTheEditor_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::newRow("dialog") << 1200;
        QTest::newRow("sheet") << 600;
    }

    void preparingClosesTheAssistantsSheetAndOpensTheEditor() {
        QFETCH(int, windowWidth);
        const ScopedNow clock(recommendationNow);
        CardsScene scene(UserRole::admin, QSize(windowWidth, 800));
        PurchaseRecommendationCard& card =
            scene.showInSheet(new PurchaseRecommendationCard(scene.store(), recommendationOf(5)));
        test::saveShots(*scene.app,
                        QStringLiteral("recommendation-in-sheet-") + QString::number(windowWidth));

        QTest::mouseClick(prepareButton(card), Qt::LeftButton);

        // The sheet has to be destroyed, not just hidden. The card was shown inside it, so the
        // card reference must not be used from here on.
        QTRY_VERIFY(scene.sheet.isNull());
        QTRY_VERIFY(openedEditor(scene) != nullptr);
        QCOMPARE(openedEditor(scene)->workingPlan().id, QStringLiteral("plan_rec-1"));
        QCOMPARE(scene.depth(), 1);
    }

    // Neither status is final, so both must lead back to the kept plan instead of a new one.
    void aDraftMadeBeforeOpensAsKept_data() {
        QTest::addColumn<bool>("confirming");
        QTest::newRow("draft") << false;
        QTest::newRow("interrupted confirmation") << true;
    }

    void aDraftMadeBeforeOpensAsKept() {
        QFETCH(bool, confirming);
        CardsScene scene(UserRole::admin);
        PurchasePlan earlier = recommendationOf(3).toPlan();
        // Makes the kept plan differ from a fresh one: 9 units where the recommendation suggests
        // 6, and a last change one day earlier. If the card wrote the plan anew, the checks below
        // would show it.
        earlier.lines[0].qty = 9;
        earlier.updatedAt = recommendationNow.addDays(-1);
        earlier.status = confirming ? PurchasePlanStatus::confirming : PurchasePlanStatus::draft;
        scene.fixture.put(QStringLiteral("purchase_plans"), earlier.id, earlier.toMap());
        scene.store().reload();
        PurchaseRecommendationCard& card =
            scene.show(new PurchaseRecommendationCard(scene.store(), recommendationOf(3)));

        const ScopedNow clock(recommendationNow);
        QTest::mouseClick(prepareButton(card), Qt::LeftButton);

        QTRY_VERIFY(openedEditor(scene) != nullptr);
        QCOMPARE(openedEditor(scene)->workingPlan().id, earlier.id);
        QCOMPARE(openedEditor(scene)->workingPlan().lines[0].qty, 9.0);
        // Compares the whole record, so opening may not touch the status or the time of the last
        // change either.
        QCOMPARE(*scene.fixture.get(QStringLiteral("purchase_plans"), earlier.id), earlier.toMap());
    }

    void aSettledPlanIsLeftAloneAndTheCardSaysSo_data() {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }

    void aSettledPlanIsLeftAloneAndTheCardSaysSo() {
        QFETCH(bool, confirmed);
        const ScopedNow clock(recommendationNow);
        CardsScene scene(UserRole::admin);
        PurchasePlan earlier = recommendationOf(2).toPlan();
        earlier.status = confirmed ? PurchasePlanStatus::confirmed : PurchasePlanStatus::cancelled;
        earlier.createdOrderIds = confirmed ? QStringList{QStringLiteral("po_1")} : QStringList{};
        scene.fixture.put(QStringLiteral("purchase_plans"), earlier.id, earlier.toMap());
        scene.store().reload();
        // Taken before the click, to compare with the record afterwards.
        const quarnel::Map storedBefore = earlier.toMap();
        PurchaseRecommendationCard& card =
            scene.show(new PurchaseRecommendationCard(scene.store(), recommendationOf(2)));
        // The notice exists from the start and is only hidden, so the same label can be checked
        // before and after the click.
        const auto* used = card.findChild<QLabel*>(QStringLiteral("recommendationUsed"));
        QVERIFY(!used->isVisible());

        QTest::mouseClick(prepareButton(card), Qt::LeftButton);
        // There is no event to wait for when nothing should open. Running the pending events gives
        // a wrongly opened editor its chance to appear before the checks.
        QCoreApplication::processEvents();

        QVERIFY(used->isVisible());
        QCOMPARE(used->text(),
                 QStringLiteral("Esta recomendación ya se usó. Pregunta de nuevo para actualizarla."));
        // The button goes dead with the notice, so the settled plan cannot be asked for again from
        // this card.
        QVERIFY(!prepareButton(card)->isEnabled());
        QCOMPARE(scene.depth(), 1);
        QCOMPARE(*scene.fixture.get(QStringLiteral("purchase_plans"), earlier.id), storedBefore);
        test::saveShots(*scene.app, QStringLiteral("recommendation-used"));
        scene.resize(420);
        test::saveShots(*scene.app, QStringLiteral("recommendation-used-narrow"));
    }

    void theEditorOpensThoughTheAssistantMadeItsCardsAgain() {
        const ScopedNow clock(recommendationNow);
        CardsScene scene(UserRole::admin);
        // Guarded, because the card is destroyed during the test; the pointer turns null by itself
        // and the lambda below may delete through it even then.
        QPointer<PurchaseRecommendationCard> card =
            &scene.show(new PurchaseRecommendationCard(scene.store(), recommendationOf(2)));
        // Any change of the store now deletes the card at once. Preparing stores a plan, so the
        // card can vanish in the middle of its own click handling, and the editor must open
        // without relying on it afterwards.
        QObject::connect(&scene.store(), &VeltoStore::changed, card, [card] { delete card.data(); });

        QTest::mouseClick(prepareButton(*card), Qt::LeftButton);

        QTRY_VERIFY(openedEditor(scene) != nullptr);
        QVERIFY(card.isNull());
        QCOMPARE(openedEditor(scene)->workingPlan().id, QStringLiteral("plan_rec-1"));
    }
};

// The include that follows is needed because the Q_OBJECT class is defined in a source file: its
// generated meta-object code has to be compiled along with it.
VELTO_TEST(PurchaseRecommendationCardTest)
#include "tst_purchase_recommendation_card.moc"
