/*
 * Drives the whole app in a test window and checks what becomes of a form page the user backs out
 * of. A page with typed input must come back as the same object until it is saved, discarded or
 * ended by signing out; an untouched page, or one whose record is gone, must be destroyed.
 * FormsScene holds the store and the app: open() brings a form to the top of the navigator,
 * field() and typeInto() work on that page, and leave() clicks back until none is left. The tests
 * watch pages through QPointer, which turns null on destruction.
 */
#include "app/nav_tile.h"
#include "app/velto_app.h"
#include "app/velto_shell.h"
#include "data/store/velto_store.h"
#include "data/sync/remote_change.h"
#include "features/caja/caja_page.h"
#include "features/caja/catalog_grid_model.h"
#include "features/caja/catalog_grid_view.h"
#include "features/clientes/customer_editor_page.h"
#include "features/compras/proveedor_editor_page.h"
#include "features/compras/receive_purchase_page.h"
#include "features/oportunidades/opportunity_editor_page.h"
#include "features/produccion/recetas_page.h"
#include "navigation/article_editor_opener.h"
#include "support/business_records.h"
#include "support/shown_dialog.h"
#include "support/store_fixtures.h"
#include "theme/velto_theme_controller.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/responsive_dialog.h"
#include "widgets/switched_pages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <set>

using namespace velto;

namespace {

// The forms a user fills in on a page over the shell.
enum class Form {
    // The values starting with "new" open an editor without a record. The article, customer and
    // opportunity values open the first record of their list, looked up again at each open().
    newArticle,
    article,
    newCustomer,
    customer,
    newSupplier,
    newOpportunity,
    opportunity,
    newRecipe,
    batch,
    receipt,
    cashCut,
};

// How the work in a form that was left and opened again comes to an end.
enum class Ending { saved, discarded, signedOut };

// The demonstration business at 1366x768 with the administrator signed in, preparing products, with a
// purchase order sent and an opportunity open.
struct FormsScene {
    // Members are destroyed in reverse order, so the app goes first, while the store and the theme
    // it was built with still exist. Keep `app` declared last.
    test::StoreFixture fixture;
    VeltoThemeController theme;
    std::unique_ptr<VeltoApp> app;

    FormsScene() {
        // The flag has to be set before start(), and everything below needs the store that start()
        // leaves behind: firstArticle() and firstCustomer() call front(), which requires lists
        // that are not empty.
        fixture.seedDemoData = true;
        fixture.start();
        store().signIn(UserRole::admin);
        store().setPreparesProductsEnabled(true);
        fixture.put(
            QStringLiteral("purchase_orders"), QStringLiteral("po-1"),
            test::orderOf(QStringLiteral("po-1"), firstArticle().id, PurchaseOrderStatus::sent).toMap());
        fixture.put(QStringLiteral("sales_opportunities"), QStringLiteral("op-1"),
                    test::opportunityOf(QStringLiteral("op-1"), firstCustomer().id).toMap());
        // The two records were put in through the fixture, so the store is reloaded before the app
        // is built on it. open() takes the front of the opportunity and purchase order lists,
        // which must have an entry by then.
        store().reload();
        app = std::make_unique<VeltoApp>(store(), theme);
        app->resize(1366, 768);
        app->show();
        QCoreApplication::processEvents();
    }

    test::TestStore& store() { return *fixture.store; }
    PageNavigator& navigator() { return app->navigator(); }
    // Returns a copy, read from the store at each call. The copy stays usable after a reload, but
    // a second call may give another article if the order of the list has changed in between.
    CatalogItem firstArticle() { return store().catalogItems().front(); }
    Customer firstCustomer() { return store().lists().customers.front(); }
    QString message() { return app->messages().currentText(); }

