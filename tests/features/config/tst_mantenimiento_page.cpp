/*
 * Drives the maintenance page with simulated clicks and keystrokes, and checks its row counts, its
 * typed-phrase dialogs, and the export and restore of a backup. Each test builds its own
 * MaintenanceScene, so tests share no records, signed-in role or message. The usual path is put()
 * to write records, load() to make the store and page see them, choose() to click a row and wait
 * for its dialog, then the phrase and a confirmation. Results are read from the message bar, the
 * store's lists and the requests recorded by the test platform. Outcomes that may need further
 * turns of the event loop are awaited with the QTRY macros instead of being compared at once.
 */
#include "core/clock.h"
#include "data/backup/backup_file.h"
#include "features/config/mantenimiento_catalogo_page.h"
#include "features/config/metodos_pago_card.h"
#include "navigation/velto_menu_actions.h"
#include "support/app_scene.h"
#include "support/business_records.h"
#include "support/double_click.h"
#include "support/file_fixtures.h"
#include "support/held_pipe_file.h"
#include "support/screen_shots.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/responsive_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

using namespace velto;
using test::articleOfKind;
using test::customerNamed;
using test::putRecords;

namespace {

// The root with the maintenance page pushed over the shell; records go in through put() and load().
struct MaintenanceScene : test::AppScene {
    // Signs in as admin because purges and exports are refused to a cashier; tests of a refusal
    // switch the role later.
    MaintenanceScene()
        : AppScene(UserRole::admin) {
        app->navigator().push(new MantenimientoCatalogoPage(store()),
                              QStringLiteral("Respaldo y mantenimiento"));
        // Lets the events queued by the push run, so a test starts with the page already in place.
        QCoreApplication::processEvents();
    }

    // Writes to the fixture only. The store keeps its old lists until load() is called, so several
    // put() calls can be followed by a single load().
    template <typename Record> void put(const QString& storeName, const std::vector<Record>& records) {
        putRecords(fixture, storeName, records);
    }
    // The reload comes first and the event loop turns after it, so rows read right after load()
    // show the new records.
    void load() {
        store().reload();
        QCoreApplication::processEvents();
    }
    // Looks the page up on every call and dereferences the result, so it may only be used while
    // the page is still under the app.
    MantenimientoCatalogoPage& page() { return *app->findChild<MantenimientoCatalogoPage*>(); }
    // Gives null for a name no row has, and most callers dereference the result directly. A row
    // renamed in the page has to be renamed here too.
    SettingsCard* row(const QString& name) { return page().findChild<SettingsCard*>(name); }
    // Clicks the row and waits for its dialog. The result is null when the dialog doesn't show in
    // time, so callers check it before typing. Where no dialog is expected, tests click the row
    // themselves rather than sit through this wait.
    ResponsiveDialog* choose(const QString& rowName, const QString& dialogName) {
        QTest::mouseClick(row(rowName), Qt::LeftButton);
        return dialog(dialogName);
    }
    // Waits for the dialog: the file is read away from the window's thread before it shows.
    ResponsiveDialog* dialog(const QString& name) {
        ResponsiveDialog* found = nullptr;
        // The search is repeated on each poll because the dialog may not exist yet when waiting
        // starts. Being found is not enough: it must also be visible, as keys and clicks are sent
        // to it next.
        const bool shown = QTest::qWaitFor([this, &found, &name] {
            found = app->findChild<ResponsiveDialog*>(name);
            return found != nullptr && found->isVisible();
        });
        // A dialog that exists but stayed hidden until the timeout counts as not shown, although
        // found points to it.
        return shown ? found : nullptr;
    }
    // The purge, reset and restore dialogs use the same object names for the phrase and its
    // button, so the search starts from the given dialog and not from the app.
    static QLineEdit* phrase(ResponsiveDialog* dialog) {
        return dialog->findChild<QLineEdit*>(QStringLiteral("typedPhrase"));
    }
    static QPushButton* confirmButton(ResponsiveDialog* dialog) {
        return dialog->findChild<QPushButton*>(QStringLiteral("typedPhraseConfirm"));
    }
    // Compares equal to an empty QString while no message is shown, which is how tests check that
    // nothing was reported.
    QString message() const { return app->messages().currentText(); }
    test::RecordingPlatform& platform() { return fixture.platform; }
    // The file picker answers with a file holding the bytes.
    void pickFileHolding(const QByteArray& bytes) {
        // The path is the same on every call, so a later call in one scene replaces the earlier
        // file.
        const QString path = fixture.data.dir.filePath(QStringLiteral("respaldo.json"));
        test::writeFile(path, bytes);
        platform().fileToPick = PickedFile{QStringLiteral("respaldo.json"), path};
    }
    // The backup of the business as the export hands it over.
    QByteArray exportedBackup() {
        QTest::mouseClick(row("exportBackupRow"), Qt::LeftButton);
        // Reads the newest request, so the export must have been accepted: a refused one records
        // nothing and would leave an older request, or none, at the back. Call it while the admin
        // is signed in.
        return platform().requests.back().bytes;
    }
};

// Builds a cut covering the hour that ends at recordsDay, created at the moment that hour closes.
CashCut cashCutOf(const QString& id) {
    CashCut cut;
    cut.id = id;
    cut.createdAt = test::recordsDay;
    cut.from = test::recordsDay.addSeconds(-3600);
    cut.to = test::recordsDay;
    return cut;
}

} // namespace

