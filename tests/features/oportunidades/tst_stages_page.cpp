/*
 * Drives the stage administration page through its real widgets and checks the result against the
 * store behind it. A test that needs the page builds a fresh scene, prepares the store, pushes the
 * page and then acts by click, menu entry, dialog or drag. The expected outcome is read back from
 * the stored stage list, from the rows or from the scene's message. Roles, stored stages and
 * opportunities are set up before the page is pushed, so the page opens on that state. One test
 * skips the page and checks the insertion rule on plain lists.
 */
#include "features/oportunidades/etapas/stage_grip.h"
#include "features/oportunidades/etapas/stage_list_edits.h"
#include "features/oportunidades/etapas/stage_row.h"
#include "pipeline_scene.h"
#include "support/grouped_test.h"
#include "support/screen_shots.h"
#include "widgets/buttons/floating_button.h"
#include "widgets/icon_button.h"

#include <QLineEdit>
#include <QProgressBar>

using namespace velto;
using namespace velto::test;

namespace {

// Names in default order. Positions matter: tests insert at index 4, just before "Compró", and
// compare the whole list to show that nothing changed.
const QStringList builtInNames = {
    QStringLiteral("Por contactar"),   QStringLiteral("Ya hablamos"), QStringLiteral("Propuesta enviada"),
    QStringLiteral("Está decidiendo"), QStringLiteral("Compró"),      QStringLiteral("Por ahora no")};

// An active stage with a fixed id, so tests can find its row without reading a generated id back
// from the store.
const OpportunityStageDefinition sampleStage{QStringLiteral("own-1"), QStringLiteral("Muestra enviada"),
                                             OpportunityStage::toContact, true};

// The built-in stages with an own stage before "Compró", saved as the administrator.
void addOwnStage(OpportunityScene& scene) {
    // The store takes the complete list, so the new stage is added to a copy of the current one
    // and the whole is saved.
    scene.store().saveOpportunityStages(stageAdded(scene.store().state().opportunityStages, sampleStage));
}

// Types the name into the open stage dialog and answers it, with "Guardar" or the keyboard's Enter.
void answerNameDialog(OpportunityScene& scene, const QString& title, const QString& typed,
                      bool byEnter = false) {
    // A failed check here returns from this helper only; the calling test goes on to its own
    // checks.
    ResponsiveDialog* dialog = scene.dialog(QStringLiteral("stageNameDialog"));
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->windowTitle(), title);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("stageName"));
    QCOMPARE(name->maxLength(), 60);
    // Set in one go rather than key by key; the surrounding spaces some tests pass reach the
    // dialog unchanged.
    name->setText(typed);
    if (byEnter)
        QTest::keyClick(name, Qt::Key_Return);
    else
        OpportunityScene::press(*dialog, QStringLiteral("Guardar"));
    // The closed dialog may be already deleted or merely hidden, so either counts as closed. The
    // macro keeps running the event loop while it waits.
    QTRY_VERIFY(scene.app->findChild<ResponsiveDialog*>(QStringLiteral("stageNameDialog")) == nullptr ||
                !scene.app->findChild<ResponsiveDialog*>(QStringLiteral("stageNameDialog"))->isVisible());
    // Runs events still pending after the close, so that callers check the page and the store once
    // these are handled.
    QCoreApplication::processEvents();
}

