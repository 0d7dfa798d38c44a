/*
 * Checks the products card of the opportunity editor: searching the catalogue, adding and editing
 * lines, switching currency, the total and the share button. ProductsScene opens a new opportunity
 * with a customer and two articles, one priced in pesos and one in dollars, and offers helpers
 * that act on the card as a user would. The helpers change the page's own list of lines, which the
 * tests then read through line(). An article goes from the search to the completer, then through
 * currency conversion, and ends as a new line or as one more of an existing line. The pure
 * functions for totals and quantities are tested without a page.
 */
#include "features/oportunidades/opportunity_lines.h"
#include "oportunidades_scene.h"
#include "support/grouped_test.h"
#include "support/screen_shots.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCompleter>
#include <QLineEdit>
#include <QPointer>
#include <QStandardItemModel>

using namespace velto;
using namespace velto::test;

namespace {

struct ProductsScene : OpportunityScene {
    OpportunityEditorPage* page = nullptr;

    // The order matters: the customer must be in the store before open() looks for its id.
    // beforeStart goes to the base scene, for settings that must already be there when the store
    // first reads them.
    explicit ProductsScene(const Customer& customer = opportunityCustomer("c-1", "Lucía Ortega",
                                                                          QStringLiteral("3312345678")),
                           const std::function<void(StoreFixture&)>& beforeStart = {})
        : OpportunityScene(beforeStart) {
        addCustomer(customer);
        addItem(pricedArticle("i-camisa", "Camisa escolar", 150));
        addItem(pricedArticle("i-usd", "Licencia anual", 10, MoneyCurrency::usd));
        page = open(std::nullopt, customer.id);
    }
    // Looked up on each call and dereferenced unchecked, so it may be used only while the page
    // exists.
    OpportunityProductsCard& card() { return *page->findChild<OpportunityProductsCard*>(); }
    // The quick way to add an article: it takes the first match by emitting the completer's
    // signal, with no popup and no need for an active window. The events are processed at the end
    // so that work the card has put off is done before the test reads the lines.
    void pick(const QString& typed) {
        QLineEdit* search = card().itemSearch();
        search->clear();
        QTest::keyClicks(search, typed);
        QCompleter* completer = search->completer();
        emit completer->activated(completer->completionModel()->index(0, 0));
        QCoreApplication::processEvents();
    }
    // Types into the search as a user does and takes the first option from its popup, by a click on it
    // or by the arrow and Enter.
    [[nodiscard]] bool takeFromPopup(const QString& typed, bool byKeyboard) {
        QLineEdit* search = card().itemSearch();
        // The window a user clicks in is active again once a popup or a dialog has closed.
        search->activateWindow();
        if (!QTest::qWaitForWindowActive(search->window()))
            return false;
        QTest::mouseClick(search, Qt::LeftButton);
        QTest::keyClicks(search, typed);
        QAbstractItemView* popup = search->completer()->popup();
        if (!QTest::qWaitFor([popup] { return popup->isVisible(); }))
            return false;
        if (byKeyboard) {
            QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Return);
        } else {
            // visualRect() is given in the viewport's coordinates, so the click has to go to the
            // viewport and not to the popup itself.
            const QRect option = popup->visualRect(popup->model()->index(0, 0));
            QTest::mouseClick(popup->viewport(), Qt::LeftButton, Qt::NoModifier, option.center());
        }
        QCoreApplication::processEvents();
        return true;
    }
    void chooseCurrency(MoneyCurrency currency) {
        // The buttons are named after the number of the currency, so pesos, numbered 0, is
        // "opportunityCurrency0". Changing the order of the enum changes these names.
        auto* button = card().findChild<QAbstractButton*>(
            QStringLiteral("opportunityCurrency%1").arg(static_cast<int>(currency)));
        QVERIFY(button != nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // A reference into the page's list, without a range check. Adding lines may move the list in
    // memory, so call it again rather than keeping the result.
    QuoteLine& line(std::size_t at) { return page->lines()[at]; }
};

} // namespace

class OpportunityProductsTest : public QObject {
    Q_OBJECT

private slots:
    void theItemSearchOffersActiveItemsOfTheKindFromTwoCharacters() {
        ProductsScene scene;
        // Two decoys share the word "Camisa": one is inactive, the other belongs to another kind
        // of business. Both are added after the page was opened, so the search must work on the
        // current catalogue.
        CatalogItem inactive = pricedArticle("i-old", "Camisa vieja", 90);
        inactive.active = false;
        scene.addItem(inactive);
        scene.addItem(articleOfKind("i-salon", "Camisa de salón", BusinessKind::salon));
        QLineEdit* search = scene.card().itemSearch();
        QTest::keyClicks(search, QStringLiteral("c"));
        QCOMPARE(scene.card().itemOptions()->rowCount(), 0);
        QTest::keyClicks(search, QStringLiteral("a"));
        // "ca" is found in "Camisa escolar" but not in "Licencia anual", so with both decoys left
        // out a single option remains.
        QCOMPARE(scene.card().itemOptions()->rowCount(), 1);
        QCOMPARE(scene.card().itemOptions()->item(0)->text(),
                 QStringLiteral("Camisa escolar · SKU-i-camisa"));
        search->clear();
        // The code is searched as well as the name, ignoring case: "sku-i-u" fits SKU-i-usd and
        // not SKU-i-camisa.
        QTest::keyClicks(search, QStringLiteral("sku-i-u"));
        QCOMPARE(scene.card().itemOptions()->item(0)->text(), QStringLiteral("Licencia anual · SKU-i-usd"));
    }

