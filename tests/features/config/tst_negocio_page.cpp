/*
 * Checks the business data page against a real store: what the fields show at the start, what
 * typing does to them and what a save writes. NegocioScene prepares the store, signs a role in and
 * only then builds the page, so the page starts from the prepared data. Tests type into fields or
 * pick from the boxes, save by button or Return, then compare the message and the stored settings.
 * Trade name and kind are saved on their own, while legal name, postal code and regime reach the
 * store only together with an RFC.
 */
#include "domain/enums/business_kind_labels.h"
#include "features/config/negocio_page.h"
#include "support/domain_metatypes.h"
#include "support/screen_shots.h"
#include "support/store_fixtures.h"
#include "support/text_room.h"
#include "widgets/message_bar.h"
#include "widgets/round_avatar.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace velto;

namespace {

// The longer message begins with this same text, so tests compare whole strings; a check of the
// beginning alone could not tell the two outcomes apart.
const QString savedText = QStringLiteral("Datos del negocio guardados");
const QString savedWithoutFiscalText =
    QStringLiteral("Datos del negocio guardados. Sin RFC no se guardan los datos fiscales.");

// The business data screen in a window with its message bar, `role` signed in.
struct NegocioScene {
    // Members are destroyed in reverse order, so the window and its child page go before the
    // fixture that owns their store.
    test::StoreFixture fixture;
    QWidget window;
    MessageBar* bar = nullptr;
    NegocioPage* page = nullptr;

    // `prepare` may be left empty, in which case the page shows the fixture's own starting data.
    explicit NegocioScene(UserRole role = UserRole::admin,
                          const std::function<void(test::TestStore&)>& prepare = {}) {
        fixture.start();
        // The preparation runs as admin even when the scene is for another role. The requested
        // role signs in afterwards, before the page is created.
        store().signIn(UserRole::admin);
        if (prepare)
            prepare(store());
        store().signIn(role);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new NegocioPage(store(), &window);
        layout->addWidget(page);
        bar = new MessageBar(window);
        window.resize(900, 900);
        window.show();
        // An active window is needed for hasFocus() to be true, which one of the tests checks. The
        // result of the wait is discarded, so a timeout does not fail the scene by itself.
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window);
    }

    test::TestStore& store() { return *fixture.store; }
    template <typename T = QWidget> T* find(const QString& name) const { return window.findChild<T*>(name); }
    QLineEdit* field(const QString& name) const { return find<QLineEdit>(name); }
    QString message() const { return bar->currentText(); }
    // Replaces a field's text by keystrokes, so input limits and upper-casing act as they do for a
    // user; setText() would not go through a validator. An empty `text` just leaves the field
    // cleared.
    void type(const QString& name, const QString& text) const {
        QLineEdit* edit = field(name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    void save() const { QTest::mouseClick(find<QPushButton>("negocioSave"), Qt::LeftButton); }
};

} // namespace

class NegocioPageTest : public QObject {
    Q_OBJECT

private slots:
    void thePostalCodeTakesFiveDigitsOnly_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // The letters are dropped and the digits kept in order: 0, 6, 7, 0, 0 gives 06700. In the
        // next row the sixth and seventh digits of 6400012 are ignored.
        QTest::newRow("letters among the digits") << "0a6b7c0d0"
                                                  << "06700";
        QTest::newRow("more than five digits") << "6400012"
                                               << "64000";
        QTest::newRow("spaces and signs") << " 64-000"
                                          << "64000";
    }
    void thePostalCodeTakesFiveDigitsOnly() {
        QFETCH(QString, typed);
        NegocioScene scene;
        scene.type("negocioZip", typed);
        // QTEST compares with the "kept" column of the current data row.
        QTEST(scene.field("negocioZip")->text(), "kept");
    }

