#include "app/velto_app.h"
#include "features/sync/sync_conflict_card.h"
#include "features/sync/sync_conflicts_page.h"
#include "navigation/velto_menu_actions.h"
#include "support/business_records.h"
#include "support/cloud_stand_in.h"
#include "support/dialog_refusal.h"
#include "support/screen_shots.h"
#include "support/store_fixtures.h"
#include "theme/velto_theme_controller.h"
#include "widgets/icon_button.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/responsive_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace velto;
using quarnel::Map;
using quarnel::Value;

namespace {

// The address a decision on this conflict is sent to. Tests use it both to read the requests
// received there and to leave such a call unanswered.
QString resolvePath(const QString& conflictId) {
    return QStringLiteral("/v1/sync/customers/conflicts/%1/resolve").arg(conflictId);
}

// The root over a store that talks to the stand-in cloud, with the conflicts page pushed over it.
struct ConflictsScene {
    // The order of these members matters, as they are destroyed from last to first: the window
    // goes before the theme and the store it refers to, and the cloud outlives the store that
    // calls it.
    test::CloudStandIn cloud;
    test::StoreFixture fixture;
    VeltoThemeController theme;
    std::unique_ptr<VeltoApp> app;

    // The cloud's open conflict on customer `customerId`; Ana's phone differs unless told otherwise.
    void addConflict(const QString& id, const QString& customerId,
                     const QString& actor = QStringLiteral("u-2"),
                     const Map& remote = Map{{"name", "Ana"}, {"phone", "556"}}) {
        // By default the cloud's version has only a name and another phone, so the local e-mail
        // and notes have no counterpart there. The customer's id is repeated inside the local
        // payload, which is the version a merged resolution starts from.
        cloud.addCustomerConflict(id, Map{{"customerId", customerId},
                                          {"localPayload", Map{{"id", customerId},
                                                               {"name", "Ana"},
                                                               {"phone", "555"},
                                                               {"email", "ana@example.com"},
                                                               {"notes", "Prefiere tarde"}}},
                                          {"remotePayload", remote},
                                          {"createdAt", "2026-03-02T10:00:00.000"},
                                          {"deviceId", "dev-2"},
                                          {"actorUserId", actor},
                                          {"serverVersion", 2},
                                          {"baseVersion", 1}});
    }

    // Starts everything in the order it depends on: the cloud's address before the store, the
    // signed-in role and the device token before the page. Records and conflicts a test needs are
    // put in place before this call.
    SyncConflictsPage& start(UserRole role = UserRole::admin, int width = 1200) {
        fixture.cloudOrigin = cloud.origin();
        // Short enough for a held call to give up within a test's own waiting time, which is five
        // seconds by default for QTRY_VERIFY. eachCardIsBusyOnItsOwn depends on that.
        fixture.cloudCallTimeout = std::chrono::milliseconds(2000);
        fixture.start();
        store().signIn(role);
        // Waits for the coroutine to finish, so the token is set before the page makes its first
        // call.
        QCoro::waitFor(store().setDeviceSessionToken(QStringLiteral("tok-device")));
        app = std::make_unique<VeltoApp>(store(), theme);
        app->resize(width, 900);
        app->show();
        app->navigator().push(new SyncConflictsPage(store()), QStringLiteral("Conflictos de sincronización"));
        QCoreApplication::processEvents();
        return page();
    }

