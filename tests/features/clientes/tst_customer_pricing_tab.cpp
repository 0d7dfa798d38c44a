/*
 * Clicks and types through a customer's price exceptions and default price list, then compares
 * both the lines shown and the record stored, as the two can differ: 12,5 is stored as 12.5 and
 * shown as 13%. PricingScene fills the store with articles, lists and Olga before it opens her
 * prices. A typical run picks an article, chooses the kind of exception, types an amount and
 * saves. A stored exception uses up the pick, so the article has to be picked again before the
 * next one.
 */
#include "core/decimal_text.h"
#include "detalle_scene.h"
#include "features/clientes/detalle/price_rule_item_search.h"
#include "support/grouped_test.h"
#include "support/screen_shots.h"
#include "widgets/icon_button.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace velto;
using test::DetalleScene;
using test::storedCustomer;

namespace {

// The fixed price and the price list stay unset, as for a rule saved from the form. The article
// need not exist, which lets a test store a rule for one that is gone.
CustomerProductPriceRule discountRule(const QString& itemId, double percent) {
    CustomerProductPriceRule rule;
    rule.itemId = itemId;
    rule.kind = CustomerPriceRuleKind::discountPercent;
    rule.discountPercent = percent;
    return rule;
}

// The customers section with Olga's prices shown, two articles and two active lists and an inactive one.
struct PricingScene : DetalleScene {
    // Rules passed in are on the customer before her page opens, so they are shown from the start
    // and do not go through the form.
    explicit PricingScene(QSize window = {1366, 768}, std::vector<CustomerProductPriceRule> rules = {})
        : DetalleScene(window) {
        // The names are plain char literals, so they are read as UTF-8 to keep the "é" of "Café".
        for (const auto& [id, name] : {std::pair{"i-cafe", "Café de olla"}, std::pair{"i-pan", "Pan dulce"}})
            store().saveItem(test::detailArticle(QString::fromUtf8(id), QString::fromUtf8(name)));
        store().savePriceList(PriceList{"pl-may", "Mayoreo", MoneyCurrency::mxn, true});
        store().savePriceList(PriceList{"pl-dist", "Distribuidor", MoneyCurrency::usd, true});
        // Inactive: it must not be offered for a new choice, though a rule that already refers to
        // it still shows its name.
        store().savePriceList(PriceList{"pl-old", "Antigua", MoneyCurrency::mxn, false});
        Customer olga = storedCustomer("c-olga", "Olga Reyes");
        olga.productPriceRules = std::move(rules);
        store().saveCustomer(olga);
        open("c-olga");
        showTab(QStringLiteral("Precios"));
    }