    void theFieldsStartFromTheStore() {
        NegocioScene scene(UserRole::admin, [](test::TestStore& store) {
            store.setBusinessName("Café Luna");
            store.setBusinessKind(BusinessKind::cafe);
            // The arguments are legal name, regime, RFC and postal code, in that order. The name
            // is empty and the RFC in lower case to test how the page shows both.
            store.setIssuer("", "626", "lulc800101aa1", "06600");
        });
        QCOMPARE(scene.field("negocioTradeName")->text(), QStringLiteral("Café Luna"));
        // No legal name captured: the business name stands in for it.
        QCOMPARE(scene.field("negocioLegalName")->text(), QStringLiteral("Café Luna"));
        QCOMPARE(scene.field("negocioRfc")->text(), QStringLiteral("LULC800101AA1"));
        QCOMPARE(scene.field("negocioZip")->text(), QStringLiteral("06600"));
        // The box keeps the regime code as item data, apart from the visible text, so the code is
        // what gets compared.
        QCOMPARE(scene.find<QComboBox>("negocioRegime")->currentData().toString(), QStringLiteral("626"));
        QCOMPARE(scene.find<QComboBox>("negocioKind")->currentText(), QStringLiteral("Café / cafetería"));
        QCOMPARE(scene.find<QComboBox>("negocioKind")->count(), 8);
        QCOMPARE(scene.find<QLabel>("negocioHeaderKind")->text(), QStringLiteral("Café / cafetería"));
        // The avatar shows the first letter of the business name, here the C of "Café Luna".
        QCOMPARE(scene.find<RoundAvatar>("negocioAvatar")->shown(), QStringLiteral("C"));
        QCOMPARE(scene.find<QLabel>("negocioDeviceId")->text(), scene.store().settings().deviceId);
        QVERIFY(!scene.find<QLabel>("negocioDeviceId")->text().isEmpty());
        QVERIFY(scene.find("negocioSave")->isVisible());
        QVERIFY(!scene.find("negocioReadOnly")->isVisible());
        test::saveShots(scene.window, "negocio");
    }

    void anEmptyBusinessNameShowsV() {
        test::StoreFixture fixture;
        // The empty name is put in as a setting before the store starts, because saving an empty
        // name from the page would store "Mi negocio" instead.
        fixture.putSetting("business_name", "");
        fixture.start();
        fixture.store->signIn(UserRole::admin);
        // This page has no parent and lives on the stack. It is declared after the fixture, so it
        // is destroyed while the store still exists.
        NegocioPage page(*fixture.store);
        QCOMPARE(page.findChild<RoundAvatar*>("negocioAvatar")->shown(), QStringLiteral("V"));
    }

    void aNonAdminSeesEverythingDisabledAndWhy_data() {
        QTest::addColumn<UserRole>("role");
        QTest::newRow("cashier") << UserRole::cashier;
        QTest::newRow("warehouse") << UserRole::wms;
    }

    void aNonAdminSeesEverythingDisabledAndWhy() {
        QFETCH(UserRole, role);
        NegocioScene scene(role);
        // The same string finds the widget and serves as the failure text, so a failing check
        // names the field that was still enabled.
        for (const char* name : {"negocioTradeName", "negocioKind", "negocioLegalName", "negocioRfc",
                                 "negocioZip", "negocioRegime"})
            QVERIFY2(!scene.find(name)->isEnabled(), name);
        QVERIFY(!scene.find("negocioSave")->isVisible());
        QVERIFY(scene.find("negocioReadOnly")->isVisible());
        QCOMPARE(scene.find<QLabel>("negocioReadOnly")->text(),
                 QStringLiteral("Sólo el administrador puede modificar estos datos."));
        // Return in a field is a second way to save for an admin, so hiding the button is not
        // enough: the key must have no effect here either.
        QTest::keyClick(scene.field("negocioTradeName"), Qt::Key_Return);
        QVERIFY(scene.message().isEmpty());
        test::saveShots(scene.window, "negocio-readonly");
    }

