/*
 * Drives the store's search of SAT product codes against a fake cloud that holds two of them and
 * counts the requests it receives. A scene loads the codes and then starts the store, and a test
 * compares both the codes found and the number of requests, so reuse of an earlier answer shows as
 * a count that stays still.
 */
#include "support/cloud_fixture.h"
#include "support/cloud_store_scene.h"

#include <QtTest>

using namespace velto;
using quarnel::List;
using quarnel::Map;

namespace {

const QString satPath = QStringLiteral("/v1/catalogs/product-service");

QStringList satCodes(const std::vector<cloud::SatProductServiceKey>& keys) {
    QStringList found;
    for (const cloud::SatProductServiceKey& key : keys)
        found.append(key.code);
    return found;
}

struct SatSearchScene : test::CloudStoreScene {
    SatSearchScene() {
        cloud.setProductServiceKeys(
            {Map{{"code", "50181900"}, {"description", "Pan"}, {"synonyms", "bolillo"}},
             Map{{"code", "50202306"}, {"description", "Refrescos"}}});
        startStore();
    }
    std::vector<cloud::SatProductServiceKey> search(const QString& text) {
        return QCoro::waitFor(store().searchSatProductServices(text));
    }
    std::size_t requests() const { return cloud.receivedOn(satPath).size(); }
};

} // namespace

class StoreSatSearchTest : public QObject {
    Q_OBJECT

private slots:
    void answersStayWithTheStoreForItsLife() {
        SatSearchScene scene;
        QCOMPARE(satCodes(scene.search(QStringLiteral("pan"))), QStringList{QStringLiteral("50181900")});
        QCOMPARE(satCodes(scene.search(QStringLiteral(" pan "))), QStringList{QStringLiteral("50181900")});
        QCOMPARE(scene.search(QString()).size(), std::size_t{2});
        // Three searches cost two requests: " pan " is answered from the reply to "pan", and the
        // empty text asks for itself.
        QCOMPARE(scene.requests(), std::size_t{2});
        // One letter gives nothing and leaves the count at two.
        QVERIFY(scene.search(QStringLiteral("p")).empty());
        QCOMPARE(scene.requests(), std::size_t{2});
    }

    void aFailureIsRaisedAndTheNextSearchAsksAgain() {
        SatSearchScene scene;
        scene.cloud.answerWith(satPath, {.status = 500, .body = R"({"error":"caído"})"});
        QVERIFY(test::failureOf(scene.store().searchSatProductServices(QStringLiteral("pan"))) != nullptr);
        scene.cloud.clearFaults();
        QCOMPARE(satCodes(scene.search(QStringLiteral("pan"))), QStringList{QStringLiteral("50181900")});
        // The failed request counts too: one answered with 500, one after the faults are cleared.
        QCOMPARE(scene.requests(), std::size_t{2});
    }
};

VELTO_TEST(StoreSatSearchTest)
#include "tst_store_sat_search.moc"