    // Searches below the prices tab only, and gives null when no child has both that name and that
    // type.
    template <typename T> T* named(const char* name) {
        return pricing()->findChild<T*>(QString::fromLatin1(name));
    }
    const Customer& olga() { return *store().customerById(QStringLiteral("c-olga")); }
    PriceRuleItemSearch* search() { return named<PriceRuleItemSearch>("ruleItemSearch"); }
    // Picks an article as a user does: types, waits for the suggestions and takes the first one.
    // False means that no list appeared in time or that the choice left no article picked.
    bool pick(const QString& typed) {
        // After a save the field still holds the last article's text, and new keys would be added
        // to it.
        search()->clear();
        QTest::mouseClick(search(), Qt::LeftButton);
        QTest::keyClicks(search(), typed);
        QAbstractItemView* popup = search()->suggestions()->popup();
        if (!QTest::qWaitFor([popup] { return popup->isVisible(); }))
            return false;
        // The keys go to the popup, not to the field. Down moves onto the first suggestion and
        // Return accepts it.
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        return search()->pickedItemId().has_value();
    }
    // The button's name ends in the number of the enum value, so changing the enum's order changes
    // which button is meant here and in chooseCurrency().
    void chooseKind(CustomerPriceRuleKind kind) {
        QTest::mouseClick(pricing()->findChild<QPushButton*>(QStringLiteral("ruleKind%1").arg(int(kind))),
                          Qt::LeftButton);
    }
    void chooseCurrency(MoneyCurrency currency) {
        QTest::mouseClick(
            pricing()->findChild<QPushButton*>(QStringLiteral("ruleCurrency%1").arg(int(currency))),
            Qt::LeftButton);
    }
    // Events are run after the click so that work put off until then is done before the checks.
    void save() {
        QTest::mouseClick(named<QPushButton>("saveRule"), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    QStringList shownRules() { return lines(pricing(), QStringLiteral("rule-")); }
    // The bins on show; those of lines just replaced linger hidden until the event loop deletes them.
    std::vector<IconButton*> bins() {
        std::vector<IconButton*> shown;
        for (IconButton* bin : pricing()->findChildren<IconButton*>(QStringLiteral("removeRule"))) {
            // Asks whether the bin would show if the tab did, so bins on hidden lines are left out
            // without the answer depending on the window itself.
            if (bin->isVisibleTo(pricing()))
                shown.push_back(bin);
        }
        return shown;
    }
    QString count() { return named<QLabel>("ruleCount")->text(); }
};

} // namespace

class CustomerPricingTabTest : public QObject {
    Q_OBJECT

private slots:
    void aCashierSeesThePricesWithoutChangingThem() {
        PricingScene scene({1366, 768}, {discountRule("i-pan", 10)});
        scene.store().signIn(UserRole::cashier);
        // The signal is sent by hand so that the tab looks at the role again; the page stays open
        // through both changes of user.
        emit scene.store().changed();
        QCoreApplication::processEvents();
        QVERIFY(!scene.named<QWidget>("ruleForm")->isVisible());
        QVERIFY(!scene.named<QComboBox>("defaultPriceList")->isEnabled());
        // The cashier still reads the exception in full; what goes is the form, the bin and the
        // choice of the default list.
        QCOMPARE(scene.shownRules(), QStringList{"Pan dulce | 10% de descuento"});
        QVERIFY(scene.bins().empty());
        test::saveShots(*scene.app, QStringLiteral("cliente-precios-cajero"));

        scene.store().signIn(UserRole::admin);
        emit scene.store().changed();
        QCoreApplication::processEvents();
        QVERIFY(scene.named<QWidget>("ruleForm")->isVisible());
        QVERIFY(scene.named<QComboBox>("defaultPriceList")->isEnabled());
        // The one rule gets its bin back without the page being opened again.
        QCOMPARE(scene.bins().size(), std::size_t(1));
    }

