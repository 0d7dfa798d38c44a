/*
 * Tests how activities are logged against an opportunity, from the editor's card and its dialog to
 * the stored record, the history page and the address handed to the platform. Many tests start
 * from a saved opportunity whose customer has a phone and an e-mail, click a kind's button, fill
 * the dialog and confirm, then read back the store and the opened addresses. Others save
 * activities straight to the store to check how the card and the history show them, or share a
 * quote by WhatsApp from the products card. The fixed clock and, where needed, a fixed id source
 * make the results exact.
 */
#include "core/format.h"
#include "core/ids.h"
#include "features/oportunidades/opportunity_activity_card.h"
#include "features/oportunidades/opportunity_history_page.h"
#include "oportunidades_scene.h"
#include "support/grouped_test.h"
#include "support/picker_clicks.h"
#include "support/screen_shots.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>

using namespace velto;
using namespace velto::test;

namespace {

// Everything here is tied to the id op-1: the activities read back by logged() are those of that
// opportunity and no other.
struct ActivityScene : OpportunityScene {
    OpportunityEditorPage* page = nullptr;

    explicit ActivityScene(
        const Customer& customer = opportunityCustomer("c-1", "Lucía Ortega", QStringLiteral("33 3615-2048"),
                                                       QStringLiteral("lucia@correo.mx"))) {
        addCustomer(customer);
        store().saveOpportunity(opportunityOf(QStringLiteral("op-1"), customer.id));
        // The editor gets the store's own copy of op-1; front() finds it because this scene has
        // saved no other opportunity.
        page = open(store().lists().opportunities.front(), std::nullopt);
    }
    OpportunityActivityCard& card() { return *page->findChild<OpportunityActivityCard*>(); }
    // Leaves out the system entries, such as the "Oportunidad creada" the store adds when op-1 is
    // first saved, so that a fresh scene gives an empty list and one logged activity gives a size
    // of 1.
    std::vector<OpportunityActivity> logged() {
        std::vector<OpportunityActivity> own;
        for (const OpportunityActivity& activity : store().activitiesForOpportunity(QStringLiteral("op-1")))
            if (activity.type != OpportunityActivityType::system)
                own.push_back(activity);
        return own;
    }
    // Opens the kind's dialog from its button.
    ResponsiveDialog* startLogging(const QString& kind) {
        auto* button = card().findChild<QAbstractButton*>(QStringLiteral("activityAdd_") + kind);
        // A missing button ends here with nullptr at once, instead of a wait for a dialog that
        // nothing has asked for.
        if (button == nullptr)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        return dialog(QStringLiteral("activityDialog"));
    }
};

// Builds an activity for op-1 without saving it. The id is repeated in the subject, as in "Llamada
// a-20", so a test can tell from the shown text which record a row stands for.
OpportunityActivity loggedOn(const QString& id, const DateTime& when) {
    OpportunityActivity activity = activityOf(id, QStringLiteral("op-1"), QStringLiteral("c-1"));
    activity.subject = QStringLiteral("Llamada ") + id;
    activity.occurredAt = when;
    return activity;
}

} // namespace

class OpportunityActivitiesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the test below once for each row. An empty link means that saving must open
    // nothing, as for a note or a meeting; empty details mean that the record must have none.
    void eachKindLogsAndOpensItsChannel_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("link");
        QTest::newRow("note") << "note"
                              << "Registrar nota"
                              << "Nota"
                              << "internal"
                              << "Guardar actividad"
                              << ""
                              << "";
        // The phone goes into the link as typed: the space of "33 3615-2048" turns into %20 and
        // the hyphen stays.
        QTest::newRow("call") << "call"
                              << "Registrar llamada"
                              << "Llamada con Lucía Ortega"
                              << "outbound"
                              << "Guardar y llamar"
                              << ""
                              << "tel:33%203615-2048";
        // With empty details the query holds the subject and no body. Spaces are written as + and
        // the í of Lucía as its UTF-8 bytes, %C3%AD.
        QTest::newRow("e-mail without body") << "email"
                                             << "Registrar correo"
                                             << "Correo a Lucía Ortega"
                                             << "outbound"
                                             << "Guardar y preparar correo"
                                             << ""
                                             << "mailto:lucia@correo.mx?subject=Correo+a+Luc%C3%ADa+Ortega";
        QTest::newRow("meeting") << "meeting"
                                 << "Registrar reunión"
                                 << "Reunión con Lucía Ortega"
                                 << "outbound"
                                 << "Guardar actividad"
                                 << "Vino a la tienda"
                                 << "";
        // The link takes the digits alone, so "33 3615-2048" becomes 3336152048, and spaces in the
        // text are %20 here, not + as in the mail link. With no details, the subject serves as the
        // message.
        QTest::newRow("whatsapp with the subject")
            << "whatsapp"
            << "Registrar whatsapp"
            << "WhatsApp a Lucía Ortega"
            << "outbound"
            << "Guardar y abrir WhatsApp"
            << ""
            << "https://wa.me/3336152048?text=WhatsApp%20a%20Luc%C3%ADa%20Ortega";
    }
    void eachKindLogsAndOpensItsChannel() {
        QFETCH(QString, kind);
        QFETCH(QString, confirm);
        QFETCH(QString, details);
        QFETCH(QString, link);
        ActivityScene scene;
        // Set after the scene is built, so the entry for the opportunity's creation does not take
        // this id. It has to stay alive until the activity is saved.
        const ScopedIdSource ids([] { return QStringLiteral("act-1"); });
        ResponsiveDialog* dialog = scene.startLogging(kind);
        QVERIFY(dialog != nullptr);
        // QTEST compares with the named column of the current row, which is why title, subject and
        // direction are not fetched above.
        QTEST(dialog->findChild<QLabel*>(QStringLiteral("responsiveDialogTitle"))->text(), "title");
        QTEST(dialog->findChild<QLineEdit*>(QStringLiteral("activitySubject"))->text(), "subject");
        dialog->findChild<QPlainTextEdit*>(QStringLiteral("activityDetails"))->setPlainText(details);
        if (kind == QStringLiteral("call"))
            saveShots(*dialog, QStringLiteral("opportunity-activity-dialog"));
        OpportunityScene::press(*dialog, confirm);

        // Retried until it holds or the time runs out, so the save may finish after the click has
        // returned.
        QTRY_COMPARE(scene.logged().size(), 1u);
        const OpportunityActivity activity = scene.logged().front();
        QCOMPARE(activity.id, QStringLiteral("act-1"));
        // The suffix of the button's name and the stored name of the type are the same word, so
        // one column serves both.
        QCOMPARE(opportunityActivityTypeNames.name(activity.type), kind);
        QTEST(activity.subject, "subject");
        QTEST(activityDirectionNames.name(activity.direction), "direction");
        QCOMPARE(activity.customerId, QStringLiteral("c-1"));
        QCOMPARE(activity.occurredAt, editorNow);
        QCOMPARE(activity.userName, std::optional<QString>(QStringLiteral("Usuario")));
        // Text left empty is stored as no value, not as an empty string.
        QCOMPARE(activity.details, details.isEmpty() ? std::nullopt : std::optional(details));
        // Both contact details go into the record whatever the kind, even for a note that opens no
        // channel.
        QCOMPARE(activity.metadata.value(u"email").toText(), QStringLiteral("lucia@correo.mx"));
        QCOMPARE(activity.metadata.value(u"phone").toText(), QStringLiteral("33 3615-2048"));
        const QStringList opened = [&] {
            QStringList texts;
            for (const QUrl& url : scene.openedUrls())
                texts.append(url.toString(QUrl::FullyEncoded));
            return texts;
        }();
        // The whole list is compared, so a second opening would fail as well as a missing one.
        QCOMPARE(opened, link.isEmpty() ? QStringList() : QStringList{link});
    }

    void theMomentIsPickedOnItsButton() {
        ActivityScene scene;
        ResponsiveDialog* dialog = scene.startLogging(QStringLiteral("meeting"));
        QVERIFY(dialog != nullptr);
        auto* moment = dialog->findChild<QPushButton*>(QStringLiteral("activityMoment"));
        QTest::mouseClick(moment, Qt::LeftButton);
        // The date picker comes first and the time picker after it. The moment picked, 27 February
        // at 16:05, differs from the clock's in both day and time, so a default left in place
        // would show.
        QVERIFY(pickShownDate(*scene.app, QDate(2026, 2, 27)));
        QVERIFY(pickShownTime(*scene.app, QTime(16, 5)));
        QTRY_COMPARE(moment->text(), QStringLiteral("Fecha de la actividad\n") +
                                         formatDateTime(DateTime::local(2026, 2, 27, 16, 5)));
        OpportunityScene::press(*dialog, QStringLiteral("Guardar actividad"));
        QTRY_COMPARE(scene.logged().size(), 1u);
        QCOMPARE(scene.logged().front().occurredAt, DateTime::local(2026, 2, 27, 16, 5));
    }

    // The opportunity removed while the dialog is open takes the editor away, and the dialog with it.
    void theEditorGoneUnderAnOpenDialogLogsNothing() {
        ActivityScene scene;
        // A QPointer turns null when its object is deleted, which lets the test see the dialog go
        // without touching a dangling pointer.
        const QPointer<ResponsiveDialog> dialog = scene.startLogging(QStringLiteral("call"));
        QVERIFY(dialog != nullptr);
        scene.store().purgeCustomersAndCrm();
        QTRY_VERIFY(dialog.isNull());
        // The full list, not logged(): the entry for the creation is gone with the opportunity
        // too.
        QVERIFY(scene.store().activitiesForOpportunity(QStringLiteral("op-1")).empty());
        QVERIFY(scene.openedUrls().empty());
    }

    void aBlankSubjectSavesAndOpensNothing() {
        ActivityScene scene;
        ResponsiveDialog* dialog = scene.startLogging(QStringLiteral("call"));
        dialog->findChild<QLineEdit*>(QStringLiteral("activitySubject"))->setText(QStringLiteral("   "));
        OpportunityScene::press(*dialog, QStringLiteral("Guardar y llamar"));
        // That nothing happens can't be waited for with a retry, so the event loop gets a fixed 20
        // ms in which a late save or opening would show up.
        QTest::qWait(20);
        QVERIFY(scene.logged().empty());
        QVERIFY(scene.openedUrls().empty());
        // The message bar stays empty as well: the press is reported there neither as a save nor
        // as an error.
        QCOMPARE(scene.message(), QString());
    }

    void minutesAreKeptOnlyAsAWholeNumber_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("minutes");
        // Spaces around the number are accepted, while "45.5" is neither rounded nor cut to 45 but
        // dropped. In this column -1 stands for no duration.
        QTest::newRow("45") << " 45 " << qint64(45);
        QTest::newRow("45.5") << "45.5" << qint64(-1);
        QTest::newRow("words") << "abc" << qint64(-1);
        QTest::newRow("blank") << "" << qint64(-1);
    }
    void minutesAreKeptOnlyAsAWholeNumber() {
        QFETCH(QString, typed);
        QFETCH(qint64, minutes);
        ActivityScene scene;
        ResponsiveDialog* dialog = scene.startLogging(QStringLiteral("meeting"));
        dialog->findChild<QLineEdit*>(QStringLiteral("activityMinutes"))->setText(typed);
        dialog->findChild<QLineEdit*>(QStringLiteral("activityOutcome"))
            ->setText(QStringLiteral(" Interesado "));
        OpportunityScene::press(*dialog, QStringLiteral("Guardar actividad"));
        // Minutes that can't be read do not stop the save: the activity is still logged, just
        // without a duration. The outcome loses its outer spaces.
        QTRY_COMPARE(scene.logged().size(), 1u);
        QCOMPARE(scene.logged().front().durationMinutes, minutes < 0 ? std::nullopt : std::optional(minutes));
        QCOMPARE(scene.logged().front().outcome, std::optional<QString>(QStringLiteral("Interesado")));
    }

    void twentyOneActivitiesShowTwentyAndTheFullHistory() {
        ActivityScene scene;
        // The dates run from 1 to 20 February and the ids are padded to two digits, a-01 to a-20,
        // so the highest id is also the newest.
        for (int at = 1; at <= 20; ++at)
            scene.store().saveOpportunityActivity(loggedOn(
                QStringLiteral("a-%1").arg(at, 2, 10, QLatin1Char('0')), DateTime::local(2026, 2, at, 9, 0)));
        // With the store's own "Oportunidad creada", 21.
        QCoreApplication::processEvents();
        // One entry above what the card shows: it stops at 20 rows, while the count and the button
        // give the full 21.
        QCOMPARE(scene.card().findChildren<QWidget*>(QStringLiteral("activityRow")).size(), 20);
        QCOMPARE(scene.card().findChild<QLabel*>(QStringLiteral("activityCount"))->text(),
                 QStringLiteral("21 registros"));
        auto* more = scene.card().findChild<QPushButton*>(QStringLiteral("activityHistory"));
        QVERIFY(more != nullptr);
        QCOMPARE(more->text(), QStringLiteral("Ver historial completo (21)"));
        saveShots(*scene.app, QStringLiteral("opportunity-editor-activities"));
        QTest::mouseClick(more, Qt::LeftButton);
        auto* history = qobject_cast<OpportunityHistoryPage*>(scene.top());
        QVERIFY(history != nullptr);
        QCOMPARE(scene.topTitle(), QStringLiteral("Historial · Uniformes"));
        QCOMPARE(history->model()->rowCount(), 21);
        // Newest first: the store's own entry of today, then the calls; no direction shown.
        const QString first = history->model()->index(0).data().toString();
        QVERIFY2(first.startsWith(QStringLiteral("Oportunidad creada\n2 mar 2026 10:00 · Usuario\n")),
                 qPrintable(first));
        const QString second = history->model()->index(1).data().toString();
        QVERIFY2(second.startsWith(QStringLiteral("Llamada a-20\n")), qPrintable(second));
        QVERIFY(!second.contains(QStringLiteral("Interna")));
        saveShots(*scene.app, QStringLiteral("opportunity-history"));
        // Saved while the history is open. The count is read with no event processing in between,
        // so the model has to follow the store's change directly.
        scene.store().saveOpportunityActivity(
            loggedOn(QStringLiteral("a-99"), DateTime::local(2026, 3, 1, 9, 0)));
        QCOMPARE(history->model()->rowCount(), 22);
    }

    void aRowShowsThreeLinesAndKeepsTheRestBehindIt_data() {
        QTest::addColumn<QString>("details");
        // Two ways to be too long: line breaks in this row, and in the next a text without any,
        // which has to be cut by its width.
        QTest::newRow("five lines") << QStringLiteral(
            "Pidió precio de las camisas bordadas con el logotipo del equipo\n"
            "Quiere treinta camisas y diez gorras para la temporada de primavera\n"
            "Tallas chica, mediana y grande, la mayoría en mediana\n"
            "Entrega en la primera semana de abril en su oficina del centro\n"
            "Llamar el lunes por la mañana para confirmar el anticipo");
        // Each repeat ends in a space, so the whole text does too, and the tooltips must end with
        // it unchanged.
        QTest::newRow("one long paragraph")
            << QStringLiteral("Habló de los uniformes del equipo y de los colores del logotipo. ")
                   .repeated(10);
    }
    void aRowShowsThreeLinesAndKeepsTheRestBehindIt() {
        QFETCH(QString, details);
        ActivityScene scene;
        // The short one is a day older than the long one, so the history holds the creation entry
        // at 0, the long one at 1 and this one at 2.
        OpportunityActivity brief = loggedOn(QStringLiteral("breve"), DateTime::local(2026, 2, 1, 9, 0));
        brief.details = QStringLiteral("Pidió precio");
        scene.store().saveOpportunityActivity(brief);
        OpportunityActivity full = loggedOn(QStringLiteral("larga"), DateTime::local(2026, 2, 2, 9, 0));
        full.details = details;
        scene.store().saveOpportunityActivity(full);
        QCoreApplication::processEvents();

        QWidget* row = nullptr;
        // The row is found by the tooltip of its title, which has to be the whole subject.
        for (QWidget* shown : scene.card().findChildren<QWidget*>(QStringLiteral("activityRow")))
            if (shown->findChild<QLabel*>(QStringLiteral("rowTitle"))->toolTip() == full.subject)
                row = shown;
        QVERIFY(row != nullptr);
        auto* subject = row->findChild<QLabel*>(QStringLiteral("rowTitle"));
        auto* under = row->findChild<QLabel*>(QStringLiteral("rowLine"));
        // Heights are measured in the label's own line spacing, so the limits don't depend on the
        // font in use.
        const int line = under->fontMetrics().lineSpacing();
        // The subject, the line of date and user, and one line of the details: three lines in all.
        QTRY_VERIFY(under->height() < 3 * line);
        QVERIFY(subject->height() < 2 * line);
        // The one break parts the line of date and user from the details, which are cut to a
        // single line ending in an ellipsis; the tooltip keeps them in full.
        QCOMPARE(under->text().count(u'\n'), 1);
        QVERIFY(under->text().endsWith(QStringLiteral("…")));
        QVERIFY(under->toolTip().endsWith(details));

        // The full history's rows keep the same three lines, the whole text as their tooltip.
        OpportunityHistoryPage history(scene.store(), QStringLiteral("op-1"));
        history.resize(800, 600);
        history.show();
        QCoreApplication::processEvents();
        auto* list = history.findChild<QListView*>(QStringLiteral("historyList"));
        const QModelIndex longRow = history.model()->index(1);
        const QModelIndex briefRow = history.model()->index(2);
        QVERIFY(longRow.data().toString().startsWith(full.subject));
        QVERIFY(briefRow.data().toString().startsWith(brief.subject));
        // Equal heights for the long and the short entry mean that more text does not make a row
        // taller.
        QCOMPARE(list->sizeHintForRow(1), list->sizeHintForRow(2));
        QVERIFY(longRow.data(Qt::ToolTipRole).toString().endsWith(details));
    }

    void aNewOpportunityAsksToBeSavedFirst() {
        OpportunityScene scene;
        scene.addCustomer(opportunityCustomer("c-1", "Lucía Ortega"));
        // No stored opportunity, just the customer's id: there is nothing yet that an activity
        // could belong to, so the card shows a hint in place of the buttons.
        OpportunityEditorPage* page = scene.open(std::nullopt, QStringLiteral("c-1"));
        auto& card = *page->findChild<OpportunityActivityCard*>();
        QVERIFY(card.findChild<QAbstractButton*>(QStringLiteral("activityAdd_note")) == nullptr);
        QStringList titles;
        for (QLabel* label : card.findChildren<QLabel*>(QStringLiteral("rowTitle")))
            titles.append(label->text());
        QCOMPARE(titles, QStringList{QStringLiteral("Guarda primero la oportunidad")});
    }

    void theProposalIsSentAndLogged() {
        ActivityScene scene;
        scene.page->lines() = {quoteLine("i-1", "Camisa", 2, 150), quoteLine("i-2", "Corbata", 1.5, 30)};
        // Writing to the list sends no notice by itself, so linesChanged() has to follow before
        // the quote is shared.
        scene.page->linesChanged();
        const ScopedIdSource ids([] { return QStringLiteral("act-p"); });
        QTest::mouseClick(scene.page->findChild<OpportunityProductsCard*>()->shareButton(), Qt::LeftButton);
        // 2 × 150 = 300 and 1.5 × 30 = 45 make 345. A whole quantity is written without decimals
        // and a fractional one with two, as 1.50.
        const QString text = QStringLiteral("Hola Lucía Ortega, te compartimos esta propuesta:\n\n"
                                            "2 × Camisa: $300.00\n1.50 × Corbata: $45.00\n\nTotal: $345.00");
        QCOMPARE(scene.logged().size(), 1u);
        const OpportunityActivity logged = scene.logged().front();
        QCOMPARE(logged.subject, QStringLiteral("Propuesta compartida por WhatsApp"));
        QCOMPARE(logged.details, std::optional(text));
        QCOMPARE(logged.outcome, std::optional<QString>(QStringLiteral("Mensaje preparado")));
        QCOMPARE(logged.direction, ActivityDirection::outbound);
        // Compared as a list, so the order of the keys counts too.
        QCOMPARE(logged.metadata.keys(),
                 (std::vector<QString>{QStringLiteral("total"), QStringLiteral("currency"),
                                       QStringLiteral("lineCount")}));
        QCOMPARE(logged.metadata.value(u"total").toDouble(), 345.0);
        QCOMPARE(logged.metadata.value(u"currency").toText(), QStringLiteral("mxn"));
        // Lines are counted, not pieces: the quantities add up to 3.5.
        QCOMPARE(logged.metadata.value(u"lineCount").toInt(), qint64(2));
        QCOMPARE(scene.openedUrls().size(), 1u);
        // The query is decoded first, so that line breaks, the × and the accents compare as plain
        // text.
        QCOMPARE(QUrl::fromPercentEncoding(scene.openedUrls().front().query(QUrl::FullyEncoded).toUtf8()),
                 QStringLiteral("text=") + text);
        QVERIFY(scene.openedUrls().front().path().endsWith(QStringLiteral("3336152048")));
    }

    void anUnsavedOpportunitySendsWithoutLogging() {
        OpportunityScene scene;
        scene.addCustomer(opportunityCustomer("c-1", "Lucía Ortega", QStringLiteral("---")));
        OpportunityEditorPage* page = scene.open(std::nullopt, QStringLiteral("c-1"));
        page->lines() = {quoteLine("i-1", "Camisa", 1, 150)};
        page->linesChanged();
        QTest::mouseClick(page->findChild<OpportunityProductsCard*>()->shareButton(), Qt::LeftButton);
        // The store's whole list is checked, because an unsaved opportunity has no id to ask by.
        // Sharing works all the same and opens one address.
        QCOMPARE(scene.store().lists().opportunityActivities.size(), 0u);
        QCOMPARE(scene.openedUrls().size(), 1u);
        // A phone without digits: the chat without a number.
        QCOMPARE(scene.openedUrls().front().path(), QStringLiteral("/"));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included after
// it, at the end of the file.
VELTO_TEST(OpportunityActivitiesTest)
#include "tst_opportunity_activities.moc"
