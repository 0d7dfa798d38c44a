/*
 * Checks suppliers at three levels: turning form text into a Supplier, the editor page that a
 * caller awaits, and the list page with its search, row texts and role limits. Editor tests start
 * a coroutine that stays suspended while the page is open and fills a shared outcome once it is
 * gone, so they wait for that before reading the supplier. List tests mostly fill the store first,
 * then open the page and read its rows through the list's model. Admin and cashier scenes show
 * where a role is refused.
 */
#include "compras_scene.h"
#include "core/ids.h"
#include "features/compras/compras_row_delegate.h"
#include "features/compras/proveedor_editor_page.h"
#include "features/compras/proveedores_page.h"
#include "features/compras/supplier_form.h"
#include "support/screen_shots.h"
#include "support/value_metatypes.h"
#include "widgets/toggle_switch.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace velto;
using test::ComprasScene;
using test::sampleSupplier;

namespace {

// What the supplier editor handed back, once its page is gone.
struct SupplierEditorOutcome {
    // Tells an editor that is still open from one that was left without saving, since `supplier`
    // is empty in both cases.
    bool finished = false;
    std::optional<Supplier> supplier;
};

// A QCoro task starts running when called and goes on after the returned Task is dropped, so
// callers may ignore it. The outcome is shared by value and thus stays alive with the coroutine,
// but the widget and the store are references and must outlive it.
QCoro::Task<> awaitSupplierEditor(QWidget& from, VeltoStore& store, std::optional<Supplier> supplier,
                                  std::shared_ptr<SupplierEditorOutcome> outcome) {
    outcome->supplier = co_await showSupplierEditor(from, store, std::move(supplier));
    outcome->finished = true;
}

SupplierEditorPage* shownSupplierEditor(ComprasScene& scene) {
    return qobject_cast<SupplierEditorPage*>(scene.top());
}

// Looks the field up by object name and gives null if there is none, so the names used in the
// tests must match those the editor sets.
QLineEdit* supplierField(SupplierEditorPage* editor, const char* name) {
    return editor->findChild<QLineEdit*>(QString::fromLatin1(name));
}

QStringList listedSuppliers(QWidget& page) {
    const auto* list = page.findChild<QListView*>(QStringLiteral("supplierList"));
    QStringList names;
    // A hidden list counts as showing nothing, whatever its model still holds.
    if (list->isHidden())
        return names;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        names.append(list->model()->index(row, 0).data().toString());
    return names;
}

QString supplierRowSubtitle(QWidget& page, const QString& name) {
    const auto* list = page.findChild<QListView*>(QStringLiteral("supplierList"));
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        if (index.data().toString() == name)
            return index.data(comprasSubtitleRole).toString();
    }
    // A marker and not an empty string, so that a supplier missing from the list is not mistaken
    // for one with an empty subtitle.
    return QStringLiteral("<absent>");
}

// The suppliers go in out of alphabetical order, so the order the tests expect has to come from
// the page. "55" occurs in the phone of one and in the name of another, and the inactive one has
// an RFC but no phone.
void putSampleSuppliers(ComprasScene& scene) {
    scene.put(sampleSupplier("s-abarrotes", "Abarrotes del Norte", QStringLiteral("55 1234 5678"),
                             QStringLiteral("ADN010101AB1")));
    scene.put(sampleSupplier("s-lacteos", "Lácteos La Vega", QStringLiteral("33 9876 5432")));
    scene.put(
        sampleSupplier("s-papel", "Papelería Centro", std::nullopt, QStringLiteral("PCE990101XY2"), false));
    scene.put(sampleSupplier("s-fruta", "Frutas 55", QStringLiteral("81 0000 1111")));
}

} // namespace