    // A row with a label is accepted and its label is the line expected; a row with an empty label
    // is refused, and its last column is the message.
    void typedExceptionsAreStoredAsTheirKindSays_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("currency");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("refusal");
        const int discount = int(CustomerPriceRuleKind::discountPercent);
        const int fixed = int(CustomerPriceRuleKind::fixedPrice);
        const int mxn = int(MoneyCurrency::mxn);
        const int usd = int(MoneyCurrency::usd);
        // Only the label is rounded: the line says 13% while the record keeps 12.5. A comma is
        // read as the decimal point.
        QTest::newRow("12,5 % rounds half up") << discount << mxn << "12,5"
                                               << "13% de descuento" << QString();
        QTest::newRow("12.4 %") << discount << mxn << "12.4"
                                << "12% de descuento" << QString();
        // The percentage has no upper limit here: 150 is stored and shown as typed.
        QTest::newRow("a discount above 100 as typed") << discount << mxn << "150"
                                                       << "150% de descuento" << QString();
        QTest::newRow("fixed in pesos") << fixed << mxn << "99,9"
                                        << "Precio fijo $99.90" << QString();
        QTest::newRow("fixed in dollars") << fixed << usd << "150"
                                          << "Precio fijo US$150.00" << QString();
        // Zero is a valid price, the lowest accepted; -5 and a blank are both refused with the
        // same text.
        QTest::newRow("fixed at 0") << fixed << mxn << "0"
                                    << "Precio fijo $0.00" << QString();
        const QString fixedRefused = QStringLiteral("Escribe el precio fijo con números, de 0 o más.");
        QTest::newRow("fixed below 0") << fixed << mxn << "-5" << QString() << fixedRefused;
        QTest::newRow("unreadable") << discount << mxn << "abc" << QString()
                                    << QStringLiteral("Escribe el porcentaje de descuento con números.");
        QTest::newRow("blank") << fixed << usd << "" << QString() << fixedRefused;
    }
    void typedExceptionsAreStoredAsTheirKindSays() {
        QFETCH(int, kind);
        QFETCH(int, currency);
        QFETCH(QString, typed);
        QFETCH(QString, label);
        QFETCH(QString, refusal);
        PricingScene scene;
        QVERIFY(scene.pick(QStringLiteral("olla")));
        // The field shows SKU and name joined by " · ", whichever of the two was typed.
        QCOMPARE(scene.search()->text(), QStringLiteral("SKU-I-CAFE · Café de olla"));
        scene.chooseKind(CustomerPriceRuleKind(kind));
        scene.chooseCurrency(MoneyCurrency(currency));
        scene.named<QLineEdit>("ruleAmount")->setText(typed);
        scene.save();
        // A refusal stores nothing and leaves the amount as typed, so the user can correct it
        // without starting over.
        if (label.isEmpty()) {
            QCOMPARE(scene.app->messages().currentText(), refusal);
            QVERIFY(scene.olga().productPriceRules.empty());
            QCOMPARE(scene.named<QLineEdit>("ruleAmount")->text(), typed);
            QCOMPARE(scene.count(), QStringLiteral("0"));
            return;
        }
        QCOMPARE(scene.shownRules(), QStringList{QStringLiteral("Café de olla | ") + label});
        QCOMPARE(scene.count(), QStringLiteral("1"));
        const CustomerProductPriceRule& stored = scene.olga().productPriceRules.front();
        QCOMPARE(stored.itemId, QStringLiteral("i-cafe"));
        QCOMPARE(int(stored.kind), kind);
        QVERIFY(!stored.priceListId);
        // The typed comma is turned into a point before parsing, so "99,9" is compared as 99.9.
        // Every row that gets here has a readable amount.
        const double amount = *parseDecimalText(QString(typed).replace(u',', u'.'));
        if (kind == int(CustomerPriceRuleKind::fixedPrice)) {
            QCOMPARE(stored.fixedPrice, std::optional(amount));
            QCOMPARE(stored.fixedCurrency, std::optional(MoneyCurrency(currency)));
            // Only the fields of the chosen kind are filled. A currency was chosen for the
            // discounts as well, and it must not end up in their rule.
            QVERIFY(!stored.discountPercent);
        } else {
            QCOMPARE(stored.discountPercent, std::optional(amount));
            QVERIFY(!stored.fixedPrice && !stored.fixedCurrency);
        }
        // The amount empties and the pick goes; the field keeps the article's text, and a second press
        // stores nothing and says why.
        QVERIFY(scene.named<QLineEdit>("ruleAmount")->text().isEmpty());
        QCOMPARE(scene.search()->text(), QStringLiteral("SKU-I-CAFE · Café de olla"));
        // The article's text is still in the field, but text alone is no pick, so this valid
        // amount of 5 has nothing to apply to.
        scene.named<QLineEdit>("ruleAmount")->setText(QStringLiteral("5"));
        scene.save();
        QCOMPARE(scene.olga().productPriceRules.size(), std::size_t(1));
        QCOMPARE(scene.shownRules().front(), QStringLiteral("Café de olla | ") + label);
        QTRY_COMPARE(scene.app->messages().currentText(),
                     QStringLiteral("Elige un producto o servicio de la lista."));
    }