// Qt Test runs each private slot as a test, except those ending in _data: these fill the table for
// the slot of the same name, which then runs once per row and reads its columns with QFETCH.
class MantenimientoPageTest : public QObject {
    Q_OBJECT

private slots:
    void theMenuEntryOpensThePage() {
        MaintenanceScene scene;
        // Declared after the scene, so the page is destroyed before the store it was built on.
        std::unique_ptr<QWidget> page(
            makeMenuPage(scene.store(), VeltoMenuItemId::mantenimientoCatalogo, std::nullopt));
        QVERIFY(qobject_cast<MantenimientoCatalogoPage*>(page.get()) != nullptr);
    }

    void theCountsFollowTheStore() {
        MaintenanceScene scene;
        // Archived and never sold: it is left out of the active count but still counts among the
        // articles that can be deleted.
        CatalogItem archived = articleOfKind("a3", "Vela");
        archived.active = false;
        // The four articles give two different pairs. Active ones are a1 and a2, as a3 is
        // archived; deletable ones are a2 and a3, as a1 has a sale. The pharmacy article p1 is in
        // neither number, or each would read 3.
        scene.put("items", std::vector{articleOfKind("a1", "Pan"), articleOfKind("a2", "Leche"), archived,
                                       articleOfKind("p1", "Shampoo", BusinessKind::pharmacy)});
        scene.put("sales", std::vector{test::saleOf("s1", 1, "a1")});
        scene.put("customers", std::vector{customerNamed("c1", "Ana"), customerNamed("c2", "Beto")});
        scene.load();
        QCOMPARE(scene.row("catalogInfoRow")->title(), QStringLiteral("2 artículos activos"));
        QCOMPARE(scene.row("catalogInfoRow")->subtitle(),
                 QStringLiteral("2 artículos sin historial pueden eliminarse."));
        // This row only informs, so unlike the purge rows it must not offer to open anything.
        QVERIFY(!scene.row("catalogInfoRow")->isOpenable());
        QVERIFY(scene.row("purgeCustomersRow")
                    ->subtitle()
                    .startsWith(QStringLiteral("2 clientes, oportunidades")));
        // One sale also checks the singular, "1 ticket", beside the plurals above.
        QVERIFY(scene.row("purgeSalesRow")->subtitle().startsWith(QStringLiteral("1 ticket; incluye pagos")));
        test::saveShots(*scene.app, QStringLiteral("mantenimiento"));
    }

    // Each case puts in at most one kind of record, plus the sale that gives an article its
    // history, so a row that is enabled can be traced to that kind.
    void rowsAreEnabledByWhatTheyWouldRemove_data() {
        QTest::addColumn<QString>("records");
        QTest::addColumn<bool>("catalog");
        QTest::addColumn<bool>("customers");
        QTest::addColumn<bool>("sales");
        QTest::newRow("nothing") << "" << false << false << false;
        // The sale enables the sales row and, by giving the only article a history, leaves the
        // catalogue row with nothing to delete.
        QTest::newRow("an article sold") << "sold" << false << false << true;
        QTest::newRow("an unused article") << "unused" << true << false << false;
        QTest::newRow("a customer") << "customer" << false << true << false;
        // Opportunities are named in the customers row's subtitle, yet without a customer they
        // don't enable it. The record used here points to a customer that isn't in the store.
        QTest::newRow("opportunities alone") << "opportunity" << false << false << false;
        // A cut or a cash move is enough to enable the sales row without a ticket, while a shift
        // or a held cart alone is not.
        QTest::newRow("a cash cut alone") << "cut" << false << false << true;
        QTest::newRow("a cash move alone") << "move" << false << false << true;
        QTest::newRow("a shift alone") << "shift" << false << false << false;
        QTest::newRow("a held cart alone") << "held" << false << false << false;
    }

    void rowsAreEnabledByWhatTheyWouldRemove() {
        QFETCH(QString, records);
        QFETCH(bool, catalog);
        QFETCH(bool, customers);
        QFETCH(bool, sales);
        MaintenanceScene scene;
        // The names must match the table's first column. One without a branch puts in no records,
        // which is what the "nothing" case relies on.
        if (records == u"sold") {
            scene.put("items", std::vector{articleOfKind("a1", "Pan")});
            scene.put("sales", std::vector{test::saleOf("s1", 1, "a1")});
        } else if (records == u"unused") {
            scene.put("items", std::vector{articleOfKind("a1", "Pan")});
        } else if (records == u"customer") {
            scene.put("customers", std::vector{customerNamed("c1", "Ana")});
        } else if (records == u"opportunity") {
            scene.put("sales_opportunities", std::vector{test::opportunityOf("o1", "c-gone")});
        } else if (records == u"cut") {
            scene.put("cash_cuts", std::vector{cashCutOf("cut-1")});
        } else if (records == u"move") {
            scene.put("cash_moves", std::vector{test::cashMoveOf("m1")});
        } else if (records == u"shift") {
            scene.put("cash_sessions", std::vector{test::shiftOf("sh1")});
        } else if (records == u"held") {
            scene.put("held_carts", std::vector{test::heldCartOf("h1")});
        }
        scene.load();
        QCOMPARE(scene.row("purgeCatalogRow")->isEnabled(), catalog);
        QCOMPARE(scene.row("purgeCustomersRow")->isEnabled(), customers);
        QCOMPARE(scene.row("purgeSalesRow")->isEnabled(), sales);
        // These three don't depend on the records: they stay enabled in every case, even with
        // nothing stored.
        QVERIFY(scene.row("resetBusinessRow")->isEnabled());
        QVERIFY(scene.row("exportBackupRow")->isEnabled());
        QVERIFY(scene.row("importBackupRow")->isEnabled());
    }

