/*
 * Drives the payment methods page through a running app scene with mouse and key events, then
 * checks the store, the card texts and the message bar. Each test builds its own MethodsScene, so
 * edits don't carry over from one test to the next. The usual path is openEditor(), a change in
 * the dialog, Return to save, then a wait until the store or the cards show the result. The
 * expected values rest on six default methods in a fixed order, with cash first, transfer at index
 * 3 and the archived clip method last.
 */
#include "features/config/metodos_pago_card.h"
#include "features/config/metodos_pago_page.h"
#include "navigation/velto_menu_actions.h"
#include "support/app_scene.h"
#include "support/screen_shots.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/responsive_dialog.h"
#include "widgets/toggle_switch.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace velto;

namespace {

// The root with the payment methods page pushed over the shell.
struct MethodsScene : test::AppScene {
    explicit MethodsScene(UserRole role = UserRole::admin)
        : AppScene(role) {
        // The page is built on the scene's store and handed to the navigator by bare pointer. The
        // scene keeps no pointer of its own, and page() looks it up again by type.
        app->navigator().push(new MetodosPagoPage(store()), QStringLiteral("Métodos de pago"));
        QCoreApplication::processEvents();
    }

    // The lookup result is dereferenced unchecked, so this works only while the page is in the
    // app's object tree.
    MetodosPagoPage& page() { return *app->findChild<MetodosPagoPage*>(); }
    SettingsCard* card(const QString& id) { return page().findChild<SettingsCard*>("paymentMethod-" + id); }
    // Titles come in the order findChildren() gives the cards. Tests that compare the whole list
    // or its last() use that as the display order.
    QStringList titles() {
        QStringList shown;
        for (SettingsCard* card : page().findChildren<SettingsCard*>())
            shown.append(card->title());
        return shown;
    }
    // Opens the editor from a card, or for a new method without one.
    ResponsiveDialog* openEditor(const QString& id = {}) {
        if (id.isEmpty())
            QTest::mouseClick(page().findChild<QPushButton*>(QStringLiteral("addPaymentMethod")),
                              Qt::LeftButton);
        else
            QTest::mouseClick(card(id), Qt::LeftButton);
        // Null comes back both when no dialog was created and when it fails to become visible in
        // time, so tests check the result before touching its fields.
        auto* dialog = app->findChild<ResponsiveDialog*>(QStringLiteral("paymentMethodEditor"));
        if (dialog == nullptr || !QTest::qWaitFor([dialog] { return dialog->isVisible(); }))
            return nullptr;
        return dialog;
    }
    static QLineEdit* nameField(ResponsiveDialog* dialog) {
        return dialog->findChild<QLineEdit*>(QStringLiteral("paymentMethodName"));
    }
    QString message() const { return app->messages().currentText(); }
    // This is a reference to the store's own list, not a snapshot, so reading it again after a
    // save gives the saved state.
    const std::vector<PaymentMethodDefinition>& methods() { return store().state().paymentMethods; }
};

} // namespace

// The class has Q_OBJECT inside a .cpp file, so the .moc include at the end is needed for its
// meta-object code.
class MetodosPagoPageTest : public QObject {
    Q_OBJECT

private slots:
    void theMenuEntryOpensThePage() {
        MethodsScene scene;
        // The menu page has no other owner here. Being declared after the scene, it is destroyed
        // first, while the store it was made from still exists.
        std::unique_ptr<QWidget> page(
            makeMenuPage(scene.store(), VeltoMenuItemId::metodosPago, std::nullopt));
        QVERIFY(qobject_cast<MetodosPagoPage*>(page.get()) != nullptr);
    }

    void eachMethodShowsItsStateFormAndReference() {
        MethodsScene scene;
        QCOMPARE(scene.titles(), (QStringList{"Efectivo", "Tarjeta débito", "Tarjeta crédito",
                                              "Transferencia", "Cheque nominativo", "Clip / terminal"}));
        SettingsCard* cash = scene.card("cash");
        QCOMPARE(cash->iconName(), QStringLiteral("payments"));
        // The subtitle joins the state, the SAT form and an optional reference note with " · ".
        // The blank after "01" shows that a label follows the code.
        QVERIFY(cash->subtitle().startsWith(QStringLiteral("Activo en caja · 01 ")));
        QVERIFY(!cash->subtitle().contains(QStringLiteral("pide referencia")));
        QVERIFY(scene.card("transfer")->subtitle().endsWith(QStringLiteral(" · pide referencia")));
        QCOMPARE(scene.card("clip-terminal")->subtitle(), QStringLiteral("Archivado · Falta clave SAT"));
        QCOMPARE(scene.card("clip-terminal")->iconName(), QStringLiteral("credit_card"));
        QVERIFY(scene.card("cash")->isOpenable());
        test::saveShots(*scene.app, QStringLiteral("metodos-pago"));
    }