    void aRegimeOutsideTheCatalogueShowsAndSaves612() {
        NegocioScene scene(UserRole::admin,
                           [](test::TestStore& store) { store.setIssuer("Luna SA", "999", "", ""); });
        // Opening the page leaves the unknown code in the store. Only the box falls back to 612,
        // and the store follows when the user saves.
        QCOMPARE(scene.store().settings().issuerRegime, QStringLiteral("999"));
        auto* regime = scene.find<QComboBox>("negocioRegime");
        QCOMPARE(regime->currentData().toString(), QStringLiteral("612"));
        QVERIFY(regime->currentText().startsWith("612 "));
        // The scene starts without an RFC, and without one the save would skip the fiscal data, so
        // 612 would never reach the store.
        scene.type("negocioRfc", "lulc800101aa1");
        QCOMPARE(scene.field("negocioRfc")->text(), QStringLiteral("LULC800101AA1"));
        scene.save();
        QCOMPARE(scene.message(), savedText);
        QCOMPARE(scene.store().settings().issuerRegime, QStringLiteral("612"));
        QCOMPARE(scene.store().settings().issuerRfc, QStringLiteral("LULC800101AA1"));
        QCOMPARE(scene.store().settings().issuerName, QStringLiteral("Luna SA"));
    }

    void savingStoresNameKindAndFiscalData() {
        NegocioScene scene;
        scene.type("negocioTradeName", "  Taller Ruiz ");
        scene.find<QComboBox>("negocioKind")->setCurrentText("Taller / refacciones");
        scene.type("negocioLegalName", "Ruiz Hermanos");
        scene.type("negocioRfc", "ruhe900101ab2 ");
        scene.type("negocioZip", "64000");
        auto* regime = scene.find<QComboBox>("negocioRegime");
        // The regime is picked by its code. findData() returns -1 for a code that is not in the
        // box, which would clear the selection and fail the check on the stored regime.
        regime->setCurrentIndex(regime->findData("601"));
        // Saving goes through Return in the postal code field this time, not through the button.
        QTest::keyClick(scene.field("negocioZip"), Qt::Key_Return);

        QCOMPARE(scene.message(), savedText);
        const StoreSettings& settings = scene.store().settings();
        // The name typed as "  Taller Ruiz " is stored without its outer blanks, and the header
        // shows the stored form.
        QCOMPARE(settings.businessName, QStringLiteral("Taller Ruiz"));
        QCOMPARE(settings.businessKind, BusinessKind::workshop);
        QCOMPARE(settings.issuerName, QStringLiteral("Ruiz Hermanos"));
        // The RFC was typed in lower case with a blank at the end; it is stored in upper case
        // without the blank.
        QCOMPARE(settings.issuerRfc, QStringLiteral("RUHE900101AB2"));
        QCOMPARE(settings.issuerZip, QStringLiteral("64000"));
        QCOMPARE(settings.issuerRegime, QStringLiteral("601"));
        QCOMPARE(scene.find<QLabel>("negocioHeaderName")->text(), QStringLiteral("Taller Ruiz"));
        QCOMPARE(scene.find<QLabel>("negocioHeaderKind")->text(), QStringLiteral("Taller / refacciones"));
        // The field keeps what was typed.
        QCOMPARE(scene.field("negocioTradeName")->text(), QStringLiteral("  Taller Ruiz "));
    }