class ProveedoresTest : public QObject {
    Q_OBJECT

private slots:
    void theFormTrimsAndDefaultsWhatItWrites_data() {
        QTest::addColumn<QString>("terms");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("rfc");
        // An invalid QVariant stands for no payment terms, which keeps that case apart from a
        // stored 0.
        QTest::addColumn<QVariant>("storedTerms");
        QTest::addColumn<QString>("storedCountry");
        QTest::addColumn<std::optional<QString>>("storedRfc");
        // Blank fields fall back differently: the country becomes "MEX", while terms and RFC stay
        // unset.
        QTest::newRow("all empty") << ""
                                   << ""
                                   << "" << QVariant() << "MEX" << std::optional<QString>();
        // Surrounding blanks are dropped before the days are read, and both country and RFC are
        // stored in upper case.
        QTest::newRow("whole days") << " 30 "
                                    << "mex"
                                    << " abc0101 " << QVariant(qint64(30)) << "MEX"
                                    << std::optional<QString>("ABC0101");
        // "30 días" is not read as 30: text that is not wholly a number gives no terms. An RFC
        // made of blanks counts as empty.
        QTest::newRow("days with a word") << "30 días"
                                          << " usa "
                                          << "   " << QVariant() << "USA" << std::optional<QString>();
        // 7.5 is neither rounded nor cut to 7; a fraction leaves the terms unset.
        QTest::newRow("a fraction") << "7.5"
                                    << "MEX"
                                    << "x" << QVariant() << "MEX" << std::optional<QString>("X");
    }

    void theFormTrimsAndDefaultsWhatItWrites() {
        QFETCH(QString, terms);
        QFETCH(QString, country);
        QFETCH(QString, rfc);
        QFETCH(QVariant, storedTerms);
        QFETCH(QString, storedCountry);
        QFETCH(std::optional<QString>, storedRfc);
        SupplierForm form;
        form.name = QStringLiteral("  Abarrotes  ");
        form.paymentTerms = terms;
        form.country = country;
        form.rfc = rfc;
        form.city = QStringLiteral("   ");
        const Supplier supplier = supplierFromForm(form, QStringLiteral("s-1"));
        QCOMPARE(supplier.id, QStringLiteral("s-1"));
        QCOMPARE(supplier.name, QStringLiteral("Abarrotes"));
        // Presence is compared first, and the value is dereferenced only in rows that expect one.
        QCOMPARE(supplier.paymentTermsDays.has_value(), storedTerms.isValid());
        if (storedTerms.isValid())
            QCOMPARE(*supplier.paymentTermsDays, storedTerms.toLongLong());
        QCOMPARE(supplier.country, storedCountry);
        QCOMPARE(supplier.rfc, storedRfc);
        QCOMPARE(supplier.city, std::optional<QString>());
        // The form's regime was never touched, so this is the default it starts with.
        QCOMPARE(supplier.taxRegime, std::optional<QString>("616"));
        QVERIFY(supplier.active);
    }

    void aNewSupplierWithOnlyANameIsStoredAndHandedBack() {
        ComprasScene scene;
        // Fixes the generated id so that the stored document can be looked up by name further
        // down. It has to stay in scope until the save has run.
        const ScopedIdSource ids([] { return QStringLiteral("new-supplier"); });
        const auto outcome = std::make_shared<SupplierEditorOutcome>();
        // The call returns at the coroutine's first suspension, when the editor is already on top,
        // so the page can be fetched without waiting.
        awaitSupplierEditor(scene.shell(), scene.store(), std::nullopt, outcome);
        SupplierEditorPage* editor = shownSupplierEditor(scene);
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->title(), QStringLiteral("Nuevo proveedor"));
        QCOMPARE(supplierField(editor, "supplierCountry")->text(), QStringLiteral("MEX"));
        QCOMPARE(editor->findChild<QComboBox*>(QStringLiteral("supplierRegime"))->count(), 22);
        QCOMPARE(editor->findChild<QComboBox*>(QStringLiteral("supplierRegime"))->currentData().toString(),
                 QStringLiteral("616"));
        QVERIFY(editor->findChild<ToggleSwitch*>(QStringLiteral("supplierActive"))->isChecked());
        // Focus may arrive only after events have been processed, so this check waits.
        QTRY_COMPARE(QApplication::focusWidget(), supplierField(editor, "supplierName"));
        test::saveShots(*scene.app, QStringLiteral("proveedor-editor-nuevo"));
        scene.resize(420);
        test::saveShots(*scene.app, QStringLiteral("proveedor-editor-nuevo-narrow"));

