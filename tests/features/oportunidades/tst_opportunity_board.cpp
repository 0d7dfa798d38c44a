/*
 * Tests the board of opportunities: a column for each active stage with the cards of its deals,
 * and what a drag, a drop or a tap does to them. A test fills the store, pushes the board on a
 * page and then works on cards and columns found by id, with drags made of mouse events sent to
 * the card itself. Results are read from both sides, the widgets and the store with its log of
 * activities. When the store has changed, events are processed and cards and columns looked up
 * again before the board is checked, since widgets found earlier may have been replaced.
 */
#include "features/oportunidades/etapas/stage_list_edits.h"
#include "features/oportunidades/tablero/board_column.h"
#include "features/oportunidades/tablero/card_detail.h"
#include "features/oportunidades/tablero/opportunity_card.h"
#include "pipeline_scene.h"
#include "support/domain_metatypes.h"
#include "support/grouped_test.h"
#include "support/screen_shots.h"
#include "widgets/icon_glyph.h"

#include <QScrollArea>
#include <QScrollBar>

using namespace velto;
using namespace velto::test;

namespace {

SalesOpportunity dealOn(const QString& id, const QString& customerId, const QString& stageId,
                        const QString& title = QStringLiteral("Uniformes")) {
    SalesOpportunity deal = opportunityOf(id, customerId);
    deal.stageId = stageId;
    deal.title = title;
    return deal;
}

// 2 × 150 + 1 × 99.50 + 3 × 10 = 429.50. The first line alone makes 300 and the first two 399.50,
// the totals that shorter lists must show.
std::vector<QuoteLine> threeLines() {
    return {quoteLine(QStringLiteral("i-1"), QStringLiteral("Playera"), 2, 150),
            quoteLine(QStringLiteral("i-2"), QStringLiteral("Gorra"), 1, 99.5),
            quoteLine(QStringLiteral("i-3"), QStringLiteral("Calcetas"), 3, 10)};
}

// A retail business with Lucía, a deal for her on each of four stages, one won, one paused and one whose
// customer is gone.
void fillPipeline(OpportunityScene& scene) {
    // No deal is put on "contacted", which leaves one column empty for the hint.
    scene.addCustomer(opportunityCustomer("c-1", "Lucía Ortega"));
    scene.store().saveOpportunity(
        dealOn(QStringLiteral("op-1"), QStringLiteral("c-1"), QStringLiteral("toContact")));
    SalesOpportunity lined = dealOn(QStringLiteral("op-2"), QStringLiteral("c-1"), QStringLiteral("proposal"),
                                    QStringLiteral("Equipo"));
    lined.lines = threeLines();
    scene.store().saveOpportunity(lined);
    // c-gone is never saved as a customer, so the card of this deal has no name to show.
    scene.store().saveOpportunity(dealOn(QStringLiteral("op-3"), QStringLiteral("c-gone"),
                                         QStringLiteral("deciding"), QStringLiteral("Bodas")));
    scene.store().saveOpportunity(dealOn(QStringLiteral("op-4"), QStringLiteral("c-1"), QStringLiteral("won"),
                                         QStringLiteral("Batas")));
    scene.store().saveOpportunity(dealOn(QStringLiteral("op-5"), QStringLiteral("c-1"),
                                         QStringLiteral("paused"), QStringLiteral("Mandiles")));
}

// In global coordinates, which is what dragTo and HeldPointer take as a target.
QPoint centreOf(const QWidget& widget) {
    return widget.mapToGlobal(widget.rect().center());
}

QStringList subjectsOf(OpportunityScene& scene, const QString& opportunityId) {
    QStringList subjects;
    // Entries read "subject: details", with nothing after the colon where there are no details. A
    // stage move thus gives "Etapa actualizada: Por contactar → Propuesta enviada".
    for (const OpportunityActivity& activity : scene.store().activitiesForOpportunity(opportunityId))
        subjects << activity.subject + QStringLiteral(": ") + activity.details.value_or(QString());
    return subjects;
}

} // namespace

