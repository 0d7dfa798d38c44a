/*
 * Exercises the promotions page through its real widgets: template tiles, the floating button, the
 * dialog, the list rows and their switches. PromosScene builds a shell with a store, pushes the
 * page and offers lookups by object name; the tests act on those widgets and then read the
 * promotions back from the store. Saving depends on the signed-in role, so the scene prepares its
 * data as administrator before it takes the role under test. Results that arrive through the event
 * loop are awaited with QTRY checks, which also lets rows and dialogs be refreshed.
 */
#include "core/clock.h"
#include "features/catalogo/promos_page.h"
#include "features/catalogo/promos_row.h"
#include "features/catalogo/promos_rules.h"
#include "navigation/velto_menu_actions.h"
#include "support/app_scene.h"
#include "support/screen_shots.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/responsive_dialog.h"
#include "widgets/toggle_switch.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace velto;

namespace {

// The SKU is derived from the id, so "molido" gets "SKU-molido" and distinct ids are enough to
// keep the SKUs distinct.
CatalogItem promoArticle(const QString& id, const QString& name, ItemKind kind = ItemKind::product) {
    return CatalogItem(id, "SKU-" + id, name, kind, 50, BusinessKind::retail);
}

// Starts from the same defaults as a quick promotion and then fixes the id, because the tests find
// a row by "promo-" plus that id.
Promo promoOf(const QString& id, PromoKind kind, const QString& name) {
    Promo promo = quickPromo(kind, name);
    promo.id = id;
    return promo;
}

// The promotions page pushed over the shell; by default over a café's few articles.
struct PromosScene : test::AppScene {
    // The shell starts as administrator whatever role is asked for, so the articles can be saved
    // first. The role is signed in before the page is created, so the page is built for that user.
    explicit PromosScene(UserRole role = UserRole::admin, bool withArticles = true,
                         QSize window = {1200, 800})
        : AppScene(UserRole::admin, window) {
        if (withArticles) {
            // The order and kinds matter to the tests: "molido" is the first article and the one
            // templates pick, the service must not be offered, and the bundle is the second choice
            // in the dialog.
            store().saveItem(promoArticle("molido", "Café molido"));
            store().saveItem(promoArticle("asesoria", "Asesoría", ItemKind::service));
            store().saveItem(promoArticle("paquete", "Paquete desayuno", ItemKind::bundle));
        }
        store().signIn(role);
        app->navigator().push(new PromosPage(store()), QStringLiteral("Promociones"));
        QCoreApplication::processEvents();
    }

    // Dereferences the lookup without a check, which holds because the constructor has pushed the
    // page.
    PromosPage& page() { return *app->findChild<PromosPage*>(); }
    template <typename Widget> Widget* named(const QString& name) { return page().findChild<Widget*>(name); }
    QAbstractButton* tile(const QString& name) { return named<QAbstractButton>(name); }
    // Returns a copy, so a result kept in a variable does not follow later saves. Waiting checks
    // must call it again, as the QTRY macros do when they re-evaluate their expression.
    std::vector<Promo> promos() { return store().lists().promos; }
    QList<PromoRow*> rows() { return page().findChildren<PromoRow*>(); }
    // Null when no row has that id. Call it again after a change rather than keeping the pointer,
    // since the page may replace its rows.
    PromoRow* row(const QString& id) { return named<PromoRow>(QStringLiteral("promo-") + id); }
    QString message() const { return app->messages().currentText(); }
    // Puts a promotion in the store whatever role the scene has: a cashier's save is refused, so
    // an administrator is signed in for the save and the earlier user is restored. The signal is
    // sent last so that listeners refresh with that user as the current one.
    void add(const Promo& promo) {
        const std::optional<AppUser> user = store().state().currentUser;
        store().signIn(UserRole::admin);
        store().savePromo(promo);
        store().setCurrentUser(user);
        emit store().changed();
    }
    // Opens the dialog from the floating button or from a row.
    ResponsiveDialog* openDialog(const QString& promoId = {}) {
        if (promoId.isEmpty())
            QTest::mouseClick(named<QPushButton>(QStringLiteral("addPromo")), Qt::LeftButton);
        else
            QTest::mouseClick(row(promoId), Qt::LeftButton);
        // A dialog closed before may linger hidden until the event loop deletes it.
        ResponsiveDialog* shown = nullptr;
        // Polls until a visible dialog of that name exists, because opening may need turns of the
        // event loop. On timeout the result is null, which callers check before using the dialog.
        const bool opened = QTest::qWaitFor([this, &shown] {
            for (auto* dialog : app->findChildren<ResponsiveDialog*>(QStringLiteral("promoDialog"))) {
                if (dialog->isVisible())
                    shown = dialog;
            }
            return shown != nullptr;
        });
        return opened ? shown : nullptr;
    }
    // Finds the button by its exact visible text, so a changed label fails the test with "no such
    // action". It returns right after the click, as the click may close the dialog that owns the
    // buttons being looped over.
    static void press(ResponsiveDialog* dialog, const QString& action) {
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == action) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        QFAIL("no such action");
    }
    // Looks up the kind by its integer data, independent of the menu's order. No activated signal
    // is sent, so the dialog has to react to the index change itself.
    static void chooseKind(ResponsiveDialog* dialog, PromoKind kind) {
        auto* menu = dialog->findChild<QComboBox*>(QStringLiteral("promoKind"));
        menu->setCurrentIndex(menu->findData(int(kind)));
    }
    static QLineEdit* field(ResponsiveDialog* dialog, const QString& name) {
        return dialog->findChild<QLineEdit*>(name);
    }
};

} // namespace