    test::TestStore& store() { return *fixture.store; }
    // Searches anew at every call and dereferences the result, so it may be used only after
    // start() and while the window and the page exist.
    SyncConflictsPage& page() { return *app->findChild<SyncConflictsPage*>(); }
    // Gives null when the page has no such child. Several tests use exactly that to show that
    // something is absent, so a result that may be missing has to be checked before use.
    template <typename Widget = QWidget> Widget* find(const QString& name) {
        return page().findChild<Widget*>(name);
    }
    // The object name carries the conflict's id, for example "conflict-k1". A pointer taken from
    // here should not be kept across a reload, since the rebuilt list has new cards.
    SyncConflictCard* card(const QString& id) { return find<SyncConflictCard>("conflict-" + id); }
    // Needs the list to exist and to be on screen; isVisible() is also false while a parent is
    // hidden.
    bool listShown() {
        auto* list = find(QStringLiteral("conflictsList"));
        return list != nullptr && list->isVisible();
    }
    // The card must already be there, so tests first wait for card() to give something other than
    // null.
    QPushButton* button(const QString& conflictId, const QString& name) {
        return card(conflictId)->findChild<QPushButton*>(name);
    }
    // Looks for the dialog once, then waits for it to become visible. Null stands for both
    // failures, a dialog that was never created and one that never appeared.
    ResponsiveDialog* dialog(const QString& name) {
        auto* found = app->findChild<ResponsiveDialog*>(name);
        if (found == nullptr || !QTest::qWaitFor([found] { return found->isVisible(); }))
            return nullptr;
        return found;
    }
    // Chooses keep local or accept remote on the card and confirms.
    bool decide(const QString& conflictId, const QString& buttonName) {
        QTest::mouseClick(button(conflictId, buttonName), Qt::LeftButton);
        ResponsiveDialog* confirm = dialog(QStringLiteral("confirmResolutionDialog"));
        if (confirm == nullptr)
            return false;
        // Return accepts the dialog. True means only that the choice was confirmed; the call to
        // the cloud may still be on its way, so callers wait for its outcome with a retrying
        // check.
        QTest::keyClick(confirm, Qt::Key_Return);
        return true;
    }
    // Collects the label texts in the order found, on which theCardNamesWhoChangedTheCustomer
    // relies when it reads them by position.
    QStringList metaOf(const QString& conflictId) {
        QStringList texts;
        for (QLabel* label : card(conflictId)->findChild<QWidget*>("conflictMeta")->findChildren<QLabel*>())
            texts.append(label->text());
        return texts;
    }
    QString message() const { return app->messages().currentText(); }
};

} // namespace

class SyncConflictsPageTest : public QObject {
    Q_OBJECT

private slots:
    void theMenuEntryOpensThePage() {
        test::StoreFixture fixture;
        fixture.start();
        // The page has no parent here, so the unique_ptr has to delete it. It is declared after
        // the fixture and thus goes before the store it was made with.
        std::unique_ptr<QWidget> page(
            makeMenuPage(*fixture.store, VeltoMenuItemId::conflictosSync, std::nullopt));
        QVERIFY(qobject_cast<SyncConflictsPage*>(page.get()) != nullptr);
    }

    void aCashierSeesOnlyTheAdministratorMessage() {
        ConflictsScene scene;
        // There is a conflict to show, so the missing card at the end is due to the cashier's role
        // and not to an empty list.
        scene.addConflict("k1", "c1");
        scene.start(UserRole::cashier);
        QCoreApplication::processEvents();
        QVERIFY(scene.find(QStringLiteral("conflictsAdminOnly"))->isVisible());
        QCOMPARE(scene.find<QLabel>(QStringLiteral("conflictsAdminOnly"))->text(),
                 QStringLiteral("Solo el administrador revisa conflictos de sincronización"));
        QVERIFY(!scene.find(QStringLiteral("refreshConflicts"))->isVisible());
        QVERIFY(!scene.listShown());
        QVERIFY(scene.card("k1") == nullptr);
    }

    void withNothingOpenTheListSaysSo() {
        ConflictsScene scene;
        scene.start();
        // The list is shown once the cloud has answered. Looking for the empty text before that
        // would be a race with the call.
        QTRY_VERIFY(scene.listShown());
        QVERIFY(scene.find(QStringLiteral("conflictsIntro"))->isVisible());
        QCOMPARE(scene.find<QLabel>(QStringLiteral("noConflicts"))->text(),
                 QStringLiteral("No hay conflictos abiertos"));
        // No decision has been taken, and then the log's heading is left out altogether instead of
        // standing over nothing.
        QVERIFY(scene.find(QStringLiteral("auditHeading")) == nullptr);
        QVERIFY(scene.find<IconButton>(QStringLiteral("refreshConflicts"))->isEnabled());
    }

