/*
 * Checks the quotes page from its menu entry through to the till. Quotes are put into the store,
 * the page is opened, and a card's buttons send, charge, reopen or edit the quote. Sending is
 * judged by what the recording platform was asked to do and by the stored status. Charging goes
 * through a dialog for currency and rate book, then fills the open ticket and leaves the page, or
 * is refused and changes nothing. Helpers find widgets by object name, so those names are part of
 * what the page must keep.
 */
#include "features/cotizaciones/charge_quote_dialog.h"
#include "navigation/velto_menu_actions.h"
#include "quotes_scene.h"
#include "support/screen_shots.h"

#include <QButtonGroup>
#include <QtTest>

using namespace velto;
using test::QuotesScene;

namespace {

const QString chargeDialog = QStringLiteral("chargeQuoteDialog");

// A draft in pesos of two lines, for the customer given.
Quote pesoQuote(const QString& id, std::optional<QString> customerId = std::nullopt) {
    // One line of 3 at 100, so the total is 300 pesos. The share test looks for it as "3 ×
    // Cubierta", and the title turns up in the mail subject.
    Quote quote = test::quoteOf(id, QStringLiteral("Cocina integral"), QuoteStatus::draft,
                                {test::quotedLine("a-1", "Cubierta", 3, 100)});
    quote.customerId = std::move(customerId);
    return quote;
}

// The target is looked up as a plain QWidget because the card's title row is clicked this way as
// well as its buttons. The events run afterwards, so the effects of the click are normally in
// place when this returns.
void clickOn(QuotesScene& scene, const QString& quoteId, const QString& button) {
    QuoteCard* card = scene.card(quoteId);
    QVERIFY(card != nullptr);
    QWidget* target = card->findChild<QWidget*>(button);
    QVERIFY2(target != nullptr, qPrintable(button));
    QTest::mouseClick(target, Qt::LeftButton);
    QCoreApplication::processEvents();
}

ChargeQuoteForm* chargeForm(ResponsiveDialog& dialog) {
    return dialog.findChild<ChargeQuoteForm*>();
}

// The names end in the position of the choice: chargeCurrency0 is pesos and chargeCurrency1
// dollars, chargeBook0 is the business's own rate and chargeBook1 the DOF rate. No events are run
// here, so the dialog must update during the click.
void chooseSegment(ResponsiveDialog& dialog, const QString& segmentName) {
    auto* segment = dialog.findChild<QPushButton*>(segmentName);
    QVERIFY2(segment != nullptr, qPrintable(segmentName));
    QTest::mouseClick(segment, Qt::LeftButton);
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name, which then runs once per
// row with a new scene each time.
class CotizacionesPageTest : public QObject {
    Q_OBJECT

private slots:
    void theMenuEntryOpensTheQuotesPage() {
        QuotesScene scene;
        // The page is made without a parent here, so the test owns it and has to delete it.
        std::unique_ptr<QWidget> page(
            makeMenuPage(scene.store(), VeltoMenuItemId::cotizaciones, std::nullopt));
        QVERIFY(qobject_cast<CotizacionesPage*>(page.get()) != nullptr);
        QCOMPARE(page->windowTitle(), QStringLiteral("Cotizaciones"));
    }

    void anEmptyBusinessOffersANewQuoteButAsksForArticlesFirst() {
        QuotesScene scene;
        CotizacionesPage& page = scene.open();
        auto* empty = page.findChild<QLabel*>(QStringLiteral("quotesEmpty"));
        QVERIFY(empty != nullptr && empty->isVisible());
        QCOMPARE(empty->text(), QStringLiteral("Sin cotizaciones"));
        // With no quotes at all only the general empty text shows; "Nada pendiente" is kept for a
        // business that has closed ones.
        QVERIFY(page.findChild<QLabel*>(QStringLiteral("quotesNonePending")) == nullptr);
        test::saveShots(*scene.app, QStringLiteral("cotizaciones-empty"));
        QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("quoteNew")), Qt::LeftButton);
        QCOMPARE(scene.message(), QStringLiteral("Primero crea artículos en Catálogo"));
        // The message takes the place of the editor. This lookup waits its full second before it
        // can say that nothing opened.
        QVERIFY(scene.dialog(QStringLiteral("quoteEditor")) == nullptr);
    }