    void eachPermanentActionReportsWhatItRemoved_data() {
        QTest::addColumn<QString>("rowName");
        QTest::addColumn<QString>("dialogName");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("message");
        // Of the three articles below, a1 has a sale and stays, so a2 and a3 make the 2 records.
        QTest::newRow("catalogue") << "purgeCatalogRow"
                                   << "purgeCatalogDialog"
                                   << "DEPURAR CATALOGO"
                                   << "Se eliminaron 2 registros.";
        QTest::newRow("customers") << "purgeCustomersRow"
                                   << "purgeCustomersDialog"
                                   << "DEPURAR CLIENTES"
                                   << "Se eliminó 1 registro.";
        // Tickets only, not the cash records that go with them.
        QTest::newRow("sales") << "purgeSalesRow"
                               << "purgeSalesDialog"
                               << "DEPURAR VENTAS Y CAJA"
                               << "Se eliminó 1 registro.";
        // 3 articles, 1 sale and 1 customer make 5. The two cash moves are left out of this number
        // as well; counting them would give 7.
        QTest::newRow("reset") << "resetBusinessRow"
                               << "resetBusinessDialog"
                               << "RESTABLECER DATOS"
                               << "Se eliminaron 5 registros.";
    }

    void eachPermanentActionReportsWhatItRemoved() {
        QFETCH(QString, rowName);
        QFETCH(QString, dialogName);
        QFETCH(QString, phrase);
        QFETCH(QString, message);
        MaintenanceScene scene;
        // The same records serve all four actions, so the differing numbers come from what each
        // action removes and counts.
        scene.put("items", std::vector{articleOfKind("a1", "Pan"), articleOfKind("a2", "Leche"),
                                       articleOfKind("a3", "Café")});
        scene.put("sales", std::vector{test::saleOf("s1", 1, "a1")});
        scene.put("cash_moves", std::vector{test::cashMoveOf("m1"), test::cashMoveOf("m2")});
        scene.put("customers", std::vector{customerNamed("c1", "Ana")});
        scene.load();

        ResponsiveDialog* dialog = scene.choose(rowName, dialogName);
        QVERIFY(dialog != nullptr);
        // The phrase field has the focus as soon as the dialog opens, so the user can type without
        // clicking first.
        QCOMPARE(dialog->focusWidget(), MaintenanceScene::phrase(dialog));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("typedPhraseReminder"))->text(),
                 QStringLiteral("Escribe %1 para continuar.").arg(phrase));
        QTest::keyClicks(MaintenanceScene::phrase(dialog), phrase);
        // Return in the field confirms just as the button does; other tests go through the button.
        QTest::keyClick(MaintenanceScene::phrase(dialog), Qt::Key_Return);
        // Polls for the message, as the purge need not have reported by the time the key press
        // returns.
        QTRY_COMPARE(scene.message(), message);
    }

    // A sold article and one with stock stay; the twelve without history are listed, in the
    // catalogue's order, above the phrase, the list scrolling within the dialog.
    void theCatalogueDialogNamesWhatItWillDeleteBeforeThePhrase() {
        MaintenanceScene scene;
        // These two must survive, each for its own reason: a-pan gets a sale and a-huevo a stock
        // balance of 4 further down.
        std::vector<CatalogItem> items{articleOfKind("a-pan", "Pan"), articleOfKind("a-huevo", "Huevo")};
        QStringList unused;
        for (int n = 1; n <= 12; ++n) {
            items.push_back(articleOfKind(QStringLiteral("u-%1").arg(n), QStringLiteral("Vela %1").arg(n)));
            unused.append(items.back().name);
        }
        scene.put("items", items);
        scene.put("sales", std::vector{test::saleOf("s1", 1, "a-pan")});
        scene.put("stock_balances", std::vector{test::balanceOf("a-huevo", 4)});
        scene.load();
        // The expected order is read from the store rather than from the order of insertion,
        // because the dialog is to list the articles as the catalogue does.
        QStringList inCatalogueOrder;
        for (const CatalogItem& item : scene.store().lists().items) {
            if (unused.contains(item.name))
                inCatalogueOrder.append(item.name);
        }

        ResponsiveDialog* dialog = scene.choose("purgeCatalogRow", "purgeCatalogDialog");
        QVERIFY(dialog != nullptr);
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("typedConfirmationList"));
        QVERIFY(list != nullptr && list->isVisible());
        QStringList listed;
        for (int row = 0; row < list->count(); ++row)
            listed.append(list->item(row)->text());
        QCOMPARE(listed, inCatalogueOrder);
        // The heading states the number of articles listed, 12 here, so the user sees the extent
        // before typing.
        QVERIFY(std::ranges::any_of(dialog->findChildren<QLabel*>(), [](const QLabel* label) {
            return label->text() ==
                   QStringLiteral("Se eliminarán estos 12 artículos, con sus lotes, series y "
                                  "precios:");
        }));
        QLineEdit* phrase = MaintenanceScene::phrase(dialog);
        // Both points are mapped to the dialog's coordinates before they are compared: the list's
        // lower edge has to be at or above the upper edge of the phrase field.
        QVERIFY(list->mapTo(dialog, QPoint(0, list->height())).y() <= phrase->mapTo(dialog, QPoint()).y());
        // A scroll range above zero means the twelve rows don't all fit. Together with the next
        // check, it shows that the list scrolls instead of making the dialog taller than the
        // window.
        QVERIFY(list->verticalScrollBar()->maximum() > 0);
        QVERIFY(dialog->frameGeometry().height() <= scene.app->height());
        test::saveShots(*dialog, QStringLiteral("depurar-catalogo"));

        QTest::keyClicks(phrase, QStringLiteral("DEPURAR CATALOGO"));
        QTest::keyClick(phrase, Qt::Key_Return);
        QTRY_COMPARE(scene.message(), QStringLiteral("Se eliminaron 12 registros."));
        QStringList kept;
        for (const CatalogItem& item : scene.store().businessItems())
            kept.append(item.name);
        // Sorted so that the comparison depends on which articles remain and not on the store's
        // order: 14 went in, 12 were deleted, 2 are left.
        kept.sort();
        QCOMPARE(kept, (QStringList{"Huevo", "Pan"}));
    }

    // While the phrase is typed Leche, listed, is sold and Huevo, not listed, runs out of stock:
    // only Vela goes.
    void theConfirmedPurgeDeletesOnlyWhatTheDialogListed() {
        // Trace: the dialog opens listing Leche and Vela. After the change the articles without
        // sale or stock are no longer the same: Leche has a sale and Huevo a balance of 0. An
        // article goes only if it was listed and is still unused, which leaves Vela, 1 record.
        MaintenanceScene scene;
        scene.put("items", std::vector{articleOfKind("a-pan", "Pan"), articleOfKind("a-huevo", "Huevo"),
                                       articleOfKind("a-leche", "Leche"), articleOfKind("a-vela", "Vela")});
        scene.put("sales", std::vector{test::saleOf("s1", 1, "a-pan")});
        scene.put("stock_balances", std::vector{test::balanceOf("a-huevo", 4)});
        scene.load();
        ResponsiveDialog* dialog = scene.choose("purgeCatalogRow", "purgeCatalogDialog");
        QVERIFY(dialog != nullptr);
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("typedConfirmationList"));
        QStringList listed;
        for (int row = 0; row < list->count(); ++row)
            listed.append(list->item(row)->text());
        listed.sort();
        QCOMPARE(listed, (QStringList{"Leche", "Vela"}));

        // Changes the records while the dialog is open. The same dialog pointer is used
        // afterwards, so a reload must neither close the dialog nor replace it.
        scene.put("sales", std::vector{test::saleOf("s2", 2, "a-leche")});
        scene.put("stock_balances", std::vector{test::balanceOf("a-huevo", 0)});
        scene.load();
        QTest::keyClicks(MaintenanceScene::phrase(dialog), QStringLiteral("DEPURAR CATALOGO"));
        QTest::mouseClick(MaintenanceScene::confirmButton(dialog), Qt::LeftButton);

        QTRY_COMPARE(scene.message(), QStringLiteral("Se eliminó 1 registro."));
        QStringList kept;
        for (const CatalogItem& item : scene.store().businessItems())
            kept.append(item.name);
        kept.sort();
        // Huevo is kept although nothing holds it any more: the user never saw its name in the
        // list, so the phrase didn't confirm its deletion.
        QCOMPARE(kept, (QStringList{"Huevo", "Leche", "Pan"}));
    }

    // Blanks around the phrase are ignored, but case, accents and further words count.
    void thePhraseMustBeTypedExactly_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("exact") << "DEPURAR CATALOGO" << true;
        QTest::newRow("surrounding blanks") << "  DEPURAR CATALOGO " << true;
        QTest::newRow("lower case") << "depurar catalogo" << false;
        QTest::newRow("with an accent") << "DEPURAR CATÁLOGO" << false;
        QTest::newRow("another word") << "DEPURAR CATALOGO YA" << false;
        QTest::newRow("empty") << "" << false;
    }

    void thePhraseMustBeTypedExactly() {
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        MaintenanceScene scene;
        scene.put("items", std::vector{articleOfKind("a1", "Pan")});
        scene.load();
        // A dialog answered goes once the loop turns.
        const QPointer<ResponsiveDialog> dialog = scene.choose("purgeCatalogRow", "purgeCatalogDialog");
        QVERIFY(dialog != nullptr);
        // Sets the whole text at once instead of typing it. Typed letters are turned into
        // capitals, so with keyClicks the lower case row would become the exact phrase and no
        // longer test a mismatch.
        MaintenanceScene::phrase(dialog)->setText(text);
        QCOMPARE(MaintenanceScene::confirmButton(dialog)->isEnabled(), enabled);
        // Return is pressed in every case, so this also checks that the key can't get past a
        // disabled button.
        QTest::keyClick(MaintenanceScene::phrase(dialog), Qt::Key_Return);
        QCoreApplication::processEvents();
        // The QPointer turns null when the dialog is deleted, so an accepted phrase passes whether
        // the dialog is already gone or only hidden. After a wrong phrase it must still be open.
        QCOMPARE(dialog != nullptr && dialog->isVisible(), !enabled);
        // The single article is deleted exactly when the phrase was accepted.
        QCOMPARE(scene.store().businessItems().empty(), enabled);
    }

    void lettersTurnIntoCapitalsAsTheyAreTyped() {
        MaintenanceScene scene;
        ResponsiveDialog* dialog = scene.choose("resetBusinessRow", "resetBusinessDialog");
        QVERIFY(dialog != nullptr);
        // Typed key by key in lower case, since the conversion applies to typing and not to text
        // set by code.
        QTest::keyClicks(MaintenanceScene::phrase(dialog), QStringLiteral("restablecer datos"));
        QCOMPARE(MaintenanceScene::phrase(dialog)->text(), QStringLiteral("RESTABLECER DATOS"));
        QVERIFY(MaintenanceScene::confirmButton(dialog)->isEnabled());
    }

    void cancellingRemovesNothing() {
        MaintenanceScene scene;
        scene.put("customers", std::vector{customerNamed("c1", "Ana")});
        scene.load();
        ResponsiveDialog* dialog = scene.choose("purgeCustomersRow", "purgeCustomersDialog");
        QVERIFY(dialog != nullptr);
        // The full phrase is typed first, so the purge is one key away and only Escape keeps the
        // customer.
        QTest::keyClicks(MaintenanceScene::phrase(dialog), QStringLiteral("DEPURAR CLIENTES"));
        QTest::keyClick(dialog, Qt::Key_Escape);
        // Waits until the dialog is really gone before looking at the store; a check made earlier
        // could pass simply because nothing had happened yet.
        QTRY_VERIFY(scene.app->findChild<ResponsiveDialog*>(QStringLiteral("purgeCustomersDialog")) ==
                    nullptr);
        QCOMPARE(scene.store().lists().customers.size(), size_t(1));
        QCOMPARE(scene.message(), QString());
    }

    void aRefusedPurgeShowsItsRule() {
        MaintenanceScene scene;
        scene.put("customers", std::vector{customerNamed("c1", "Ana")});
        scene.load();
        ResponsiveDialog* dialog = scene.choose("purgeCustomersRow", "purgeCustomersDialog");
        QVERIFY(dialog != nullptr);
        QTest::keyClicks(MaintenanceScene::phrase(dialog), QStringLiteral("DEPURAR CLIENTES"));
        // The role is checked when the store is asked, after the phrase.
        scene.store().signIn(UserRole::cashier);
        QTest::keyClick(MaintenanceScene::phrase(dialog), Qt::Key_Return);
        QTRY_COMPARE(scene.message(), QStringLiteral("Solo el admin puede eliminar clientes"));
        // The refusal leaves the records alone: the message is not shown after a partial purge.
        QCOMPARE(scene.store().lists().customers.size(), size_t(1));
    }

    void anExportedBackupRestoresTheSameListsAndSignsOut() {
        // Fixes the time, because the date is part of the exported file's name. Declared before
        // the scene, so it stays in force until the scene is destroyed.
        const ScopedNow clock(test::recordsDay);
        MaintenanceScene scene;
        scene.store().setBusinessName(QStringLiteral("Abarrotes Sol"));
        scene.put("items", std::vector{articleOfKind("a1", "Pan"), articleOfKind("a2", "Leche")});
        scene.put("customers", std::vector{customerNamed("c1", "Ana")});
        // Gives the summary in the restore dialog a purchase order to count.
        PurchaseOrder order;
        order.id = QStringLiteral("po-1");
        order.supplierName = QStringLiteral("Abarrotes Norte");
        order.createdAt = test::recordsDay;
        order.updatedAt = test::recordsDay;
        scene.put("purchase_orders", std::vector{order});
        scene.load();

        // Drops whatever was recorded so far, so a size of 1 after the click means that the export
        // made a single request.
        scene.platform().requests.clear();
        QTest::mouseClick(scene.row("exportBackupRow"), Qt::LeftButton);
        QCOMPARE(scene.platform().requests.size(), size_t(1));
        // Taken as a copy, since the file picker adds its own request to the same list later and
        // these bytes are still needed then.
        const test::RecordingPlatform::Request shared = scene.platform().requests.back();
        QCOMPARE(shared.kind, QStringLiteral("shareFile"));
        QCOMPARE(shared.texts,
                 (QStringList{"velto-respaldo-2026-03-02.json", "application/json",
                              "Respaldo de Abarrotes Sol. Guárdalo en un lugar seguro.", "Respaldo VELTO"}));
        // The schema comes first in the file, before any business data.
        QVERIFY(shared.bytes.startsWith("{\n  \"schema\": \"velto-business-backup-v1\","));
        const quarnel::Map backup = decodeBackupFile(shared.bytes);
        QCOMPARE(backup.value(u"businessName"), quarnel::Value(QStringLiteral("Abarrotes Sol")));

        // Makes the store differ from the backup both ways: the customer is missing and a9 is new.
        // A restore that only added records would keep a9, and one that did nothing would leave no
        // customer.
        scene.store().purgeCustomersAndCrm();
        scene.put("items", std::vector{articleOfKind("a9", "Té")});
        scene.load();
        QVERIFY(scene.store().lists().customers.empty());

        scene.pickFileHolding(shared.bytes);
        ResponsiveDialog* dialog = scene.choose("importBackupRow", "restoreBackupDialog");
        QVERIFY(dialog != nullptr);
        QCOMPARE(scene.platform().requests.back().texts, (QStringList{QString(), QStringLiteral("*.json")}));
        const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
        // The numbers describe the file and not the store, which at this point has no customers: 2
        // articles, 1 customer and 1 purchase order are what was exported.
        QVERIFY(std::ranges::any_of(labels, [](const QLabel* label) {
            return label->text().startsWith(QStringLiteral("2 artículos · 1 cliente · 0 ventas · 1 orden de "
                                                           "compra · 0 preparaciones de compra · 0 recetas"));
        }));
        QVERIFY(!MaintenanceScene::confirmButton(dialog)->isEnabled());
        QTest::keyClicks(MaintenanceScene::phrase(dialog), QStringLiteral("RESTAURAR RESPALDO"));
        QTest::mouseClick(MaintenanceScene::confirmButton(dialog), Qt::LeftButton);

        QTRY_COMPARE(scene.message(), QStringLiteral("Respaldo restaurado. Inicia sesión de nuevo."));
        // The restore ends the session, as the message says, so the user has to sign in again.
        QVERIFY(!scene.store().state().currentUser.has_value());
        QCOMPARE(scene.store().lists().customers.size(), size_t(1));
        QStringList ids;
        for (const CatalogItem& item : scene.store().businessItems())
            ids.append(item.id);
        ids.sort();
        // Exactly the exported articles: a9, added after the export, is gone.
        QCOMPARE(ids, (QStringList{"a1", "a2"}));
        QVERIFY(scene.page().isVisible());
    }

    // The danger is the second click of a double click: the first closes the dialog, and the
    // second could then land on whatever the page has at that spot. The test puts the customers'
    // purge row there on purpose.
    void aDoubleClickOnRestaurarRestoresOnceAndThePageLeftBehindTakesNoMoreInput() {
        MaintenanceScene scene;
        scene.put("customers", std::vector{customerNamed("c1", "Ana")});
        scene.load();
        scene.pickFileHolding(scene.exportedBackup());
        ResponsiveDialog* dialog = scene.choose("importBackupRow", "restoreBackupDialog");
        QVERIFY(dialog != nullptr);
        QTest::keyClicks(MaintenanceScene::phrase(dialog), QStringLiteral("RESTAURAR RESPALDO"));
        QPushButton* restore = MaintenanceScene::confirmButton(dialog);
        // Taken in global coordinates while the button exists, to be compared later with a row in
        // another widget.
        const QPoint pointer = restore->mapToGlobal(restore->rect().center());
        // The row that purges the customers lies under the pointer once the dialog is gone.
        SettingsCard* purge = scene.row("purgeCustomersRow");
        QVERIFY(purge->isEnabled());
        QScrollArea* scroller = nullptr;
        // Climbs from the row through its parents to the nearest scroll area, and ends with null
        // if there is none.
        for (QWidget* at = purge; scroller == nullptr && at != nullptr; at = at->parentWidget())
            scroller = qobject_cast<QScrollArea*>(at);
        QVERIFY(scroller != nullptr);
        QScrollBar* bar = scroller->verticalScrollBar();
        // Scrolls by the vertical distance between row and pointer. With the row's centre at 700
        // and the pointer at 500, the bar moves 200 further and the row rises to the pointer.
        bar->setValue(bar->value() + purge->mapToGlobal(purge->rect().center()).y() - pointer.y());
        // Needed because a scroll bar limits its value to its range, so the row might not have
        // reached the pointer; without it the rest could pass with nothing under the click.
        QVERIFY(purge->rect().contains(purge->mapFromGlobal(pointer)));

        test::doubleClickOn(*restore);

        QTRY_COMPARE(scene.message(), QStringLiteral("Respaldo restaurado. Inicia sesión de nuevo."));
        QVERIFY(!scene.store().state().currentUser.has_value());
        // The customer is there after the restore, so the second click purged nothing.
        QCOMPARE(scene.store().lists().customers.size(), size_t(1));
        QVERIFY(scene.app->findChild<ResponsiveDialog*>(QStringLiteral("purgeCustomersDialog")) == nullptr);
        // The page still shows what happened; nothing on it is done while nobody is signed in.
        QVERIFY(scene.page().isVisible());
        // Disabling the page disables the rows within it too, so no row needs a check of its own.
        QVERIFY(!scene.page().isEnabled());
        // A later, separate click must have no effect either, not only the second half of the
        // double click. The loop turns once before the check, to give a dialog the chance to
        // appear.
        QTest::mouseClick(purge, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(scene.app->findChild<ResponsiveDialog*>(QStringLiteral("purgeCustomersDialog")) == nullptr);
        // Going back leads to the sign-in.
        QTest::mouseClick(scene.app->findChild<QToolButton*>(QStringLiteral("pageBack")), Qt::LeftButton);
        // Depth 0 means that no page is left over the shell, so its sign-in mode is what the user
        // sees.
        QCOMPARE(scene.app->navigator().depth(), 0);
        QCOMPARE(scene.shell().mode(), VeltoShell::Mode::signIn);
    }

    void aRefusedExportSharesNothing() {
        MaintenanceScene scene;
        scene.store().signIn(UserRole::cashier);
        // Cleared so that the empty list at the end proves that the refused export never reached
        // the platform.
        scene.platform().requests.clear();
        QTest::mouseClick(scene.row("exportBackupRow"), Qt::LeftButton);
        QTRY_COMPARE(scene.message(), QStringLiteral("Solo el admin puede exportar un respaldo"));
        QVERIFY(scene.platform().requests.empty());
    }

    // Three ways to fail with one message: bytes that aren't valid UTF-8, valid JSON whose top
    // level is a list and not an object, and text that isn't JSON.
    void aFileThatIsNoBackupEndsInAMessageBeforeAnyDialog_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not UTF-8") << QByteArray("{\"schema\": \"\xff\xfe\"}");
        QTest::newRow("a list") << QByteArray("[1, 2]");
        QTest::newRow("not JSON") << QByteArray("schema=velto");
    }

    void aFileThatIsNoBackupEndsInAMessageBeforeAnyDialog() {
        QFETCH(QByteArray, bytes);
        MaintenanceScene scene;
        scene.pickFileHolding(bytes);
        // Clicks the row directly, as choose() would wait for a dialog that must not come.
        QTest::mouseClick(scene.row("importBackupRow"), Qt::LeftButton);
        QTRY_COMPARE(scene.message(), QStringLiteral("El archivo no es válido"));
        QVERIFY(scene.app->findChild<ResponsiveDialog*>(QStringLiteral("restoreBackupDialog")) == nullptr);
    }

    void aRestoreWithAnOpenTicketIsRefusedAfterThePhrase() {
        MaintenanceScene scene;
        scene.pickFileHolding(scene.exportedBackup());
        ResponsiveDialog* dialog = scene.choose("importBackupRow", "restoreBackupDialog");
        QVERIFY(dialog != nullptr);
        // The ticket is filled after the dialog has opened, so the refusal can only come from a
        // check made on confirming.
        scene.store().ticket().cart.push_back(CartLine(articleOfKind("a1", "Pan"), 1));
        QTest::keyClicks(MaintenanceScene::phrase(dialog), QStringLiteral("RESTAURAR RESPALDO"));
        QTest::keyClick(MaintenanceScene::phrase(dialog), Qt::Key_Return);
        QTRY_COMPARE(scene.message(), QStringLiteral("Vacía el ticket antes de restaurar"));
        // The user is still signed in, which a completed restore would have ended.
        QVERIFY(scene.store().state().currentUser.has_value());
    }

    // Each case is a readable backup that fails only in its users, so the refusal comes from the
    // check for an administrator and not from the file's format.
    void aBackupThatWouldLeaveNoAdministratorIsRefusedBeforeThePhrase_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("data without records") << "no records";
        QTest::newRow("only an inactive administrator") << "inactive";
        QTest::newRow("an administrator with a salt of one character") << "one-character salt";
    }
    void aBackupThatWouldLeaveNoAdministratorIsRefusedBeforeThePhrase() {
        QFETCH(QString, damage);
        MaintenanceScene scene;
        // Starts from a genuine export and changes only its data, leaving the rest of the file as
        // exported.
        quarnel::Map backup = decodeBackupFile(scene.exportedBackup());
        quarnel::Map data = backup.value(u"data").toMap();
        if (damage == "no records") {
            data = quarnel::Map{};
        } else {
            quarnel::List users;
            // Every user is altered, not just the one signed in; a single untouched administrator
            // would make the backup acceptable.
            for (const AppUser& user : scene.store().lists().users) {
                quarnel::Map kept = user.toMap();
                // The other damage, the one-character salt, takes the else branch: that
                // administrator stays active but could not sign in.
                if (damage == "inactive")
                    kept.insert("active", false);
                else
                    kept.insert("pinSalt", "A");
                // Users are stored in the backup as a list of key and value pairs, the key being
                // the user's id, so the altered ones are put back in that form.
                users.append(quarnel::Map{{"key", user.id}, {"value", kept}});
            }
            data.insert("users", users);
        }
        backup.insert("data", data);
        scene.pickFileHolding(encodeBackupFile(backup));
        // A copy from before the attempt, to compare with the store's users after the refusal.
        const std::vector<AppUser> users = scene.store().lists().users;

        QTest::mouseClick(scene.row("importBackupRow"), Qt::LeftButton);
        QTRY_COMPARE(scene.message(),
                     QStringLiteral("El respaldo no tiene un administrador activo que pueda iniciar sesión: "
                                    "después de restaurarlo nadie podría entrar. No se cambió nada."));
        QVERIFY(scene.app->findChild<ResponsiveDialog*>(QStringLiteral("restoreBackupDialog")) == nullptr);
        QCOMPARE(scene.store().lists().users.size(), users.size());
        QVERIFY(std::ranges::any_of(scene.store().lists().users, &AppUser::isActiveAdmin));
        QVERIFY(scene.store().state().currentUser.has_value());
    }

    // The file is a pipe whose end comes only when the test lets it: the window keeps answering while
    // it is read, and shows how the reading goes.
    void aBackupIsReadWhileTheWindowKeepsAnswering() {
        MaintenanceScene scene;
        const QByteArray file = scene.exportedBackup();
        // Integer division, so an odd size puts the extra byte in the second part: 1001 bytes are
        // sent as 500 and 501. left() and mid() with the same index together give the whole file.
        const qsizetype half = file.size() / 2;
        test::HeldPipeFile pipe(scene.fixture.data.dir.filePath(QStringLiteral("respaldo.json")),
                                file.left(half));
        QVERIFY(pipe.ready());
        scene.platform().fileToPick = PickedFile{QStringLiteral("respaldo.json"), pipe.path()};

        QTest::mouseClick(scene.row("importBackupRow"), Qt::LeftButton);
        // The pipe is still open here, so the reading can't have ended. That this dialog appears
        // at all shows that the event loop runs meanwhile.
        ResponsiveDialog* reading = scene.dialog(QStringLiteral("backupReadingDialog"));
        QVERIFY(reading != nullptr);
        QCOMPARE(reading->findChild<QLabel*>(QStringLiteral("backupReadingText"))->text(),
                 QStringLiteral("Leyendo el respaldo…"));
        QVERIFY(reading->findChild<QProgressBar*>(QStringLiteral("backupReadingProgress"))->isVisible());
        test::saveShots(*scene.app, QStringLiteral("respaldo-leyendo"));

        // Sends the rest and ends the file; only now can the restore dialog follow.
        pipe.finish(file.mid(half));
        ResponsiveDialog* confirm = scene.dialog(QStringLiteral("restoreBackupDialog"));
        QVERIFY(confirm != nullptr);
        // Polled, because the reading dialog may be removed slightly after the restore dialog
        // shows.
        QTRY_VERIFY(scene.app->findChild<ResponsiveDialog*>(QStringLiteral("backupReadingDialog")) ==
                    nullptr);
    }

    void aFileOfNoiseIsRefusedFromItsFirstBytes() {
        MaintenanceScene scene;
        // 151 is odd, so the formula below goes through all 256 byte values before repeating, 64
        // times over the 16384 bytes. It starts with 7, 158, 53, and 158 can't begin a character
        // in UTF-8, so the second byte already rules the file out. Being a formula, it gives the
        // same noise on every run.
        QByteArray noise(16 * 1024, '\0');
        for (qsizetype at = 0; at < noise.size(); ++at)
            noise[at] = char((at * 151 + 7) % 256);
        // The rest never comes: only a reading that decides on the first bytes answers.
        test::HeldPipeFile pipe(scene.fixture.data.dir.filePath(QStringLiteral("foto.json")), noise);
        QVERIFY(pipe.ready());
        scene.platform().fileToPick = PickedFile{QStringLiteral("foto.json"), pipe.path()};
        QTest::mouseClick(scene.row("importBackupRow"), Qt::LeftButton);
        // finish() is never called on this pipe, so code that waited for the end of the file would
        // let this check time out.
        QTRY_COMPARE(scene.message(), QStringLiteral("El archivo no es válido"));
        QVERIFY(scene.app->findChild<ResponsiveDialog*>(QStringLiteral("restoreBackupDialog")) == nullptr);
    }

    void cancellingTheFilePickerShowsNothing() {
        MaintenanceScene scene;
        // No fileToPick was set, so the platform answers as if the user had cancelled.
        QTest::mouseClick(scene.row("importBackupRow"), Qt::LeftButton);
        QCoreApplication::processEvents();
        // Shows that the picker was really asked for; otherwise the empty message and the missing
        // dialog would also fit a click that did nothing.
        QCOMPARE(scene.platform().requests.back().kind, QStringLiteral("pickFile"));
        QCOMPARE(scene.message(), QString());
        QVERIFY(scene.app->findChild<ResponsiveDialog*>(QStringLiteral("restoreBackupDialog")) == nullptr);
    }
};

VELTO_TEST(MantenimientoPageTest)
#include "tst_mantenimiento_page.moc"