    // Tiles are found by object name, "navTile-" followed by the integer value of the section.
    // QVERIFY does a plain return when it fails, so helpers that use it must return void, and the
    // return leaves just the helper, not the test that called it.
    void goTo(VeltoSection section) {
        auto* tile = app->shell().findChild<NavTile*>(QStringLiteral("navTile-%1").arg(int(section)));
        QVERIFY(tile != nullptr);
        QTest::mouseClick(tile, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    void openFromMenu(VeltoMenuItemId id) {
        auto* tile = app->shell().findChild<NavTile*>(QStringLiteral("menuTile-%1").arg(int(id)));
        QVERIFY(tile != nullptr);
        QTest::mouseClick(tile, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    // Opens the form the way its screen does.
    void open(Form form) {
        QWidget& from = app->shell();
        switch (form) {
        // This form is reached by real clicks through the catalog, so it also changes the section
        // shown under the page. The editors opened by a direct call below leave the current
        // section as it is.
        case Form::newArticle:
            goTo(VeltoSection::catalogo);
            QTest::mouseClick(app->findChild<QPushButton*>(QStringLiteral("catalogNewArticle")),
                              Qt::LeftButton);
            break;
        case Form::article:
            openArticleEditor(navigator(), store(), firstArticle());
            break;
        case Form::newCustomer:
            showCustomerEditor(from, store());
            break;
        case Form::customer:
            showCustomerEditor(from, store(), firstCustomer().id);
            break;
        case Form::newSupplier:
            showSupplierEditor(from, store());
            break;
        case Form::newOpportunity:
            pushOpportunityEditor(from, store(), std::nullopt, firstCustomer().id);
            break;
        case Form::opportunity:
            pushOpportunityEditor(from, store(), store().lists().opportunities.front(), std::nullopt);
            break;
        case Form::newRecipe: {
            // The recipe editor is asked for from the recipes page, so that page is opened first
            // when nothing lies over the shell. If a page is already there, its content must be
            // the RecetasPage, or the check below fails. leave() beforehand gives the clean start.
            if (navigator().top() == nullptr)
                openFromMenu(VeltoMenuItemId::recetas);
            auto* recipes = qobject_cast<RecetasPage*>(navigator().top()->content());
            QVERIFY(recipes != nullptr);
            // Emits the page's own signal in place of a click; the empty optional stands for a
            // recipe that does not exist yet.
            emit recipes->editorRequested(std::nullopt);
            break;
        }
        case Form::batch: {
            goTo(VeltoSection::wms);
            auto* tabs = app->findChild<SwitchedPages*>(QStringLiteral("wmsTabs"));
            // The tab is picked by its title, not by a fixed index, so tabs may be added or moved
            // around it. Renaming the tab breaks the search, and the button below would then be
            // looked for with another tab current.
            for (int index = 0; index < tabs->count(); ++index) {
                if (tabs->title(index) == QStringLiteral("Preparar"))
                    tabs->setCurrentIndex(index);
            }
            QTest::mouseClick(app->findChild<QPushButton*>(QStringLiteral("prepareBatch")), Qt::LeftButton);
            break;
        }
        case Form::receipt:
            openReceivePurchase(from, store(), store().lists().purchaseOrders.front());
            break;
        case Form::cashCut:
            openFromMenu(VeltoMenuItemId::corteCaja);
            break;
        }
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // The field of the page on top that the form's row types in.
    QWidget* field(const QString& name) {
        // Looks in the content of the top page alone, so a field of the same name on a page
        // further down is not picked up. Gives nullptr when no page is open or the name is not
        // found; callers that go on to use the field need it to exist.
        PushedPage* top = navigator().top();
        return top != nullptr ? top->content()->findChild<QWidget*>(name) : nullptr;
    }

    // Back, through every page over the shell.
    void leave() {
        // Asks for the top page anew on each pass, so it copes with one page or several, such as a
        // recipe editor over the recipes page. With nothing open it does nothing. Each click on
        // "pageBack" has to take a page off, since the loop ends just when top() is null.
        while (PushedPage* top = navigator().top()) {
            QTest::mouseClick(top->findChild<QAbstractButton*>(QStringLiteral("pageBack")), Qt::LeftButton);
            QCoreApplication::processEvents();
        }
    }

    bool keptNoticeShown() {
        PushedPage* top = navigator().top();
        // Searches the whole pushed page, not its content() as field() does. The notice must also
        // be visible, so one that exists but is hidden counts as not shown.
        auto* notice = top != nullptr ? top->findChild<QWidget*>(QStringLiteral("keptInputNotice")) : nullptr;
        return notice != nullptr && notice->isVisible();
    }

    void signOutAndIn() {
        QTest::mouseClick(app->shell().findChild<QAbstractButton*>(QStringLiteral("lockButton")),
                          Qt::LeftButton);
        QCoreApplication::processEvents();
        // qWait() also carries out pending deleteLater() calls, which a bare processEvents() can
        // leave waiting. Pages dropped by the sign-out can thus be gone before the next sign-in.
        QTest::qWait(0);
        store().signIn(UserRole::admin);
        // The sign-in goes straight to the store without passing through a screen, so changed() is
        // emitted by hand to make its listeners run before the test goes on.
        emit store().changed();
        QCoreApplication::processEvents();
    }
};

// Accepts a QLineEdit or a QPlainTextEdit, the two kinds of field the rows name. The second cast
// is used without a check, so a null pointer or another kind of widget must not be passed.
QString textOf(const QWidget* field) {
    if (const auto* line = qobject_cast<const QLineEdit*>(field))
        return line->text();
    return qobject_cast<const QPlainTextEdit*>(field)->toPlainText();
}

void typeInto(QWidget* field, const QString& text) {
    field->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        // The click comes before selectAll() because it places the cursor and would clear the
        // selection. With everything selected, the first key replaces the old text: typing "700"
        // over "300.00" gives "700" and not "300.00700".
        QTest::mouseClick(line, Qt::LeftButton);
        line->selectAll();
    } else {
        qobject_cast<QPlainTextEdit*>(field)->selectAll();
    }
    QTest::keyClicks(field, text);
}

// The register's search and scan field, the register shown.
QLineEdit* registerSearch(FormsScene& scene) {
    // Switches to the register as a side effect. Several fields may bear the same name, so the
    // visible one is taken; nullptr means none is visible, and callers check for it.
    scene.goTo(VeltoSection::caja);
    for (auto* search : scene.app->findChildren<QLineEdit*>(QStringLiteral("cajaSearch"))) {
        if (search->isVisible())
            return search;
    }
    return nullptr;
}

// Sells the one article found by `name` at the register, paid in cash as the payment dialog offers it.
void sellInCash(FormsScene& scene, const QString& name) {
    QLineEdit* search = registerSearch(scene);
    QVERIFY(search != nullptr);
    CajaPage* till = nullptr;
    // Climbs from the search field to the CajaPage around it, so the grid and the charge button
    // come from the same page as the visible field and not from a like-named one elsewhere.
    for (QWidget* at = search; till == nullptr && at != nullptr; at = at->parentWidget())
        till = qobject_cast<CajaPage*>(at);
    QVERIFY(till != nullptr);
    typeInto(search, name);
    // Waits until the search has narrowed the grid to one row. Otherwise the click on row 0 could
    // sell another article, so `name` must match exactly one.
    QTRY_COMPARE(till->gridModel().rowCount(), 1);
    auto* grid = till->findChild<CatalogGridView*>(QStringLiteral("cajaGrid"));
    // Item views take mouse events on their viewport, and visualRect() is given in viewport
    // coordinates, so the click goes there and not to the grid itself.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(0, 0)).center());
    // Expects a cart that was empty before the sale: one click must leave exactly one line in it.
    // The wait at the end for an empty cart is what tells that the payment went through.
    QTRY_COMPARE(scene.store().state().ticket.cart.size(), std::size_t{1});
    QTest::mouseClick(till->findChild<QPushButton*>(QStringLiteral("chargeButton")), Qt::LeftButton);
    ResponsiveDialog* paying = test::shownDialog(*scene.app, QStringLiteral("paymentDialog"));
    QVERIFY(paying != nullptr);
    QVERIFY(test::pressDialogAction(*paying, QStringLiteral("Confirmar")));
    QTRY_VERIFY(scene.store().state().ticket.cart.empty());
}

// A store change another screen or a sync makes while the form waits.
void changeElsewhere(test::TestStore& store) {
    // Adds a customer while the form is away. Opening Form::customer again asks for
    // firstCustomer() once more, so this one must not come to the front of the list, or a
    // different record would be opened.
    store.saveCustomer(test::customerNamed(QStringLiteral("c-elsewhere"), QStringLiteral("Otra persona")));
}

} // namespace

// Makes the enums known to Qt's meta-type system, through which addColumn() and QFETCH carry them.
// The macro specialises a Qt template, so it stands outside the anonymous namespace and ahead of
// the first use.
Q_DECLARE_METATYPE(Form)
Q_DECLARE_METATYPE(Ending)

class LeftFormsTest : public QObject {
    Q_OBJECT

private slots:
    // Crosses every form with the endings. All 11 forms get the discarded and signed out rows and
    // the 7 in `savable` get a saved row too, which makes 11 * 2 + 7 = 29 rows, named like
    // "customer, signed out".
    void aLeftFormKeepsWhatWasTypedUntilItsWorkEnds_data() {
        QTest::addColumn<Form>("form");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Ending>("ending");
        const struct {
            const char* name;
            Form form;
            const char* field;
            const char* typed;
        } forms[] = {
            {"new article", Form::newArticle, "editorName", "Galletas de avena"},
            {"article", Form::article, "editorName", "Agua natural 1 L"},
            {"new customer", Form::newCustomer, "customerName", "Lucia Perez"},
            {"customer", Form::customer, "customerEmail", "cliente@correo.mx"},
            {"new supplier", Form::newSupplier, "supplierName", "Distribuidora Sol"},
            {"new opportunity", Form::newOpportunity, "opportunityObjective", "Surtido mensual"},
            {"opportunity", Form::opportunity, "opportunityNotes", "Llamar el lunes"},
            {"new recipe", Form::newRecipe, "recipeYield", "24"},
            {"batch", Form::batch, "batchPlanned", "12"},
            {"receipt", Form::receipt, "receiveQuantity", "2"},
            {"cash cut", Form::cashCut, "mxnBlockCountedField", "1500"},
        };
        // A form listed here must have its save button among the names in `saveButtons` in the
        // test below, and the one value typed must be enough for the save to be accepted.
        const std::set<Form> savable{Form::newArticle, Form::article,     Form::newCustomer,
                                     Form::customer,   Form::newSupplier, Form::newOpportunity,
                                     Form::opportunity};
        for (const auto& each : forms) {
            for (const auto& [ending, word] :
                 {std::pair{Ending::discarded, "discarded"}, std::pair{Ending::signedOut, "signed out"},
                  std::pair{Ending::saved, "saved"}}) {
                if (ending == Ending::saved && !savable.contains(each.form))
                    continue;
                QTest::addRow("%s, %s", each.name, word) << each.form << QString::fromLatin1(each.field)
                                                         << QString::fromUtf8(each.typed) << ending;
            }
        }
    }
    void aLeftFormKeepsWhatWasTypedUntilItsWorkEnds() {
        QFETCH(Form, form);
        QFETCH(QString, fieldName);
        QFETCH(QString, typed);
        QFETCH(Ending, ending);
        FormsScene scene;
        scene.open(form);
        QWidget* field = scene.field(fieldName);
        QVERIFY(field != nullptr);
        QTRY_VERIFY(field->isVisible());
        const QString untouched = textOf(field);
        // The last check tells a fresh form from a kept one by its text, so the typed value must
        // differ from what the field shows at first. A row whose value equals the seeded one stops
        // here.
        QVERIFY(untouched != typed);
        typeInto(field, typed);
        QCOMPARE(textOf(field), typed);
        const QPointer<QWidget> typedIn = scene.navigator().top();

        // The user goes to serve a customer and comes back.
        scene.leave();
        changeElsewhere(scene.store());
        scene.goTo(VeltoSection::caja);
        scene.goTo(VeltoSection::home);
        scene.open(form);
        // Compares the page object, not just its text: a new page filled with the old input would
        // fail. If the first page had been destroyed, typedIn would be null and could not match
        // either.
        QCOMPARE(QPointer<QWidget>(scene.navigator().top()), typedIn);
        QCOMPARE(textOf(scene.field(fieldName)), typed);
        QVERIFY(scene.keptNoticeShown());

        switch (ending) {
        case Ending::saved: {
            const QStringList saveButtons{"editorSave", "customerSave", "supplierSave", "opportunitySave"};
            QAbstractButton* save = nullptr;
            // Takes the first of the four buttons that the top page has, so one branch serves all
            // the savable forms. Both article forms use "editorSave" and both customer forms
            // "customerSave".
            for (const QString& name : saveButtons) {
                if (save == nullptr)
                    save = scene.navigator().top()->findChild<QAbstractButton*>(name);
            }
            QVERIFY(save != nullptr);
            QTest::mouseClick(save, Qt::LeftButton);
            QTRY_VERIFY(typedIn.isNull());
            break;
        }
        case Ending::discarded:
            QTest::mouseClick(
                scene.navigator().top()->findChild<QPushButton*>(QStringLiteral("keptInputDiscard")),
                Qt::LeftButton);
            // Waits instead of checking at once, because the page may be destroyed later through
            // the event loop.
            QTRY_VERIFY(typedIn.isNull());
            break;
        case Ending::signedOut:
            // Left again, then the shift ends.
            scene.leave();
            scene.signOutAndIn();
            QTRY_VERIFY(typedIn.isNull());
            break;
        }
        // Clears whatever the ending left on top, for instance the recipes page under a discarded
        // recipe, so that open() starts from the shell. After a sign-out, when the pages were left
        // already, this normally finds nothing.
        scene.leave();
        scene.open(form);
        QVERIFY(scene.navigator().top() != nullptr);
        QVERIFY(!scene.keptNoticeShown());
        QWidget* again = scene.field(fieldName);
        QVERIFY(again != nullptr);
        // A saved record shows what was saved; a new one saved, and any form given up, starts afresh.
        const bool savedRecord = ending == Ending::saved && form != Form::newArticle &&
                                 form != Form::newCustomer && form != Form::newSupplier &&
                                 form != Form::newOpportunity;
        QTRY_COMPARE(textOf(again), savedRecord ? typed : untouched);
    }

    void aFormLeftUntouchedIsNotKept_data() {
        QTest::addColumn<Form>("form");
        QTest::newRow("article") << Form::article;
        QTest::newRow("customer") << Form::customer;
        QTest::newRow("cash cut") << Form::cashCut;
    }
    void aFormLeftUntouchedIsNotKept() {
        QFETCH(Form, form);
        FormsScene scene;
        scene.open(form);
        // The QPointer is taken while the page is open, since after leave() the navigator no
        // longer gives access to it.
        const QPointer<PushedPage> opened = scene.navigator().top();
        QVERIFY(opened != nullptr);
        // Looked through from field to field, nothing changed.
        auto* first = opened->content()->findChild<QLineEdit*>();
        QVERIFY(first != nullptr);
        QTRY_VERIFY(first->isVisible());
        // Clicking in and tabbing through two fields moves the focus without altering text. This
        // catches a form that takes a focus change, or a value rewritten on leaving a field, for
        // user input.
        QTest::mouseClick(first, Qt::LeftButton);
        QTest::keyClick(first, Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        scene.leave();
        QTRY_VERIFY(opened.isNull());
    }

    void aFormWhoseRecordIsGoneSaysSo_data() {
        QTest::addColumn<Form>("form");
        QTest::addColumn<bool>("leftBefore");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("told");
        // Each form is tried with its page still on screen and with it left and kept out of sight,
        // which gives six rows. The message must be the same both ways.
        for (const bool left : {false, true}) {
            const char* where = left ? "left" : "on screen";
            QTest::addRow("article, %s", where) << Form::article << left << "editorName"
                                                << "El artículo que editabas ya no existe.";
            QTest::addRow("customer, %s", where) << Form::customer << left << "customerEmail"
                                                 << "El cliente que editabas ya no existe.";
            QTest::addRow("opportunity, %s", where) << Form::opportunity << left << "opportunityNotes"
                                                    << "La oportunidad que editabas ya no existe.";
        }
    }
    void aFormWhoseRecordIsGoneSaysSo() {
        QFETCH(Form, form);
        QFETCH(bool, leftBefore);
        QFETCH(QString, fieldName);
        QFETCH(QString, told);
        FormsScene scene;
        scene.open(form);
        typeInto(scene.field(fieldName), QStringLiteral("algo escrito"));
        const QPointer<QWidget> typedIn = scene.navigator().top();
        QLineEdit* search = nullptr;
        if (leftBefore) {
            scene.leave();
            // At the register, the user types what to sell.
            search = registerSearch(scene);
            QVERIFY(search != nullptr);
            typeInto(search, QStringLiteral("agu"));
        }

        switch (form) {
        case Form::article:
            // Another device deleted it; the sync brings the deletion.
            QVERIFY(scene.store().applyRemoteChange({.type = QStringLiteral("catalog.deleted"),
                                                     .entityId = scene.firstArticle().id,
                                                     .eventId = {},
                                                     .payload = {}}));
            scene.store().reload();
            break;
        case Form::customer:
            QVERIFY(scene.store().applyRemoteChange({.type = QStringLiteral("customer.deleted"),
                                                     .entityId = scene.firstCustomer().id,
                                                     .eventId = {},
                                                     .payload = {}}));
            scene.store().reload();
            break;
        default:
            // The maintenance screen empties the customers and their opportunities.
            scene.store().purgeCustomersAndCrm();
            break;
        }
        QTRY_COMPARE(scene.message(), told);
        QTRY_VERIFY(typedIn.isNull());
        // The page must be off the navigator as well as destroyed. QTRY is not needed here, as the
        // line above has waited for the destruction.
        QCOMPARE(scene.navigator().top(), nullptr);
        if (leftBefore) {
            // The page went out of sight: the typing goes on where it was.
            QCOMPARE(QApplication::focusWidget(), search);
            // The key goes to whatever has the focus, as it would for a user. "agu" plus "a" must
            // read "agua", which fails if the text was cleared, was selected again or the cursor
            // moved.
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("a"));
            QCOMPARE(search->text(), QStringLiteral("agua"));
        }
    }

    // A count nobody typed follows the drawer whatever else was typed; the leave follows the count less
    // the withdrawal.
    void theCutsCountFollowsTheDrawerWhereTheUserTypedNone_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pesosCounted");
        QTest::addColumn<QString>("pesosLeave");
        QTest::addColumn<QString>("difference");
        QTest::newRow("nothing typed") << ""
                                       << ""
                                       << "711.00"
                                       << "711.00"
                                       << "$0.00";
        QTest::newRow("the dollars counted") << "usdBlockCountedField"
                                             << "25"
                                             << "711.00"
                                             << "711.00"
                                             << "$0.00";
        // The drawer should hold the fund of 300 plus the sale of 411, so 711. Counting 700 gives
        // a difference of 700 - 711 = -11, and with no withdrawal 700.00 is left. The typed "700"
        // must stay as typed, without decimals added.
        QTest::newRow("the pesos counted") << "mxnBlockCountedField"
                                           << "700"
                                           << "700"
                                           << "700.00"
                                           << "-$11.00";
        // The count was not typed, so it still follows the drawer to 711.00 and the difference is
        // zero. The leave is 711 - 200 = 511.00.
        QTest::newRow("only the pesos withdrawal") << "mxnBlockWithdrawalField"
                                                   << "200"
                                                   << "711.00"
                                                   << "511.00"
                                                   << "$0.00";
    }
    void theCutsCountFollowsTheDrawerWhereTheUserTypedNone() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, pesosCounted);
        QFETCH(QString, pesosLeave);
        QFETCH(QString, difference);
        FormsScene scene;
        CatalogItem basket = test::articleOfKind(QStringLiteral("a-canasta"),
                                                 QStringLiteral("Canasta navidena"), BusinessKind::retail);
        // The price sets the amount of the sale on which the expected 711 rests, and the name must
        // be the only match for "Canasta" in sellInCash().
        basket.price = 411;
        basket.stockMode = StockMode::none;
        scene.store().saveItem(basket);
        // The sums hold only if the shift starts here with the fund of 300, so the seeded data
        // must not bring an open one.
        QVERIFY(!scene.store().currentCashSession());

        // No shift yet: "Corte de caja" -> "Abrir turno" with a fund of 300.
        scene.open(Form::cashCut);
        const QPointer<PushedPage> cut = scene.navigator().top();
        QVERIFY(cut != nullptr);
        QTest::mouseClick(cut->findChild<QAbstractButton*>(QStringLiteral("openShiftButton")),
                          Qt::LeftButton);
        ResponsiveDialog* asked = test::shownDialog(*scene.app, QStringLiteral("openShiftDialog"));
        QVERIFY(asked != nullptr);
        typeInto(asked->findChild<QLineEdit*>(QStringLiteral("fundMxnField")), QStringLiteral("300"));
        QVERIFY(test::pressDialogAction(*asked, QStringLiteral("Abrir turno")));
        // Waits for the open page to take in the new shift before anything is typed. In the rows
        // where the page is kept, its count must later move from this 300.00 to 711.00 unless the
        // pesos were counted by hand.
        QTRY_COMPARE(textOf(scene.field(QStringLiteral("mxnBlockCountedField"))), QStringLiteral("300.00"));
        if (!field.isEmpty())
            typeInto(scene.field(field), typed);
        scene.leave();
        // With no field in the row the page must be destroyed; with something typed it must live
        // on through the sale. The notice checked after reopening has to agree with that.
        QTRY_COMPARE(cut.isNull(), field.isEmpty());

        // A cash sale of $411 at the register, then the cut again.
        sellInCash(scene, QStringLiteral("Canasta"));
        scene.open(Form::cashCut);
        QCOMPARE(scene.keptNoticeShown(), !field.isEmpty());
        QTRY_COMPARE(textOf(scene.field(QStringLiteral("mxnBlockCountedField"))), pesosCounted);
        QCOMPARE(textOf(scene.field(QStringLiteral("mxnBlockLeaveField"))), pesosLeave);
        QCOMPARE(qobject_cast<QLabel*>(scene.field(QStringLiteral("mxnBlockCalculated")))->text(),
                 QStringLiteral("$711.00"));
        QCOMPARE(qobject_cast<QLabel*>(scene.field(QStringLiteral("mxnBlockDifference")))->text(),
                 difference);
        // The user's own entry must come through the recalculation exactly as typed, "25" or "200"
        // included.
        if (!field.isEmpty())
            QCOMPARE(textOf(scene.field(field)), typed);
    }