    void theLogListsTheTwentyNewestDecisions() {
        ConflictsScene scene;
        // Thirty decisions one minute apart, with index 29 the newest. The twenty newest are
        // therefore 29 down to 10, which is why the first row names c29 and the last one c10.
        for (int index = 0; index < 30; ++index) {
            const ConflictResolutionAudit audit{.id = QStringLiteral("a%1").arg(index),
                                                .conflictId = QStringLiteral("k%1").arg(index),
                                                .customerId = QStringLiteral("c%1").arg(index),
                                                .choice = ConflictResolutionChoice::acceptRemote,
                                                .actorUserId = QString(),
                                                .decidedAt = test::recordsDay.addSeconds(index * 60),
                                                .idempotencyKey =
                                                    QStringLiteral("resolve:k%1:server").arg(index)};
            // Written to the storage before start(), so the entries are present when the store
            // opens.
            scene.fixture.put(QStringLiteral("customer_conflict_audit"), audit.id, audit.toMap());
        }
        scene.start();
        QTRY_VERIFY(scene.find(QStringLiteral("auditHeading")) != nullptr);
        const QList<QWidget*> rows = scene.page().findChildren<QWidget*>(QStringLiteral("auditEntry"));
        QCOMPARE(rows.size(), 20);
        QCOMPARE(rows.front()->findChild<QLabel*>(QStringLiteral("auditTitle"))->text(),
                 QStringLiteral("Aceptar remoto · c29"));
        // An empty user id is shown as "Sin usuario". Only the end of the line is compared, which
        // leaves the date and its format out of this test.
        QVERIFY(rows.front()
                    ->findChild<QLabel*>(QStringLiteral("auditSubtitle"))
                    ->text()
                    .endsWith(QStringLiteral(" · Sin usuario")));
        QCOMPARE(rows.back()->findChild<QLabel*>(QStringLiteral("auditTitle"))->text(),
                 QStringLiteral("Aceptar remoto · c10"));
    }