class PromosPageTest : public QObject {
    Q_OBJECT

private slots:
    void theMenuEntryOpensThePage() {
        PromosScene scene;
        // Declared after the scene and therefore destroyed before it, so the page never outlives
        // the store it was made with.
        std::unique_ptr<QWidget> page(
            makeMenuPage(scene.store(), VeltoMenuItemId::promociones, std::nullopt));
        QVERIFY(qobject_cast<PromosPage*>(page.get()) != nullptr);
    }

    void withoutPromotionsACardInvitesToCreateOne() {
        PromosScene scene;
        // isVisible is true only if the ancestors are shown as well, so this also requires the
        // pushed page to be on screen.
        QVERIFY(scene.named<QFrame>(QStringLiteral("noPromos"))->isVisible());
        test::saveShots(*scene.app, QStringLiteral("promociones-vacia"));
    }

    // Expected names contain the first article of the scene, "Café molido". The ticket row has an
    // empty itemId because that promotion covers the whole ticket and stores no article.
    void eachTemplateTapCreatesAPromotion_data() {
        QTest::addColumn<QString>("tile");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<double>("percent");
        QTest::newRow("2×1") << "promoTemplateNx1" << int(PromoKind::nx1) << "2x1 Café molido"
                             << "molido" << 0.0;
        QTest::newRow("10% art.") << "promoTemplateItemPercent" << int(PromoKind::percentItem)
                                  << "10% Café molido"
                                  << "molido" << 10.0;
        QTest::newRow("10% ticket") << "promoTemplateTicketPercent" << int(PromoKind::percentTicket)
                                    << "10% en ticket" << QString() << 10.0;
    }

