/*
 * Drives the SAT key picker against a test cloud and checks what its sheet lists, which searches
 * reach the cloud and what is handed back when it closes. Answers arrive through the event loop,
 * so a test types and then waits for titles or a message before it looks at the recorded requests.
 * Faults are set on the cloud before the search they should hit and cleared before the next one
 * that should succeed. A test ends its sheet by a click or reject() and then takes result().
 */
#include "sat_picker_scene.h"
#include "support/screen_shots.h"

#include <QPushButton>
#include <QtTest>

using namespace velto;
using test::SatPickerScene;

namespace {

const QString satNoMatch = QStringLiteral("Sin coincidencias. Prueba otra palabra o código.");
const QString satFailure =
    QStringLiteral("No fue posible consultar el catálogo SAT. Revisa tu conexión e inténtalo de nuevo.");
const QStringList everyKey{QStringLiteral("Pan dulce"), QStringLiteral("Pan de caja"),
                           QStringLiteral("Refrescos")};
// What "pan" leaves of everyKey: Refrescos drops out, so a list still showing the opening search
// can't pass for the typed one.
const QStringList breads{QStringLiteral("Pan dulce"), QStringLiteral("Pan de caja")};

} // namespace

class SatPickerTest : public QObject {
    Q_OBJECT

private slots:
    void opensOnProgressThenTheEmptyQuerysListing() {
        SatPickerScene scene;
        scene.open();
        QVERIFY(scene.sheet() != nullptr);
        QVERIFY(scene.part<QProgressBar>("satProgress")->isVisible());
        QVERIFY(scene.active);
        QTRY_VERIFY(scene.query().hasFocus());
        QVERIFY(scene.waitForTitles(everyKey));
        // The empty query is a real request, sent by opening the sheet with nothing typed. The
        // counts in the later tests include it.
        QCOMPARE(scene.requestedQueries(), QStringList{QString()});
        // The sheet takes most of the window's height whatever its list holds.
        QVERIFY(qAbs(scene.sheet()->height() - int(scene.window.height() * 0.78)) <= 2);
        test::saveShots(*scene.sheet(), QStringLiteral("sat-picker"));
        QPushButton* close = nullptr;
        for (QPushButton* button : scene.sheet()->findChildren<QPushButton*>())
            close = button->text() == QStringLiteral("Cerrar") ? button : close;
        QVERIFY(close != nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        // Closing without a pick gives no value, which a caller can tell from a chosen key.
        QCOMPARE(scene.result(), std::nullopt);
    }

    void oneCharacterShowsNoMatchWithoutARequest() {
        SatPickerScene scene;
        scene.open();
        QVERIFY(scene.waitForTitles(everyKey));
        scene.type(QStringLiteral("p"));
        QVERIFY(scene.waitForMessage(satNoMatch));
        // The one request is the opening one, so "p" was answered without asking the cloud.
        QCOMPARE(scene.requests().size(), std::size_t{1});
        scene.sheet()->reject();
        scene.result();
    }

    void quickTypingSendsOneRequestForTheLastText() {
        SatPickerScene scene;
        scene.open();
        QVERIFY(scene.waitForTitles(everyKey));
        scene.type(QStringLiteral("pan"));
        QVERIFY(scene.waitForTitles(breads));
        // Two typing pauses leave time for a surplus search to go out, which the comparison below
        // would then show.
        QTest::qWait(2 * int(SatProductServicePicker::typingPause.count()));
        QCOMPARE(scene.requestedQueries(), (QStringList{QString(), QStringLiteral("pan")}));
        scene.sheet()->reject();
        scene.result();
    }

    void aRepeatedSearchAfterReopeningSendsNothing() {
        SatPickerScene scene;
        scene.open();
        scene.type(QStringLiteral("pan"));
        QVERIFY(scene.waitForTitles(breads));
        scene.sheet()->reject();
        scene.result();
        // Waits until the scene finds no sheet, so that the checks after the second open() can't
        // be met by the first one.
        QTRY_VERIFY(scene.sheet() == nullptr);

        scene.open();
        QVERIFY(scene.waitForTitles(everyKey));
        scene.type(QStringLiteral("pan"));
        QVERIFY(scene.waitForTitles(breads));
        // Two over both openings: the empty query and "pan", both from the first. The second sheet
        // listed the same titles without asking again.
        QCOMPARE(scene.requests().size(), std::size_t{2});
        scene.sheet()->reject();
        scene.result();
    }

    void aFailureShowsItsTextAndTypingAgainRetries() {
        SatPickerScene scene;
        scene.cloud.cloud.answerWith(test::satPickerPath, {.status = 500, .body = R"({"error":"caído"})"});
        scene.open();
        QVERIFY(scene.waitForMessage(satFailure));
        scene.cloud.cloud.clearFaults();
        scene.type(QStringLiteral("pan"));
        QVERIFY(scene.waitForTitles(breads));
        // While a newer search runs the last outcome stays.
        scene.cloud.cloud.holdUnanswered(test::satPickerPath);
        // Typing appends, so the field now holds "pan dulce".
        scene.type(QStringLiteral(" dulce"));
        // The failed opening search, "pan" and this one make three. Waiting for the third ensures
        // that a search is running when the list is checked.
        QVERIFY(QTest::qWaitFor([&] { return scene.requests().size() == 3; }));
        QCOMPARE(scene.shownTitles(), breads);
        QVERIFY(scene.waitForMessage(satFailure));
        scene.sheet()->reject();
        scene.result();
    }

    void aLateAnswerToAnOlderSearchIsIgnored() {
        SatPickerScene scene;
        scene.open();
        QVERIFY(scene.waitForTitles(everyKey));
        scene.cloud.cloud.holdUnanswered(test::satPickerPath);
        scene.type(QStringLiteral("pa"));
        QVERIFY(QTest::qWaitFor([&] { return scene.requests().size() == 2; }));
        // Cleared only once "pa" has been sent: that request stays held, while "pan" gets its
        // answer.
        scene.cloud.cloud.clearFaults();
        scene.type(QStringLiteral("n"));
        QVERIFY(scene.waitForTitles(breads));
        // The held search for "pa" fails at its time-out, after the newer one answered.
        QTest::qWait(int(test::CloudFixture::shortTimeout.count()) * 2);
        QCOMPARE(scene.shownTitles(), breads);
        QVERIFY(!scene.message().isVisible());
        scene.sheet()->reject();
        scene.result();
    }

    void rowsShowTheCodeAndSynonymsAndATapHandsTheKeyBack() {
        SatPickerScene scene;
        scene.open();
        QVERIFY(scene.waitForTitles(everyKey));
        QListWidget& list = scene.results();
        // This role holds the row's second line: the code, then the synonyms after a dot. The next
        // row has no synonyms and shows the bare code.
        QCOMPARE(list.item(0)->data(Qt::UserRole + 1).toString(),
                 QStringLiteral("50181900 · bolillo, concha"));
        QCOMPARE(list.item(1)->data(Qt::UserRole + 1).toString(), QStringLiteral("50181901"));
        // visualItemRect() is in viewport coordinates, so the click goes to the viewport and not
        // to the list itself.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(1)).center());
        const auto picked = scene.result();
        QVERIFY(picked.has_value());
        QCOMPARE(picked->code, QStringLiteral("50181901"));
        QCOMPARE(picked->description, QStringLiteral("Pan de caja"));
    }
};

VELTO_TEST(SatPickerTest)
#include "tst_sat_picker.moc"
