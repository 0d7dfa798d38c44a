/*
 * Checks how SatProductServiceCatalog turns a typed text into a request, and when it makes no
 * request at all. Searches run against the fake cloud, and the number of recorded requests tells
 * whether an answer was fetched or kept from before. The kept answers belong to one catalog
 * object, so a test that counts requests repeats its searches on the same object.
 */
#include "data/cloud/sat_product_service_catalog.h"
#include "support/cloud_fixture.h"

#include <QtTest>

using namespace velto;
using namespace velto::cloud;
using quarnel::List;
using quarnel::Map;
using test::CloudFixture;

namespace {

const QString path = QStringLiteral("/v1/catalogs/product-service");

// Reduces results to their codes in the order received, so two searches can be compared without
// comparing whole keys.
QStringList codes(const std::vector<SatProductServiceKey>& keys) {
    QStringList found;
    for (const SatProductServiceKey& key : keys)
        found.append(key.code);
    return found;
}

} // namespace

class SatProductServiceCatalogTest : public QObject {
    Q_OBJECT

private slots:
    void aSearchIsSentTrimmedAndKeptForTheSameTrimmedText() {
        CloudFixture fixture;
        // "bolillo" stands only in the synonyms of the second entry, so finding it shows that the
        // synonyms are searched and reach the result.
        fixture.cloud.setProductServiceKeys(
            {Map{{"code", "50202306"}, {"description", "Refrescos"}},
             Map{{"code", "50181900"}, {"description", "Pan"}, {"synonyms", "bolillo"}}});
        SatProductServiceCatalog catalog(fixture.http());

        const auto found = QCoro::waitFor(catalog.search(QStringLiteral("  bolillo ")));
        QCOMPARE(codes(found), QStringList{QStringLiteral("50181900")});
        QCOMPARE(found.front().description, QStringLiteral("Pan"));
        QCOMPARE(found.front().synonyms, QStringLiteral("bolillo"));
        const auto& request = fixture.cloud.received().back();
        QCOMPARE(request.query,
                 (QList<QPair<QString, QString>>{{QStringLiteral("q"), QStringLiteral("bolillo")},
                                                 {QStringLiteral("limit"), QStringLiteral("40")}}));
        QVERIFY(!request.header("authorization"));

        // The first search had blanks around the word, this one has none. Both trim to "bolillo",
        // so the count of requests stays at 1.
        QCOMPARE(codes(QCoro::waitFor(catalog.search(QStringLiteral("bolillo")))), codes(found));
        QCOMPARE(fixture.cloud.received().size(), std::size_t{1});
        // Finds the same entry through its description, but the text is different, so a second
        // request is needed: answers are kept by query, not by result.
        QCOMPARE(codes(QCoro::waitFor(catalog.search(QStringLiteral("pan")))), codes(found));
        QCOMPARE(fixture.cloud.received().size(), std::size_t{2});
    }

    void oneCharacterIsNotSearchedButNothingIs_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("requests");
        QTest::newRow("one letter") << QStringLiteral("a") << 0;
        // Has four characters but trims to one, so the length that counts is the trimmed one.
        QTest::newRow("one letter in blanks") << QStringLiteral(" a  ") << 0;
        QTest::newRow("two letters") << QStringLiteral("ab") << 1;
        QTest::newRow("nothing") << QString() << 1;
        // Trims to nothing, which is searched like an empty query; only a length of exactly one is
        // held back.
        QTest::newRow("only blanks") << QStringLiteral("   ") << 1;
    }

    void oneCharacterIsNotSearchedButNothingIs() {
        QFETCH(QString, query);
        QFETCH(int, requests);
        CloudFixture fixture;
        SatProductServiceCatalog catalog(fixture.http());
        QCoro::waitFor(catalog.search(query));
        // The repeat must add no request, so the expected count is 1 and not 2 for the texts that
        // are searched, the empty one included.
        QCoro::waitFor(catalog.search(query));
        QCOMPARE(fixture.cloud.received().size(), static_cast<std::size_t>(requests));
    }

    void aFailedSearchRaisesAndIsNotKept_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected"); // "" for the parser's own text
        // The body alone would pass as an empty result; the status has to be looked at first.
        QTest::newRow("server error") << 500 << QByteArray(R"({"results":[]})")
                                      << QStringLiteral("No se pudo consultar el catálogo SAT");
        QTest::newRow("not json") << 200 << QByteArray("<html>") << QString();
        QTest::newRow("json list") << 200 << QByteArray("[]") << QString();
        // One bad element fails the whole search instead of being skipped.
        QTest::newRow("element not a map") << 200 << QByteArray(R"({"results":["01010101"]})") << QString();
    }

    void aFailedSearchRaisesAndIsNotKept() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        CloudFixture fixture;
        fixture.cloud.answerWith(path, {.status = status, .body = body});
        SatProductServiceCatalog catalog(fixture.http());
        // Both the refused status and the unreadable body must be catchable as quarnel::Error.
        const auto error = test::errorOf<quarnel::Error>(catalog.search(QStringLiteral("pan")));
        QVERIFY(error);
        if (!expected.isEmpty())
            QCOMPARE(*error, expected);

        // Lifts the canned reply so that the fake cloud answers from its own entries again.
        fixture.cloud.clearFaults();
        QCOMPARE(QCoro::waitFor(catalog.search(QStringLiteral("pan"))).size(), std::size_t{1});
        // The same text is asked for twice and sent twice: had the failure been kept, the second
        // search would have made no request.
        QCOMPARE(fixture.cloud.received().size(), std::size_t{2});
    }

    void missingResultsGiveAnEmptyList() {
        CloudFixture fixture;
        // A map without "results" counts as no matches, unlike a body of the wrong shape, which
        // raises.
        fixture.cloud.answerWith(path, {.status = 200, .body = R"({"total":0})"});
        SatProductServiceCatalog catalog(fixture.http());
        QVERIFY(QCoro::waitFor(catalog.search(QStringLiteral("zz"))).empty());
    }
};

VELTO_TEST(SatProductServiceCatalogTest)
#include "tst_sat_product_service_catalog.moc"