class OpportunityBoardTest : public QObject {
    Q_OBJECT

private slots:
    void everyActiveStageHasAColumnWithItsCardsAndCount() {
        OpportunityScene scene;
        fillPipeline(scene);
        OpportunityBoard* board = pushBoard(scene);
        QStringList shown;
        // Walks the stages in the store's order and gathers one text for each, so a single
        // comparison after the loop covers which stages are active and how many cards they hold.
        for (const OpportunityStageDefinition& stage : scene.store().activeOpportunityStages()) {
            BoardColumn* column = board->columnOf(stage.id);
            QVERIFY(column != nullptr);
            QCOMPARE(column->width(), 290);
            shown << stage.id + QStringLiteral(" ") + column->countText();
        }
        QCOMPARE(shown, QStringList(
                            {"toContact 1", "contacted 0", "proposal 1", "deciding 1", "won 1", "paused 1"}));
        QVERIFY(board->columnOf(QStringLiteral("contacted"))->showsEmptyHint());
        QCOMPARE(board->columnOf(QStringLiteral("contacted"))
                     ->findChild<QLabel*>(QStringLiteral("columnEmpty"))
                     ->text(),
                 QStringLiteral("Arrastra aquí"));
        QVERIFY(!board->columnOf(QStringLiteral("won"))->showsEmptyHint());
        // Asking for the ancestor proves that the card's widget sits inside the column, which the
        // count alone would not.
        QVERIFY(board->columnOf(QStringLiteral("won"))->isAncestorOf(board->cardOf(QStringLiteral("op-4"))));
        QVERIFY(
            board->columnOf(QStringLiteral("paused"))->isAncestorOf(board->cardOf(QStringLiteral("op-5"))));

        OpportunityCard* card = board->cardOf(QStringLiteral("op-2"));
        QCOMPARE(card->titleText(), QStringLiteral("Equipo"));
        // Articles are counted by line: the quantities 2, 1 and 3 make six pieces but "3
        // artículos".
        QCOMPARE(card->detailText(), QStringLiteral("Lucía Ortega · 3 artículos · $429.50"));
        QCOMPARE(board->cardOf(QStringLiteral("op-1"))->detailText(),
                 QStringLiteral("Lucía Ortega · Sin productos"));
        QCOMPARE(board->cardOf(QStringLiteral("op-3"))->detailText(),
                 QStringLiteral("Cliente eliminado · Sin productos"));
        QCOMPARE(card->grip().toolTip(), QStringLiteral("Arrastra para cambiar de etapa"));
        QCOMPARE(card->grip().cursor().shape(), Qt::OpenHandCursor);
        saveShots(*scene.app, QStringLiteral("board-wide"));
        scene.resize(800, 600);
        saveShots(*scene.app, QStringLiteral("board-narrow"));
    }