    void pendingAndClosedQuotesKeepTheStoreOrderUnderTheirHeadings() {
        QuotesScene scene;
        // Written as stored and not saved through the store, or Lucía would lose her prospect mark
        // and the subtitle its "prospecto".
        scene.put(test::contact("c-1", "Lucía Prospecto", std::nullopt, std::nullopt, true));
        scene.put(test::contact("c-2", "Ferretería Sol"));
        Quote prospectQuote = test::quoteOf(
            "q-old", "Baño", QuoteStatus::sent,
            {test::quotedLine("a-1", "Loseta", 1.5, 200), test::quotedLine("a-2", "Pegazulejo", 3, 50)}, 30);
        prospectQuote.customerId = QStringLiteral("c-1");
        prospectQuote.notes = QStringLiteral("Entrega en obra");
        scene.put(prospectQuote);
        // Saved after q-old but made at 9:55 against its 9:30, and expected above it: the newer
        // quote comes first.
        Quote dollarQuote = test::quoteOf("q-new", "Bodega", QuoteStatus::accepted,
                                          {test::quotedLine("a-3", "Anaquel", 2, 40)}, 5);
        dollarQuote.customerId = QStringLiteral("c-2");
        dollarQuote.currency = MoneyCurrency::usd;
        dollarQuote.source = QuoteSource::visit;
        scene.put(dollarQuote);
        Quote gone = test::quoteOf("q-gone", "Patio", QuoteStatus::cancelled, {}, 60);
        // No contact with this id is ever stored, so the card has to fall back to "Sin contacto".
        gone.customerId = QStringLiteral("c-deleted");
        scene.put(gone);
        CotizacionesPage& page = scene.open();

        QStringList order;
        // Headings and cards go into one list, so a single comparison checks both the order and
        // which group each card is in. The cast to QLabel relies on only labels carrying the
        // sectionTitle role.
        for (const QWidget* child : page.findChildren<QWidget*>()) {
            if (const auto* card = qobject_cast<const QuoteCard*>(child))
                order.append(card->objectName());
            else if (child->property("veltoRole") == QStringLiteral("sectionTitle"))
                order.append(static_cast<const QLabel*>(child)->text());
        }
        QCOMPARE(order, (QStringList{"Pendientes de cobrar", "quote-q-new", "quote-q-old", "Cerradas",
                                     "quote-q-gone"}));
        QVERIFY(page.findChild<QLabel*>(QStringLiteral("quotesNonePending")) == nullptr);

        QCOMPARE(test::labelTexts(*scene.card("q-old"), "quoteSubtitle"),
                 QStringList{"Lucía Prospecto · prospecto · WhatsApp · Enviada · MXN"});
        // The parts are contact, source, status and currency; "prospecto" comes after the name
        // only for a prospect, so it is absent here.
        QCOMPARE(test::labelTexts(*scene.card("q-new"), "quoteSubtitle"),
                 QStringList{"Ferretería Sol · Visita · Aceptada · USD"});
        QCOMPARE(test::labelTexts(*scene.card("q-gone"), "quoteSubtitle"),
                 QStringList{"Sin contacto · WhatsApp · Cancelada · MXN"});
        // A fraction keeps its decimals and a whole quantity shows none: 1.5 and 3, not 3.0.
        QCOMPARE(test::labelTexts(*scene.card("q-old"), "quoteLine"),
                 (QStringList{"1.5 × Loseta", "3 × Pegazulejo"}));
        // 1.5 × 200 is 300 and 3 × 50 is 150, together 450. The dollar quote gives 2 × 40, which
        // is 80, with its own currency sign.
        QCOMPARE(test::labelTexts(*scene.card("q-old"), "quoteTotal"), QStringList{"$450.00"});
        QCOMPARE(test::labelTexts(*scene.card("q-new"), "quoteTotal"), QStringList{"US$80.00"});
        QCOMPARE(test::labelTexts(*scene.card("q-old"), "quoteNotes"), QStringList{"Entrega en obra"});
        // A pending quote offers the charge and a closed one the reopening, never both. The other
        // button must not exist at all; hiding it would fail here.
        QVERIFY(scene.card("q-new")->findChild<QPushButton*>("quoteCharge") != nullptr);
        QVERIFY(scene.card("q-new")->findChild<QPushButton*>("quoteReopen") == nullptr);
        QVERIFY(scene.card("q-gone")->findChild<QPushButton*>("quoteReopen") != nullptr);
        QVERIFY(scene.card("q-gone")->findChild<QPushButton*>("quoteCharge") == nullptr);
        test::saveShots(*scene.app, QStringLiteral("cotizaciones-wide"));
        // The same page is laid out again in a smaller window for a second set of pictures.
        scene.resize(800, 600);
        test::saveShots(*scene.app, QStringLiteral("cotizaciones-narrow"));
    }

