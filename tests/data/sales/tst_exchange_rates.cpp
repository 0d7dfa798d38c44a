/*
 * Checks the dollar rates a store keeps: how a DOF answer is read, how a rate is rounded, saved
 * and labelled, who may set the internal one, and when a refresh goes to the cloud. The parser
 * tests call cloud::parseVeltoDof directly, while the others start a store, drive it and compare
 * its state, its saved settings and its labels. Tests that need an answering cloud use
 * RatesFixture, where the answer is set before the store starts and the received requests are
 * counted afterwards. Where today's date decides the outcome, ScopedNow pins the clock during the
 * refreshes.
 */
#include "core/clock.h"
#include "data/cloud/banxico_fx.h"
#include "support/cloud_fixture.h"
#include "support/domain_metatypes.h"
#include "support/store_fixtures.h"

#include <QtTest>

using namespace velto;
using test::StoreFixture;

namespace {

// The rate is passed as text, so the refresh tests also go through the numeric text form that the
// parser test covers with 17.4521.
quarnel::Map dofAnswer(const char* rate, const char* day, const char* source) {
    return quarnel::Map{{QStringLiteral("ok"), true},
                        {QStringLiteral("rate"), rate},
                        {QStringLiteral("rateDate"), day},
                        {QStringLiteral("source"), source}};
}

// A store whose cloud is the stand-in.
struct RatesFixture {
    // Declared before the store's fixture, so it is built first and destroyed last: the store does
    // not outlive the cloud it talks to.
    test::CloudStandIn cloud;
    StoreFixture data;

    test::TestStore& start() {
        // Origin and timeout have to be in place before data.start(), because the store is started
        // with them. The short timeout keeps the test of an unanswered request from dragging on.
        data.cloudOrigin = cloud.origin();
        data.cloudCallTimeout = test::CloudFixture::shortTimeout;
        return data.start();
    }
    // Counts what reached the cloud, so a count that stands still shows that a refresh was served
    // from the stored rate.
    qsizetype fetches() const { return qsizetype(cloud.receivedOn(u"/v1/fx/dof").size()); }
};

} // namespace

class ExchangeRatesTest : public QObject {
    Q_OBJECT

private slots:
    // An invalid day marks a body that must be turned down; the rate and source of such a row are
    // not compared.
    void dofAnswersAreReadOnlyWhenTheyHoldAPositiveRateAndADay_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("source");