    void eachTemplateTapCreatesAPromotion() {
        QFETCH(QString, tile);
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, itemId);
        QFETCH(double, percent);
        PromosScene scene;
        QTest::mouseClick(scene.tile(tile), Qt::LeftButton);
        // The second tap must create another promotion instead of changing the first, which is why
        // two entries with different ids are expected.
        QTest::mouseClick(scene.tile(tile), Qt::LeftButton);
        QCOMPARE(scene.promos().size(), size_t(2));
        QVERIFY(scene.promos()[0].id != scene.promos()[1].id);
        const Promo made = scene.promos().front();
        QCOMPARE(int(made.kind), kind);
        QCOMPARE(made.name, name);
        QCOMPARE(made.itemId.value_or(QString()), itemId);
        QCOMPARE(made.percent, percent);
        QVERIFY(made.active);
        QVERIFY(made.exclusive);
        // Buy 2, pay 1 is expected of the percentage templates too: the quantities keep their
        // defaults even where the kind does not use them.
        QCOMPARE(made.buyQty, qint64(2));
        QCOMPARE(made.payQty, qint64(1));
        QVERIFY(!made.startsAt && !made.endsAt);
        QCOMPARE(scene.rows().size(), 2);
    }

    // Leaves a service and an inactive product as the only articles. Neither can carry a
    // promotion, so the two article templates do nothing and the ticket template still works.
    void withoutProductOrBundleOnlyTheTicketTemplateWorks() {
        PromosScene scene(UserRole::admin, false);
        scene.store().saveItem(promoArticle("asesoria", "Asesoría", ItemKind::service));
        CatalogItem retired = promoArticle("viejo", "Café viejo");
        retired.active = false;
        scene.store().saveItem(retired);
        QVERIFY(!scene.tile("promoTemplateNx1")->isEnabled());
        QTest::mouseClick(scene.tile("promoTemplateNx1"), Qt::LeftButton);
        QTest::mouseClick(scene.tile("promoTemplateItemPercent"), Qt::LeftButton);
        QVERIFY(scene.promos().empty());
        QTest::mouseClick(scene.tile("promoTemplateTicketPercent"), Qt::LeftButton);
        QCOMPARE(scene.promos().size(), size_t(1));

        // The dialog is less strict than the tiles: with an empty article list it still saves,
        // leaving itemId unset. One promotion from the ticket tile plus these two makes the 3
        // awaited below.
        for (const PromoKind kind : {PromoKind::percentItem, PromoKind::nx1}) {
            ResponsiveDialog* dialog = scene.openDialog();
            QVERIFY(dialog != nullptr);
            PromosScene::chooseKind(dialog, kind);
            QCOMPARE(dialog->findChild<QComboBox*>(QStringLiteral("promoArticle"))->count(), 0);
            PromosScene::press(dialog, QStringLiteral("Guardar"));
        }
        QTRY_COMPARE(scene.promos().size(), size_t(3));
        for (const Promo& promo : scene.promos())
            QVERIFY(!promo.itemId);
    }

    // The subtitle is built as kind, article, amount and pause, joined by " · ", and a part that
    // does not apply is left out. The rows vary one part at a time.
    void theSubtitleTellsKindArticleAmountAndPause_data() {
        QTest::addColumn<Promo>("promo");
        QTest::addColumn<QString>("subtitle");
        Promo paused = promoOf("p1", PromoKind::nx1, "Café 3x2");
        paused.itemId = QStringLiteral("molido");
        paused.buyQty = 3;
        paused.payQty = 2;
        paused.active = false;
        QTest::newRow("paused nx1") << paused << "Nx1 / 2x1 · Café molido · 3×2 · pausa";
        Promo ticket = promoOf("p2", PromoKind::percentTicket, "Ticket");
        // 12.5 lies exactly between two whole numbers, so it tells half up (13) from rounding to
        // even (12).
        ticket.percent = 12.5;
        QTest::newRow("ticket rounds half up") << ticket << "% en el ticket · 13%";
        Promo orphan = promoOf("p3", PromoKind::percentItem, "Sin artículo");
        // No article has this id, so the name part is dropped and the amount follows the kind
        // directly.
        orphan.itemId = QStringLiteral("borrado");
        orphan.percent = 10;
        QTest::newRow("deleted article") << orphan << "% en artículo · 10%";
        Promo ended = promoOf("p4", PromoKind::percentItem, "Pasada");
        ended.itemId = QStringLiteral("molido");
        ended.percent = 15;
        // The active flag stays set here; the end date one day ago is what makes the row read as
        // paused.
        ended.endsAt = now().addDays(-1);
        QTest::newRow("past its end") << ended << "% en artículo · Café molido · 15% · pausa";
    }

    void theSubtitleTellsKindArticleAmountAndPause() {
        QFETCH(Promo, promo);
        QFETCH(QString, subtitle);
        PromosScene scene;
        scene.add(promo);
        QCOMPARE(scene.row(promo.id)->subtitle(), subtitle);
        QCOMPARE(scene.row(promo.id)->title(), promo.name);
    }

    // The first five columns are what is typed, the last four what must be stored. Each row fills
    // in all the fields, including those its kind does not use.
    void theDialogReadsItsFields_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("buy");
        QTest::addColumn<QString>("pay");
        QTest::addColumn<QString>("savedName");
        QTest::addColumn<double>("savedPercent");
        QTest::addColumn<qint64>("savedBuy");
        QTest::addColumn<qint64>("savedPay");
        // A name of spaces only counts as empty and is replaced by the label of the kind.
        QTest::newRow("empty name takes the kind") << "  " << int(PromoKind::percentTicket) << "10.0"
                                                   << "2"
                                                   << "1"
                                                   << "% en el ticket" << 10.0 << qint64(2) << qint64(1);
        QTest::newRow("decimal comma") << "Martes" << int(PromoKind::percentItem) << "15,5"
                                       << "2"
                                       << "1"
                                       << "Martes" << 15.5 << qint64(2) << qint64(1);
        // Unreadable text in the percentage gives 0, not the 10.0 the field started with.
        QTest::newRow("letters in percent") << "Martes" << int(PromoKind::percentItem) << "mucho"
                                            << "2"
                                            << "1"
                                            << "Martes" << 0.0 << qint64(2) << qint64(1);
        // The quantities behave differently from the percentage: "3.5" is not a whole number and
        // "x" is no number, so they fall back to 2 and 1.
        QTest::newRow("fractional buy") << "3x2" << int(PromoKind::nx1) << "10.0"
                                        << "3.5"
                                        << "x"
                                        << "3x2" << 10.0 << qint64(2) << qint64(1);
        // Outer spaces are cut from the name. Paying 4 for 3 is stored as typed, so the dialog
        // does not compare the two quantities.
        QTest::newRow("as typed") << " 3x2 " << int(PromoKind::nx1) << "10.0"
                                  << "3"
                                  << "4"
                                  << "3x2" << 10.0 << qint64(3) << qint64(4);
    }

    void theDialogReadsItsFields() {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QString, percent);
        QFETCH(QString, buy);
        QFETCH(QString, pay);
        QFETCH(QString, savedName);
        QFETCH(double, savedPercent);
        QFETCH(qint64, savedBuy);
        QFETCH(qint64, savedPay);
        PromosScene scene;
        ResponsiveDialog* dialog = scene.openDialog();
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Nueva promoción"));
        QCOMPARE(PromosScene::field(dialog, "promoPercent")->text(), QStringLiteral("10.0"));
        // The kind is set before the texts, so whatever the dialog does on a change of kind cannot
        // overwrite them. setText also works on fields hidden for the chosen kind.
        PromosScene::chooseKind(dialog, PromoKind(kind));
        PromosScene::field(dialog, "promoName")->setText(name);
        PromosScene::field(dialog, "promoPercent")->setText(percent);
        PromosScene::field(dialog, "promoBuy")->setText(buy);
        PromosScene::field(dialog, "promoPay")->setText(pay);
        PromosScene::press(dialog, QStringLiteral("Guardar"));
        // Saving may finish only after the dialog has closed, so the test waits for the promotion
        // before reading it.
        QTRY_COMPARE(scene.promos().size(), size_t(1));
        const Promo saved = scene.promos().front();
        QCOMPARE(saved.name, savedName);
        QCOMPARE(int(saved.kind), kind);
        QCOMPARE(saved.percent, savedPercent);
        QCOMPARE(saved.buyQty, savedBuy);
        QCOMPARE(saved.payQty, savedPay);
        QVERIFY(saved.active);
        QVERIFY(saved.exclusive);
    }

    // Nobody touches the article box in this test. The article shown after a change of kind must
    // still be the one saved, or the user would see "Café molido" and store none.
    void aKindChangeShowsAndSavesTheFirstArticle() {
        PromosScene scene;
        ResponsiveDialog* dialog = scene.openDialog();
        QVERIFY(dialog != nullptr);
        auto* article = dialog->findChild<QComboBox*>(QStringLiteral("promoArticle"));
        // Going through the ticket kind first hides the article box, so the next change has to
        // bring it back with an article selected.
        PromosScene::chooseKind(dialog, PromoKind::percentTicket);
        QVERIFY(!article->isVisible());
        QVERIFY(PromosScene::field(dialog, "promoPercent")->isVisible());
        QVERIFY(!PromosScene::field(dialog, "promoBuy")->isVisible());
        PromosScene::chooseKind(dialog, PromoKind::percentItem);
        QVERIFY(article->isVisible());
        QCOMPARE(article->currentText(), QStringLiteral("Café molido"));
        // The scene has three articles; the service is left out, so the product and the bundle
        // remain.
        QCOMPARE(article->count(), 2);
        test::saveShots(*scene.app, QStringLiteral("promociones-dialogo"));
        PromosScene::press(dialog, QStringLiteral("Guardar"));
        QTRY_COMPARE(scene.promos().size(), size_t(1));
        QCOMPARE(scene.promos().front().itemId, std::optional<QString>("molido"));
        // The name was left empty, so the label of the kind takes its place.
        QCOMPARE(scene.promos().front().name, QStringLiteral("% en artículo"));
    }

    void anEditKeepsTheIdTheDatesAndWhatTheDialogDoesNotShow() {
        PromosScene scene;
        Promo promo = promoOf("p1", PromoKind::percentItem, "Martes de café");
        promo.itemId = QStringLiteral("molido");
        promo.percent = 12.5;
        // The dates are set because the dialog does not show them: an edit that rebuilt the
        // promotion from the fields alone would lose them.
        promo.startsAt = now().addDays(-2);
        promo.endsAt = now().addDays(5);
        scene.add(promo);
        ResponsiveDialog* dialog = scene.openDialog("p1");
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Promoción"));
        QCOMPARE(PromosScene::field(dialog, "promoName")->text(), QStringLiteral("Martes de café"));
        QCOMPARE(PromosScene::field(dialog, "promoPercent")->text(), QStringLiteral("12.5"));
        auto* article = dialog->findChild<QComboBox*>(QStringLiteral("promoArticle"));
        // Index 1 is the bundle, whose id "paquete" is expected below. As setCurrentIndex does not
        // emit activated, the signal of a user's choice is sent by hand.
        article->setCurrentIndex(1);
        emit article->activated(1);
        dialog->findChild<ToggleSwitch*>(QStringLiteral("promoActive"))->setChecked(false);
        PromosScene::press(dialog, QStringLiteral("Guardar"));
        // The wait is on the flag, not on the number of promotions, because there is already one
        // before the edit is saved.
        QTRY_VERIFY(!scene.promos().front().active);
        const Promo saved = scene.promos().front();
        QCOMPARE(saved.id, QStringLiteral("p1"));
        QCOMPARE(saved.itemId, std::optional<QString>("paquete"));
        QCOMPARE(saved.startsAt, promo.startsAt);
        QCOMPARE(saved.endsAt, promo.endsAt);
        QCOMPARE(scene.promos().size(), size_t(1));
    }

    // Covers two ways out, the cancel button after typing a name and the Escape key. Events are
    // processed before the check so that a save that was merely delayed would be noticed.
    void closingTheDialogOtherwiseSavesNothing() {
        PromosScene scene;
        ResponsiveDialog* dialog = scene.openDialog();
        QVERIFY(dialog != nullptr);
        PromosScene::field(dialog, "promoName")->setText(QStringLiteral("No"));
        PromosScene::press(dialog, QStringLiteral("Cancelar"));
        dialog = scene.openDialog();
        QVERIFY(dialog != nullptr);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QCoreApplication::processEvents();
        QVERIFY(scene.promos().empty());
    }

    void theSwitchSavesTheActiveFlagAtOnce() {
        PromosScene scene;
        scene.add(promoOf("p1", PromoKind::percentTicket, "Ticket"));
        ToggleSwitch* toggle = scene.row("p1")->activeSwitch();
        QVERIFY(toggle->isChecked());
        QTest::mouseClick(toggle, Qt::LeftButton);
        // Checked without waiting: the flag must be in the store by the time the click returns.
        // The subtitle may follow later, so it is awaited, and the row is looked up afresh in case
        // it was replaced.
        QVERIFY(!scene.promos().front().active);
        QTRY_VERIFY(scene.row("p1")->subtitle().endsWith(QStringLiteral(" · pausa")));
        QVERIFY(!scene.row("p1")->activeSwitch()->isChecked());
        test::saveShots(*scene.app, QStringLiteral("promociones"));
    }

    // For a cashier the tiles and the floating button are hidden, and a row has a status mark in
    // place of its switch.
    void aCashierSeesTheListOnly() {
        PromosScene scene(UserRole::cashier);
        Promo paused = promoOf("p2", PromoKind::percentTicket, "Pausada");
        paused.active = false;
        scene.add(promoOf("p1", PromoKind::percentTicket, "Vigente"));
        scene.add(paused);
        QVERIFY(!scene.named<QWidget>(QStringLiteral("promoTemplates"))->isVisible());
        QVERIFY(!scene.named<QPushButton>(QStringLiteral("addPromo"))->isVisible());
        QCOMPARE(scene.rows().size(), 2);
        QVERIFY(scene.row("p1")->activeSwitch() == nullptr);
        QCOMPARE(scene.row("p1")->liveMark(), QStringLiteral("check_circle"));
        QCOMPARE(scene.row("p2")->liveMark(), QStringLiteral("pause_circle"));
        // The row must ignore the tap. Since no dialog was opened earlier in this scene, finding
        // none at all, even a hidden one, is the right check.
        QTest::mouseClick(scene.row("p1"), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(scene.app->findChild<ResponsiveDialog*>(QStringLiteral("promoDialog")) == nullptr);
        test::saveShots(*scene.app, QStringLiteral("promociones-cajero"));
    }

    void aRefusedSaveShowsItsText() {
        PromosScene scene;
        // The role changes after the page was built for an administrator, so the tap gets as far
        // as the save. The refusal must leave the list empty and its text must reach the message
        // bar.
        scene.store().signIn(UserRole::cashier);
        QTest::mouseClick(scene.tile("promoTemplateTicketPercent"), Qt::LeftButton);
        QVERIFY(scene.promos().empty());
        QCOMPARE(scene.message(), QStringLiteral("Solo el administrador puede guardar promociones"));
    }
};

// As with any Q_OBJECT class defined in a .cpp file, the generated .moc is included after the
// class.
VELTO_TEST(PromosPageTest)
#include "tst_promos_page.moc"
