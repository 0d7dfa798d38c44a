/*
 * Checks the price lists page inside the shell, from creating and choosing lists to adding,
 * editing, filtering and deleting their prices, for an administrator and a cashier. The scene
 * saves three articles, signs in the wanted role and pushes the page; the tests then work through
 * its widgets or save into the store directly and expect the page to follow. A price belongs to a
 * list, an article and a currency, and the detail pane shows those of the chosen list in the
 * chosen currency.
 */
#include "features/catalogo/listas_precios_detail.h"
#include "features/catalogo/listas_precios_entry_row.h"
#include "features/catalogo/listas_precios_item_search.h"
#include "features/catalogo/listas_precios_list_row.h"
#include "features/catalogo/listas_precios_page.h"
#include "navigation/velto_menu_actions.h"
#include "support/app_scene.h"
#include "support/business_records.h"
#include "support/screen_shots.h"
#include "widgets/icon_button.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QUuid>
#include <QtTest>

using namespace velto;

namespace {

CatalogItem priceListArticle(const QString& id, const QString& sku, const QString& name, double price) {
    return CatalogItem(id, sku, name, ItemKind::product, price, BusinessKind::retail);
}

// The price lists page pushed over the shell, over a catalogue of three articles.
struct PriceListsScene : test::AppScene {
    // The shell always starts as administrator so the three articles can be saved; the wanted role
    // signs in afterwards, but before the page is built, so the page starts out with that role's
    // controls.
    explicit PriceListsScene(UserRole role = UserRole::admin, QSize window = {1200, 800})
        : AppScene(UserRole::admin, window) {
        store().saveItem(priceListArticle("cafe", "CAF-01", "Café molido", 120));
        store().saveItem(priceListArticle("agua", "AGU-01", "Agua natural", 15));
        store().saveItem(priceListArticle("pan", "PAN-07", "Pan dulce", 9.5));
        store().signIn(role);
        app->navigator().push(new ListasPreciosPage(store()), QStringLiteral("Listas de precios"));
        QCoreApplication::processEvents();
    }

    ListasPreciosPage& page() { return *app->findChild<ListasPreciosPage*>(); }
    ListasPreciosDetail& detail() { return *page().detail(); }
    template <typename Widget> Widget* named(const QString& name) { return page().findChild<Widget*>(name); }
    QLineEdit* newName() { return named<QLineEdit>(QStringLiteral("newPriceListName")); }
    QPushButton* createButton() { return named<QPushButton>(QStringLiteral("createPriceList")); }
    ListasPreciosItemSearch* itemSearch() { return named<ListasPreciosItemSearch>("priceListItemSearch"); }
    QLineEdit* entryPrice() { return named<QLineEdit>(QStringLiteral("priceListEntryPrice")); }
    QPushButton* addButton() { return named<QPushButton>(QStringLiteral("priceListAddEntry")); }
    QLineEdit* filter() { return named<QLineEdit>(QStringLiteral("priceListFilter")); }
    QString chip() { return named<QLabel>(QStringLiteral("priceListCount"))->text(); }
    QString message() const { return app->messages().currentText(); }