        QTest::keyClicks(supplierField(editor, "supplierName"), QStringLiteral(" Distribuidora Sol "));
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);

        QTRY_VERIFY(outcome->finished);
        QCOMPARE(scene.depth(), 0);
        QVERIFY(outcome->supplier.has_value());
        const Supplier stored = Supplier::fromMap(*scene.storedSupplier("new-supplier"));
        // Comparing whole maps shows that the caller receives exactly what was stored, including
        // the generated id and the defaults.
        QCOMPARE(stored.toMap(), outcome->supplier->toMap());
        QCOMPARE(stored.name, QStringLiteral("Distribuidora Sol"));
        QCOMPARE(stored.taxRegime, std::optional<QString>("616"));
        QCOMPARE(stored.country, QStringLiteral("MEX"));
        QVERIFY(stored.active);
        // Fields left blank must be stored as absent, not as empty strings.
        for (const auto& optional :
             {stored.phone, stored.email, stored.rfc, stored.legalName, stored.fiscalZip, stored.contactName,
              stored.website, stored.addressLine1, stored.addressLine2, stored.neighborhood, stored.city,
              stored.state, stored.notes})
            QCOMPARE(optional, std::optional<QString>());
        QCOMPARE(stored.paymentTermsDays, std::optional<qint64>());
    }

    void aBlankNameIsRefusedAndLeavingHandsBackNothing() {
        ComprasScene scene;
        const auto outcome = std::make_shared<SupplierEditorOutcome>();
        awaitSupplierEditor(scene.shell(), scene.store(), std::nullopt, outcome);
        SupplierEditorPage* editor = shownSupplierEditor(scene);
        supplierField(editor, "supplierName")->setText(QStringLiteral("   "));
        supplierField(editor, "supplierCity")->setText(QStringLiteral("Monterrey"));
        // Return in a field other than the name submits the form too, so the refusal is reached
        // without the save button.
        QTest::keyClick(supplierField(editor, "supplierCity"), Qt::Key_Return);
        QCOMPARE(scene.message(), QStringLiteral("Escribe el nombre del proveedor"));
        // A refusal keeps the same page and the text already typed, so only the name has to be
        // filled in.
        QCOMPARE(shownSupplierEditor(scene), editor);
        QVERIFY(editor->saveButton()->isEnabled());
        QCOMPARE(supplierField(editor, "supplierCity")->text(), QStringLiteral("Monterrey"));

        // Leaving with Escape still resumes the waiting caller, which gets an empty result.
        QTest::keyClick(app(scene), Qt::Key_Escape);
        QTRY_VERIFY(outcome->finished);
        QVERIFY(!outcome->supplier.has_value());
        QVERIFY(scene.store().lists().suppliers.empty());
    }

    void savingAnExistingSupplierKeepsItsIdAndUnknownRegime() {
        ComprasScene scene;
        Supplier existing = sampleSupplier("s-1", "Abarrotes del Norte", QStringLiteral("5512345678"),
                                           QStringLiteral("ADN010101AB1"), false);
        // "999" is not among the regimes offered, so the combo box falls back to showing "616".
        // Saving without touching it must still keep "999", or opening and saving would silently
        // change the supplier.
        existing.taxRegime = QStringLiteral("999");
        existing.paymentTermsDays = 15;
        existing.country = QStringLiteral("USA");
        scene.put(existing);
        const quarnel::Map before = *scene.storedSupplier("s-1");
        const auto outcome = std::make_shared<SupplierEditorOutcome>();
        awaitSupplierEditor(scene.shell(), scene.store(), existing, outcome);
        SupplierEditorPage* editor = shownSupplierEditor(scene);
        QCOMPARE(editor->title(), QStringLiteral("Proveedor"));
        QCOMPARE(supplierField(editor, "supplierPaymentTerms")->text(), QStringLiteral("15"));
        QCOMPARE(supplierField(editor, "supplierCountry")->text(), QStringLiteral("USA"));
        QCOMPARE(editor->findChild<QComboBox*>(QStringLiteral("supplierRegime"))->currentData().toString(),
                 QStringLiteral("616"));
        QVERIFY(!editor->findChild<ToggleSwitch*>(QStringLiteral("supplierActive"))->isChecked());
        editor->save();
        QTRY_VERIFY(outcome->finished);
        // Nothing was edited, so the document must be identical to the copy taken before, and the
        // count of one below shows that the id was reused.
        QCOMPARE(*scene.storedSupplier("s-1"), before);
        QCOMPARE(scene.store().lists().suppliers.size(), size_t(1));
    }

    // A cashier can open the editor and type, but the save is refused. The awaiting caller must
    // stay suspended until the page is really left.
    void aRefusedSaveKeepsThePageOpenAndHandsBackNothing() {
        ComprasScene scene(UserRole::cashier);
        const auto outcome = std::make_shared<SupplierEditorOutcome>();
        awaitSupplierEditor(scene.shell(), scene.store(), std::nullopt, outcome);
        SupplierEditorPage* editor = shownSupplierEditor(scene);
        QTest::keyClicks(supplierField(editor, "supplierName"), QStringLiteral("Distribuidora Sol"));
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        QCOMPARE(scene.message(), QStringLiteral("Solo el administrador puede guardar proveedores"));
        QCOMPARE(shownSupplierEditor(scene), editor);
        QVERIFY(editor->saveButton()->isEnabled());
        QVERIFY(!outcome->finished);
        QVERIFY(scene.store().lists().suppliers.empty());
        QTest::keyClick(app(scene), Qt::Key_Escape);
        QTRY_VERIFY(outcome->finished);
        QVERIFY(!outcome->supplier.has_value());
    }

    void theListSearchesByNamePhoneAndRfc_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("names");
        // A query of blanks counts as no query, so all four suppliers appear, inactive one
        // included, in alphabetical order.
        QTest::newRow("empty") << "  "
                               << QStringList{"Abarrotes del Norte", "Frutas 55", "Lácteos La Vega",
                                              "Papelería Centro"};
        // The first matches by phone, "55 1234 5678", and the second only by name, since its phone
        // contains no 55.
        QTest::newRow("phone 55") << "55" << QStringList{"Abarrotes del Norte", "Frutas 55"};
        // The query is trimmed and compared without regard to case: "pce99" is the start of
        // PCE990101XY2.
        QTest::newRow("rfc lower case") << " pce99 " << QStringList{"Papelería Centro"};
        // Ignoring case has to work for accented letters too, here Á against á.
        QTest::newRow("name any case") << "LÁCTEOS" << QStringList{"Lácteos La Vega"};
        QTest::newRow("nothing") << "zzz" << QStringList{};
    }

    void theListSearchesByNamePhoneAndRfc() {
        QFETCH(QString, query);
        QFETCH(QStringList, names);
        ComprasScene scene;
        putSampleSuppliers(scene);
        auto& page = scene.open<ProveedoresPage>();
        page.findChild<QLineEdit*>(QStringLiteral("supplierSearch"))->setText(query);
        QCOMPARE(listedSuppliers(page), names);
        auto* empty = page.findChild<QLabel*>(QStringLiteral("supplierEmpty"));
        // The empty label must be visible exactly when no row is listed, so both directions are
        // checked.
        QCOMPARE(empty->isVisible(), names.isEmpty());
        if (names.isEmpty())
            QCOMPARE(empty->text(), QStringLiteral("No hay proveedores que coincidan."));
    }

    void rowsShowPhoneRfcAndInactive() {
        ComprasScene scene;
        putSampleSuppliers(scene);
        auto& page = scene.open<ProveedoresPage>();
        QCOMPARE(supplierRowSubtitle(page, "Abarrotes del Norte"),
                 QStringLiteral("55 1234 5678 · ADN010101AB1"));
        // Parts that are absent leave no separator behind: without a phone the subtitle starts at
        // the RFC, and "inactivo" is added only for a supplier that is not active.
        QCOMPARE(supplierRowSubtitle(page, "Papelería Centro"), QStringLiteral("PCE990101XY2 · inactivo"));
        QCOMPARE(supplierRowSubtitle(page, "Lácteos La Vega"), QStringLiteral("33 9876 5432"));
        test::saveShots(*scene.app, QStringLiteral("proveedores"));
        scene.resize(420);
        test::saveShots(*scene.app, QStringLiteral("proveedores-narrow"));
    }

    // An empty store gets a different text from a search without matches, as there is no query to
    // change.
    void anEmptyListInvitesTheFirstSupplier() {
        ComprasScene scene;
        auto& page = scene.open<ProveedoresPage>();
        auto* empty = page.findChild<QLabel*>(QStringLiteral("supplierEmpty"));
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->text(), QStringLiteral("Sin proveedores. Agrega el primero."));
    }

    void anAdminOpensARowAndAddsFromTheButton() {
        ComprasScene scene;
        putSampleSuppliers(scene);
        auto& page = scene.open<ProveedoresPage>();
        auto* add = page.findChild<QPushButton*>(QStringLiteral("supplierAdd"));
        QVERIFY(add->isVisible());
        auto* list = page.findChild<QListView*>(QStringLiteral("supplierList"));
        // Item views take mouse events on their viewport, and visualRect is given in its
        // coordinates. Row 2 is the third name in alphabetical order, Lácteos La Vega.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(2, 0)).center());
        SupplierEditorPage* editor = shownSupplierEditor(scene);
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->title(), QStringLiteral("Proveedor"));
        QCOMPARE(supplierField(editor, "supplierName")->text(), QStringLiteral("Lácteos La Vega"));
        supplierField(editor, "supplierName")->setText(QStringLiteral("Lácteos La Vega Norte"));
        editor->save();
        // The new name still sorts between "Frutas 55" and "Papelería Centro", so the row index
        // holds. Waiting here also lets the save finish before the add button is clicked.
        QTRY_COMPARE(listedSuppliers(page).at(2), QStringLiteral("Lácteos La Vega Norte"));
        QTest::mouseClick(add, Qt::LeftButton);
        QTRY_VERIFY(shownSupplierEditor(scene) != nullptr);
        QCOMPARE(shownSupplierEditor(scene)->title(), QStringLiteral("Nuevo proveedor"));
    }

    void aCashierBrowsesButOpensNothing() {
        ComprasScene scene(UserRole::cashier);
        putSampleSuppliers(scene);
        auto& page = scene.open<ProveedoresPage>();
        QVERIFY(!page.findChild<QPushButton*>(QStringLiteral("supplierAdd"))->isVisible());
        // Measured after the list page was opened, so the comparison is about what the click adds
        // and not about a fixed depth.
        const int depth = scene.depth();
        auto* list = page.findChild<QListView*>(QStringLiteral("supplierList"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
        // Gives a queued opening the chance to happen, so that an unchanged depth means something.
        QCoreApplication::processEvents();
        QCOMPARE(scene.depth(), depth);
        QCOMPARE(listedSuppliers(page).size(), 4);
    }

private:
    // Returns the page on top of the navigator at the time of the call, so the Escape key goes to
    // the editor when it is open.
    static QWidget* app(ComprasScene& scene) { return scene.app->navigator().top(); }
};

// As the class with Q_OBJECT lives in a source file, its .moc file has to be included after this
// line for the test to link.
VELTO_TEST(ProveedoresTest)
#include "tst_proveedores.moc"