    void nothingPendingIsSaidAndAnEmptyClosedGroupKeepsItsHeading_data() {
        QTest::addColumn<QuoteStatus>("status");
        QTest::addColumn<bool>("nonePending");
        // A converted quote counts as closed, so the pending group is empty and has to say so; a
        // draft leaves the closed group empty, which says nothing.
        QTest::newRow("only closed") << QuoteStatus::converted << true;
        QTest::newRow("only pending") << QuoteStatus::draft << false;
    }

    void nothingPendingIsSaidAndAnEmptyClosedGroupKeepsItsHeading() {
        QFETCH(QuoteStatus, status);
        QFETCH(bool, nonePending);
        QuotesScene scene;
        scene.put(test::quoteOf("q-1", "Única", status));
        CotizacionesPage& page = scene.open();
        auto* none = page.findChild<QLabel*>(QStringLiteral("quotesNonePending"));
        // The label must exist exactly when nothing is pending, so its absence is checked as
        // strictly as its presence.
        QCOMPARE(none != nullptr, nonePending);
        if (none != nullptr)
            QCOMPARE(none->text(), QStringLiteral("Nada pendiente"));
        QStringList headings;
        for (const QLabel* label : page.findChildren<QLabel*>()) {
            if (label->property("veltoRole") == QStringLiteral("sectionTitle"))
                headings.append(label->text());
        }
        // Both headings are expected in either row, even above a group without cards.
        QCOMPARE(headings, (QStringList{"Pendientes de cobrar", "Cerradas"}));
    }

    void theLinksReachTheCustomerOrGoWithoutAnAddress_data() {
        QTest::addColumn<std::optional<QString>>("customerId");
        QTest::addColumn<QString>("whatsAppStart");
        QTest::addColumn<QString>("mailStart");
        // Without a customer the links still open, only with no recipient, so the user can choose
        // one in the other application.
        QTest::newRow("no customer") << std::optional<QString>() << "https://wa.me/?text="
                                     << "mailto:?subject=";
        QTest::newRow("short phone") << std::optional<QString>("c-short") << "https://wa.me/?text="
                                     << "mailto:ana@example.com?subject=";
        // The ten digits are taken out of their brackets, space and dash and get 52 in front. This
        // contact has no email, so the mail link has no recipient.
        QTest::newRow("ten digits") << std::optional<QString>("c-full") << "https://wa.me/523336152048?text="
                                    << "mailto:?subject=";
    }

    void theLinksReachTheCustomerOrGoWithoutAnAddress() {
        QFETCH(std::optional<QString>, customerId);
        QFETCH(QString, whatsAppStart);
        QFETCH(QString, mailStart);
        QuotesScene scene;
        // Five digits are too few for a number, so the WhatsApp link goes without one. The spaces
        // around the email must be trimmed before it enters the link.
        scene.put(
            test::contact("c-short", "Ana", QStringLiteral("36152"), QStringLiteral("  ana@example.com ")));
        scene.put(test::contact("c-full", "Beto", QStringLiteral("(33) 3615-2048")));
        scene.put(pesoQuote("q-1", customerId));
        scene.open();
        clickOn(scene, "q-1", "quote-WhatsApp");
        // The first click has already marked the draft sent; clickOn finds the card again, so it
        // does not matter whether that rebuilt it.
        clickOn(scene, "q-1", "quote-Correo");
        // The addresses are kept in the order of the clicks: WhatsApp first, then mail.
        const std::vector<QUrl>& opened = scene.platform().openedUrls;
        QCOMPARE(opened.size(), std::size_t(2));
        // Compared in encoded form, because a decoded address would hide whether the text was
        // escaped. Only the start is compared, as the quote's text follows.
        QVERIFY2(opened[0].toString(QUrl::FullyEncoded).startsWith(whatsAppStart),
                 qPrintable(opened[0].toString(QUrl::FullyEncoded)));
        const QString mail = opened[1].toString(QUrl::FullyEncoded);
        // The subject is the business name, a middle dot and the quote's title. Spaces are written
        // as + and the dot as its two UTF-8 bytes, %C2%B7.
        QVERIFY2(mail.startsWith(mailStart + QStringLiteral("Mi+negocio+%C2%B7+Cocina+integral&body=")),
                 qPrintable(mail));
    }