    // Goes through the field and the button as a user would, so it creates nothing while the
    // button is disabled, and what it does depends on the signed-in role.
    void createList(const QString& name) {
        newName()->setText(name);
        QTest::mouseClick(createButton(), Qt::LeftButton);
    }
    // A list saved straight into the store, as another screen would.
    void putList(const QString& id, const QString& name, MoneyCurrency currency) {
        // The caller chooses the id, so later steps can find the list's row and attach prices to
        // it. The store takes the write only from an administrator.
        store().savePriceList(PriceList{id, name, currency, true});
    }
    void chooseCurrency(MoneyCurrency currency) {
        // A button's object name ends in the number of its MoneyCurrency value, not in the
        // currency's code.
        QTest::mouseClick(named<QPushButton>(QStringLiteral("priceListCurrency%1").arg(int(currency))),
                          Qt::LeftButton);
    }
    // Types into the item search and picks the suggestion at `row` with the keyboard.
    bool pickItem(const QString& typed, int row = 0) {
        // The text is typed key by key so that the completer reacts as it does to a user;
        // setText() would not open the popup. It has to be ASCII, because the test keyboard knows
        // nothing else.
        QTest::mouseClick(itemSearch(), Qt::LeftButton);
        QTest::keyClicks(itemSearch(), typed);
        QAbstractItemView* popup = itemSearch()->suggestions()->popup();
        // The popup may open a little after the keys, so the helper waits and reports false
        // instead of sending keys to a hidden list.
        if (!QTest::qWaitFor([popup] { return popup->isVisible(); }))
            return false;
        // The popup opens with no row chosen, so the first Down lands on row 0: the default row
        // takes one press, and row 2 would take three.
        for (int step = 0; step <= row; ++step)
            QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        return itemSearch()->pickedItemId().has_value();
    }
    void addPrice(const QString& typed, const QString& price) {
        // A failed check here leaves only this helper. It is recorded as a failure, but the test
        // that called goes on to its next line.
        QVERIFY(pickItem(typed));
        entryPrice()->setText(price);
        QTest::mouseClick(addButton(), Qt::LeftButton);
    }
    // Returns a copy, so iterators into it need a local variable that holds it.
    std::vector<PriceListEntry> storedEntries() { return store().lists().priceListEntries; }
    // The pane's own rows, which change with the chosen list, the currency and the filter; read
    // them again after a change to one of these.
    const std::vector<ListasPreciosEntryRow*>& rows() { return detail().rows(); }
    // Gives null when the entry is not among the rows shown now, for instance under the other
    // currency.
    ListasPreciosEntryRow* rowOf(const QString& entryId) {
        const auto found = std::ranges::find_if(
            rows(), [&entryId](const ListasPreciosEntryRow* row) { return row->entry().id == entryId; });
        return found != rows().end() ? *found : nullptr;
    }
    QStringList rowTitles() {
        QStringList titles;
        for (const ListasPreciosEntryRow* row : rows())
            titles.append(row->findChild<QLabel*>(QStringLiteral("priceEntryTitle"))->toolTip());
        return titles;
    }
    ListasPreciosListRow* listRow(const QString& id) {
        return named<ListasPreciosListRow>(QStringLiteral("priceList-") + id);
    }
};

} // namespace

class ListasPreciosPageTest : public QObject {
    Q_OBJECT

private slots:
    void theMenuEntryOpensThePage() {
        PriceListsScene scene;
        std::unique_ptr<QWidget> page(
            makeMenuPage(scene.store(), VeltoMenuItemId::listasPrecios, std::nullopt));
        QVERIFY(qobject_cast<ListasPreciosPage*>(page.get()) != nullptr);
    }

    void theFirstListCreatedIsShownAndStoredTrimmed() {
        PriceListsScene scene;
        QLabel* empty = scene.named<QLabel>(QStringLiteral("priceListsEmpty"));
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->text(), QStringLiteral("Crea una lista para capturar sus precios."));
        test::saveShots(*scene.app, QStringLiteral("listas-precios-vacia"));