        // Without a source in the body the quote is expected to name banxico-dof.
        QTest::newRow("number") << QByteArray(R"({"ok":true,"rate":17.25,"rateDate":"2026-12-11"})") << 17.25
                                << QDate(2026, 12, 11) << "banxico-dof";
        // A rate in text is converted, the time after the day is dropped and the body's own source
        // replaces the default.
        QTest::newRow("numeric text, own source")
            << QByteArray(
                   R"({"ok":true,"rate":"17.4521","rateDate":"2026-12-11T12:00:00Z","source":"banxico"})")
            << 17.4521 << QDate(2026, 12, 11) << "banxico";
        // Midnight UTC on 11 December is still 10 December on a clock behind UTC, as in Mexico.
        // Converting to local time before taking the day would make this row fail there.
        QTest::newRow("day of the text, not of the local clock")
            << QByteArray(R"({"ok":true,"rate":17,"rateDate":"2026-12-11T00:00:00Z"})") << 17.0
            << QDate(2026, 12, 11) << "banxico-dof";
        QTest::newRow("ok false") << QByteArray(R"({"ok":false,"rate":17.2,"rateDate":"2026-12-11"})") << 0.0
                                  << QDate() << "";
        // Zero is turned down even though ok is true and the day is good, since a rate must be
        // above zero.
        QTest::newRow("rate zero") << QByteArray(R"({"ok":true,"rate":0,"rateDate":"2026-12-11"})") << 0.0
                                   << QDate() << "";
        QTest::newRow("rate not a number")
            << QByteArray(R"({"ok":true,"rate":"diecisiete","rateDate":"2026-12-11"})") << 0.0 << QDate()
            << "";
        QTest::newRow("no day") << QByteArray(R"({"ok":true,"rate":17.2})") << 0.0 << QDate() << "";
        // Valid JSON that is not an object yields no quote, whereas text that is not JSON at all
        // raises an error, as the test after this one checks.
        QTest::newRow("a list") << QByteArray(R"([{"ok":true}])") << 0.0 << QDate() << "";
    }

    void dofAnswersAreReadOnlyWhenTheyHoldAPositiveRateAndADay() {
        QFETCH(QByteArray, body);
        QFETCH(double, rate);
        QFETCH(QDate, day);
        QFETCH(QString, source);
        const std::optional<cloud::FxQuote> quote = cloud::parseVeltoDof(body);
        // The day column doubles as the verdict: a valid day means that a quote is expected.
        QCOMPARE(quote.has_value(), day.isValid());
        // Ends the rows that expect no quote before the empty optional would be dereferenced.
        if (!quote)
            return;
        QCOMPARE(quote->rate, rate);
        QCOMPARE(quote->date, day);
        QCOMPARE(quote->source, source);
    }

    void aDofAnswerThatIsNotJsonRaises() {
        QVERIFY_THROWS_EXCEPTION(quarnel::FormatError, cloud::parseVeltoDof("<html>"));
    }

    void theDofRateIsRoundedStoredAndLabelled() {
        StoreFixture fixture;
        auto& store = fixture.start();
        // Attached after the start, so the single signal counted below belongs to setting the
        // rate.
        QSignalSpy changed(&store, &VeltoStore::changed);
        store.setDofUsdRate(QDate(2026, 12, 11), QStringLiteral("banxico"), std::nullopt, 17.456789);
        QCOMPARE(changed.size(), 1);
        // Four decimals are kept: 17.456789 becomes 17.4568, in the state and in the saved text
        // alike.
        QCOMPARE(store.state().rates.dofRate, 17.4568);
        QCOMPARE(fixture.setting(QStringLiteral("dof_rate")), quarnel::Value("17.4568"));
        QCOMPARE(fixture.setting(QStringLiteral("dof_rate_date")), quarnel::Value("2026-12-11"));
        QCOMPARE(fixture.setting(QStringLiteral("dof_rate_source")), quarnel::Value("banxico"));
        // A missing title is saved as an empty text, while the state holds no title at all.
        QCOMPARE(fixture.setting(QStringLiteral("dof_rate_title")), quarnel::Value(""));
        QVERIFY(!store.state().rates.dofRateTitle);
        QCOMPARE(store.dofRateLabel(), QStringLiteral("1 USD = 17.4568 MXN · 2026-12-11 · banxico"));

        store.setDofUsdRate(QDate(2026, 12, 12), QStringLiteral("banxico"), QStringLiteral("DOF"), 17.5);
        // The saved text drops trailing zeros and the label pads to four decimals: 17.5 is saved
        // as "17.5" and shown as 17.5000. The internal 18.0000 beside it is the starting rate,
        // which this test leaves alone.
        QCOMPARE(fixture.setting(QStringLiteral("dof_rate")), quarnel::Value("17.5"));
        QCOMPARE(store.usdRateLabel(), QStringLiteral("Interno 18.0000 · DOF 17.5000"));
    }

    void aRateThatIsNotAboveZeroChangesNothing() {
        StoreFixture fixture;
        auto& store = fixture.start();
        // With an administrator signed in, the internal rate is refused for its value of -1 and
        // not for the user's role.
        store.signIn(UserRole::admin);
        QVERIFY_THROWS_EXCEPTION(StateError,
                                 store.setDofUsdRate(QDate(2026, 12, 11), "banxico", std::nullopt, 0));
        QVERIFY_THROWS_EXCEPTION(StateError, store.setInternalUsdRate(-1));
        // Both rates start at 18, and the settings are still absent, so neither refusal wrote
        // anything.
        QCOMPARE(store.state().rates.dofRate, 18.0);
        QCOMPARE(store.state().rates.usdRate, 18.0);
        QVERIFY(!fixture.setting(QStringLiteral("dof_rate")));
        QVERIFY(!fixture.setting(QStringLiteral("usd_rate")));
    }

    void onlyAnAdministratorSetsTheInternalRate_data() {
        QTest::addColumn<std::optional<UserRole>>("role");
        // An empty role means that nobody signs in, which must be refused just like a cashier.
        QTest::newRow("nobody") << std::optional<UserRole>();
        QTest::newRow("cashier") << std::optional<UserRole>(UserRole::cashier);
    }

    void onlyAnAdministratorSetsTheInternalRate() {
        QFETCH(std::optional<UserRole>, role);
        StoreFixture fixture;
        auto& store = fixture.start();
        if (role)
            store.signIn(*role);
        // Caught by hand because the message is compared too. QFAIL returns from the test, so a
        // store that accepts the rate does not reach the last check.
        try {
            store.setInternalUsdRate(17.2);
            QFAIL("a non-administrator changed the internal rate");
        } catch (const StateError& error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("Sólo un Admin puede cambiar el tipo de cambio interno"));
        }
        QVERIFY(!fixture.setting(QStringLiteral("usd_rate")));
    }

    void theInternalRateKeepsItsDayAndReadsBackAtTheNextStart() {
        StoreFixture fixture;
        auto& store = fixture.start();
        // Until somebody sets the internal rate, its label says "fijo" where the day would stand.
        QCOMPARE(store.internalRateLabel(), QStringLiteral("1 USD = 18.0000 MXN · fijo · caja"));
        store.signIn(UserRole::admin);
        {
            // The clock is pinned only while the rate is set. The label read after this block
            // still shows 14 December, so the day was kept with the rate and is not taken from the
            // clock when the label is made.
            const ScopedNow fixed(DateTime::local(2026, 12, 14, 9, 30));
            // The value equals the starting rate, yet setting it still records a rate and a day.
            store.setInternalUsdRate(18);
        }
        QCOMPARE(fixture.setting(QStringLiteral("usd_rate")), quarnel::Value("18.0"));
        QCOMPARE(fixture.setting(QStringLiteral("usd_rate_date")), quarnel::Value("2026-12-14"));
        QCOMPARE(store.internalRateLabel(), QStringLiteral("1 USD = 18.0000 MXN · 2026-12-14 · caja"));

        store.setDofUsdRate(QDate(2026, 12, 11), QStringLiteral("banxico"), QStringLiteral("DOF"), 17.2);
        // Starting the same fixture again gives a store that reads what the first one saved. The
        // reference from the first start is not used after this.
        const auto& again = fixture.start();
        QCOMPARE(again.internalRateLabel(), QStringLiteral("1 USD = 18.0000 MXN · 2026-12-14 · caja"));
        QCOMPARE(again.dofRateLabel(), QStringLiteral("1 USD = 17.2000 MXN · 2026-12-11 · banxico"));
        QCOMPARE(again.state().rates.dofRateTitle, std::optional<QString>(QStringLiteral("DOF")));
    }

    void todaysBanxicoQuoteIsServedWithoutARequest() {
        StoreFixture fixture;
        auto& store = fixture.start();
        // The stored quote is reused because its day is today's, so the clock must stay pinned
        // through the refresh.
        const ScopedNow fixed(DateTime::local(2026, 12, 14, 9, 30));
        store.setDofUsdRate(QDate(2026, 12, 14), QStringLiteral("banxico"), std::nullopt, 17.3);
        // The fixture's origin answers nothing, so a request would fail.
        const cloud::FxQuote quote = QCoro::waitFor(store.refreshUsdRate(false));
        QCOMPARE(quote.rate, 17.3);
        QCOMPARE(quote.date, QDate(2026, 12, 14));
        QCOMPARE(quote.source, QStringLiteral("banxico"));
    }

    void aNewInstallationFetchesTheQuoteAndKeepsIt() {
        RatesFixture fixture;
        fixture.cloud.setDofAnswer(dofAnswer("17.456789", "2026-12-14", "banxico"));
        auto& store = fixture.start();
        const ScopedNow fixed(DateTime::local(2026, 12, 14, 9, 30));

        const cloud::FxQuote quote = QCoro::waitFor(store.refreshUsdRate(false));
        // The caller gets the rate as the cloud sent it, 17.456789, while the store keeps 17.4568.
        QCOMPARE(quote.rate, 17.456789);
        QCOMPARE(fixture.fetches(), 1);
        QCOMPARE(fixture.cloud.receivedOn(u"/v1/fx/dof").front().header("accept"),
                 std::optional<QByteArray>("application/json"));
        QCOMPARE(store.state().rates.dofRate, 17.4568);
        QCOMPARE(fixture.data.setting(QStringLiteral("dof_rate_date")), quarnel::Value("2026-12-14"));

        // Today's quote from banxico is stored by now, so this refresh makes no request and the
        // count stays at 1. Passing true asks the cloud regardless and brings it to 2.
        QCoro::waitFor(store.refreshUsdRate(false));
        QCOMPARE(fixture.fetches(), 1);
        QCoro::waitFor(store.refreshUsdRate(true));
        QCOMPARE(fixture.fetches(), 2);
    }

    void aQuoteFromAnotherSourceIsFetchedAgainAtEveryRefresh() {
        RatesFixture fixture;
        // The day is today's, but the source is banxico-dof and not banxico. That alone keeps the
        // stored quote from being reused, so two refreshes make two requests.
        fixture.cloud.setDofAnswer(dofAnswer("17.2", "2026-12-14", "banxico-dof"));
        auto& store = fixture.start();
        const ScopedNow fixed(DateTime::local(2026, 12, 14, 9, 30));
        QCoro::waitFor(store.refreshUsdRate(false));
        QCoro::waitFor(store.refreshUsdRate(false));
        QCOMPARE(fixture.fetches(), 2);
        QCOMPARE(store.state().rates.dofRateSource, QStringLiteral("banxico-dof"));
    }

    void aFailedFetchKeepsTheStoredRate_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // A status of 204 counts as a failure although HTTP lists it among the successes. The
        // message carries the status here, while a 200 with an unusable body gets a message of its
        // own.
        QTest::newRow("no content") << 204 << QByteArray() << "No se pudo consultar Banxico (204)";
        QTest::newRow("server error")
            << 500 << QByteArray(R"({"error":"x"})") << "No se pudo consultar Banxico (500)";
        QTest::newRow("ok false") << 200 << QByteArray(R"({"ok":false,"rate":17.2,"rateDate":"2026-12-14"})")
                                  << "Velto no recibió un DOF válido de Banxico";
        QTest::newRow("rate zero") << 200 << QByteArray(R"({"ok":true,"rate":0,"rateDate":"2026-12-14"})")
                                   << "Velto no recibió un DOF válido de Banxico";
    }

    void aFailedFetchKeepsTheStoredRate() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        RatesFixture fixture;
        fixture.cloud.answerWith(QStringLiteral("/v1/fx/dof"),
                                 test::CannedAnswer{.status = status, .body = body});
        auto& store = fixture.start();
        QCOMPARE(test::errorOf<StateError>(store.refreshUsdRate(true)), std::optional<QString>(message));
        // The starting rate is still in force, and the missing setting shows that nothing from the
        // failed answer was saved.
        QCOMPARE(store.state().rates.dofRate, 18.0);
        QVERIFY(!fixture.data.setting(QStringLiteral("dof_rate")));
    }

    void aSilentCloudEndsTheRefreshWithAnError() {
        RatesFixture fixture;
        // The request arrives and gets no answer, so the short timeout ends it. The error is a
        // CloudTransportError, unlike the StateError for an answer that came but was no good.
        fixture.cloud.holdUnanswered(QStringLiteral("/v1/fx/dof"));
        auto& store = fixture.start();
        QVERIFY(test::errorOf<cloud::CloudTransportError>(store.refreshUsdRate(true)).has_value());
        QCOMPARE(store.state().rates.dofRate, 18.0);
    }
};

VELTO_TEST(ExchangeRatesTest)
#include "tst_exchange_rates.moc"