    void theShareSheetGetsTheTextUnderTheQuoteTitle() {
        QuotesScene scene;
        scene.put(pesoQuote("q-1"));
        scene.open();
        clickOn(scene, "q-1", "quote-Compartir");
        // The last request is the one this click made; its first text is the body and its second
        // the title.
        const auto& request = scene.platform().requests.back();
        QCOMPARE(request.kind, QStringLiteral("shareText"));
        QCOMPARE(request.texts.value(1), QStringLiteral("Cocina integral"));
        QVERIFY(request.texts.value(0).contains(QStringLiteral("3 × Cubierta")));
        // Handing the quote to the share sheet counts as sending, so the draft becomes sent.
        QCOMPARE(scene.stored("q-1")->status, QuoteStatus::sent);
    }

    void sendingMarksOnlyADraftSent_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QuoteStatus>("before");
        QTest::addColumn<QuoteStatus>("after");
        // Three buttons with two rows each, plus the three single rows below, make nine cases.
        // Only the draft rows expect a change.
        for (const char* button : {"quote-WhatsApp", "quote-Correo", "quote-Compartir"}) {
            // Two plain character pointers cannot be added, so the name is held as a QByteArray to
            // build the row names.
            const QByteArray name(button);
            QTest::newRow(name + " draft")
                << QString::fromLatin1(button) << QuoteStatus::draft << QuoteStatus::sent;
            QTest::newRow(name + " accepted")
                << QString::fromLatin1(button) << QuoteStatus::accepted << QuoteStatus::accepted;
        }
        // Sending a quote again must not take it back: a converted or cancelled one would
        // otherwise reappear among the pending.
        QTest::newRow("converted") << "quote-WhatsApp" << QuoteStatus::converted << QuoteStatus::converted;
        QTest::newRow("cancelled") << "quote-Correo" << QuoteStatus::cancelled << QuoteStatus::cancelled;
        QTest::newRow("sent") << "quote-Compartir" << QuoteStatus::sent << QuoteStatus::sent;
    }

    void sendingMarksOnlyADraftSent() {
        QFETCH(QString, button);
        QFETCH(QuoteStatus, before);
        QFETCH(QuoteStatus, after);
        QuotesScene scene;
        Quote quote = pesoQuote("q-1");
        quote.status = before;
        scene.put(quote);
        scene.open();
        clickOn(scene, "q-1", button);
        QCOMPARE(scene.stored("q-1")->status, after);
        // A send that worked says nothing; the message bar is kept for failures.
        QCOMPARE(scene.message(), QString());
    }

    void aRefusedLinkOrUnusedSheetLeavesTheDraftUnsent_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("whatsapp") << "quote-WhatsApp"
                                  << "No se pudo abrir WhatsApp";
        QTest::newRow("mail") << "quote-Correo"
                              << "No se pudo abrir el correo";
        // Closing the share sheet unused is the user's choice, so it brings no message, while a
        // link that would not open does.
        QTest::newRow("share sheet") << "quote-Compartir"
                                     << "";
    }

    void aRefusedLinkOrUnusedSheetLeavesTheDraftUnsent() {
        QFETCH(QString, button);
        QFETCH(QString, message);
        QuotesScene scene;
        scene.put(pesoQuote("q-1"));
        scene.open();
        // From here on the platform reports failure. The page must look at that answer before it
        // marks the quote sent.
        scene.platform().answer = false;
        clickOn(scene, "q-1", button);
        QCOMPARE(scene.stored("q-1")->status, QuoteStatus::draft);
        QCOMPARE(scene.message(), message);
    }

    void theChargeDialogWorksOutWhatTheTillCharges_data() {
        QTest::addColumn<MoneyCurrency>("quoted");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("payIn");
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("charged");
        QTest::addColumn<bool>("bookOffered");
        // The quote of 100 dollars costs 100 × 17.25 = 1,725 pesos by the DOF rate and 100 × 18.5
        // = 1,850 by the business's own.
        QTest::newRow("dollars by DOF") << MoneyCurrency::usd << 100.0 << "chargeCurrency0"
                                        << "chargeBook1"
                                        << "Se cobra $1,725.00" << true;
        QTest::newRow("dollars by own rate") << MoneyCurrency::usd << 100.0 << "chargeCurrency0"
                                             << "chargeBook0"
                                             << "Se cobra $1,850.00" << true;
        // 1000 / 18.5 is 54.054, shown as 54.05, so pesos turn into dollars by the own rate; the
        // DOF rate would give 57.97. The empty book means that there is none to choose.
        QTest::newRow("pesos in dollars") << MoneyCurrency::mxn << 1000.0 << "chargeCurrency1"
                                          << ""
                                          << "Se cobra US$54.05" << false;
        // Quote and payment share a currency, so nothing is converted and no book is offered.
        QTest::newRow("dollars as quoted") << MoneyCurrency::usd << 100.0 << "chargeCurrency1"
                                           << ""
                                           << "Se cobra US$100.00" << false;
    }

    void theChargeDialogWorksOutWhatTheTillCharges() {
        QFETCH(MoneyCurrency, quoted);
        QFETCH(double, total);
        QFETCH(QString, payIn);
        QFETCH(QString, book);
        QFETCH(QString, charged);
        QFETCH(bool, bookOffered);
        // The rates have to be in storage before the store starts. They differ so that each
        // expected amount shows which one was used.
        QuotesScene scene([](test::StoreFixture& fixture) {
            fixture.putSetting(QStringLiteral("usd_rate"), 18.5);
            fixture.putSetting(QStringLiteral("dof_rate"), 17.25);
        });
        // One piece at the row's total makes the quote's total equal to it. No article is stored,
        // since this test only reads the dialog and cancels.
        Quote quote =
            test::quoteOf("q-1", "Obra", QuoteStatus::draft, {test::quotedLine("a-1", "Pieza", 1, total)});
        quote.currency = quoted;
        scene.put(quote);
        scene.open();
        clickOn(scene, "q-1", "quoteCharge");
        ResponsiveDialog* dialog = scene.dialog(chargeDialog);
        QVERIFY(dialog != nullptr);
        chooseSegment(*dialog, payIn);
        // The choice of book is always in the dialog and only shown or hidden, following the
        // currency just chosen.
        QCOMPARE(dialog->findChild<QWidget*>("chargeBook")->isVisible(), bookOffered);
        if (!book.isEmpty())
            chooseSegment(*dialog, book);
        QCOMPARE(chargeForm(*dialog)->chargedText(), charged);
        if (bookOffered)
            test::saveShots(*dialog, QStringLiteral("cotizaciones-a-caja"));
        QuotesScene::press(*dialog, QStringLiteral("Cancelar"));
        // Trying out currencies and books is a preview: after Cancelar the ticket must be as empty
        // as before.
        QVERIFY(scene.store().state().ticket.cart.empty());
    }

    void aCajaFillsTheTicketInTheChosenCurrencyAndBook() {
        QuotesScene scene([](test::StoreFixture& fixture) {
            fixture.putSetting(QStringLiteral("usd_rate"), 18.5);
            fixture.putSetting(QStringLiteral("dof_rate"), 17.25);
        });
        // The charge goes through this time, so the article is stored; it does not count stock, so
        // the quantity cannot be refused.
        scene.put(test::quotedArticle("a-1", "Pieza", 10, MoneyCurrency::usd));
        Quote quote =
            test::quoteOf("q-1", "Obra", QuoteStatus::sent, {test::quotedLine("a-1", "Pieza", 2, 50)});
        quote.currency = MoneyCurrency::usd;
        scene.put(quote);
        scene.open();
        clickOn(scene, "q-1", "quoteCharge");
        ResponsiveDialog* dialog = scene.dialog(chargeDialog);
        QVERIFY(dialog != nullptr);
        chooseSegment(*dialog, "chargeCurrency0");
        chooseSegment(*dialog, "chargeBook1");
        // The book chosen while it showed stays chosen once it is hidden again.
        chooseSegment(*dialog, "chargeCurrency1");
        chooseSegment(*dialog, "chargeCurrency0");
        QuotesScene::press(*dialog, QStringLiteral("A caja"));
        // Read after the press, so these are the ticket's values once the quote has been taken
        // over.
        const OpenTicket& ticket = scene.store().state().ticket;
        QCOMPARE(scene.store().state().section, VeltoSection::caja);
        QCOMPARE(ticket.ticketFxBook, FxBook::dof);
        QCOMPARE(ticket.ticketCurrency, MoneyCurrency::mxn);
        QCOMPARE(ticket.cart.size(), std::size_t(1));
        QCOMPARE(ticket.cart[0].qty, 2.0);
        // Reaching the till is not yet a sale, so the quote keeps its status instead of turning
        // converted.
        QCOMPARE(scene.stored("q-1")->status, QuoteStatus::sent);
        // The page steps aside for the till.
        QTRY_COMPARE(scene.app->navigator().depth(), 0);
        // The page steps aside for the till.
        QTRY_COMPARE(scene.app->navigator().depth(), 0);
    }

    // A change that reaches the quote while its charge dialog is open is what the till receives.
    void theTillGetsTheQuoteAsStoredWhenTheChargeIsConfirmed() {
        QuotesScene scene;
        scene.put(test::quotedArticle("a-1", "Pieza", 10));
        scene.put(test::quoteOf("q-1", "Obra", QuoteStatus::sent, {test::quotedLine("a-1", "Pieza", 2, 50)}));
        scene.open();
        clickOn(scene, "q-1", "quoteCharge");
        ResponsiveDialog* dialog = scene.dialog(chargeDialog);
        QVERIFY(dialog != nullptr);
        // Same id, quantity 3 in place of 2, saved while the dialog is open. A dialog that passed
        // on its own copy would bring 2 to the till.
        scene.put(test::quoteOf("q-1", "Obra", QuoteStatus::sent, {test::quotedLine("a-1", "Pieza", 3, 50)}));
        QuotesScene::press(*dialog, QStringLiteral("A caja"));
        QTRY_COMPARE(scene.store().state().section, VeltoSection::caja);
        const OpenTicket& ticket = scene.store().state().ticket;
        QCOMPARE(ticket.cart.size(), std::size_t(1));
        // Only reading the quote again at the moment of confirming gives 3.
        QCOMPARE(ticket.cart[0].qty, 3.0);
    }

    void aRefusedChargeIsToldAndKeepsTheTicket() {
        QuotesScene scene;
        CatalogItem counted = test::quotedArticle("a-1", "Taladro", 900);
        // An article that counts stock and has none left is what makes the till refuse the quote.
        counted.stockMode = StockMode::normal;
        counted.stock = 0;
        scene.put(counted);
        scene.put(test::quotedArticle("a-2", "Broca", 30));
        // The ticket is already in use, so the charge has to ask before it replaces what is there.
        scene.store().addToCart(*scene.store().itemById("a-2"), 4);
        // The line that can be sold comes first and the refused one second. A cart filled line by
        // line would already hold one Broca when Taladro fails, so finding 4 afterwards proves
        // that the old ticket was put back whole.
        Quote quote = test::quoteOf(
            "q-1", "Herramienta", QuoteStatus::draft,
            {test::quotedLine("a-2", "Broca", 1, 30), test::quotedLine("a-1", "Taladro", 1, 900)});
        scene.put(quote);
        scene.open();
        clickOn(scene, "q-1", "quoteCharge");
        ResponsiveDialog* dialog = scene.dialog(chargeDialog);
        QVERIFY(dialog != nullptr);
        QuotesScene::press(*dialog, QStringLiteral("A caja"));
        // The four bits on the ticket are to go: the refusal brings them back.
        ResponsiveDialog* question = scene.dialog(QStringLiteral("ticketReplacementQuestion"));
        QVERIFY(question != nullptr);
        // Agreeing to the replacement does not settle it; the stock is still checked, and the
        // refusal has to undo everything.
        QuotesScene::press(*question, QStringLiteral("Reemplazar"));
        QVERIFY2(scene.message().startsWith(QStringLiteral("Sin existencias de Taladro")),
                 qPrintable(scene.message()));
        // The user gets the reason alone, without the wording of an internal error around it.
        QVERIFY(!scene.message().contains(QStringLiteral("Bad state")));
        const OpenTicket& ticket = scene.store().state().ticket;
        QCOMPARE(ticket.cart.size(), std::size_t(1));
        QCOMPARE(ticket.cart[0].qty, 4.0);
        // The ticket must not stay tied to a quote that never reached it, or a later sale could be
        // taken for the quote's.
        QVERIFY(!ticket.ticketQuote.has_value());
        // After a refusal the user stays where they were: the section is not the till and the
        // quotes page is still on the stack.
        QVERIFY(scene.store().state().section != VeltoSection::caja);
        QCOMPARE(scene.app->navigator().depth(), 1);
    }

    void withoutADollarRateTheChargeSaysSoAndCannotGo_data() {
        QTest::addColumn<QString>("payIn");
        QTest::addColumn<QString>("charged");
        QTest::addColumn<bool>("enabled");
        // 1,000 pesos paid in pesos need no rate, so a missing one must not block the charge.
        QTest::newRow("pesos as quoted") << "chargeCurrency0"
                                         << "Se cobra $1,000.00" << true;
        QTest::newRow("pesos in dollars") << "chargeCurrency1"
                                          << "Falta el tipo de cambio del dólar" << false;
    }

    void withoutADollarRateTheChargeSaysSoAndCannotGo() {
        QFETCH(QString, payIn);
        QFETCH(QString, charged);
        QFETCH(bool, enabled);
        // A stored rate of zero stands for no rate. Converting 1,000 pesos would divide by it, so
        // the dialog has to say what is missing instead of an amount.
        QuotesScene scene([](test::StoreFixture& fixture) {
            fixture.putSetting(QStringLiteral("usd_rate"), QStringLiteral("0"));
        });
        scene.put(
            test::quoteOf("q-1", "Obra", QuoteStatus::draft, {test::quotedLine("a-1", "Pieza", 1, 1000)}));
        scene.open();
        clickOn(scene, "q-1", "quoteCharge");
        ResponsiveDialog* dialog = scene.dialog(chargeDialog);
        QVERIFY(dialog != nullptr);
        chooseSegment(*dialog, payIn);
        QCOMPARE(chargeForm(*dialog)->chargedText(), charged);
        // The text alone is not enough: the button must be off as well, so the quote cannot go to
        // the till without an amount.
        QCOMPARE(QuotesScene::action(*dialog, QStringLiteral("A caja"))->isEnabled(), enabled);
        QuotesScene::press(*dialog, QStringLiteral("Cancelar"));
    }

    void recuperarReopensAClosedQuoteWithoutItsSale() {
        QuotesScene scene;
        Quote quote = pesoQuote("q-1");
        // A converted quote with its sale is the closed state that has the most to undo: both the
        // status and the link to the sale.
        quote.status = QuoteStatus::converted;
        quote.saleId = QStringLiteral("s-9");
        scene.put(quote);
        scene.open();
        clickOn(scene, "q-1", "quoteReopen");
        QCoreApplication::processEvents();
        const std::optional<Quote> stored = scene.stored("q-1");
        QCOMPARE(stored->status, QuoteStatus::draft);
        // Left in place, the sale would make the reopened draft look as if it had been charged
        // already.
        QVERIFY(!stored->saleId.has_value());
        // The cards may be rebuilt after the save, so the card is looked up at each try and may be
        // missing for a moment. The charge button shows that the quote counts as pending again.
        QTRY_VERIFY(scene.card("q-1") != nullptr &&
                    scene.card("q-1")->findChild<QPushButton*>("quoteCharge") != nullptr);
    }

    void theCardsTitleRowOpensTheEditor() {
        QuotesScene scene;
        // Gives the business an article, unlike the empty one above, where the editor is held back
        // until there is something to quote.
        scene.put(test::quotedArticle("a-1", "Cubierta", 100));
        scene.put(pesoQuote("q-1"));
        scene.open();
        // The row is a plain widget and not a button, so this checks that it takes clicks itself.
        clickOn(scene, "q-1", "quoteHeader");
        ResponsiveDialog* editor = scene.dialog(QStringLiteral("quoteEditor"));
        QVERIFY(editor != nullptr);
        // Closes the editor by its own button, so the scene is not torn down with a dialog still
        // open.
        QuotesScene::press(*editor, QStringLiteral("Cerrar"));
    }
};

// As the test class lives in this .cpp file, its moc output has to be included after it.
VELTO_TEST(CotizacionesPageTest)
#include "tst_cotizaciones_page.moc"