    void oneItemTwiceIsOneLineOfTwo() {
        ProductsScene scene;
        scene.pick(QStringLiteral("camisa"));
        scene.pick(QStringLiteral("camisa"));
        QCOMPARE(scene.page->lines().size(), 1u);
        // The second pick raises the quantity of the existing line, so the total is 2 x 150 = 300.
        QCOMPARE(scene.line(0).qty, 2.0);
        QCOMPARE(scene.line(0).unitPrice, 150.0);
        QCOMPARE(scene.line(0).priceSource, std::optional<QString>(QStringLiteral("Precio base")));
        QTRY_VERIFY(scene.card().itemSearch()->text().isEmpty());
        QCOMPARE(scene.card().findChild<QLabel*>(QStringLiteral("opportunityTotal"))->text(),
                 QStringLiteral("Total  $300.00"));
    }

    void aDollarPriceIsConvertedAtTheRate() {
        ProductsScene scene;
        scene.store().setInternalUsdRate(17.5);
        scene.pick(QStringLiteral("licencia"));
        QCOMPARE(scene.page->lines().size(), 1u);
        // 10 dollars at 17.5 give 175 pesos. The line also keeps the listed 10 and its currency,
        // so the source of the price is not lost.
        QCOMPARE(scene.line(0).unitPrice, 175.0);
        QCOMPARE(scene.line(0).listedUnitPrice, std::optional(10.0));
        QCOMPARE(scene.line(0).listedCurrency, std::optional(MoneyCurrency::usd));
    }

    void switchingCurrencyConvertsEveryLineEachWay() {
        ProductsScene scene;
        scene.store().setInternalUsdRate(18);
        scene.page->lines() = {quoteLine("i-camisa", "Camisa escolar", 3, 100)};
        scene.page->linesChanged();
        scene.chooseCurrency(MoneyCurrency::usd);
        QCOMPARE(scene.page->currency(), MoneyCurrency::usd);
        // 100 / 18 = 5.555..., rounded to cents as 5.56. The quantity is not money and stays 3.
        QCOMPARE(scene.line(0).unitPrice, 5.56);
        QCOMPARE(scene.line(0).qty, 3.0);
        scene.chooseCurrency(MoneyCurrency::mxn);
        // The way back starts from the rounded price: 5.56 x 18 = 100.08. Switching there and back
        // therefore does not restore the original 100.
        QCOMPARE(scene.line(0).unitPrice, 100.08);
    }