    void aLongNameWrapsInTheHeaderAndEndsWithAnEllipsis_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("800") << 800;
        QTest::newRow("1366") << 1366;
    }

    void aLongNameWrapsInTheHeaderAndEndsWithAnEllipsis() {
        QFETCH(int, width);
        // Five repeats make the name too long for the header at both widths, so it has to be cut
        // even at 1366.
        const QString name =
            QStringLiteral("Estética y Barbería Hermanos Gutiérrez de la Fuente Sucursal Centro Histórico ")
                .repeated(5);
        // Capturing `name` by reference is fine because the scene calls `prepare` inside its
        // constructor and does not keep it.
        NegocioScene scene(UserRole::admin, [&name](test::TestStore& store) { store.setBusinessName(name); });
        scene.window.resize(width, 700);
        auto* shown = scene.find<QLabel>("negocioHeaderName");
        // The label is fitted again after the resize, so the check is repeated until the text fits
        // whole or time runs out.
        QTRY_VERIFY2(test::showsItsTextWhole(*shown), qPrintable(shown->text()));
        // Line breaks and the ellipsis (U+2026) are part of the label's own text, so they can be
        // read from text() directly.
        QVERIFY(shown->text().contains(u'\n'));
        QVERIFY(shown->text().endsWith(QChar(0x2026)));
    }

    void typedFieldsSurviveAStoreNotification() {
        NegocioScene scene;
        scene.type("negocioTradeName", "Nuevo nombre");
        scene.type("negocioRfc", "abc");
        scene.find<QComboBox>("negocioKind")->setCurrentText("Farmacia");
        scene.field("negocioRfc")->setFocus();

        // This change comes from the store and not from the page. The header must follow it to the
        // salon kind, while the unsaved edits, the chosen "Farmacia" and the focus stay as the
        // user left them.
        scene.store().setBusinessKind(BusinessKind::salon);

        QCOMPARE(scene.find<QLabel>("negocioHeaderKind")->text(), QStringLiteral("Estética / barbería"));
        QCOMPARE(scene.field("negocioTradeName")->text(), QStringLiteral("Nuevo nombre"));
        QCOMPARE(scene.field("negocioRfc")->text(), QStringLiteral("ABC"));
        QCOMPARE(scene.find<QComboBox>("negocioKind")->currentText(), QStringLiteral("Farmacia"));
        QVERIFY(scene.field("negocioRfc")->hasFocus());
    }

    // Without an RFC the fiscal data stay as stored; the message says so when something else was changed.
    void anEmptyRfcLeavesTheFiscalDataAsStored_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // The trade name is changed in every row, so "nothing changed" refers to the fiscal fields
        // only. With no fiscal edit to lose, the plain message is enough.
        QTest::newRow("nothing changed") << ""
                                         << "" << savedText;
        QTest::newRow("legal name changed") << "negocioLegalName"
                                            << "Otra SA" << savedWithoutFiscalText;
        QTest::newRow("postal code changed") << "negocioZip"
                                             << "01000" << savedWithoutFiscalText;
        QTest::newRow("regime changed") << "negocioRegime"
                                        << "626" << savedWithoutFiscalText;
    }

    void anEmptyRfcLeavesTheFiscalDataAsStored() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        NegocioScene scene(UserRole::admin,
                           [](test::TestStore& store) { store.setIssuer("Luna SA", "601", "", "06600"); });
        // The regime is a combo box and can't be typed into, so its row is chosen by code. An
        // empty field name skips the fiscal edit altogether.
        if (field == "negocioRegime") {
            auto* regime = scene.find<QComboBox>(field);
            regime->setCurrentIndex(regime->findData(typed));
        } else if (!field.isEmpty()) {
            scene.type(field, typed);
        }
        // The trade name isn't fiscal data, so it must be saved in each row even though the RFC is
        // empty.
        scene.type("negocioTradeName", "Luna");
        scene.save();

        QCOMPARE(scene.message(), message);
        const StoreSettings& settings = scene.store().settings();
        QCOMPARE(settings.businessName, QStringLiteral("Luna"));
        // These are the values from the preparation, not the typed ones: "Otra SA", 01000 and 626
        // must all be left out of the store.
        QCOMPARE(settings.issuerName, QStringLiteral("Luna SA"));
        QCOMPARE(settings.issuerZip, QStringLiteral("06600"));
        QCOMPARE(settings.issuerRegime, QStringLiteral("601"));
        QVERIFY(settings.issuerRfc.isEmpty());
    }

    void clearingAStoredRfcSavesNoFiscalDataAndSaysSo() {
        NegocioScene scene(UserRole::admin, [](test::TestStore& store) {
            store.setIssuer("Luna SA", "601", "LULC800101AA1", "06600");
        });
        // Clearing the RFC counts as a fiscal change that is not saved, so the longer message
        // appears. The stored RFC stays, which means emptying the field does not erase it.
        scene.type("negocioRfc", "");
        scene.save();
        QCOMPARE(scene.message(), savedWithoutFiscalText);
        QCOMPARE(scene.store().settings().issuerRfc, QStringLiteral("LULC800101AA1"));
    }

    void anEmptyTradeNameIsStoredAsMiNegocio() {
        NegocioScene scene;
        scene.type("negocioTradeName", "");
        scene.save();
        QCOMPARE(scene.store().settings().businessName, QStringLiteral("Mi negocio"));
        QVERIFY(scene.field("negocioTradeName")->text().isEmpty());
    }
};

VELTO_TEST(NegocioPageTest)
#include "tst_negocio_page.moc"