    // The last width with plain lines and the first with a table; the limit itself belongs to the
    // table.
    void differencesAreATableFrom900Pixels_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("table");
        QTest::newRow("899") << 899 << false;
        QTest::newRow("900") << 900 << true;
    }

    void differencesAreATableFrom900Pixels() {
        QFETCH(int, width);
        QFETCH(bool, table);
        ConflictsScene scene;
        scene.addConflict("k1", "c1");
        scene.start(UserRole::admin, width);
        QTRY_VERIFY(scene.card("k1") != nullptr);
        SyncConflictCard* card = scene.card("k1");
        // Together with the next check this requires exactly one of the two layouts to exist, not
        // merely one to be hidden.
        QCOMPARE(card->findChild<QWidget*>(QStringLiteral("conflictDiffTable")) != nullptr, table);
        QCOMPARE(card->findChild<QWidget*>(QStringLiteral("conflictDiffLines")) != nullptr, !table);
        QStringList texts;
        for (QLabel* label : card->findChildren<QLabel*>())
            texts.append(label->text());
        // The table has column headings and shows bare values, while the lines have none and carry
        // "Local:" or "Remoto:" in front of each value.
        if (table)
            QVERIFY(texts.contains("Campo") && texts.contains("555") && texts.contains("556"));
        else
            QVERIFY(texts.contains("Local: 555") && texts.contains("Remoto: 556"));
        QVERIFY(texts.contains("Teléfono"));
        // Only the phone differs; the e-mail missing on the cloud's side shows as a dash.
        QVERIFY(texts.contains(table ? "—" : "Remoto: —"));
        test::saveShots(*scene.app,
                        table ? QStringLiteral("conflictos-ancho") : QStringLiteral("conflictos"));
    }

    // Covers the three ways of naming the author: no id at all, an id found among the stored
    // users, which shows the name, and an unknown id, which is shown as it is.
    void theCardNamesWhoChangedTheCustomer_data() {
        QTest::addColumn<QString>("actor");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nobody") << ""
                                << "Usuario: Sin usuario";
        QTest::newRow("a user of this computer") << "u-admin"
                                                 << "Usuario: Ana López";
        QTest::newRow("a user unknown here") << "u-zz"
                                             << "Usuario: u-zz";
    }

    void theCardNamesWhoChangedTheCustomer() {
        QFETCH(QString, actor);
        QFETCH(QString, shown);
        ConflictsScene scene;
        const AppUser admin = test::storedAdmin();
        // Stored before start() so that the id "u-admin" can be resolved to a name. The unknown
        // user of the last row is deliberately not stored.
        scene.fixture.put(QStringLiteral("users"), admin.id, admin.toMap());
        scene.addConflict("k1", "c1", actor);
        scene.start();
        QTRY_VERIFY(scene.card("k1") != nullptr);
        const QStringList meta = scene.metaOf("k1");
        QCOMPARE(meta.size(), 5);
        QCOMPARE(meta.at(0), QStringLiteral("Entidad: Cliente"));
        QCOMPARE(meta.at(1), QStringLiteral("Registro: c1"));
        QCOMPARE(meta.at(2), QStringLiteral("Dispositivo: dev-2"));
        QCOMPARE(meta.at(3), shown);
        // Compares only the beginning, day and month, and leaves the rest of the format open.
        QVERIFY(meta.at(4).startsWith(QStringLiteral("Fecha: 2 mar")));
    }

    void payloadsThatAgreeShowNoDifferences() {
        ConflictsScene scene;
        // Differs from the local version just in form: spaces around the name, and an empty city
        // that the local side lacks altogether. Neither may count as a difference.
        scene.addConflict("k1", "c1", "u-2",
                          Map{{"name", " Ana "},
                              {"phone", "555"},
                              {"email", "ana@example.com"},
                              {"notes", "Prefiere tarde"},
                              {"city", ""}});
        scene.start();
        QTRY_VERIFY(scene.card("k1") != nullptr);
        QVERIFY(scene.card("k1")->findChild<QLabel*>(QStringLiteral("conflictNoDifferences")) != nullptr);
        // With nothing left to compare the conflict is still open in the cloud, so the three ways
        // of settling it have to stay available.
        QVERIFY(scene.button("k1", "keepLocal")->isEnabled());
        QVERIFY(scene.button("k1", "acceptRemote")->isEnabled());
        QVERIFY(scene.button("k1", "editResolution")->isEnabled());
    }

    void keepingTheLocalVersionIsRecorded() {
        ConflictsScene scene;
        scene.addConflict("k1", "c1");
        scene.start();
        QTRY_VERIFY(scene.card("k1") != nullptr);
        QVERIFY(scene.decide("k1", "keepLocal"));
        QTRY_COMPARE(scene.message(), QStringLiteral("Resolución registrada: Conservar local"));
        // The choice travels under a different word than the one on screen: "Conservar local" is
        // sent as "client".
        QCOMPARE(scene.cloud.receivedOn(resolvePath("k1")).at(0).json().value(u"choice"), Value("client"));
        // The settled conflict leaves the list and the decision enters the log. Both follow the
        // answer at their own time, so each is waited for.
        QTRY_VERIFY(scene.find(QStringLiteral("noConflicts")) != nullptr);
        QTRY_COMPARE(scene.page().findChildren<QWidget*>(QStringLiteral("auditEntry")).size(), 1);
    }

    void aClearedPhoneIsSentAsNull() {
        ConflictsScene scene;
        scene.addConflict("k1", "c1");
        scene.start();
        QTRY_VERIFY(scene.card("k1") != nullptr);
        QTest::mouseClick(scene.button("k1", "editResolution"), Qt::LeftButton);
        ResponsiveDialog* dialog = scene.dialog(QStringLiteral("editResolutionDialog"));
        QVERIFY(dialog != nullptr);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("resolutionName"));
        // The name field has the focus when the dialog opens, so a user can type at once.
        QCOMPARE(dialog->focusWidget(), name);
        // The spaces are there to be removed: the payload below must carry "Ana María" without
        // them.
        name->setText(QStringLiteral(" Ana María "));
        dialog->findChild<QLineEdit*>(QStringLiteral("resolutionPhone"))->clear();
        QTest::keyClick(name, Qt::Key_Return);

        QTRY_COMPARE(scene.message(), QStringLiteral("Resolución registrada: Editar resolución"));
        const Map body = scene.cloud.receivedOn(resolvePath("k1")).at(0).json();
        QCOMPARE(body.value(u"choice"), Value("edit"));
        const Map payload = body.value(u"payload").toMap();
        QCOMPARE(payload.value(u"name"), Value("Ana María"));
        // Null is how an emptied field is told to the cloud. The key has to be present, since
        // leaving it out would not say that the phone was cleared.
        QVERIFY(payload.contains(u"phone"));
        QVERIFY(payload.value(u"phone").isNull());
        // The cloud's version has no e-mail, so this value shows that untouched fields keep what
        // the local version held.
        QCOMPARE(payload.value(u"email"), Value("ana@example.com"));
        QCOMPARE(payload.value(u"id"), Value("c1"));
    }

    void aMergedVersionNeedsAName() {
        ConflictsScene scene;
        scene.addConflict("k1", "c1");
        scene.start();
        QTRY_VERIFY(scene.card("k1") != nullptr);
        QTest::mouseClick(scene.button("k1", "editResolution"), Qt::LeftButton);
        ResponsiveDialog* dialog = scene.dialog(QStringLiteral("editResolutionDialog"));
        QVERIFY(dialog != nullptr);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("resolutionName"));
        // Not empty, but blank once trimmed, so a check for an empty text alone would let it
        // through.
        name->setText(QStringLiteral("   "));
        QTest::keyClick(name, Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(dialog->isVisible());
        QCOMPARE(test::dialogRefusal(*dialog), QStringLiteral("Escribe el nombre del cliente"));
        // A refusal keeps the dialog open and leaves the typed text as it was, and nothing reaches
        // the cloud.
        QCOMPARE(name->text(), QStringLiteral("   "));
        QVERIFY(scene.cloud.receivedOn(resolvePath("k1")).empty());

        QTest::keyClick(dialog, Qt::Key_Escape);
        // Waits until the dialog is gone from the window's children, not just hidden. Cancelling
        // sends no request and shows no message, as the two checks after it confirm.
        QTRY_VERIFY(scene.app->findChild<ResponsiveDialog*>(QStringLiteral("editResolutionDialog")) ==
                    nullptr);
        QVERIFY(scene.cloud.receivedOn(resolvePath("k1")).empty());
        QCOMPARE(scene.message(), QString());
    }

    void aPageClosedWhileTheListIsOnItsWayIsNotTouchedAgain() {
        ConflictsScene scene;
        scene.addConflict("k1", "c1");
        // Set before start(), because the page asks for the list as soon as it is opened.
        scene.cloud.holdUnanswered(QStringLiteral("/v1/sync/customers/conflicts"));
        scene.start();
        // Waits until the request has reached the cloud. Closing the page earlier would test a
        // call that had not begun, not one in progress.
        QTRY_VERIFY(!scene.cloud.receivedOn(QStringLiteral("/v1/sync/customers/conflicts")).empty());
        // The page goes first; the store then gives up the held call, which resumes the page's listing:
        // touching the page from there is a use after free that the sanitizer build reports.
        scene.app.reset();
        scene.fixture.store.reset();
        // Merely confirms that the store was taken down; the real proof is that the teardown above
        // ended without touching the deleted page.
        QVERIFY(scene.fixture.store == nullptr);
    }

    void eachCardIsBusyOnItsOwn() {
        ConflictsScene scene;
        scene.addConflict("k1", "c1");
        scene.addConflict("k2", "c2");
        // Holds the decision on k1 alone. The call for k2 and the listing are answered as usual,
        // which lets the second decision overtake the first.
        scene.cloud.holdUnanswered(resolvePath("k1"));
        scene.start();
        QTRY_VERIFY(scene.card("k2") != nullptr);
        QVERIFY(scene.decide("k1", "keepLocal"));
        // The card turns busy after the dialog is confirmed, so this is waited for, whereas the
        // buttons of k2 must have stayed enabled.
        QTRY_VERIFY(!scene.button("k1", "keepLocal")->isEnabled());
        QVERIFY(scene.button("k2", "acceptRemote")->isEnabled());

        QVERIFY(scene.decide("k2", "acceptRemote"));
        QTRY_COMPARE(scene.message(), QStringLiteral("Resolución registrada: Aceptar remoto"));
        // Waits for the reload as well as for the card to vanish, since the checks on k1 are about
        // the list built afterwards.
        QTRY_VERIFY(scene.card("k2") == nullptr && scene.listShown());
        // The first decision is still on its way: its card stays busy after the list came back.
        QVERIFY(!scene.button("k1", "keepLocal")->isEnabled());
        QVERIFY(!scene.button("k1", "editResolution")->isEnabled());
        // The rebuilt card is shown by its layout a turn later; what counts is that it shows its progress.
        SyncConflictCard* first = scene.card("k1");
        // Asked relative to the card, so the answer holds even while the card itself is not yet on
        // screen.
        QVERIFY(first->findChild<QWidget*>(QStringLiteral("conflictBusy"))->isVisibleTo(first));

        // Its call gives up; the card can be tried again.
        QTRY_VERIFY(scene.button("k1", "keepLocal")->isEnabled());
        QVERIFY(scene.card("k1") != nullptr);
    }
};

VELTO_TEST(SyncConflictsPageTest)
#include "tst_sync_conflicts_page.moc"
