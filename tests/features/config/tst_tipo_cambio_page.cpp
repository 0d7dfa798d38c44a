#include "features/config/tipo_cambio_page.h"
#include "support/cloud_store_scene.h"
#include "support/screen_shots.h"
#include "widgets/message_bar.h"
#include "widgets/responsive_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace velto;

namespace {

const QString dofPath = QStringLiteral("/v1/fx/dof");

// The exchange rate screen in a window with its message bar, over a store pointed at the stand-in.
struct RatesScene {
    // Declared before the window because members are destroyed in reverse order: the window and
    // the page inside it go first, while the store they refer to still exists.
    test::CloudStoreScene cloud;
    QWidget window;
    MessageBar* bar = nullptr;

    // The role is signed in before the page is built, so the page is made for that user from the
    // start.
    explicit RatesScene(UserRole role = UserRole::admin) {
        cloud.startStore();
        store().signIn(role);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new TipoCambioPage(store(), &window));
        bar = new MessageBar(window);
        window.resize(900, 760);
        // isVisible() is true only when the ancestors are shown too, so without this every
        // visibility check on the page's widgets would read false.
        window.show();
    }

    test::TestStore& store() { return cloud.store(); }
    // Gives nullptr for an unknown name. text() uses the result unchecked, so a renamed label
    // stops the test with a crash and not with a failed comparison.
    template <typename T = QWidget> T* find(const QString& name) const { return window.findChild<T*>(name); }
    QString text(const QString& labelName) const { return find<QLabel>(labelName)->text(); }
    QPushButton* refreshButton() const { return find<QPushButton>("refreshDofRate"); }
    qsizetype fetches() const { return qsizetype(cloud.cloud.receivedOn(dofPath).size()); }

    // Opens the rate dialog; nullptr when it does not show.
    ResponsiveDialog* openRateDialog() const {
        // The dialog is looked up right after the click, so it must exist by then; only its
        // becoming visible is waited for.
        QTest::mouseClick(find<QPushButton>("changeInternalRate"), Qt::LeftButton);
        auto* dialog = find<ResponsiveDialog>("internalRateDialog");
        if (dialog == nullptr || !QTest::qWaitFor([dialog] { return dialog->isVisible(); }))
            return nullptr;
        return dialog;
    }
};

} // namespace

// Each test builds its own scene, so no rate, answer or signed in role carries over to the next.
class TipoCambioPageTest : public QObject {
    Q_OBJECT

private slots:
    void bothRatesShowWithFourDecimalsAndTheirLabels() {
        RatesScene scene;
        QCOMPARE(scene.text("internalRateTitle"), QStringLiteral("1 USD = 18.0000 MXN"));
        QCOMPARE(scene.text("internalRateSubtitle"), scene.store().internalRateLabel());
        QCOMPARE(scene.text("dofRateTitle"), QStringLiteral("1 USD = 18.0000 MXN"));
        // No DOF day stored yet.
        QCOMPARE(scene.text("dofRateSubtitle"), scene.store().dofRateLabel());
        // The comparison above would hold for any wording the store gives; this one pins that the
        // missing date is really said.
        QVERIFY(scene.text("dofRateSubtitle").contains(QStringLiteral("sin fecha")));
        QVERIFY(!scene.find("dofRateSourceTitle")->isVisible());
        QVERIFY(!scene.find("dofRateError")->isVisible());
        QCOMPARE(scene.refreshButton()->text(), QStringLiteral("Actualizar DOF vigente"));
        test::saveShots(scene.window, "tipo-cambio");
    }

    void theRateDialogOpensWithFourDecimals() {
        RatesScene scene;
        // 17.5 has one decimal, so the expected 17.5000 shows that the field pads to four.
        scene.store().setInternalUsdRate(17.5);
        ResponsiveDialog* dialog = scene.openRateDialog();
        QVERIFY(dialog);
        auto* field = dialog->findChild<QLineEdit*>("internalRateField");
        QCOMPARE(field->text(), QStringLiteral("17.5000"));
        QTRY_VERIFY(field->hasFocus());
        // Escape must close the dialog without storing; the rate is read back from the store to
        // prove it.
        QTest::keyClick(field, Qt::Key_Escape);
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(scene.store().state().rates.usdRate, 17.5);
    }