    void theDetailNamesTheArticlesAndTotalInTheDealsCurrency_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<MoneyCurrency>("currency");
        QTest::addColumn<bool>("customerKnown");
        QTest::addColumn<QString>("expected");
        // The currency changes the sign, not the amount: the same lines give $429.50 in pesos and
        // US$429.50 in dollars.
        QTest::newRow("pesos") << 3 << MoneyCurrency::mxn << true << "Lucía Ortega · 3 artículos · $429.50";
        QTest::newRow("dollars") << 3 << MoneyCurrency::usd << true
                                 << "Lucía Ortega · 3 artículos · US$429.50";
        QTest::newRow("no lines") << 0 << MoneyCurrency::usd << true << "Lucía Ortega · Sin productos";
        // One line takes the singular, "1 artículo", and its total is 2 × 150.
        QTest::newRow("one line") << 1 << MoneyCurrency::mxn << true << "Lucía Ortega · 1 artículo · $300.00";
        QTest::newRow("two lines") << 2 << MoneyCurrency::mxn << true
                                   << "Lucía Ortega · 2 artículos · $399.50";
        QTest::newRow("customer gone")
            << 3 << MoneyCurrency::mxn << false << "Cliente eliminado · 3 artículos · $429.50";
    }
    void theDetailNamesTheArticlesAndTotalInTheDealsCurrency() {
        QFETCH(int, lines);
        QFETCH(MoneyCurrency, currency);
        QFETCH(bool, customerKnown);
        QFETCH(QString, expected);
        SalesOpportunity deal =
            dealOn(QStringLiteral("op-1"), QStringLiteral("c-1"), QStringLiteral("toContact"));
        deal.currency = currency;
        deal.lines = threeLines();
        // Keeps the first lines of the three, or none for 0.
        deal.lines.resize(static_cast<std::size_t>(lines));
        const Customer lucia = opportunityCustomer("c-1", "Lucía Ortega");
        // A null customer stands for one that is no longer stored.
        QCOMPARE(opportunityCardDetail(deal, customerKnown ? &lucia : nullptr), expected);
    }

    void anArchivedStageHasNoColumn() {
        OpportunityScene scene;
        const OpportunityStageDefinition own{QStringLiteral("own-1"), QStringLiteral("Muestra"),
                                             OpportunityStage::toContact, true};
        // The stage helpers return an edited list; the store changes when that list is saved.
        scene.store().saveOpportunityStages(stageAdded(scene.store().state().opportunityStages, own));
        OpportunityBoard* board = pushBoard(scene);
        QVERIFY(board->columnOf(own.id) != nullptr);
        scene.store().saveOpportunityStages(stageToggled(scene.store().state().opportunityStages, own.id));
        // Gives the board the chance to take up the change before its columns are looked up.
        QCoreApplication::processEvents();
        QVERIFY(board->columnOf(own.id) == nullptr);
        // The six stages the store starts with keep their columns.
        QCOMPARE(board->findChildren<BoardColumn*>().size(), 6);
    }

    void aRenamedOrReorderedStageIsShownAsStored() {
        OpportunityScene scene;
        fillPipeline(scene);
        OpportunityBoard* board = pushBoard(scene);
        const StageList stages = scene.store().state().opportunityStages;
        // The rename is applied first, then the stage at index 2 moves to index 0. That is
        // proposal, which stands after toContact and contacted.
        scene.store().saveOpportunityStages(
            stagesMoved(stageRenamed(stages, QStringLiteral("proposal"), QStringLiteral("Cotizada")), 2, 0));
        QCoreApplication::processEvents();
        BoardColumn* renamed = board->columnOf(QStringLiteral("proposal"));
        QCOMPARE(renamed->findChild<QLabel*>(QStringLiteral("columnName"))->text(),
                 QStringLiteral("Cotizada"));
        QVERIFY(renamed->x() < board->columnOf(QStringLiteral("toContact"))->x());
        // Deals are tied to their stage by id, so the card stays in the column under its new name
        // and place.
        QVERIFY(renamed->isAncestorOf(board->cardOf(QStringLiteral("op-2"))));
    }

    void draggingACardToAnotherColumnMovesItAndLogsTheChange() {
        OpportunityScene scene;
        fillPipeline(scene);
        OpportunityBoard* board = pushBoard(scene);
        OpportunityCard* card = board->cardOf(QStringLiteral("op-1"));
        BoardColumn* proposal = board->columnOf(QStringLiteral("proposal"));
        // The function runs while the button is still held over the target. A QVERIFY that fails
        // in it leaves the lambda alone, so the release still follows.
        dragTo(*card, card->rect().center(), centreOf(*proposal), [&] {
            // The carrier is a widget of the window that exists during the drag; after the drop it
            // must be gone. Meanwhile the card itself stays on the board with a graphics effect on
            // it.
            auto* carrier = scene.app->findChild<QWidget*>(QStringLiteral("dragCarrier"));
            QVERIFY(carrier != nullptr);
            QCOMPARE(carrier->findChild<QFrame*>(QStringLiteral("opportunityDragCard"))->width(), 270);
            QVERIFY(proposal->isHighlighted());
            QVERIFY(!board->columnOf(QStringLiteral("toContact"))->isHighlighted());
            QVERIFY(card->graphicsEffect() != nullptr);
            saveShots(*scene.app, QStringLiteral("board-dragging"));
        });
        QVERIFY(scene.app->findChild<QWidget*>(QStringLiteral("dragCarrier")) == nullptr);
        // Searched for by id after the drop, so that the record read is the one stored now.
        const auto moved =
            std::ranges::find(scene.opportunities(), QStringLiteral("op-1"), &SalesOpportunity::id);
        // Both fields have to change together: the id of the stage and the OpportunityStage it
        // stands for.
        QCOMPARE(moved->stageId, std::optional<QString>(QStringLiteral("proposal")));
        QCOMPARE(moved->stage, OpportunityStage::proposal);
        // The clock stands still: the creation and the move share their moment.
        QCOMPARE(subjectsOf(scene, QStringLiteral("op-1")).size(), 2);
        // With equal times the order of the two entries says nothing, so the move is searched for
        // in the list instead of taken from a fixed place.
        QVERIFY(subjectsOf(scene, QStringLiteral("op-1"))
                    .contains(QStringLiteral("Etapa actualizada: Por contactar → Propuesta enviada")));
        QVERIFY(
            board->columnOf(QStringLiteral("proposal"))->isAncestorOf(board->cardOf(QStringLiteral("op-1"))));
        // The card leaves one column and joins the other: toContact goes from 1 to 0 and gets the
        // empty hint, proposal from 1 to 2.
        QCOMPARE(board->columnOf(QStringLiteral("proposal"))->countText(), QStringLiteral("2"));
        QCOMPARE(board->columnOf(QStringLiteral("toContact"))->countText(), QStringLiteral("0"));
        QVERIFY(board->columnOf(QStringLiteral("toContact"))->showsEmptyHint());
    }

    void aDropOnTheCardsOwnColumnWritesNothing() {
        OpportunityScene scene;
        fillPipeline(scene);
        OpportunityBoard* board = pushBoard(scene);
        // Connected once the store is filled and the board is up, so it counts just what the drag
        // causes.
        QSignalSpy changes(&scene.store(), &VeltoStore::changed);
        OpportunityCard* card = board->cardOf(QStringLiteral("op-2"));
        BoardColumn* own = board->columnOf(QStringLiteral("proposal"));
        // The target is still the card's own column, 20 px above its lower edge. It is not
        // highlighted, as a drop there changes nothing.
        dragTo(*card, card->rect().center(), own->mapToGlobal(QPoint(own->width() / 2, own->height() - 20)),
               [&] { QVERIFY(!own->isHighlighted()); });
        QCOMPARE(changes.count(), 0);
        // The one entry is that of the creation.
        QCOMPARE(subjectsOf(scene, QStringLiteral("op-2")).size(), 1);
        QVERIFY(board->cardOf(QStringLiteral("op-2"))->graphicsEffect() == nullptr);
    }

    void aDropOutsideEveryColumnWritesNothing() {
        OpportunityScene scene;
        fillPipeline(scene);
        OpportunityBoard* board = pushBoard(scene);
        QSignalSpy changes(&scene.store(), &VeltoStore::changed);
        OpportunityCard* card = board->cardOf(QStringLiteral("op-1"));
        // The point is 80 px below the board's lower edge. The release is sent to the card even
        // so, as it holds the pointer from the press on.
        dragTo(*card, card->rect().center(), board->mapToGlobal(QPoint(200, board->height() + 80)));
        QCOMPARE(changes.count(), 0);
    }

    void aChangeOfTheStoreWhileDraggingDropsTheDrag() {
        OpportunityScene scene;
        fillPipeline(scene);
        OpportunityBoard* board = pushBoard(scene);
        OpportunityCard* card = board->cardOf(QStringLiteral("op-1"));
        const QPoint target = centreOf(*board->columnOf(QStringLiteral("proposal")));
        dragTo(*card, card->rect().center(), target, [&] {
            // The new customer has nothing to do with the dragged deal, yet saving it is enough to
            // end the drag. The release that dragTo still sends over the proposal column must then
            // move nothing.
            scene.addCustomer(opportunityCustomer("c-2", "Beto Ruiz"));
            QCoreApplication::processEvents();
            QVERIFY(scene.app->findChild<QWidget*>(QStringLiteral("dragCarrier")) == nullptr);
        });
        const auto kept =
            std::ranges::find(scene.opportunities(), QStringLiteral("op-1"), &SalesOpportunity::id);
        QCOMPARE(kept->stageId, std::optional<QString>(QStringLiteral("toContact")));
    }

    void holdingACardAtTheBoardsEndBringsFartherColumnsIntoReach() {
        // Six columns of 290 px need at least 1740 px, so in a window of 800 px the board has to
        // scroll and "won", the fifth column, starts out of view.
        OpportunityScene scene({}, {800, 600});
        fillPipeline(scene);
        OpportunityBoard* board = pushBoard(scene);
        QScrollBar* bar = board->scrollArea().horizontalScrollBar();
        QCOMPARE(bar->value(), 0);
        QVERIFY(board->columnOf(QStringLiteral("won"))->visibleRegion().isEmpty());
        OpportunityCard* card = board->cardOf(QStringLiteral("op-1"));
        // Used directly in place of dragTo, as this drag needs many moves and a second target
        // before the release.
        HeldPointer pointer(*card, card->rect().center());
        // The point alternates between 10 and 11 px from the end, so that each move differs from
        // the last. No events are processed in between, so the scrolling has to come from the
        // moves themselves, and sixty of them must reach the end.
        for (int step = 0; step < 60; ++step)
            pointer.moveTo(board->mapToGlobal(QPoint(board->width() - 10 - step % 2, 200)));
        QCOMPARE(bar->value(), bar->maximum());
        BoardColumn* won = board->columnOf(QStringLiteral("won"));
        // The board's edge may cut off part of the column, so the point is taken from the part in
        // view.
        const QPoint onWon = won->mapToGlobal(won->visibleRegion().boundingRect().center());
        pointer.moveTo(onWon);
        QVERIFY(won->isHighlighted());
        pointer.releaseAt(onWon);
        const auto moved =
            std::ranges::find(scene.opportunities(), QStringLiteral("op-1"), &SalesOpportunity::id);
        QCOMPARE(moved->stage, OpportunityStage::won);
        // The board stays where the card was dropped.
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(bar->value() > 0);
        // Held at the start end, the board scrolls back.
        card = board->cardOf(QStringLiteral("op-4"));
        // The board is still scrolled to its end here, so a single move to 10 px from the start
        // has to lower the value.
        HeldPointer back(*card, card->rect().center());
        const int before = bar->value();
        back.moveTo(board->mapToGlobal(QPoint(10, 200)));
        QVERIFY(bar->value() < before);
        // Let go 60 px below the board, outside every column, so that this second drag ends
        // without a new stage.
        back.releaseAt(board->mapToGlobal(QPoint(10, board->height() + 60)));
    }

    void tappingACardOpensItsEditorEvenWithoutItsCustomer_data() {
        QTest::addColumn<QString>("opportunityId");
        // The editor books only an opportunity it can write, which needs its customer.
        QTest::addColumn<int>("bookings");
        QTest::newRow("customer known") << QStringLiteral("op-2") << 1;
        QTest::newRow("customer gone") << QStringLiteral("op-3") << 0;
    }
    void tappingACardOpensItsEditorEvenWithoutItsCustomer() {
        QFETCH(QString, opportunityId);
        QFETCH(int, bookings);
        OpportunityScene scene;
        fillPipeline(scene);
        int booked = 0;
        // The booking handed to the board just counts its calls. The counter is captured by
        // reference and has to exist for as long as the booking can be called.
        OpportunityBoard* board =
            pushBoard(scene, [&booked](QWidget&, const SalesOpportunity&) { ++booked; });
        OpportunityCard* card = board->cardOf(opportunityId);
        // Press and release at the same point, with no move past the drag distance, make a tap and
        // not a drag.
        QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, card->rect().center());
        QCoreApplication::processEvents();
        auto* editor = qobject_cast<OpportunityEditorPage*>(scene.top());
        // The cast gives nullptr if another page, or none, is on top.
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->opportunityId(), std::optional<QString>(opportunityId));
        // The booking given to the board reaches the editor.
        QVERIFY(editor->bookAction()->isVisible());
        QTest::mouseClick(editor->bookAction(), Qt::LeftButton);
        // For op-3 the button is visible and takes the click, but the count stays at 0.
        QCOMPARE(booked, bookings);
    }
};

VELTO_TEST(OpportunityBoardTest)
#include "tst_opportunity_board.moc"