    // Focus leaves the search for the amount and the button between the two: each save still stores.
    void exceptionsForTwoArticlesInARowAreBothStored_data() {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("the button") << false;
        QTest::newRow("Enter in the amount") << true;
    }
    void exceptionsForTwoArticlesInARowAreBothStored() {
        QFETCH(bool, byEnter);
        PricingScene scene;
        // Keyboard focus moves between fields only in an active window, and this test is about
        // that movement.
        QVERIFY(QTest::qWaitForWindowActive(scene.app.get()));
        auto* amount = scene.named<QLineEdit>("ruleAmount");
        // Uses real clicks and keys, not setText(), so that focus leaves the search as it would
        // for a user. Nothing clears the amount first: the digits would be added to any left over,
        // so the test also relies on each save having emptied it.
        const auto typeAndSave = [&](const QString& typed) {
            QTest::mouseClick(amount, Qt::LeftButton);
            QTest::keyClicks(amount, typed);
            if (byEnter) {
                QTest::keyClick(amount, Qt::Key_Return);
                QCoreApplication::processEvents();
            } else {
                scene.save();
            }
        };
        QVERIFY(scene.pick(QStringLiteral("olla")));
        scene.chooseKind(CustomerPriceRuleKind::fixedPrice);
        typeAndSave(QStringLiteral("400"));
        QCOMPARE(scene.count(), QStringLiteral("1"));

        QVERIFY(scene.pick(QStringLiteral("pan")));
        scene.chooseKind(CustomerPriceRuleKind::discountPercent);
        typeAndSave(QStringLiteral("12,5"));
        // The first article's rule is untouched by the second save; new rules go to the end.
        QCOMPARE(scene.shownRules(), QStringList({QStringLiteral("Café de olla | Precio fijo $400.00"),
                                                  QStringLiteral("Pan dulce | 13% de descuento")}));
        QCOMPARE(scene.count(), QStringLiteral("2"));

        // And again for the first article, now by a fixed price in dollars.
        QVERIFY(scene.pick(QStringLiteral("olla")));
        scene.chooseKind(CustomerPriceRuleKind::fixedPrice);
        scene.chooseCurrency(MoneyCurrency::usd);
        typeAndSave(QStringLiteral("20"));
        // Still two rules: the new one for the coffee takes the place of its 400 pesos, but stands
        // last, so the bread moves up.
        QCOMPARE(scene.shownRules(), QStringList({QStringLiteral("Pan dulce | 13% de descuento"),
                                                  QStringLiteral("Café de olla | Precio fijo US$20.00")}));
    }

    void aSecondExceptionForAnArticleReplacesItAtTheEnd() {
        PricingScene scene({1366, 768}, {discountRule("i-cafe", 5), discountRule("i-pan", 10)});
        QCOMPARE(scene.count(), QStringLiteral("2"));
        // Typed as part of the SKU, since "CAFE" without the accent is in SKU-I-CAFE.
        QVERIFY(scene.pick(QStringLiteral("CAFE")));
        scene.chooseKind(CustomerPriceRuleKind::priceList);
        auto* lists = scene.named<QComboBox>("rulePriceList");
        // No list is chosen beforehand, so the save that follows is refused and the coffee keeps
        // its 5% discount.
        QCOMPARE(lists->currentIndex(), -1);
        scene.save();
        QCOMPARE(scene.olga().productPriceRules.front().discountPercent, std::optional(5.0));
        QStringList names;
        for (int n = 0; n < lists->count(); ++n)
            names.append(lists->itemText(n));
        // "Distribuidor" comes first although it was saved second, and the inactive "Antigua" is
        // not offered.
        QCOMPARE(names, QStringList({"Distribuidor", "Mayoreo"}));
        lists->setCurrentIndex(1);
        // Setting the index does not count as a user's choice in Qt, so activated() is sent as
        // well.
        emit lists->activated(1);
        scene.save();
        QCOMPARE(scene.shownRules(),
                 QStringList({"Pan dulce | 10% de descuento", "Café de olla | Lista: Mayoreo"}));
        QCOMPARE(scene.count(), QStringLiteral("2"));
        const CustomerProductPriceRule& moved = scene.olga().productPriceRules.back();
        QCOMPARE(moved.priceListId, std::optional<QString>("pl-may"));
        // The replaced rule leaves nothing behind: its 5% must not survive beside the price list.
        QVERIFY(!moved.discountPercent && !moved.fixedPrice);
        test::saveShots(*scene.app, QStringLiteral("cliente-precios-excepciones"));

        // The bin takes the rule it stands on away.
        QCOMPARE(scene.bins().size(), std::size_t(2));
        // The first bin belongs to the first line, which is the bread's since the coffee moved to
        // the end.
        scene.bins().front()->click();
        QCoreApplication::processEvents();
        QCOMPARE(scene.shownRules(), QStringList{"Café de olla | Lista: Mayoreo"});
        QCOMPARE(scene.count(), QStringLiteral("1"));
    }