    void aTypedRateIsSavedOrShowsTheRefusal_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("message");
        QTest::newRow("decimal comma") << "18,25" << 18.25 << "";
        // Four decimals are kept: 19.123456 becomes 19.1235, because the digits after 19.1234 are
        // 56 and round it up.
        QTest::newRow("decimal point, rounded") << "19.123456" << 19.1235 << "";
        // Text that is no number leaves the rate at 18 without a message, while zero and negative
        // numbers are refused with one.
        QTest::newRow("not a number") << "abc" << 18.0 << "";
        QTest::newRow("zero") << "0" << 18.0 << "El tipo de cambio interno debe ser mayor a 0";
        QTest::newRow("negative") << "-3" << 18.0 << "El tipo de cambio interno debe ser mayor a 0";
    }

    void aTypedRateIsSavedOrShowsTheRefusal() {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, message);
        RatesScene scene;
        ResponsiveDialog* dialog = scene.openRateDialog();
        QVERIFY(dialog);
        auto* field = dialog->findChild<QLineEdit*>("internalRateField");
        // The field opens filled with the current rate; selecting it makes the typed text replace
        // it instead of joining it.
        field->selectAll();
        QTest::keyClicks(field, typed);
        // The dialog deletes itself after closing. QPointer turns null then, where the plain
        // pointer would dangle; neither dialog nor field may be used after this wait.
        const QPointer<ResponsiveDialog> closing(dialog);
        QTest::keyClick(field, Qt::Key_Return);

        // The dialog goes once the screen has taken the typed rate.
        QTRY_VERIFY(closing.isNull());
        QCOMPARE(scene.store().state().rates.usdRate, stored);
        QCOMPARE(scene.bar->currentText(), message);
        QCOMPARE(scene.text("internalRateTitle"),
                 QStringLiteral("1 USD = %1 MXN").arg(QString::number(stored, 'f', 4)));
    }

    void refreshingFetchesEvenWithTodaysRateAndShowsIt() {
        RatesScene scene;
        QTest::mouseClick(scene.refreshButton(), Qt::LeftButton);
        QTRY_COMPARE(scene.text("dofRateTitle"), QStringLiteral("1 USD = 17.2345 MXN"));
        // A click on a disabled button does nothing, so the second refresh has to wait until the
        // first has given the button back.
        QTRY_VERIFY(scene.refreshButton()->isEnabled());
        QCOMPARE(scene.text("dofRateSubtitle"), scene.store().dofRateLabel());
        QCOMPARE(scene.text("dofRateSourceTitle"), QStringLiteral("Tipo de cambio FIX"));
        QVERIFY(scene.find("dofRateSourceTitle")->isVisible());
        const qsizetype before = scene.fetches();

        // Today's rate is already stored now, and an explicit refresh must still send exactly one
        // more request.
        QTest::mouseClick(scene.refreshButton(), Qt::LeftButton);
        QTRY_COMPARE(scene.fetches(), before + 1);
        QTRY_VERIFY(scene.refreshButton()->isEnabled());
    }

    void aFailedRefreshShowsItsTextAndKeepsTheRate() {
        RatesScene scene;
        // The status returns in the message as (500), and the rate must stay at its starting 18.0.
        scene.cloud.cloud.answerWith(dofPath, {.status = 500, .body = "{}"});
        QTest::mouseClick(scene.refreshButton(), Qt::LeftButton);
        QTRY_VERIFY(scene.find("dofRateError")->isVisible());
        QCOMPARE(scene.text("dofRateError"), QStringLiteral("No se pudo consultar Banxico (500)"));
        QCOMPARE(scene.store().state().rates.dofRate, 18.0);
        QVERIFY(scene.refreshButton()->isEnabled());

        // The next refresh clears the error as it starts.
        scene.cloud.cloud.holdUnanswered(dofPath);
        // The request is held, so no answer can touch the error label; the check after the click
        // does not wait, so the error must be hidden during the click itself.
        QTest::mouseClick(scene.refreshButton(), Qt::LeftButton);
        QVERIFY(!scene.find("dofRateError")->isVisible());
        // Lets the held request run out before the scene is destroyed.
        QTRY_VERIFY(scene.refreshButton()->isEnabled());
    }

    void theButtonWaitsForTheRunningRefresh() {
        RatesScene scene;
        scene.cloud.cloud.holdUnanswered(dofPath);
        const qsizetype before = scene.fetches();
        QTest::mouseClick(scene.refreshButton(), Qt::LeftButton);
        // Checked without waiting: the button has to be off before control returns to the event
        // loop, or a quick second click could start another request.
        QVERIFY(!scene.refreshButton()->isEnabled());
        QCOMPARE(scene.refreshButton()->text(), QStringLiteral("Consultando Banxico…"));
        QVERIFY(scene.find("dofRateProgress")->isVisible());
        QTRY_COMPARE(scene.fetches(), before + 1);
        test::saveShots(scene.window, "tipo-cambio-loading");
        // Lands on the disabled button; the count compared further down shows that it sent
        // nothing.
        QTest::mouseClick(scene.refreshButton(), Qt::LeftButton);

        // The held request runs out; only then is the button back.
        QTRY_VERIFY(scene.refreshButton()->isEnabled());
        QCOMPARE(scene.fetches(), before + 1);
        QCOMPARE(scene.refreshButton()->text(), QStringLiteral("Actualizar DOF vigente"));
        QVERIFY(!scene.find("dofRateProgress")->isVisible());
        // A request that runs out without an answer counts as a failure and shows the error.
        QVERIFY(scene.find("dofRateError")->isVisible());
    }

    void aNonAdminMayRefreshButNotChangeTheInternalRate() {
        RatesScene scene(UserRole::cashier);
        // The button exists for a cashier too and is only hidden, so a page that left it out would
        // break this lookup.
        QVERIFY(!scene.find("changeInternalRate")->isVisible());
        QVERIFY(scene.refreshButton()->isEnabled());
        QTest::mouseClick(scene.refreshButton(), Qt::LeftButton);
        QTRY_COMPARE(scene.text("dofRateTitle"), QStringLiteral("1 USD = 17.2345 MXN"));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file.
VELTO_TEST(TipoCambioPageTest)
#include "tst_tipo_cambio_page.moc"
