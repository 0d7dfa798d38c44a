/*
 * Checks how sales opportunities and their activities are read from maps and written back, and how
 * an opportunity computes its total and its stage key. Both readers take the reading time as an
 * argument and use it for missing dates, so the tests pass one fixed time and compare with it
 * directly. Two of them also move the clock a day ahead, which would expose a reader that asked
 * for the current time. The round trip tests build objects field by field, and the rest start from
 * the small maps at the top.
 */
#include "core/clock.h"
#include "domain/models/customers/opportunity_activity.h"
#include "domain/models/customers/sales_opportunity.h"
#include "support/map_fixtures.h"
#include "support/reading_times.h"

#include <QTest>

using namespace velto;
using namespace velto::test;
using quarnel::List;
using quarnel::Map;
using quarnel::Value;
using test::readingTimeWithFraction;

namespace {

// Holds just enough for a successful read, so whatever else a test finds in the result comes from
// the reader's defaults.
Map opportunityMap() {
    return Map{{"id", "o-1"}, {"customerId", "c-1"}, {"title", "Uniformes"}};
}

// Carries no subject, type or dates, so reading it exercises the defaults for all of these.
Map activityMap() {
    return Map{{"id", "a-1"}, {"opportunityId", "o-1"}, {"customerId", "c-1"}};
}

// Only quantity and price vary, since those are what the total depends on; the item id and name
// are fixed filler.
QuoteLine line(double qty, double unitPrice) {
    QuoteLine result;
    result.itemId = QStringLiteral("item");
    result.name = QStringLiteral("Playera");
    result.qty = qty;
    result.unitPrice = unitPrice;
    return result;
}

} // namespace

// Both model classes are tested here, with slots prefixed by opportunity or activity where the two
// have matching tests.
class TestSalesOpportunity : public QObject {
    Q_OBJECT

private slots:
    void opportunityRoundTrips() {
        SalesOpportunity opportunity;
        opportunity.id = QStringLiteral("o-9");
        opportunity.customerId = QStringLiteral("c-9");
        opportunity.title = QStringLiteral("Uniformes escolares");
        // The 10 milliseconds and 20 microseconds must survive the written text for the comparison
        // of createdAt below to pass.
        opportunity.createdAt = DateTime::local(2025, 9, 1, 8, 0, 0, 10, 20);
        opportunity.stage = OpportunityStage::deciding;
        opportunity.stageId = QStringLiteral("3b1f");
        opportunity.estimatedAmount = 5000;
        opportunity.currency = MoneyCurrency::usd;
        opportunity.nextActionAt = DateTime::local(2025, 9, 10, 9, 30);
        opportunity.notes = QStringLiteral("Dos tallas");
        opportunity.quoteId = QStringLiteral("q-1");
        opportunity.ownerUserId = QStringLiteral("u-1");
        opportunity.lines = {line(10, 120), line(5, 99.9)};
        const Map map = opportunity.toMap();
        QCOMPARE(map.keys(), (std::vector<QString>{"id", "customerId", "title", "createdAt", "stage",
                                                   "stageId", "estimatedAmount", "currency", "nextActionAt",
                                                   "notes", "quoteId", "ownerUserId", "lines"}));
        const SalesOpportunity read = SalesOpportunity::fromMap(map, readingTimeWithFraction);
        QCOMPARE(read.toMap(), map);
        // Checked against the original as well as through the maps, since two maps can agree on a
        // value that was already shortened when first written.
        QCOMPARE(read.createdAt, opportunity.createdAt);
        QCOMPARE(read.lines, opportunity.lines);
    }

    // The stage "lost" isn't recognised and falls back to toContact, and the unreadable "el lunes"
    // leaves nextActionAt unset. Neither stops the read.
    void opportunityDefaults() {
        const ScopedNow clock(readingTimeWithFraction.addDays(1)); // a reader never looks at the clock
        const SalesOpportunity read = SalesOpportunity::fromMap(
            with(with(opportunityMap(), "stage", "lost"), "nextActionAt", "el lunes"),
            readingTimeWithFraction);
        // Had the reader used the clock, createdAt would be one day later than this.
        QCOMPARE(read.createdAt, readingTimeWithFraction);
        QCOMPARE(read.stage, OpportunityStage::toContact);
        QCOMPARE(read.currency, MoneyCurrency::mxn);
        QCOMPARE(read.estimatedAmount, 0.0);
        QVERIFY(!read.nextActionAt && !read.stageId);
        QVERIFY(read.lines.empty());
    }