    void aFormTheCatalogueLacksShowsItsCodeAlone() {
        MethodsScene scene;
        // The copy lets two fields change together before one savePaymentMethods() call, without
        // touching the store's list directly.
        std::vector<PaymentMethodDefinition> methods = scene.methods();
        methods[1].satFormaPago = QStringLiteral("77");
        // A sort order of 9 moves the debit card from second place to the end, which shows that
        // the list follows sortOrder.
        methods[1].sortOrder = 9;
        scene.store().savePaymentMethods(methods);
        QTRY_COMPARE(scene.titles().last(), QStringLiteral("Tarjeta débito"));
        // Code 77 has no label, so the subtitle ends right after it, unlike the cash card's "01 "
        // followed by text.
        QCOMPARE(scene.card("debit-card")->subtitle(), QStringLiteral("Activo en caja · 77"));
    }

    void aCashierSeesTheListWithoutEditing() {
        MethodsScene scene(UserRole::cashier);
        QCOMPARE(scene.titles().size(), 6);
        QVERIFY(!scene.card("cash")->isOpenable());
        QVERIFY(!scene.page().findChild<QPushButton*>(QStringLiteral("addPaymentMethod"))->isVisible());
        QTest::mouseClick(scene.card("cash"), Qt::LeftButton);
        // Pending events run first, so a dialog opened by the click would have had its chance to
        // appear before its absence is checked.
        QCoreApplication::processEvents();
        QVERIFY(scene.app->findChild<ResponsiveDialog*>(QStringLiteral("paymentMethodEditor")) == nullptr);
    }

    void aNewMethodIsAClipMethodListedLast() {
        MethodsScene scene;
        ResponsiveDialog* dialog = scene.openEditor();
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->focusWidget(), MethodsScene::nameField(dialog));
        QVERIFY(dialog->findChild<ToggleSwitch*>(QStringLiteral("paymentMethodChange")) == nullptr);
        QCOMPARE(dialog->findChild<QComboBox*>(QStringLiteral("paymentFormBox"))->currentData().toString(),
                 QStringLiteral("01"));
        // The blanks around the name are typed on purpose: the stored name must be "Terminal Clip"
        // without them.
        QTest::keyClicks(MethodsScene::nameField(dialog), QStringLiteral("  Terminal Clip "));
        QTest::keyClick(MethodsScene::nameField(dialog), Qt::Key_Return);