// Triggers a row's menu entry by its text without popping the menu up. The row is looked up by id
// on every call, so a caller may choose again after the list has been reordered.
void choose(EtapasOportunidadesPage& page, const QString& stageId, const QString& entry) {
    StageRow* row = page.rowOf(stageId);
    QVERIFY(row != nullptr);
    QAction* action = menuEntry(row->menu(), entry);
    QVERIFY2(action != nullptr, qPrintable(entry));
    action->trigger();
    QCoreApplication::processEvents();
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name. Nothing is kept in members, so the tests don't depend on their order.
class StagesPageTest : public QObject {
    Q_OBJECT

private slots:
    // The role is changed before the page is pushed. A cashier gets a shorter title, the notice
    // and no rows at all, not rows that are merely disabled.
    void aCashierReadsOnlyThatTheAdministratorConfiguresStages() {
        OpportunityScene scene;
        scene.store().signIn(UserRole::cashier);
        EtapasOportunidadesPage* page = pushStagesPage(scene);
        QCOMPARE(scene.topTitle(), QStringLiteral("Etapas"));
        auto* notice = page->findChild<QLabel*>(QStringLiteral("stagesNotAllowed"));
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), QStringLiteral("Solo el administrador configura las etapas."));
        QVERIFY(page->findChildren<StageRow*>().isEmpty());
        QVERIFY(!page->newStageButton().isVisible());
        saveShots(*scene.app, QStringLiteral("stages-cashier-wide"));
        scene.resize(800, 600);
        saveShots(*scene.app, QStringLiteral("stages-cashier-narrow"));
    }

    void anAdministratorSeesEveryStageWithItsKind() {
        OpportunityScene scene;
        addOwnStage(scene);
        // Toggling flips the active flag: the sample stage was added as active, so this one call
        // archives it before the page opens.
        scene.store().saveOpportunityStages(
            stageToggled(scene.store().state().opportunityStages, sampleStage.id));
        EtapasOportunidadesPage* page = pushStagesPage(scene);
        QCOMPARE(scene.topTitle(), QStringLiteral("Etapas de oportunidades"));
        QVERIFY(!page->findChild<QLabel*>(QStringLiteral("stagesNotAllowed"))->isVisible());
        QVERIFY(!page->findChild<QProgressBar*>(QStringLiteral("stagesSaving"))->isVisible());
        QStringList shown;
        // Walks the stored list and finds each row by id, so this ties names and kinds to stages;
        // it doesn't check the rows' position on screen.
        for (const OpportunityStageDefinition& stage : scene.store().state().opportunityStages) {
            StageRow* row = page->rowOf(stage.id);
            QVERIFY(row != nullptr);
            shown << row->findChild<QLabel*>(QStringLiteral("stageRowName"))->text() + QStringLiteral(": ") +
                         row->kindText();
        }
        // The archived stage keeps its row and its place before "Compró"; only its kind text
        // differs from that of an active own stage.
        QCOMPARE(shown, QStringList({"Por contactar: Predeterminada", "Ya hablamos: Predeterminada",
                                     "Propuesta enviada: Predeterminada", "Está decidiendo: Predeterminada",
                                     "Muestra enviada: Archivada", "Compró: Predeterminada",
                                     "Por ahora no: Predeterminada"}));
        QCOMPARE(page->newStageButton().text(), QStringLiteral("Nueva etapa"));
        QCOMPARE(page->rowOf(QStringLiteral("toContact"))->grip().cursor().shape(), Qt::OpenHandCursor);
        saveShots(*scene.app, QStringLiteral("stages-admin-wide"));
        scene.resize(800, 600);
        saveShots(*scene.app, QStringLiteral("stages-admin-narrow"));
    }

    // Position decides the moves: the first stage lacks "Subir" and the last lacks "Bajar". Only
    // the own stage gets "Archivar"; the built-in ones checked here can just be renamed and moved.
    void theMenuOffersOnlyWhatTheStageAllows() {
        OpportunityScene scene;
        addOwnStage(scene);
        EtapasOportunidadesPage* page = pushStagesPage(scene);
        QCOMPARE(menuTexts(page->rowOf(QStringLiteral("toContact"))->menu()),
                 QStringList({"Cambiar nombre", "Bajar"}));
        QCOMPARE(menuTexts(page->rowOf(QStringLiteral("contacted"))->menu()),
                 QStringList({"Cambiar nombre", "Subir", "Bajar"}));
        QCOMPARE(menuTexts(page->rowOf(sampleStage.id)->menu()),
                 QStringList({"Cambiar nombre", "Subir", "Bajar", "Archivar"}));
        QCOMPARE(menuTexts(page->rowOf(QStringLiteral("paused"))->menu()),
                 QStringList({"Cambiar nombre", "Subir"}));
    }

    void upAndDownMoveTheStageOnePlace() {
        OpportunityScene scene;
        EtapasOportunidadesPage* page = pushStagesPage(scene);
        // "Propuesta enviada" goes from index 2 to 1, changing places with "Ya hablamos".
        choose(*page, QStringLiteral("proposal"), QStringLiteral("Subir"));
        QCOMPARE(stageNames(scene.store()), QStringList({"Por contactar", "Propuesta enviada", "Ya hablamos",
                                                         "Está decidiendo", "Compró", "Por ahora no"}));
        // The first stage now goes down from index 0 to 1, which leaves the proposal stage on top.
        choose(*page, QStringLiteral("toContact"), QStringLiteral("Bajar"));
        QCOMPARE(stageNames(scene.store()).first(2), QStringList({"Propuesta enviada", "Por contactar"}));
        // The rows follow the stored order.
        QVERIFY(page->rowOf(QStringLiteral("proposal"))->y() < page->rowOf(QStringLiteral("toContact"))->y());
        // The menu follows the new position as well: now first, the proposal stage has lost the
        // "Subir" it was moved with.
        QVERIFY(!menuEntry(page->rowOf(QStringLiteral("proposal"))->menu(), QStringLiteral("Subir")));
    }

    void aNewStageLandsBeforeCompro_data() {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("Guardar") << false;
        QTest::newRow("Enter") << true;
    }
    void aNewStageLandsBeforeCompro() {
        QFETCH(bool, byEnter);
        OpportunityScene scene;
        EtapasOportunidadesPage* page = pushStagesPage(scene);
        QTest::mouseClick(&page->newStageButton(), Qt::LeftButton);
        ResponsiveDialog* dialog = scene.dialog(QStringLiteral("stageNameDialog"));
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->findChild<QLineEdit*>(QStringLiteral("stageName"))->text().isEmpty());
        if (!byEnter)
            saveShots(*dialog, QStringLiteral("stages-new-dialog"));
        // The spaces around the name are deliberate: the stored name is expected without them.
        answerNameDialog(scene, QStringLiteral("Nueva etapa"), QStringLiteral("  Muestra enviada  "),
                         byEnter);

        QStringList expected = builtInNames;
        expected.insert(4, QStringLiteral("Muestra enviada"));
        QCOMPARE(stageNames(scene.store()), expected);
        // A reference into the store's own list, valid only while that list isn't replaced;
        // nothing is saved between here and the last use.
        const OpportunityStageDefinition& added = scene.store().state().opportunityStages[4];
        // The status is the same whatever the neighbours are: the stage stands between the
        // deciding and won stages, yet counts as to contact.
        QCOMPARE(added.status, OpportunityStage::toContact);
        QVERIFY(added.active);
        QVERIFY(!added.isDefault());
        // The id is generated, so only its length can be checked.
        QCOMPARE(added.id.size(), 36);
        QCOMPARE(page->rowOf(added.id)->kindText(), QStringLiteral("Personalizada"));
        QVERIFY(!page->isSaving());
        QVERIFY(page->newStageButton().isEnabled());
    }

    // "won" and "paused" are the closing stages, and whichever comes first sets the place. In
    // toContact, paused, contacted, won the new stage lands at 1, before "paused"; with no closing
    // stage it goes to the end, index 2 of a list of two.
    void aNewStageGoesBeforeTheFirstClosingStage_data() {
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<qsizetype>("landsAt");
        QTest::newRow("paused before won")
            << QStringList({"toContact", "paused", "contacted", "won"}) << qsizetype(1);
        QTest::newRow("won first") << QStringList({"won", "toContact"}) << qsizetype(0);
        QTest::newRow("no closing stage") << QStringList({"toContact", "contacted"}) << qsizetype(2);
    }
    void aNewStageGoesBeforeTheFirstClosingStage() {
        QFETCH(QStringList, order);
        QFETCH(qsizetype, landsAt);
        StageList stages;
        // The outer loop runs over the wanted ids, so the list takes their order and not that of
        // the defaults.
        for (const QString& id : order) {
            for (const OpportunityStageDefinition& stage : OpportunityStageDefinition::defaults()) {
                if (stage.id == id)
                    stages.push_back(stage);
            }
        }
        const StageList grown = stageAdded(stages, sampleStage);
        QCOMPARE(grown.size(), stages.size() + 1);
        QCOMPARE(grown[static_cast<size_t>(landsAt)], sampleStage);
    }

    // Both names are tried on "Ya hablamos". The first matches "Por contactar" except for case, so
    // uniqueness ignores case; the second is nothing but spaces and counts as empty.
    void aRefusedNameShowsTheStoresTextAloneAndKeepsTheList_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("another stage's name in other case") << QStringLiteral("POR CONTACTAR");
        QTest::newRow("blank") << QStringLiteral("   ");
    }
    void aRefusedNameShowsTheStoresTextAloneAndKeepsTheList() {
        QFETCH(QString, typed);
        OpportunityScene scene;
        EtapasOportunidadesPage* page = pushStagesPage(scene);
        StageRow* row = page->rowOf(QStringLiteral("contacted"));
        // A click on the middle of the row itself opens the rename dialog, the same one the menu's
        // "Cambiar nombre" leads to.
        QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(row->width() / 2, row->height() / 2));
        ResponsiveDialog* dialog = scene.dialog(QStringLiteral("stageNameDialog"));
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("stageName"))->text(),
                 QStringLiteral("Ya hablamos"));
        saveShots(*dialog, QStringLiteral("stages-rename-dialog"));
        answerNameDialog(scene, QStringLiteral("Nombre de la etapa"), typed);
        QCOMPARE(scene.message(), QStringLiteral("Cada etapa debe tener un nombre único y no vacío."));
        QCOMPARE(stageNames(scene.store()), builtInNames);
        // A refusal must also end the saving state, or the rows would stay locked and the user
        // couldn't try another name.
        QVERIFY(!page->isSaving());
        QVERIFY(page->rowOf(QStringLiteral("contacted"))->isChoosable());
    }

    void aRenameKeepsTheStageAndTrimsTheName() {
        OpportunityScene scene;
        EtapasOportunidadesPage* page = pushStagesPage(scene);
        choose(*page, QStringLiteral("contacted"), QStringLiteral("Cambiar nombre"));
        answerNameDialog(scene, QStringLiteral("Nombre de la etapa"), QStringLiteral("  Llamada hecha "));
        const OpportunityStageDefinition& renamed = scene.store().state().opportunityStages[1];
        // Compares the whole definition, so the id, status and active flag must survive the
        // rename. The extra parentheses keep the macro from splitting the braced value at its
        // commas.
        QCOMPARE(renamed,
                 (OpportunityStageDefinition{QStringLiteral("contacted"), QStringLiteral("Llamada hecha"),
                                             OpportunityStage::contacted, true}));
    }

    void cancellingTheDialogChangesNothing() {
        OpportunityScene scene;
        EtapasOportunidadesPage* page = pushStagesPage(scene);
        // The spy starts after the page is open, so it counts only what the dialog causes.
        QSignalSpy changes(&scene.store(), &VeltoStore::changed);
        QTest::mouseClick(&page->newStageButton(), Qt::LeftButton);
        ResponsiveDialog* dialog = scene.dialog(QStringLiteral("stageNameDialog"));
        QVERIFY(dialog != nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("stageName"))->setText(QStringLiteral("Otra"));
        OpportunityScene::press(*dialog, QStringLiteral("Cancelar"));
        QCoreApplication::processEvents();
        QCOMPARE(changes.count(), 0);
        QCOMPARE(stageNames(scene.store()), builtInNames);
    }

    void archivingAStageInUseIsRefusedUntilItsOpportunityMoves() {
        OpportunityScene scene;
        scene.addCustomer(opportunityCustomer("c-1", "Lucía Ortega"));
        addOwnStage(scene);
        SalesOpportunity deal = opportunityOf(QStringLiteral("op-1"), QStringLiteral("c-1"));
        // Puts the opportunity in the own stage, which is what makes that stage count as in use.
        deal.stageId = sampleStage.id;
        scene.store().saveOpportunity(deal);
        EtapasOportunidadesPage* page = pushStagesPage(scene);

        choose(*page, sampleStage.id, QStringLiteral("Archivar"));
        QCOMPARE(scene.message(),
                 QStringLiteral("Mueve primero las oportunidades de esa etapa antes de archivarla."));
        QCOMPARE(page->rowOf(sampleStage.id)->kindText(), QStringLiteral("Personalizada"));

        // The scene holds a single opportunity, so moving the front one empties the stage and the
        // same menu entry now succeeds.
        scene.store().moveOpportunityToStage(scene.opportunities().front(), QStringLiteral("proposal"));
        choose(*page, sampleStage.id, QStringLiteral("Archivar"));
        QCOMPARE(page->rowOf(sampleStage.id)->kindText(), QStringLiteral("Archivada"));
        // "Reactivar" takes the last place in the menu, where "Archivar" stood, and choosing it
        // brings the former kind text back.
        QCOMPARE(menuTexts(page->rowOf(sampleStage.id)->menu()).last(), QStringLiteral("Reactivar"));
        choose(*page, sampleStage.id, QStringLiteral("Reactivar"));
        QCOMPARE(page->rowOf(sampleStage.id)->kindText(), QStringLiteral("Personalizada"));
    }

    void draggingAStageByItsGripPutsItWhereItIsDropped() {
        OpportunityScene scene;
        EtapasOportunidadesPage* page = pushStagesPage(scene);
        StageGrip& grip = page->rowOf(QStringLiteral("won"))->grip();
        const StageRow* first = page->rowOf(QStringLiteral("toContact"));
        // A point 4 pixels below the top edge of the first row, so the drop falls before that row
        // and not after it.
        const QPoint aboveFirst = first->mapToGlobal(QPoint(first->width() / 2, 4));
        // The callback runs while the drag is under way: the carrier, the drop marker and the
        // effect on the dragged row exist only then. A failed check inside it leaves the callback,
        // not the test.
        dragTo(grip, grip.rect().center(), aboveFirst, [&] {
            QVERIFY(scene.app->findChild<QWidget*>(QStringLiteral("dragCarrier")) != nullptr);
            QVERIFY(page->findChild<QFrame*>(QStringLiteral("stageDropMarker"))->isVisible());
            QVERIFY(page->rowOf(QStringLiteral("won"))->graphicsEffect() != nullptr);
            saveShots(*scene.app, QStringLiteral("stages-dragging"));
        });
        // "Compró" goes from index 4 to 0 and the others keep their order. A closing stage may
        // thus stand first; the rule about closing stages only places new ones.
        QCOMPARE(stageNames(scene.store()),
                 QStringList({"Compró", "Por contactar", "Ya hablamos", "Propuesta enviada",
                              "Está decidiendo", "Por ahora no"}));
        // After the drop the carrier no longer exists, whereas the marker is only hidden and stays
        // with the page.
        QVERIFY(scene.app->findChild<QWidget*>(QStringLiteral("dragCarrier")) == nullptr);
        QVERIFY(!page->findChild<QFrame*>(QStringLiteral("stageDropMarker"))->isVisible());
    }

    void droppingAStageInItsOwnPlaceWritesNothing() {
        OpportunityScene scene;
        EtapasOportunidadesPage* page = pushStagesPage(scene);
        QSignalSpy changes(&scene.store(), &VeltoStore::changed);
        StageGrip& grip = page->rowOf(QStringLiteral("proposal"))->grip();
        const StageRow* own = page->rowOf(QStringLiteral("proposal"));
        // Dropped 6 pixels below the row's centre, so the pointer really travels but the stage
        // keeps its place. Such a drop must not save, hence no change signal.
        dragTo(grip, grip.rect().center(), own->mapToGlobal(own->rect().center() + QPoint(0, 6)));
        QCOMPARE(changes.count(), 0);
        QVERIFY(page->rowOf(QStringLiteral("proposal"))->graphicsEffect() == nullptr);
    }

    void nothingReactsWhileSaving() {
        OpportunityScene scene;
        EtapasOportunidadesPage* page = pushStagesPage(scene);
        // Limits the checks to the first notification and, read after the save, proves that they
        // ran at all.
        bool checked = false;
        // The store notifies in the middle of the save: the page is saving then.
        connect(&scene.store(), &VeltoStore::changed, page, [&] {
            if (checked)
                return;
            checked = true;
            QVERIFY(page->isSaving());
            // Asks whether the bar would show within the page, which doesn't depend on the window
            // itself being visible.
            QVERIFY(page->findChild<QProgressBar*>(QStringLiteral("stagesSaving"))->isVisibleTo(page));
            QVERIFY(!page->newStageButton().isEnabled());
            StageRow* row = page->rowOf(QStringLiteral("deciding"));
            QVERIFY(!row->isChoosable());
            QVERIFY(!row->grip().isEnabled());
            QVERIFY(!row->menuButton().isEnabled());
            // From here each way of starting another change is tried during the save: the row
            // click, the menu entry, the new stage call and the drag. The menu entry and the call
            // go past the disabled buttons, so the page itself has to refuse them.
            QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, row->rect().center());
            menuEntry(row->menu(), QStringLiteral("Subir"))->trigger();
            page->addStage();
            const StageRow* top = page->rowOf(QStringLiteral("toContact"));
            dragTo(row->grip(), row->grip().rect().center(), top->mapToGlobal(QPoint(4, 4)));
            QVERIFY(scene.app->findChild<QWidget*>(QStringLiteral("dragCarrier")) == nullptr);
        });
        // This move starts the save during which the checks above run; the connection must be made
        // before it.
        choose(*page, QStringLiteral("contacted"), QStringLiteral("Bajar"));
        QVERIFY(checked);
        // Only the outer move took effect, index 1 to 2. "Está decidiendo" is still at 3, so
        // neither its "Subir" nor its drag to the top was carried out or kept for later.
        QCOMPARE(stageNames(scene.store()), QStringList({"Por contactar", "Propuesta enviada", "Ya hablamos",
                                                         "Está decidiendo", "Compró", "Por ahora no"}));
        // Neither the row click nor the new stage call left a dialog waiting to appear after the
        // save.
        QVERIFY(scene.app->findChild<ResponsiveDialog*>(QStringLiteral("stageNameDialog")) == nullptr);
        QVERIFY(!page->isSaving());
        QVERIFY(page->rowOf(QStringLiteral("deciding"))->isChoosable());
    }
};

// The class is declared in a source file, so its generated meta-object code has to be included
// below, after the class.
VELTO_TEST(StagesPageTest)
#include "tst_stages_page.moc"
