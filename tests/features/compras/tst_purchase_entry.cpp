#include "compras_scene.h"
#include "core/clock.h"
#include "features/compras/compras_page.h"
#include "features/compras/purchase_entry_dialog.h"
#include "support/screen_shots.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace velto;
using test::ComprasScene;
using test::sampleArticle;
using test::sampleSupplier;

namespace {

const DateTime entryNow = DateTime::local(2026, 3, 10, 9, 0);

CatalogItem boxedArticle() {
    CatalogItem item = sampleArticle("i1", "Refresco");
    ItemSupplierPrice offer;
    offer.supplierId = QStringLiteral("sup-a");
    offer.purchasePrice = 120.5;
    offer.purchaseUnit = QStringLiteral("caja");
    offer.purchaseUnitToBase = 12;
    item.supplierPrices = {offer};
    return item;
}

PurchaseEntryDialog* openEntry(ComprasScene& scene) {
    openPurchaseEntry(scene.shell(), scene.store());
    PurchaseEntryDialog* dialog = nullptr;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            dialog = scene.app->findChild<PurchaseEntryDialog*>();
            return dialog != nullptr && dialog->isVisible();
        },
        1000));
    return dialog;
}

} // namespace

class PurchaseEntryTest : public QObject {
    Q_OBJECT

private slots:
    void withoutProductsNoDialogOpens() {
        ComprasScene scene;
        openPurchaseEntry(scene.shell(), scene.store());
        QCOMPARE(scene.message(), QStringLiteral("No hay productos"));
        QVERIFY(scene.app->findChild<PurchaseEntryDialog*>() == nullptr);
    }

    void anOfferSetsTheUnitAndCostAndAFreeNameResetsTheUnit() {
        ComprasScene scene;
        scene.put(sampleSupplier("sup-a", "Abarrotes"));
        scene.put(boxedArticle());
        PurchaseEntryDialog* dialog = openEntry(scene);
        QVERIFY(dialog != nullptr);
        dialog->pickProduct(*scene.store().itemById("i1"));
        QCOMPARE(dialog->purchaseUnit(), QStringLiteral("pza"));
        dialog->pickSupplier(*scene.store().supplierById("sup-a"));
        QCOMPARE(dialog->purchaseUnit(), QStringLiteral("caja"));
        QCOMPARE(dialog->costInput()->text(), QStringLiteral("120.50"));
        QVERIFY(dialog->unitChoices().contains(QStringLiteral("caja")));
        test::saveShots(*dialog, QStringLiteral("entrada"));
        QTest::keyClicks(dialog->freeNameInput(), QStringLiteral("Otro"));
        QVERIFY(!dialog->supplier().has_value());
        QCOMPARE(dialog->purchaseUnit(), QStringLiteral("pza"));
        QCOMPARE(dialog->costInput()->text(), QStringLiteral("120.50"));
        dialog->reject();
    }

    void aKilogramArticleIsOfferedGramsAndRefusesBoxes() {
        ComprasScene scene;
        CatalogItem item = sampleArticle("i1", "Queso");
        item.inventoryUnit = QStringLiteral("kg");
        scene.put(item);
        PurchaseEntryDialog* dialog = openEntry(scene);
        dialog->pickProduct(*scene.store().itemById("i1"));
        QVERIFY(dialog->unitChoices().contains(QStringLiteral("g")));
        dialog->chooseUnit(QStringLiteral("g"));
        dialog->quantityInput()->setText(QStringLiteral("500"));
        dialog->costInput()->setText(QStringLiteral("0.2"));
        QVERIFY(dialog->previewText()->contains(QStringLiteral("Costo unitario base: $200.00 / ")));
        dialog->chooseUnit(QStringLiteral("caja"));
        QCOMPARE(dialog->purchaseUnit(), QStringLiteral("kg"));
        dialog->reject();
    }

    void anUnconvertibleUnitIsShownAndRefused() {
        ComprasScene scene;
        scene.put(sampleSupplier("sup-a", "Abarrotes"));
        CatalogItem item = sampleArticle("i1", "Queso");
        item.inventoryUnit = QStringLiteral("kg");
        ItemSupplierPrice offer;
        offer.supplierId = QStringLiteral("sup-a");
        offer.purchaseUnit = QStringLiteral("caja");
        item.supplierPrices = {offer};
        scene.put(item);
        PurchaseEntryDialog* dialog = openEntry(scene);
        dialog->pickProduct(*scene.store().itemById("i1"));
        dialog->pickSupplier(*scene.store().supplierById("sup-a"));
        QCOMPARE(dialog->purchaseUnit(), QStringLiteral("caja"));
        const QString refusal = *dialog->previewText();
        QVERIFY(refusal.startsWith(QStringLiteral("No hay factor de conversión de ")) ||
                refusal.startsWith(QStringLiteral("No se puede convertir ")));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(scene.message(), refusal);
        QVERIFY(scene.store().lists().purchases.empty());
    }

    void savingWritesTheReceiptWithItsTotal() {
        const ScopedNow clock(entryNow);
        ComprasScene scene;
        scene.put(sampleArticle("i1", "Arroz"));
        PurchaseEntryDialog* dialog = openEntry(scene);
        QVERIFY(!dialog->saveButton()->isEnabled());
        dialog->pickProduct(*scene.store().itemById("i1"));
        QVERIFY(dialog->saveButton()->isEnabled());
        dialog->quantityInput()->setText(QStringLiteral("0"));
        QVERIFY(!dialog->saveButton()->isEnabled());
        dialog->quantityInput()->setText(QStringLiteral("1,5"));
        dialog->costInput()->setText(QStringLiteral("-1"));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QCOMPARE(scene.message(), QStringLiteral("El costo no puede ser negativo."));
        QVERIFY(dialog->isVisible());
        dialog->costInput()->setText(QStringLiteral("10"));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(scene.store().lists().purchases.size(), size_t(1));
        const Purchase receipt = scene.store().lists().purchases.front();
        QCOMPARE(receipt.total, 15.0);
        QCOMPARE(receipt.supplierName, QStringLiteral("Proveedor"));
        QVERIFY(!receipt.supplierId.has_value());
        QVERIFY(!receipt.purchaseOrderId.has_value());
        QCOMPARE(receipt.lines.size(), size_t(1));
    }

    void theReceiptsListShowsDirectEntries() {
        const ScopedNow clock(entryNow);
        ComprasScene scene;
        Purchase receipt;
        receipt.id = QStringLiteral("r1");
        receipt.createdAt = entryNow;
        receipt.supplierName = QStringLiteral("Abarrotes");
        receipt.total = 15;
        scene.fixture.put(QStringLiteral("purchases"), receipt.id, receipt.toMap());
        scene.store().reload();
        auto& page = scene.open<ComprasPage>(false);
        auto* list = page.findChild<QAbstractItemView*>(QStringLiteral("receiptsList"));
        QCOMPARE(list->model()->rowCount(), 1);
        QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("Abarrotes"));
        QVERIFY(!list->model()
                     ->index(0, 0)
                     .data(Qt::UserRole + 1)
                     .toString()
                     .contains(QStringLiteral("Desde orden")));
        test::saveShots(*scene.app, QStringLiteral("entradas"));
    }
};

VELTO_TEST(PurchaseEntryTest)
#include "tst_purchase_entry.moc"