        QTRY_COMPARE(scene.methods().size(), size_t(7));
        const PaymentMethodDefinition& added = scene.methods().back();
        QVERIFY(added.id.startsWith(QStringLiteral("custom-")));
        QCOMPARE(added.name, QStringLiteral("Terminal Clip"));
        QCOMPARE(added.legacyMethod, PaymentMethod::clip);
        QCOMPARE(added.satFormaPago, QStringLiteral("01"));
        QVERIFY(added.active);
        QVERIFY(!added.allowsChange);
        // Six methods with lower places exist already, so the new one gets 6 and ends up last both
        // in the store and on the page.
        QCOMPARE(added.sortOrder, qint64(6));
        QTRY_COMPARE(scene.titles().last(), QStringLiteral("Terminal Clip"));
    }

    void anEditedMethodKeepsItsIdAndPlace() {
        MethodsScene scene;
        ResponsiveDialog* dialog = scene.openEditor("transfer");
        QVERIFY(dialog != nullptr);
        QCOMPARE(MethodsScene::nameField(dialog)->text(), QStringLiteral("Transferencia"));
        MethodsScene::nameField(dialog)->setText(QStringLiteral("SPEI"));
        dialog->findChild<ToggleSwitch*>(QStringLiteral("paymentMethodReference"))->setChecked(false);
        QTest::keyClick(MethodsScene::nameField(dialog), Qt::Key_Return);

        // Index 3 is the transfer method. Finding the new name there shows that the edit replaced
        // the entry in place, and the unchanged size below shows that none was added.
        QTRY_COMPARE(scene.methods().at(3).name, QStringLiteral("SPEI"));
        QCOMPARE(scene.methods().at(3).id, QStringLiteral("transfer"));
        QCOMPARE(scene.methods().at(3).legacyMethod, PaymentMethod::transfer);
        QVERIFY(!scene.methods().at(3).requiresReference);
        QCOMPARE(scene.methods().size(), size_t(6));
    }

    void aBlankNameOrACancelSavesNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("save");
        // The two rows part the causes: a blank name is confirmed with Return, while a usable name
        // is dropped with Escape. Both must close the editor without a message.
        QTest::newRow("blank name") << QStringLiteral("   ") << true;
        QTest::newRow("cancelled") << QStringLiteral("Vales") << false;
    }

    void aBlankNameOrACancelSavesNothing() {
        QFETCH(QString, name);
        QFETCH(bool, save);
        MethodsScene scene;
        ResponsiveDialog* dialog = scene.openEditor();
        QVERIFY(dialog != nullptr);
        MethodsScene::nameField(dialog)->setText(name);
        QTest::keyClick(dialog, save ? Qt::Key_Return : Qt::Key_Escape);
        // Waiting until the dialog can no longer be found means the closing has finished before
        // the store is compared with the defaults.
        QTRY_VERIFY(scene.app->findChild<ResponsiveDialog*>(QStringLiteral("paymentMethodEditor")) ==
                    nullptr);
        QCOMPARE(scene.methods(), PaymentMethodDefinition::defaults());
        QCOMPARE(scene.message(), QString());
    }

    void onlyCashOffersTheChangeSwitch_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("offered");
        QTest::newRow("cash") << QStringLiteral("cash") << true;
        QTest::newRow("debit card") << QStringLiteral("debit-card") << false;
        QTest::newRow("cheque") << QStringLiteral("cheque") << false;
    }

    void onlyCashOffersTheChangeSwitch() {
        QFETCH(QString, id);
        QFETCH(bool, offered);
        MethodsScene scene;
        ResponsiveDialog* dialog = scene.openEditor(id);
        QVERIFY(dialog != nullptr);
        auto* change = dialog->findChild<ToggleSwitch*>(QStringLiteral("paymentMethodChange"));
        QCOMPARE(change != nullptr, offered);
        // Only the cash row gets here. Its switch starts on, and turning it off must reach the
        // stored method, which is the first in the list.
        if (change != nullptr) {
            QVERIFY(change->isChecked());
            change->setChecked(false);
            QTest::keyClick(MethodsScene::nameField(dialog), Qt::Key_Return);
            QTRY_VERIFY(!scene.methods().front().allowsChange);
        }
    }

    void aNameRepeatedInAnotherCaseIsRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("upper case") << QStringLiteral("EFECTIVO");
        QTest::newRow("blanks and lower case") << QStringLiteral("  cheque nominativo ");
    }

    void aNameRepeatedInAnotherCaseIsRefused() {
        QFETCH(QString, name);
        MethodsScene scene;
        ResponsiveDialog* dialog = scene.openEditor();
        QVERIFY(dialog != nullptr);
        MethodsScene::nameField(dialog)->setText(name);
        QTest::keyClick(MethodsScene::nameField(dialog), Qt::Key_Return);
        // Names are compared without regard to case or outer blanks, so "  cheque nominativo "
        // clashes with "Cheque nominativo". The refusal leaves both the store and the six cards as
        // they were.
        QTRY_COMPARE(scene.message(), QStringLiteral("Cada método necesita un nombre e identificador único"));
        QCOMPARE(scene.methods(), PaymentMethodDefinition::defaults());
        QCOMPARE(scene.titles().size(), 6);
    }

    void theArchivedClipMethodNeedsAFormToBeActive() {
        MethodsScene scene;
        ResponsiveDialog* dialog = scene.openEditor("clip-terminal");
        QVERIFY(dialog != nullptr);
        // Index -1 means nothing is selected, as this method has no SAT form. A new method, by
        // contrast, starts at "01".
        QCOMPARE(dialog->findChild<QComboBox*>(QStringLiteral("paymentFormBox"))->currentIndex(), -1);
        auto* active = dialog->findChild<ToggleSwitch*>(QStringLiteral("paymentMethodActive"));
        QVERIFY(!active->isChecked());
        active->setChecked(true);
        QTest::keyClick(MethodsScene::nameField(dialog), Qt::Key_Return);
        QTRY_COMPARE(scene.message(),
                     QStringLiteral("Asigna una forma de pago SAT al método activo \"Clip / terminal\""));
        // The switch was on in the dialog, but the refused save leaves the stored method archived.
        QVERIFY(!scene.methods().back().active);
    }

    void archivingEveryMethodIsAccepted() {
        MethodsScene scene;
        // The loop runs over the defaults and not over scene.methods(), because each pass saves a
        // change to the store's list.
        for (const PaymentMethodDefinition& method : PaymentMethodDefinition::defaults()) {
            // The clip method is archived from the start, so there is nothing to switch off.
            if (!method.active)
                continue;
            ResponsiveDialog* dialog = scene.openEditor(method.id);
            QVERIFY(dialog != nullptr);
            dialog->findChild<ToggleSwitch*>(QStringLiteral("paymentMethodActive"))->setChecked(false);
            QTest::keyClick(MethodsScene::nameField(dialog), Qt::Key_Return);
            // The card is looked up afresh on each try, and the next editor opens only once this
            // card no longer reads as active.
            QTRY_VERIFY(!scene.card(method.id)->subtitle().startsWith(QStringLiteral("Activo")));
        }
        // No method has to stay active: the last one can be archived too, and no message objects
        // to it.
        QVERIFY(scene.store().activePaymentMethods().empty());
        QCOMPARE(scene.message(), QString());
    }
};

VELTO_TEST(MetodosPagoPageTest)
#include "tst_metodos_pago_page.moc"