    void editingALine_data() {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("price");
        QTest::addColumn<double>("newQty");
        QTest::addColumn<double>("newPrice");
        QTest::newRow("commas") << "2,5"
                                << "99,9" << 2.5 << 99.9;
        QTest::newRow("points") << "3"
                                << "0" << 3.0 << 0.0;
        // From here on the rows hold one field that is refused next to one that is fine. The
        // expected 1 and 150 show that the edit is dropped as a whole, and the valid field is not
        // applied alone. A price of 0 is accepted above, but a quantity of 0 is not.
        QTest::newRow("quantity 0") << "0"
                                    << "99" << 1.0 << 150.0;
        QTest::newRow("blank price") << "2"
                                     << "" << 1.0 << 150.0;
        QTest::newRow("words") << "dos"
                               << "99" << 1.0 << 150.0;
        QTest::newRow("price below 0") << "2"
                                       << "-1" << 1.0 << 150.0;
    }
    void editingALine() {
        QFETCH(QString, qty);
        QFETCH(QString, price);
        ProductsScene scene;
        scene.pick(QStringLiteral("camisa"));
        scene.card().editLine(0);
        ResponsiveDialog* dialog = scene.dialog(QStringLiteral("lineEditDialog"));
        QVERIFY(dialog != nullptr);
        auto* qtyField = dialog->findChild<QLineEdit*>(QStringLiteral("lineQty"));
        auto* priceField = dialog->findChild<QLineEdit*>(QStringLiteral("linePrice"));
        QCOMPARE(qtyField->text(), QStringLiteral("1"));
        QCOMPARE(priceField->text(), QStringLiteral("150.00"));
        // One screenshot is enough, so only the first row takes it. currentDataTag() is a plain
        // char pointer, and the QByteArray makes this compare the text and not the addresses.
        if (QTest::currentDataTag() == QByteArrayLiteral("commas"))
            saveShots(*dialog, QStringLiteral("opportunity-line-dialog"));
        qtyField->setText(qty);
        priceField->setText(price);
        OpportunityScene::press(*dialog, QStringLiteral("Aplicar"));
        // The lookup comes first because the dialog may already be deleted. Its pointer is used
        // only while a dialog of that name is still found.
        QTRY_VERIFY(scene.app->findChild<ResponsiveDialog*>(QStringLiteral("lineEditDialog")) == nullptr ||
                    !dialog->isVisible());
        QTEST(scene.line(0).qty, "newQty");
        QTEST(scene.line(0).unitPrice, "newPrice");
        // The listed price records what the catalogue asked, so it stays 150 even in the row where
        // the line's price becomes 99.9.
        QCOMPARE(scene.line(0).listedUnitPrice, std::optional(150.0));
    }

    // The line's dialog takes the focus from the search; what is picked afterwards is still added.
    void articlesAreAddedAfterALinesDialog_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("applied, then a click") << "Aplicar" << false;
        QTest::newRow("applied, then Enter") << "Aplicar" << true;
        QTest::newRow("cancelled, then a click") << "Cancelar" << false;
    }
    void articlesAreAddedAfterALinesDialog() {
        QFETCH(QString, answer);
        QFETCH(bool, byKeyboard);
        ProductsScene scene;
        scene.addItem(pricedArticle("i-corte", "Corte de cabello", 120));
        // The real popup is used here instead of pick(), since the subject is the focus and the
        // completer's state, which pick() would bypass.
        QVERIFY(scene.takeFromPopup(QStringLiteral("camisa"), byKeyboard));
        QVERIFY(scene.takeFromPopup(QStringLiteral("licencia"), byKeyboard));
        QCOMPARE(scene.page->lines().size(), 2u);

        // Two lines exist and findChild() returns one of their edit buttons. Either will do, as
        // the test only needs a dialog that takes the focus.
        QTest::mouseClick(scene.card().findChild<QAbstractButton*>(QStringLiteral("lineEdit")),
                          Qt::LeftButton);
        ResponsiveDialog* dialog = scene.dialog(QStringLiteral("lineEditDialog"));
        QVERIFY(dialog != nullptr);
        OpportunityScene::press(*dialog, answer);
        QTRY_VERIFY(!dialog->isVisible());

        QVERIFY(scene.takeFromPopup(QStringLiteral("Cort"), byKeyboard));
        QCOMPARE(scene.page->lines().size(), 3u);
        // The new article is appended, so it sits at index 2, after the shirt and the licence.
        QCOMPARE(scene.line(2).name, QStringLiteral("Corte de cabello"));
        QTRY_VERIFY(scene.card().itemSearch()->text().isEmpty());
        // And once more, the same article: its line counts two.
        QVERIFY(scene.takeFromPopup(QStringLiteral("Cort"), byKeyboard));
        QCOMPARE(scene.page->lines().size(), 3u);
        QCOMPARE(scene.line(2).qty, 2.0);
    }

