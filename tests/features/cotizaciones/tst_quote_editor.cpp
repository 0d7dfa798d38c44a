/*
 * Plays a user at the quotes page who opens the quote editor, fills it in and saves or closes it,
 * then compares the texts on screen and the stored quote with what is expected. Records go into a
 * QuotesScene first, openEditor() brings up the dialog, and pick() and chooseCombo() change it.
 * lineTexts() reads back the lines, and scene.stored() or the store's lists show what "Guardar"
 * wrote. The picker is a second dialog on top of the editor, so a pick has to close it before the
 * editor is read again.
 */
#include "features/cotizaciones/article_picker.h"
#include "features/cotizaciones/quote_editor.h"
#include "quotes_scene.h"
#include "support/dialog_refusal.h"
#include "support/screen_shots.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QtTest>

using namespace velto;
using test::QuotesScene;

namespace {

const QString editorName = QStringLiteral("quoteEditor");
const QString pickerName = QStringLiteral("articlePickerDialog");

// Opens the editor from the page: the floating button for a new quote, else the quote's title row.
ResponsiveDialog* openEditor(QuotesScene& scene, const std::optional<QString>& quoteId = std::nullopt) {
    // The page is opened before the click target is looked up, because the card and the floating
    // button are both searched for in what open() shows.
    scene.open();
    QWidget* target = quoteId ? scene.card(*quoteId)->findChild<QWidget*>("quoteHeader")
                              : scene.page().findChild<QWidget*>("quoteAdd");
    QTest::mouseClick(target, Qt::LeftButton);
    // Null when no editor came up. The test without active articles expects that; the other tests
    // check the pointer before they use it.
    return scene.dialog(editorName);
}

// Gives access to quote(), the working copy inside the editor, which can be read before anything
// is saved. The cast result is dereferenced unchecked, so the dialog passed in must be a live
// QuoteEditor.
QuoteEditor& editorOf(ResponsiveDialog* dialog) {
    return *qobject_cast<QuoteEditor*>(dialog);
}

QListView* openPicker(QuotesScene& scene, ResponsiveDialog& editor) {
    // The click returns while the picker is still open, so the caller can go on to read its list,
    // type into it or close it.
    QTest::mouseClick(editor.findChild<QPushButton*>("quoteAddArticle"), Qt::LeftButton);
    ResponsiveDialog* picker = scene.dialog(pickerName);
    // Null stands for "no picker came up"; callers check it before touching the list.
    return picker != nullptr ? picker->findChild<QListView*>("articlePicker") : nullptr;
}

// Reads the model rather than the view, so rows scrolled out of sight count too. Another role
// reads another text of the same rows, such as the price.
QStringList pickerRows(const QListView& list, int role = Qt::DisplayRole) {
    QStringList rows;
    for (int row = 0; row < list.model()->rowCount(); ++row)
        rows.append(list.model()->index(row, 0).data(role).toString());
    return rows;
}

// Picks the article of that name with a click on its row.
void pick(QuotesScene& scene, ResponsiveDialog& editor, const QString& name) {
    QListView* list = openPicker(scene, editor);
    // QVERIFY in a helper returns from the helper alone. A failed pick marks the test as failed,
    // but the calling test still runs on to its next line.
    QVERIFY(list != nullptr);
    // The whole name has to match, and the first match wins, so the articles of a test need
    // distinct names. A name that isn't listed gives -1, which the next check reports by name.
    const int row = int(pickerRows(*list).indexOf(name));
    QVERIFY2(row >= 0, qPrintable(name));
    const QModelIndex index = list->model()->index(row, 0);
    // Scrolling has to come before visualRect(): the rectangle of a row out of view lies outside
    // the viewport, and a click at its centre would miss the row.
    list->scrollTo(index);
    // Item views take mouse events on their viewport, and visualRect() is in viewport coordinates,
    // so the click goes there and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    QVERIFY(scene.noDialogLeft(pickerName));
}

// Pairs names and amounts by position, giving texts such as "Silla | $150.00 x 2 = $300.00". Where
// a name has no amount, value(n) yields an empty text, so the comparison fails readably instead of
// reading out of range.
QStringList lineTexts(const ResponsiveDialog& editor) {
    QStringList texts;
    const QStringList names = test::labelTexts(editor, "quoteLineName");
    const QStringList amounts = test::labelTexts(editor, "quoteLineAmount");
    for (qsizetype n = 0; n < names.size(); ++n)
        texts.append(names[n] + QStringLiteral(" | ") + amounts.value(n));
    return texts;
}

void chooseCombo(ResponsiveDialog& editor, const QString& name, const QString& text) {
    auto* box = editor.findChild<QComboBox*>(name);
    QVERIFY(box != nullptr);
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    // setCurrentIndex() changes the entry but doesn't emit activated(), which Qt keeps for choices
    // made by the user. Emitting it by hand makes the choice count as one, for code that listens
    // to that signal.
    emit box->activated(index);
}

QStringList comboTexts(const QComboBox& box) {
    QStringList texts;
    for (int n = 0; n < box.count(); ++n)
        texts.append(box.itemText(n));
    return texts;
}

// Setup step handed to the QuotesScene constructor. At 18.5 pesos to the dollar, an article of 185
// pesos is exactly US$10.00, which keeps the expected amounts easy to check.
void putRates(test::StoreFixture& fixture) {
    fixture.putSetting(QStringLiteral("usd_rate"), 18.5);
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows of the one
// it is named after. Each test builds its own QuotesScene, so no test depends on records left by
// another.
class QuoteEditorTest : public QObject {
    Q_OBJECT

private slots:
    // Both ways into the editor are covered, since a new quote and an existing one are opened from
    // different widgets.
    void withoutActiveArticlesOnlyTheMessageShows_data() {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new quote") << false;
        QTest::newRow("existing quote") << true;
    }

    void withoutActiveArticlesOnlyTheMessageShows() {
        QFETCH(bool, existing);
        QuotesScene scene;
        CatalogItem retired = test::quotedArticle("a-1", "Descontinuado", 10);
        // The catalogue isn't empty here, it merely has nothing active. The message must therefore
        // depend on active articles and not on the number of records.
        retired.active = false;
        scene.put(retired);
        scene.put(test::quoteOf("q-1", "Obra", QuoteStatus::draft));
        QVERIFY(openEditor(scene, existing ? std::optional<QString>("q-1") : std::nullopt) == nullptr);
        QCOMPARE(scene.message(), QStringLiteral("Primero crea artículos en Catálogo"));
    }

    void theSameArticleTwiceIsOneLineOfTwoAtTheSecondPrice() {
        QuotesScene scene;
        scene.put(test::quotedArticle("a-1", "Silla", 150));
        scene.put(test::quotedArticle("a-2", "Mesa", 900));
        ResponsiveDialog* editor = openEditor(scene);
        QVERIFY(editor != nullptr);
        pick(scene, *editor, "Silla");
        pick(scene, *editor, "Mesa");
        // Same id, new name and price: the editor has to recognise the article by id, since the
        // name on its line no longer matches.
        CatalogItem dearer = test::quotedArticle("a-1", "Silla plegable", 175);
        scene.put(dearer);
        pick(scene, *editor, "Silla plegable");
        // The second pick raises the quantity of the first line, which keeps its place above
        // "Mesa". Both units take the later price, 2 x 175 = 350; keeping the old price for the
        // first unit would give 325.
        QCOMPARE(lineTexts(*editor),
                 (QStringList{"Silla plegable | $175.00 x 2 = $350.00", "Mesa | $900.00 x 1 = $900.00"}));
        test::saveShots(*editor, QStringLiteral("cotizacion-editor"));
    }

    void aLineOfTwoAtOneFiftyReadsItsAmount() {
        QuotesScene scene;
        scene.put(test::quotedArticle("a-1", "Silla", 150));
        scene.put(
            test::quoteOf("q-1", "Sala", QuoteStatus::draft, {test::quotedLine("a-1", "Silla", 2, 150)}));
        ResponsiveDialog* editor = openEditor(scene, QStringLiteral("q-1"));
        QVERIFY(editor != nullptr);
        QCOMPARE(lineTexts(*editor), QStringList{"Silla | $150.00 x 2 = $300.00"});
        // The quote has a single line, so the first remove button found belongs to it.
        QTest::mouseClick(editor->findChild<QWidget*>("quoteLineRemove"), Qt::LeftButton);
        QVERIFY(lineTexts(*editor).isEmpty());
        QuotesScene::press(*editor, QStringLiteral("Cerrar"));
        // Removing a line touches the editor's working copy alone. After "Cerrar" the stored quote
        // still has its one line.
        QCOMPARE(scene.stored("q-1")->lines.size(), std::size_t(1));
    }

    void theCustomerMenuListsProspectsThenCustomersOnce() {
        QuotesScene scene;
        scene.put(test::quotedArticle("a-1", "Silla", 150));
        // The contacts are put in neither alphabetical nor grouped order, so the expected menu
        // can't come from insertion order: no contact first, then prospects by name, then the
        // customer.
        scene.put(test::contact("c-1", "Zoila Prospecto", std::nullopt, std::nullopt, true));
        scene.put(test::contact("c-2", "Ana Cliente"));
        scene.put(test::contact("c-3", "Beto Prospecto", std::nullopt, std::nullopt, true));
        ResponsiveDialog* editor = openEditor(scene);
        QVERIFY(editor != nullptr);
        auto* box = editor->findChild<QComboBox*>("quoteCustomer");
        QCOMPARE(comboTexts(*box), (QStringList{"Sin contacto", "Beto Prospecto (prospecto)",
                                                "Zoila Prospecto (prospecto)", "Ana Cliente"}));
        QCOMPARE(box->currentText(), QStringLiteral("Sin contacto"));
    }

    void aCustomerPriceRepricesTheLines() {
        QuotesScene scene;
        scene.put(test::quotedArticle("a-1", "Silla", 150));
        Customer special = test::contact("c-1", "Mayorista");
        CustomerProductPriceRule rule;
        rule.itemId = QStringLiteral("a-1");
        rule.kind = CustomerPriceRuleKind::fixedPrice;
        rule.fixedPrice = 120;
        rule.fixedCurrency = MoneyCurrency::mxn;
        special.productPriceRules = {rule};
        scene.put(special);
        ResponsiveDialog* editor = openEditor(scene);
        QVERIFY(editor != nullptr);
        // The line is picked before the customer is chosen. It starts at the article's 150, so the
        // 120 expected below proves that choosing a customer reprices lines already in the quote.
        pick(scene, *editor, "Silla");
        chooseCombo(*editor, "quoteCustomer", "Mayorista");
        QCOMPARE(lineTexts(*editor), QStringList{"Silla | $120.00 x 1 = $120.00"});
        QCOMPARE(editorOf(editor).quote().customerId, std::optional<QString>("c-1"));
    }

    void aCurrencyChangeRepricesAndConvertsALineWhoseArticleIsGone() {
        QuotesScene scene(putRates);
        scene.put(test::quotedArticle("a-1", "Silla", 185));
        scene.put(test::quotedArticle("a-2", "Lámpara", 10, MoneyCurrency::usd));
        // Three cases in one quote: an article priced in pesos, one priced in dollars and quoted
        // in pesos at 10 x 18.5 = 185, and a line whose article isn't in the catalogue.
        scene.put(test::quoteOf("q-1", "Sala", QuoteStatus::draft,
                                {test::quotedLine("a-1", "Silla", 1, 185),
                                 test::quotedLine("a-2", "Lámpara", 2, 185),
                                 test::quotedLine("a-gone", "Sofá", 1, 1500)}));
        ResponsiveDialog* editor = openEditor(scene, QStringLiteral("q-1"));
        QVERIFY(editor != nullptr);
        QTest::mouseClick(editor->findChild<QPushButton*>("quoteCurrency1"), Qt::LeftButton);
        // The peso article becomes 185 / 18.5 = 10.00 and the dollar article goes back to its own
        // 10.00. The sofa has no article to ask, so the price on its line is converted: 1500 /
        // 18.5 = 81.081, rounded to 81.08.
        QCOMPARE(lineTexts(*editor),
                 (QStringList{"Silla | US$10.00 x 1 = US$10.00", "Lámpara | US$10.00 x 2 = US$20.00",
                              "Sofá | US$81.08 x 1 = US$81.08"}));
        QCOMPARE(
            editor->findChild<QLabel*>("quoteRateNote")->text(),
            QStringLiteral("Los articulos con precio en USD se cotizan tal cual. Los de pesos se convierten "
                           "al TC interno 18.5000."));
        QTest::mouseClick(editor->findChild<QPushButton*>("quoteCurrency0"), Qt::LeftButton);
        // The way back starts from the rounded dollar price: 81.08 x 18.5 = 1499.98. The two cents
        // are the cost of converting a line without an article; the other two return to 185.
        QCOMPARE(lineTexts(*editor).last(), QStringLiteral("Sofá | $1,499.98 x 1 = $1,499.98"));
        QuotesScene::press(*editor, QStringLiteral("Guardar"));
        const std::optional<Quote> saved = scene.stored("q-1");
        QCOMPARE(saved->currency, MoneyCurrency::mxn);
        QCOMPARE(saved->total, 185 + 2 * 185 + 1499.98);
    }

    void withoutADollarRateTheCurrencyStaysAndSaysWhy() {
        QuotesScene scene([](test::StoreFixture& fixture) {
            // A stored rate of zero has to count as no rate at all, since nothing can be divided
            // by it.
            fixture.putSetting(QStringLiteral("usd_rate"), QStringLiteral("0"));
        });
        // The quote doesn't use this article, but the editor refuses to open without an active
        // one.
        scene.put(test::quotedArticle("a-1", "Silla", 150));
        scene.put(
            test::quoteOf("q-1", "Sala", QuoteStatus::draft, {test::quotedLine("a-gone", "Sofá", 1, 1500)}));
        ResponsiveDialog* editor = openEditor(scene, QStringLiteral("q-1"));
        QVERIFY(editor != nullptr);
        QTest::mouseClick(editor->findChild<QPushButton*>("quoteCurrency1"), Qt::LeftButton);
        // A refused change leaves the quote as a whole in pesos, its currency as well as its
        // lines, so the two can't disagree.
        QCOMPARE(editorOf(editor).quote().currency, MoneyCurrency::mxn);
        QCOMPARE(lineTexts(*editor), QStringList{"Sofá | $1,500.00 x 1 = $1,500.00"});
        QCOMPARE(test::shownNote(*editor, "quoteEditorError"),
                 QStringLiteral("Falta el tipo de cambio del dólar"));
    }

    void aBlankTitleKeepsTheDialogOpenAndSaysSo() {
        QuotesScene scene;
        scene.put(test::quotedArticle("a-1", "Silla", 150));
        ResponsiveDialog* editor = openEditor(scene);
        QVERIFY(editor != nullptr);
        pick(scene, *editor, "Silla");
        auto* title = editor->findChild<QLineEdit*>("quoteTitleField");
        // Spaces alone count as a blank title.
        title->setText(QStringLiteral("   "));
        QuotesScene::press(*editor, QStringLiteral("Guardar"));
        QVERIFY(editor->isVisible());
        QCOMPARE(test::shownNote(*editor, "quoteEditorError"),
                 QStringLiteral("Escribe el título de la cotización"));
        // Nothing may reach the store on a refused save, and the picked line has to survive in the
        // editor so the user can finish.
        QVERIFY(scene.store().lists().quotes.empty());
        QCOMPARE(lineTexts(*editor).size(), 1);

        // The same dialog is now completed. The title is saved without its outer spaces, and notes
        // made of spaces are saved as no notes rather than as an empty text.
        title->setText(QStringLiteral("  Comedor  "));
        editor->findChild<QLineEdit*>("quoteNotesField")->setText(QStringLiteral("  "));
        chooseCombo(*editor, "quoteSource", "Visita");
        QuotesScene::press(*editor, QStringLiteral("Guardar"));
        QVERIFY(scene.noDialogLeft(editorName));
        QCOMPARE(scene.store().lists().quotes.size(), std::size_t(1));
        const Quote& saved = scene.store().lists().quotes.front();
        QCOMPARE(saved.title, QStringLiteral("Comedor"));
        QCOMPARE(saved.source, QuoteSource::visit);
        QCOMPARE(saved.status, QuoteStatus::draft);
        QCOMPARE(saved.currency, MoneyCurrency::mxn);
        QVERIFY(!saved.notes.has_value());
        QCOMPARE(saved.total, 150.0);
        QCOMPARE(saved.createdAt, test::quotesNow);
    }

    void aConvertedQuoteKeepsItsStatusAndSale() {
        QuotesScene scene;
        scene.put(test::quotedArticle("a-1", "Silla", 150));
        Quote quote =
            test::quoteOf("q-1", "Sala", QuoteStatus::converted, {test::quotedLine("a-1", "Silla", 1, 150)});
        quote.saleId = QStringLiteral("s-1");
        scene.put(quote);
        ResponsiveDialog* editor = openEditor(scene, QStringLiteral("q-1"));
        QVERIFY(editor != nullptr);
        auto* status = editor->findChild<QComboBox*>("quoteStatus");
        QCOMPARE(status->currentText(), QStringLiteral("En caja / cobrada"));
        // A converted quote shows its status but doesn't let the user change it. Saving must then
        // write back the same status and the link to its sale.
        QVERIFY(!status->isEnabled());
        QuotesScene::press(*editor, QStringLiteral("Guardar"));
        const std::optional<Quote> saved = scene.stored("q-1");
        QCOMPARE(saved->status, QuoteStatus::converted);
        QCOMPARE(saved->saleId, std::optional<QString>("s-1"));
    }

    void aCancelledQuoteGoesBackToDraftKeepingItsSale() {
        QuotesScene scene;
        scene.put(test::quotedArticle("a-1", "Silla", 150));
        Quote quote = test::quoteOf("q-1", "Sala", QuoteStatus::cancelled);
        quote.saleId = QStringLiteral("s-1");
        scene.put(quote);
        ResponsiveDialog* editor = openEditor(scene, QStringLiteral("q-1"));
        QVERIFY(editor != nullptr);
        auto* status = editor->findChild<QComboBox*>("quoteStatus");
        // "En caja / cobrada" isn't among the choices, so a quote can't be marked as converted by
        // hand from here.
        QCOMPARE(comboTexts(*status), (QStringList{"Borrador", "Enviada", "Aceptada", "Cancelada"}));
        chooseCombo(*editor, "quoteStatus", "Borrador");
        QuotesScene::press(*editor, QStringLiteral("Guardar"));
        const std::optional<Quote> saved = scene.stored("q-1");
        QCOMPARE(saved->status, QuoteStatus::draft);
        // Leaving the cancelled status changes the status alone; the sale the quote points to
        // stays recorded.
        QCOMPARE(saved->saleId, std::optional<QString>("s-1"));
    }

    void thePickerListsTheActiveArticlesOfEveryKindPricedInTheCurrency() {
        QuotesScene scene(putRates);
        scene.put(test::quotedArticle("a-1", "Botas", 370));
        // An article of another business kind, to show that the picker doesn't filter by kind.
        scene.put(
            test::quotedArticle("a-2", "Corte de cabello", 10, MoneyCurrency::usd, BusinessKind::salon));
        CatalogItem retired = test::quotedArticle("a-3", "Capa", 50);
        retired.active = false;
        scene.put(retired);
        scene.put(test::quotedArticle("a-4", "Cinturón", 185));
        ResponsiveDialog* editor = openEditor(scene);
        QVERIFY(editor != nullptr);
        // The currency is switched before the picker opens, so its prices must follow the quote:
        // 370 / 18.5 = 20.00, 185 / 18.5 = 10.00, and the dollar article keeps its 10.00.
        QTest::mouseClick(editor->findChild<QPushButton*>("quoteCurrency1"), Qt::LeftButton);
        QListView* list = openPicker(scene, *editor);
        QVERIFY(list != nullptr);
        QCOMPARE(pickerRows(*list), (QStringList{"Botas", "Cinturón", "Corte de cabello"}));
        QCOMPARE(pickerRows(*list, ArticlePickerModel::priceTextRole),
                 (QStringList{"US$20.00", "US$10.00", "US$10.00"}));
        test::saveShots(*scene.dialog(pickerName), QStringLiteral("cotizacion-picker"));
        // Typing jumps to the first name that starts so; Enter picks it.
        QTest::keyClicks(list, QStringLiteral("ci"));
        // The typed "ci" is lower case, so the jump has to ignore case. It also has to tell
        // "Cinturón" from "Corte de cabello", which shares the first letter.
        QCOMPARE(list->currentIndex().data().toString(), QStringLiteral("Cinturón"));
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(scene.noDialogLeft(pickerName));
        QCOMPARE(lineTexts(*editor), QStringList{"Cinturón | US$10.00 x 1 = US$10.00"});
    }

    void closingThePickerAddsNothing() {
        QuotesScene scene;
        scene.put(test::quotedArticle("a-1", "Silla", 150));
        ResponsiveDialog* editor = openEditor(scene);
        QVERIFY(editor != nullptr);
        QVERIFY(openPicker(scene, *editor) != nullptr);
        // Closes the picker and not the editor under it, which must stay open without a line.
        QuotesScene::press(*scene.dialog(pickerName), QStringLiteral("Cerrar"));
        QVERIFY(scene.noDialogLeft(pickerName));
        QVERIFY(lineTexts(*editor).isEmpty());
        QVERIFY(editor->isVisible());
    }
};

// The class with Q_OBJECT is declared in a .cpp, so moc's output has to be included after it for
// the test to link.
VELTO_TEST(QuoteEditorTest)
#include "tst_quote_editor.moc"