    void goneArticlesAndListsAreNamedSo() {
        CustomerProductPriceRule byList;
        byList.itemId = QStringLiteral("i-pan");
        byList.kind = CustomerPriceRuleKind::priceList;
        byList.priceListId = QStringLiteral("pl-gone");
        CustomerProductPriceRule byOldList = byList;
        byOldList.itemId = QStringLiteral("i-cafe");
        byOldList.priceListId = QStringLiteral("pl-old");
        PricingScene scene({1366, 768}, {discountRule("i-gone", 0), byList, byOldList});
        QCOMPARE(scene.shownRules(),
                 QStringList({"Artículo eliminado | 0% de descuento", "Pan dulce | Lista: No disponible",
                              "Café de olla | Lista: Antigua"}));
    }

    void theDefaultListIsChosenAmongTheActiveOnes() {
        PricingScene scene;
        auto* box = scene.named<QComboBox>("defaultPriceList");
        QStringList names;
        for (int n = 0; n < box->count(); ++n)
            names.append(box->itemText(n));
        QCOMPARE(names, QStringList({"Precio base de cada producto", "Distribuidor", "Mayoreo"}));
        // Entry 0 stands for no list at all and is the choice of a customer who has none set.
        QCOMPARE(box->currentIndex(), 0);
        box->setCurrentIndex(2);
        emit box->activated(2);
        QCoreApplication::processEvents();
        QCOMPARE(scene.olga().defaultPriceListId, std::optional<QString>("pl-may"));
        // Going back to entry 0 clears the stored id instead of saving some value for "base
        // price".
        box->setCurrentIndex(0);
        emit box->activated(0);
        QVERIFY(!scene.olga().defaultPriceListId);

        Customer olga = scene.olga();
        olga.defaultPriceListId = QStringLiteral("pl-old");
        scene.store().saveCustomer(olga);
        // With an inactive list stored, the box shows nothing chosen. Falling back to entry 0
        // would tell the user that base prices apply while the record names a list.
        QCOMPARE(box->currentIndex(), -1);
        QCOMPARE(box->findData(QStringLiteral("pl-old")), -1);
    }

    void suggestionsLookAtNameAndSkuOfActiveArticles_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("name in any case") << "PAN" << QStringList{"SKU-I-PAN · Pan dulce"};
        QTest::newRow("sku") << "sku-i-c" << QStringList{QStringLiteral("SKU-I-CAFE · Café de olla")};
        QTest::newRow("both") << "sku"
                              << QStringList{QStringLiteral("SKU-I-CAFE · Café de olla"),
                                             "SKU-I-PAN · Pan dulce"};
        // Blanks do not count as a search: without this rule they would match every name that has
        // a space in it.
        QTest::newRow("blanks only") << "   " << QStringList{};
        QTest::newRow("inactive") << "viejo" << QStringList{};
    }
    void suggestionsLookAtNameAndSkuOfActiveArticles() {
        QFETCH(QString, typed);
        QFETCH(QStringList, offered);
        PricingScene scene;
        // Its name also contains "Pan", so the row that types "PAN" shows that the inactive
        // article is left out even when it matches.
        CatalogItem old = test::detailArticle("i-viejo", "Pan viejo");
        old.active = false;
        scene.store().saveItem(old);
        QTest::keyClicks(scene.search(), typed);
        // The completer's model is read directly, so the suggestions can be compared in order
        // without waiting for the popup.
        QAbstractItemModel* model = scene.search()->suggestions()->model();
        QStringList shown;
        for (int n = 0; n < model->rowCount(); ++n)
            shown.append(model->index(n, 0).data().toString());
        QCOMPARE(shown, offered);
    }

    void fiftySuggestionsAtMost() {
        PricingScene scene;
        // Sixty articles match "taza", ten more than the list may hold, so the count of 50 comes
        // from the limit and not from a lack of matches.
        for (int n = 0; n < 60; ++n)
            scene.store().saveItem(
                test::detailArticle(QStringLiteral("i-%1").arg(n), QStringLiteral("Taza %1").arg(n)));
        QTest::keyClicks(scene.search(), QStringLiteral("taza"));
        QCOMPARE(scene.search()->suggestions()->model()->rowCount(), 50);
    }
};

VELTO_TEST(CustomerPricingTabTest)
#include "tst_customer_pricing_tab.moc"