    // Entries that aren't maps are skipped without an error, so one line of three is left.
    void opportunityKeepsOnlyMapLines() {
        const List lines{Map{{"itemId", "a"}, {"name", "A"}, {"qty", 1}, {"unitPrice", 2}}, "b", 7};
        const SalesOpportunity read =
            SalesOpportunity::fromMap(with(opportunityMap(), "lines", lines), readingTimeWithFraction);
        QCOMPARE(read.lines.size(), size_t(1));
        QCOMPARE(read.lines[0].itemId, QStringLiteral("a"));
    }

    // Leniency ends at the container and inside each map: lines that aren't a list at all, or a
    // line map without a quantity, fail the whole read. A date may be unreadable text but not a
    // number.
    void opportunityRejects_data() {
        QTest::addColumn<Map>("map");
        QTest::newRow("no title") << Map{{"id", "o"}, {"customerId", "c"}};
        QTest::newRow("numeric next action") << with(opportunityMap(), "nextActionAt", 1);
        QTest::newRow("text amount") << with(opportunityMap(), "estimatedAmount", "10");
        QTest::newRow("numeric stage id") << with(opportunityMap(), "stageId", 1);
        QTest::newRow("lines not a list") << with(opportunityMap(), "lines", "x");
        QTest::newRow("line without qty")
            << with(opportunityMap(), "lines", List{Map{{"itemId", "a"}, {"name", "A"}, {"unitPrice", 2}}});
    }
    void opportunityRejects() {
        QFETCH(Map, map);
        QVERIFY_THROWS_EXCEPTION(quarnel::Error, SalesOpportunity::fromMap(map, readingTimeWithFraction));
    }

    // Each list holds quantity and price in turn, so {2.5, 10.1, 3, 7} means two lines. The
    // estimated amount is set to show that it plays no part in the total.
    void totalRoundsTheSumOnce_data() {
        QTest::addColumn<QList<double>>("quantitiesAndPrices");
        QTest::addColumn<double>("estimated");
        QTest::addColumn<double>("total");
        // 0.125 is exact in binary, so this is a true tie and it goes up to 0.13.
        QTest::newRow("half cent rounds up") << QList<double>{1, 0.125, 1, 0.0} << 99.0 << 0.13;
        // Without lines the total is 0; the estimate of 500 is not used in its place.
        QTest::newRow("no lines") << QList<double>{} << 500.0 << 0.0;
        // Rounding each line first would give 0.
        QTest::newRow("sum before rounding") << QList<double>{1, 0.004, 1, 0.004} << 0.0 << 0.01;
        // 2.5 times 10.1 is 25.25 and 3 times 7 is 21, which add up to 46.25.
        QTest::newRow("quantities") << QList<double>{2.5, 10.1, 3, 7} << 0.0 << 46.25;
    }
    void totalRoundsTheSumOnce() {
        QFETCH(QList<double>, quantitiesAndPrices);
        QFETCH(double, estimated);
        QFETCH(double, total);
        SalesOpportunity opportunity = SalesOpportunity::fromMap(opportunityMap(), readingTimeWithFraction);
        opportunity.estimatedAmount = estimated;
        // The i + 1 bound keeps the price lookup inside the list, and an empty list adds no lines.
        for (qsizetype i = 0; i + 1 < quantitiesAndPrices.size(); i += 2)
            opportunity.lines.push_back(line(quantitiesAndPrices[i], quantitiesAndPrices[i + 1]));
        QCOMPARE(opportunity.total(), total);
    }

    // The enum name is used only while stageId is unset. An empty stageId still counts as set and
    // gives an empty key, so the choice rests on presence, not on content.
    void stageKeyPrefersTheStageId() {
        SalesOpportunity opportunity =
            SalesOpportunity::fromMap(with(opportunityMap(), "stage", "won"), readingTimeWithFraction);
        QCOMPARE(opportunity.stageKey(), QStringLiteral("won"));
        opportunity.stageId = QStringLiteral("paused");
        QCOMPARE(opportunity.stageKey(), QStringLiteral("paused"));
        opportunity.stageId = QString();
        QCOMPARE(opportunity.stageKey(), QString());
    }