    void aRecipesSectionOpenedOrClosedIsNoChange_data() {
        QTest::addColumn<int>("presses");
        QTest::newRow("opened") << 1;
        QTest::newRow("opened and closed") << 2;
    }
    void aRecipesSectionOpenedOrClosedIsNoChange() {
        QFETCH(int, presses);
        FormsScene scene;
        scene.open(Form::newRecipe);
        const QPointer<PushedPage> editor = scene.navigator().top();
        auto* toggle = qobject_cast<QAbstractButton*>(scene.field(QStringLiteral("recipeExtrasToggle")));
        QVERIFY(toggle != nullptr);
        QCOMPARE(toggle->text(), QStringLiteral("Indirectos y notas (opcional)"));
        QTRY_VERIFY(toggle->isVisible());
        for (int press = 0; press < presses; ++press)
            QTest::mouseClick(toggle, Qt::LeftButton);
        // One press leaves the notes visible and two hide them again. The field must be found in
        // both cases, since findChild() also returns hidden widgets.
        QCOMPARE(scene.field(QStringLiteral("recipeNotes"))->isVisible(), presses == 1);
        scene.leave();
        // Showing or hiding the section changes the page but not the recipe, so neither row may
        // cause the editor to be kept. The reopened form must then come without the notice.
        QTRY_VERIFY(editor.isNull());
        scene.open(Form::newRecipe);
        QVERIFY(!scene.keptNoticeShown());
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc code has to be included after
// it, at the end.
VELTO_TEST(LeftFormsTest)
#include "tst_left_forms.moc"