    // The editor closed while a line's dialog is open takes the dialog with it.
    void theLineDialogGoesWithItsEditor() {
        ProductsScene scene;
        scene.pick(QStringLiteral("camisa"));
        QTest::mouseClick(scene.card().findChild<QAbstractButton*>(QStringLiteral("lineEdit")),
                          Qt::LeftButton);
        // QPointer turns null when the dialog is destroyed, which is exactly what is checked. A
        // plain pointer would be left dangling.
        const QPointer<ResponsiveDialog> dialog = scene.dialog(QStringLiteral("lineEditDialog"));
        QVERIFY(dialog != nullptr);
        // From here on scene.page points to a deleted page, so page, card() and line() must not be
        // used again in this test.
        delete scene.page;
        QTRY_VERIFY(dialog.isNull());
    }

    void theTotalIsRoundedOnceAfterAdding() {
        const std::vector<QuoteLine> lines{quoteLine("a", "A", 1, 0.005), quoteLine("b", "B", 1, 0.005)};
        // The sum 0.005 + 0.005 is exactly one cent. Rounding each line first would give 0.01 +
        // 0.01 = 0.02.
        QCOMPARE(linesTotal(lines), 0.01);
        // A whole quantity is written without decimals, any other with two.
        QCOMPARE(lineQtyText(2), QStringLiteral("2"));
        QCOMPARE(lineQtyText(1.5), QStringLiteral("1.50"));
    }

    void theShareButtonNeedsAPhoneAndPermission_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("doNotContact");
        QTest::addColumn<bool>("shown");
        QTest::newRow("phone") << "3312345678" << false << true;
        QTest::newRow("no phone") << "" << false << false;
        QTest::newRow("do not contact") << "3312345678" << true << false;
    }
    void theShareButtonNeedsAPhoneAndPermission() {
        QFETCH(QString, phone);
        QFETCH(bool, doNotContact);
        // The rows cannot hold a missing value, so an empty phone text stands for a customer with
        // no phone at all.
        Customer customer =
            opportunityCustomer("c-1", "Lucía Ortega", phone.isEmpty() ? std::nullopt : std::optional(phone));
        customer.doNotContact = doNotContact;
        ProductsScene scene(customer);
        // Still hidden even for the customer who may be contacted: with no lines there is nothing
        // to share yet.
        QVERIFY(!scene.card().shareButton()->isVisible());
        scene.pick(QStringLiteral("camisa"));
        QTEST(scene.card().shareButton()->isVisible(), "shown");
    }

    void withoutADollarRateNoLineChanges() {
        // A rate stored as 0 reads as 0.
        ProductsScene scene(opportunityCustomer("c-1", "Lucía Ortega"), [](StoreFixture& fixture) {
            fixture.putSetting(QStringLiteral("usd_rate"), QStringLiteral("0"));
        });
        scene.pick(QStringLiteral("camisa"));
        scene.pick(QStringLiteral("licencia"));
        // The shirt in pesos needs no rate and is added; the licence in dollars cannot be
        // converted and adds no line.
        QCOMPARE(scene.page->lines().size(), 1u);
        QCOMPARE(scene.message(), QStringLiteral("Falta el tipo de cambio del dólar"));
        // Clears the first message, so the same text checked further down must come from the
        // attempt to switch currency.
        scene.app->messages().hideCurrent();
        scene.chooseCurrency(MoneyCurrency::usd);
        QCOMPARE(scene.page->currency(), MoneyCurrency::mxn);
        QCOMPARE(scene.line(0).unitPrice, 150.0);
        QCOMPARE(scene.message(), QStringLiteral("Falta el tipo de cambio del dólar"));
        auto* pesos = scene.card().findChild<QAbstractButton*>(QStringLiteral("opportunityCurrency0"));
        // Clicking the dollar button moves the check mark to it, so after the refusal the card has
        // to set it back on pesos to match the currency still in use.
        QVERIFY(pesos->isChecked());
    }
};

VELTO_TEST(OpportunityProductsTest)
#include "tst_opportunity_products.moc"