        scene.createList(QStringLiteral("  Mayoreo  "));
        QCOMPARE(scene.store().lists().priceLists.size(), size_t(1));
        const PriceList stored = scene.store().lists().priceLists.front();
        QCOMPARE(stored.name, QStringLiteral("Mayoreo"));
        QCOMPARE(stored.currency, MoneyCurrency::mxn);
        QVERIFY(stored.active);
        // The id must be a random UUID made on creation, not something built from the name or a
        // running number.
        QCOMPARE(QUuid::fromString(stored.id).version(), QUuid::Random);
        QCOMPARE(scene.page().selectedListId(), std::optional(stored.id));
        QVERIFY(scene.newName()->text().isEmpty());
        QVERIFY(!empty->isVisible());
        QCOMPARE(scene.named<QLabel>(QStringLiteral("priceListName"))->text(), QStringLiteral("Mayoreo"));
        QCOMPARE(scene.listRow(stored.id)->subtitle(), QStringLiteral("0 MXN · 0 USD"));
        QVERIFY(scene.listRow(stored.id)->isChosen());
    }

    void aNewListIsChosenOverTheFirstInNameOrder() {
        PriceListsScene scene;
        scene.putList("l-b", "Público", MoneyCurrency::mxn);
        QCOMPARE(scene.page().selectedListId(), std::optional<QString>("l-b"));
        scene.createList(QStringLiteral("Distribuidor"));
        // The new list is expected at the front of the store's lists although it was saved second.
        const QString created = scene.store().lists().priceLists.front().id;
        QCOMPARE(scene.page().selectedListId(), std::optional(created));
        QTest::mouseClick(scene.listRow("l-b"), Qt::LeftButton);
        QCOMPARE(scene.page().selectedListId(), std::optional<QString>("l-b"));
        QVERIFY(scene.listRow("l-b")->isChosen());
        // The old row may lose its mark a moment later, so this check waits while the ones above
        // do not.
        QTRY_VERIFY(!scene.listRow(created)->isChosen());
    }

    void createListNeedsANameOfLetters_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("spaces") << QStringLiteral("    ") << false;
        QTest::newRow("name") << QStringLiteral(" Mayoreo ") << true;
    }

    void createListNeedsANameOfLetters() {
        QFETCH(QString, name);
        QFETCH(bool, enabled);
        PriceListsScene scene;
        scene.newName()->setText(name);
        QCOMPARE(scene.createButton()->isEnabled(), enabled);
        // Return in the field has to obey the same rule as the button: a blank name creates no
        // list either way.
        QTest::keyClick(scene.newName(), Qt::Key_Return);
        QCOMPARE(scene.store().lists().priceLists.size(), size_t(enabled ? 1 : 0));
    }

    void aPriceOfTheSameItemAndCurrencyIsReplaced() {
        PriceListsScene scene;
        scene.createList(QStringLiteral("Mayoreo"));
        // Lower case caf finds the article by name or SKU; further down CAF- finds it by SKU and
        // MOLIDO by a word inside the name.
        scene.addPrice(QStringLiteral("caf"), QStringLiteral("100"));
        QCOMPARE(scene.storedEntries().size(), size_t(1));
        const PriceListEntry first = scene.storedEntries().front();
        QCOMPARE(first.itemId, QStringLiteral("cafe"));
        QCOMPARE(first.price, 100.0);
        QCOMPARE(first.currency, std::optional(MoneyCurrency::mxn));
        QVERIFY(scene.entryPrice()->text().isEmpty());
        QVERIFY(scene.itemSearch()->text().isEmpty());
        QVERIFY(!scene.itemSearch()->pickedItemId());

        // Same article and same currency, so the entry keeps its id and only the price changes.
        // The comma counts as the decimal sign and the result is rounded to cents: 7,333 becomes
        // 7.33.
        scene.addPrice(QStringLiteral("CAF-"), QStringLiteral("7,333"));
        QCOMPARE(scene.storedEntries().size(), size_t(1));
        QCOMPARE(scene.storedEntries().front().id, first.id);
        QCOMPARE(scene.storedEntries().front().price, 7.33);

        scene.chooseCurrency(MoneyCurrency::usd);
        QVERIFY(scene.rows().empty());
        QCOMPARE(scene.entryPrice()->placeholderText(), QStringLiteral("Precio USD"));
        scene.addPrice(QStringLiteral("MOLIDO"), QStringLiteral("6.5"));
        QCOMPARE(scene.storedEntries().size(), size_t(2));
        QCOMPARE(scene.rows().size(), size_t(1));
        QCOMPARE(scene.rows().front()->entry().currency, std::optional(MoneyCurrency::usd));
        QVERIFY(scene.rows().front()->entry().id != first.id);
        // The chip counts the rows shown, here 1 in dollars, while the list's subtitle counts both
        // currencies.
        QCOMPARE(scene.chip(), QStringLiteral("1 precio"));
        const QString listId = *scene.page().selectedListId();
        QCOMPARE(scene.listRow(listId)->subtitle(), QStringLiteral("1 MXN · 1 USD"));
    }

    void switchingTheCurrencyClearsTheAddForm() {
        PriceListsScene scene;
        scene.createList(QStringLiteral("Mayoreo"));
        QVERIFY(scene.pickItem(QStringLiteral("agua")));
        scene.entryPrice()->setText(QStringLiteral("12"));
        // Without the clearing, a 12 typed as pesos could be saved as 12 dollars by the click
        // below.
        scene.chooseCurrency(MoneyCurrency::usd);
        QVERIFY(scene.itemSearch()->text().isEmpty());
        QVERIFY(!scene.itemSearch()->pickedItemId());
        QVERIFY(scene.entryPrice()->text().isEmpty());
        QTest::mouseClick(scene.addButton(), Qt::LeftButton);
        QVERIFY(scene.storedEntries().empty());
    }

    void anIncompleteAddWritesNothing_data() {
        QTest::addColumn<bool>("pick");
        QTest::addColumn<QString>("price");
        // Typing pan without choosing a suggestion is not a pick, however well the text fits.
        QTest::newRow("no item picked") << false << QStringLiteral("10");
        QTest::newRow("letters") << true << QStringLiteral("diez");
        QTest::newRow("negative") << true << QStringLiteral("-5");
        QTest::newRow("empty") << true << QString();
    }

    void anIncompleteAddWritesNothing() {
        QFETCH(bool, pick);
        QFETCH(QString, price);
        PriceListsScene scene;
        scene.createList(QStringLiteral("Mayoreo"));
        if (pick)
            QVERIFY(scene.pickItem(QStringLiteral("pan")));
        else
            QTest::keyClicks(scene.itemSearch(), QStringLiteral("pan"));
        scene.entryPrice()->setText(price);
        QTest::mouseClick(scene.addButton(), Qt::LeftButton);
        QVERIFY(scene.storedEntries().empty());
        QCOMPARE(scene.entryPrice()->text(), price);
    }

    void typingAfterAPickKeepsIt() {
        PriceListsScene scene;
        scene.createList(QStringLiteral("Mayoreo"));
        QVERIFY(scene.pickItem(QStringLiteral("agua")));
        // The keys change the text and not the picked id: an add would still go to agua.
        QTest::keyClicks(scene.itemSearch(), QStringLiteral("xyz"));
        QCOMPARE(scene.itemSearch()->pickedItemId(), std::optional<QString>("agua"));
    }

    void theSuggestionTheArrowsStepOntoIsPicked() {
        PriceListsScene scene;
        scene.createList(QStringLiteral("Mayoreo"));
        QTest::mouseClick(scene.itemSearch(), Qt::LeftButton);
        QTest::keyClicks(scene.itemSearch(), QStringLiteral("agua"));
        QAbstractItemView* popup = scene.itemSearch()->suggestions()->popup();
        QTRY_VERIFY(popup->isVisible());
        // Down alone picks: no Return follows, yet both the text and the id must already be those
        // of the suggestion.
        QTest::keyClick(popup, Qt::Key_Down);
        QCOMPARE(scene.itemSearch()->text(), QStringLiteral("AGU-01 · Agua natural"));
        QCOMPARE(scene.itemSearch()->pickedItemId(), std::optional<QString>("agua"));
    }

    void suggestionsMatchNameOrSkuOfActiveItems() {
        PriceListsScene scene;
        CatalogItem retired = priceListArticle("cafe-old", "CAF-99", "Café viejo", 80);
        retired.active = false;
        scene.store().signIn(UserRole::admin);
        // Saved after the page was built, so the suggestions have to take in the change. Its SKU
        // also begins with CAF, so a single suggestion shows that the inactive article is left
        // out.
        scene.store().saveItem(retired);
        scene.createList(QStringLiteral("Mayoreo"));
        QTest::keyClicks(scene.itemSearch(), QStringLiteral("CAF"));
        QAbstractItemModel* model = scene.itemSearch()->suggestions()->model();
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("CAF-01 · Café molido"));
    }

    void aCurrencylessEntryFollowsItsListsCurrency() {
        PriceListsScene scene;
        scene.putList("l-usd", "Distribuidor", MoneyCurrency::usd);
        // The entry has no currency of its own, so it counts as dollars through its list. The pane
        // still starts in pesos, even for a dollar list, and shows no row until the currency is
        // switched.
        PriceListEntry entry{"e-1", "l-usd", "agua", 3, std::nullopt};
        scene.store().savePriceListEntry(entry);
        QCOMPARE(scene.listRow("l-usd")->subtitle(), QStringLiteral("0 MXN · 1 USD"));
        QVERIFY(scene.rows().empty());
        QCOMPARE(scene.chip(), QStringLiteral("0 precios"));
        scene.chooseCurrency(MoneyCurrency::usd);
        QCOMPARE(scene.rows().size(), size_t(1));
        QLineEdit* field = scene.rows().front()->priceField();
        QCOMPARE(field->text(), QStringLiteral("3.00"));
        QCOMPARE(scene.rows().front()->findChild<QLabel*>("priceEntryPriceSuffix")->text(),
                 QStringLiteral("USD"));
        field->setText(QStringLiteral("12,5"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(scene.storedEntries().front().price, 12.5);
        // Saving from the row writes the currency out, so the entry no longer depends on its list
        // for it; its id stays.
        QCOMPARE(scene.storedEntries().front().currency, std::optional(MoneyCurrency::usd));
        QCOMPARE(scene.storedEntries().front().id, QStringLiteral("e-1"));
        QCOMPARE(scene.rows().front()->priceField()->text(), QStringLiteral("12.50"));
    }

    void aRowsPriceIsSavedOnlyWhenItReads_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::newRow("decimal comma") << QStringLiteral("12,5") << 12.5;
        // 8.125 lies exactly between 8.12 and 8.13 and must go up. Binary doubles hold it exactly,
        // so the result does not hang on a representation error.
        QTest::newRow("point, rounded") << QStringLiteral("8.125") << 8.13;
        QTest::newRow("zero") << QStringLiteral("0") << 0.0;
        QTest::newRow("letters") << QStringLiteral("doce") << 20.0;
        QTest::newRow("negative") << QStringLiteral("-4") << 20.0;
    }

    void aRowsPriceIsSavedOnlyWhenItReads() {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        PriceListsScene scene;
        scene.putList("pl-1", "Mayoreo", MoneyCurrency::mxn);
        // The entry belongs to the list pl-1, so the list must be saved under that id for the row
        // to show.
        scene.store().savePriceListEntry(test::listPriceOf("e-1", "pan"));
        QCOMPARE(scene.rows().size(), size_t(1));
        QLineEdit* field = scene.rows().front()->priceField();
        field->setText(typed);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(scene.storedEntries().front().price, stored);
        // 20 is the price the entry starts with, so here it means nothing was written; then the
        // row must keep the typed text instead of going back to the stored price.
        if (stored == 20.0)
            QCOMPARE(scene.rows().front()->priceField()->text(), typed);
    }

    // The user leaves a row's field in each of the ways a screen allows: the typed price is never lost.
    void aPriceTypedInARowIsKeptWhenItsFieldIsLeft_data() {
        // The words are read by the chain of ifs in the test, whose last branch takes whatever it
        // does not name as Escape.
        QTest::addColumn<QString>("leave");
        QTest::newRow("tab") << QStringLiteral("tab");
        QTest::newRow("click on another field") << QStringLiteral("click");
        QTest::newRow("back button") << QStringLiteral("back");
        QTest::newRow("escape") << QStringLiteral("escape");
    }

    void aPriceTypedInARowIsKeptWhenItsFieldIsLeft() {
        QFETCH(QString, leave);
        PriceListsScene scene;
        // The field has to gain and lose the focus in this test, and the focus follows only in an
        // active window.
        QVERIFY(QTest::qWaitForWindowActive(scene.app.get()));
        scene.putList("pl-1", "Mayoreo", MoneyCurrency::mxn);
        PriceListEntry pan = test::listPriceOf("e-1", "pan");
        pan.price = 15.5;
        scene.store().savePriceListEntry(pan);
        scene.store().savePriceListEntry(test::listPriceOf("e-2", "agua"));
        QCOMPARE(scene.rows().size(), size_t(2));
        ListasPreciosEntryRow* row = scene.rowOf("e-1");
        QLineEdit* field = row->priceField();
        QCOMPARE(field->text(), QStringLiteral("15.50"));
        QTest::mouseClick(field, Qt::LeftButton);
        // Selects the old 15.50, so the typed 14 replaces it instead of being inserted into it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("14"));

        if (leave == "tab") {
            QTest::keyClick(field, Qt::Key_Tab);
            // The row stays where it was, showing what was saved, and the focus goes on from it.
            QCOMPARE(scene.rowOf("e-1"), row);
            QCOMPARE(field->text(), QStringLiteral("14.00"));
            QVERIFY(!field->hasFocus() && row->isAncestorOf(QApplication::focusWidget()));
        } else if (leave == "click") {
            QTest::mouseClick(scene.filter(), Qt::LeftButton);
        } else if (leave == "back") {
            QTest::mouseClick(scene.app->navigator().top()->findChild<QWidget*>("pageBack"), Qt::LeftButton);
        } else {
            QTest::keyClick(field, Qt::Key_Escape);
        }
        // Ways out that leave the page open end here with Back; the depth check skips this when
        // the page has already gone. Closing need not be over when the click returns, so the depth
        // is then tried again until it is 0.
        if (scene.app->navigator().depth() > 0)
            QTest::mouseClick(scene.app->navigator().top()->findChild<QWidget*>("pageBack"), Qt::LeftButton);
        QTRY_COMPARE(scene.app->navigator().depth(), 0);

        // A local copy, because the iterators found below point into it.
        const std::vector<PriceListEntry> entries = scene.storedEntries();
        const auto stored = std::ranges::find(entries, QString("e-1"), &PriceListEntry::id);
        QCOMPARE(stored->price, 14.0);
        const auto untouched = std::ranges::find(entries, QString("e-2"), &PriceListEntry::id);
        QCOMPARE(untouched->price, 20.0);
        QVERIFY(scene.message().isEmpty());
    }

    // A price that cannot be read says why when its field is left, also by leaving the screen, and
    // stays typed while the screen is shown.
    void anUnreadablePriceLeftInARowSaysWhy_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("leaveScreen");
        QTest::newRow("letters, tab") << QStringLiteral("catorce") << false;
        QTest::newRow("negative, tab") << QStringLiteral("-14") << false;
        QTest::newRow("letters, back") << QStringLiteral("catorce") << true;
    }

    void anUnreadablePriceLeftInARowSaysWhy() {
        QFETCH(QString, typed);
        QFETCH(bool, leaveScreen);
        PriceListsScene scene;
        QVERIFY(QTest::qWaitForWindowActive(scene.app.get()));
        scene.putList("pl-1", "Mayoreo", MoneyCurrency::mxn);
        scene.store().savePriceListEntry(test::listPriceOf("e-1", "pan"));
        QLineEdit* field = scene.rows().front()->priceField();
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, typed);
        if (leaveScreen)
            QTest::mouseClick(scene.app->navigator().top()->findChild<QWidget*>("pageBack"), Qt::LeftButton);
        else
            QTest::keyClick(field, Qt::Key_Tab);

        // The text names the article, so the user knows which row it means even after the screen
        // has closed.
        QCOMPARE(scene.message(),
                 QStringLiteral("El precio de Pan dulce debe ser un número de 0 o más; no se guardó."));
        QCOMPARE(scene.storedEntries().front().price, 20.0);
        // After Back the page and its field may be deleted, so the pointer is used only when the
        // page stayed.
        if (!leaveScreen)
            QCOMPARE(field->text(), typed);
    }

    void theFilterMatchesNameOrSkuAndDeletedItemsShowWithoutIt_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("chip");
        const QStringList all{"Agua natural", "Café molido", "Artículo eliminado"};
        QTest::newRow("none") << QString() << all << "3 precios";
        QTest::newRow("spaces") << QStringLiteral("   ") << all << "3 precios";
        QTest::newRow("name in capitals")
            << QStringLiteral(" CAFÉ ") << QStringList{"Café molido"} << "1 precio";
        QTest::newRow("sku in lower case")
            << QStringLiteral("agu-") << QStringList{"Agua natural"} << "1 precio";
        QTest::newRow("nothing") << QStringLiteral("xyz") << QStringList{} << "0 precios";
        // The id is shown in the row's subtitle, yet the filter does not search it.
        QTest::newRow("deleted id") << QStringLiteral("gone") << QStringList{} << "0 precios";
    }

    void theFilterMatchesNameOrSkuAndDeletedItemsShowWithoutIt() {
        QFETCH(QString, filter);
        QFETCH(QStringList, titles);
        QFETCH(QString, chip);
        PriceListsScene scene;
        scene.putList("pl-1", "Mayoreo", MoneyCurrency::mxn);
        // The entry ids come out as e-agua, e-gone and e-cafe; gone names an article that was
        // never saved, which is how a deleted one looks to the page.
        for (const QString item : {"agua", "gone", "cafe"})
            scene.store().savePriceListEntry(test::listPriceOf("e-" + item, item));
        scene.filter()->setText(filter);
        QCOMPARE(scene.rowTitles(), titles);
        QCOMPARE(scene.chip(), chip);
        // True for the first row of data only, since three blanks are text; there all three rows
        // show and can be taken by position.
        if (filter.isEmpty()) {
            const ListasPreciosEntryRow* gone = scene.rows().at(2);
            QCOMPARE(gone->findChild<QLabel*>(QStringLiteral("priceEntrySubtitle"))->toolTip(),
                     QStringLiteral("gone · Base —"));
            const ListasPreciosEntryRow* water = scene.rows().at(0);
            QCOMPARE(water->findChild<QLabel*>(QStringLiteral("priceEntrySubtitle"))->toolTip(),
                     QStringLiteral("AGU-01 · Base ") + moneyOf(MoneyCurrency::mxn, 15));
            test::saveShots(*scene.app, QStringLiteral("listas-precios"));
        }
    }

    void theDeleteButtonTakesThePriceOffAtOnce() {
        PriceListsScene scene;
        scene.putList("pl-1", "Mayoreo", MoneyCurrency::mxn);
        scene.store().savePriceListEntry(test::listPriceOf("e-1", "pan"));
        scene.store().savePriceListEntry(test::listPriceOf("e-2", "agua"));
        // Row 0 is the pan entry, though Agua natural would come first by name: the rows do not
        // stand in name order.
        IconButton* remove = scene.rows().at(0)->deleteButton();
        QCOMPARE(remove->toolTip(), QStringLiteral("Quitar de la lista"));
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(scene.storedEntries().size(), size_t(1));
        QCOMPARE(scene.storedEntries().front().id, QStringLiteral("e-2"));
        QCOMPARE(scene.rowTitles(), QStringList{"Agua natural"});
    }

    void thePanesStandSideBySideFrom900Pixels_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        // 899 is the last width with the panes stacked, 900 the first with them side by side.
        QTest::newRow("899") << 899 << false;
        QTest::newRow("900") << 900 << true;
    }

    void thePanesStandSideBySideFrom900Pixels() {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        PriceListsScene scene(UserRole::admin, {width, 700});
        scene.putList("pl-1", "Mayoreo", MoneyCurrency::mxn);
        scene.store().savePriceListEntry(test::listPriceOf("e-1", "pan"));
        // Lets the layout settle, as the checks below measure real positions and sizes.
        QCoreApplication::processEvents();
        QCOMPARE(scene.page().width(), width);
        auto* lists = scene.named<QScrollArea>(QStringLiteral("priceListsPane"));
        const QWidget& detail = scene.detail();
        if (sideBySide) {
            QCOMPARE(lists->width(), 330);
            QVERIFY(detail.mapTo(&scene.page(), QPoint()).x() > 330);
        } else {
            QCOMPARE(lists->height(), 245);
            QCOMPARE(lists->width(), width);
            // Both positions are put in page coordinates, since the panes may have different
            // parents; the detail has to start below the 245 px of the lists.
            QVERIFY(detail.mapTo(&scene.page(), QPoint()).y() >
                    lists->mapTo(&scene.page(), QPoint()).y() + 245);
            test::saveShots(*scene.app, QStringLiteral("listas-precios-estrecha"));
        }
    }

    void aCashierSeesThePricesWithoutEditing() {
        PriceListsScene scene(UserRole::cashier);
        // Only an administrator may save lists, so the role is borrowed for the records and then
        // given back. Signing in does not refresh the page by itself, so changed() is sent by
        // hand.
        scene.store().signIn(UserRole::admin);
        scene.putList("pl-1", "Mayoreo", MoneyCurrency::mxn);
        scene.store().savePriceListEntry(test::listPriceOf("e-1", "pan"));
        scene.store().signIn(UserRole::cashier);
        emit scene.store().changed();
        QVERIFY(!scene.newName()->isEnabled());
        // An empty name would disable the button for anybody, so a name goes in first and leaves
        // the role as the only reason.
        scene.newName()->setText(QStringLiteral("Otra"));
        QVERIFY(!scene.createButton()->isEnabled());
        QVERIFY(!scene.itemSearch()->isEnabled());
        QVERIFY(!scene.entryPrice()->isEnabled());
        QVERIFY(!scene.addButton()->isEnabled());
        QVERIFY(!scene.rows().front()->priceField()->isEnabled());
        QVERIFY(!scene.rows().front()->deleteButton()->isEnabled());
        // Filtering and switching the currency change no data and stay open to a cashier.
        QVERIFY(scene.filter()->isEnabled());
        scene.chooseCurrency(MoneyCurrency::usd);
        QCOMPARE(scene.detail().currency(), MoneyCurrency::usd);
    }

    void aRefusedWriteShowsItsTextAndKeepsWhatWasTyped() {
        PriceListsScene scene;
        scene.putList("pl-1", "Mayoreo", MoneyCurrency::mxn);
        QVERIFY(scene.pickItem(QStringLiteral("pan")));
        scene.entryPrice()->setText(QStringLiteral("11"));
        // The page still shows an administrator's controls when the user changed behind it.
        scene.store().signIn(UserRole::cashier);
        QTest::mouseClick(scene.addButton(), Qt::LeftButton);
        QVERIFY(scene.storedEntries().empty());
        QCOMPARE(scene.message(), QStringLiteral("Solo el admin configura listas de precios"));
        QCOMPARE(scene.entryPrice()->text(), QStringLiteral("11"));
        // The form is emptied only after a successful write; here article and price stay, ready
        // for another try.
        QCOMPARE(scene.itemSearch()->pickedItemId(), std::optional<QString>("pan"));
        // The create button is still enabled too, so the second refusal also comes from the store:
        // Mayoreo stays the only list and the new name stays typed.
        scene.createList(QStringLiteral("Público"));
        QCOMPARE(scene.store().lists().priceLists.size(), size_t(1));
        QCOMPARE(scene.newName()->text(), QStringLiteral("Público"));
    }
};

VELTO_TEST(ListasPreciosPageTest)
#include "tst_listas_precios_page.moc"