    void activityRoundTrips() {
        OpportunityActivity activity;
        activity.id = QStringLiteral("a-9");
        activity.opportunityId = QStringLiteral("o-9");
        activity.customerId = QStringLiteral("c-9");
        activity.type = OpportunityActivityType::call;
        activity.subject = QStringLiteral("Llamada de seguimiento");
        activity.details = QStringLiteral("Pidió otra talla");
        // A single microsecond is the smallest step used here, so any rounding in the written time
        // shows up.
        activity.occurredAt = DateTime::local(2025, 9, 2, 11, 0, 0, 0, 1);
        activity.createdAt = DateTime::local(2025, 9, 2, 11, 5);
        activity.direction = ActivityDirection::outbound;
        activity.outcome = QStringLiteral("Interesada");
        activity.durationMinutes = 12;
        activity.userId = QStringLiteral("u-1");
        activity.userName = QStringLiteral("Ana");
        // The nested list checks that metadata is carried through as it is, not flattened to plain
        // text values.
        activity.metadata = Map{{"from", "toContact"}, {"to", List{1, 2}}};
        const Map map = activity.toMap();
        QCOMPARE(map.keys(),
                 (std::vector<QString>{"id", "opportunityId", "customerId", "type", "subject", "details",
                                       "occurredAt", "createdAt", "direction", "outcome", "durationMinutes",
                                       "userId", "userName", "metadata"}));
        const OpportunityActivity read = OpportunityActivity::fromMap(map, readingTimeWithFraction);
        QCOMPARE(read.toMap(), map);
        QCOMPARE(read.occurredAt, activity.occurredAt);
        QCOMPARE(read.metadata, activity.metadata);
    }

    // Both rows expect the same result: unknown names, an unreadable date and metadata that isn't
    // a map are treated as if the keys were absent.
    void activityDefaults_data() {
        QTest::addColumn<Map>("map");
        QTest::newRow("minimal") << activityMap();
        QTest::newRow("unknown names and bad dates")
            << with(with(with(with(activityMap(), "type", "sms"), "direction", "both"), "occurredAt", "ayer"),
                    "metadata", List{1});
    }
    void activityDefaults() {
        QFETCH(Map, map);
        const ScopedNow clock(readingTimeWithFraction.addDays(1)); // a reader never looks at the clock
        const OpportunityActivity read = OpportunityActivity::fromMap(map, readingTimeWithFraction);
        // An activity without a subject gets this Spanish text, so the field is filled even when
        // nothing was stored.
        QCOMPARE(read.subject, QStringLiteral("Actividad"));
        QCOMPARE(read.type, OpportunityActivityType::note);
        QCOMPARE(read.direction, ActivityDirection::internal);
        QCOMPARE(read.occurredAt, readingTimeWithFraction);
        QCOMPARE(read.createdAt, readingTimeWithFraction);
        QVERIFY(read.metadata.isEmpty());
        QVERIFY(!read.durationMinutes && !read.outcome && !read.details);
    }

    // Absent or unreadable text can fall back to a default, but a value of the wrong type can't:
    // occurredAt accepts "ayer" and refuses 15, and a duration given as text isn't parsed.
    void activityRejects_data() {
        QTest::addColumn<Map>("map");
        QTest::newRow("no customer") << Map{{"id", "a"}, {"opportunityId", "o"}};
        QTest::newRow("numeric subject") << with(activityMap(), "subject", 1);
        QTest::newRow("text duration") << with(activityMap(), "durationMinutes", "15");
        QTest::newRow("numeric occurredAt") << with(activityMap(), "occurredAt", 15);
    }
    void activityRejects() {
        QFETCH(Map, map);
        QVERIFY_THROWS_EXCEPTION(quarnel::Error, OpportunityActivity::fromMap(map, readingTimeWithFraction));
    }
};

VELTO_TEST(TestSalesOpportunity)
#include "tst_sales_opportunity.moc"
