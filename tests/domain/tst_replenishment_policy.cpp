/*
 * Checks how a replenishment policy is read from a stored map, written back and resolved into the
 * effective values for one warehouse. The reading tests feed maps to fromMap and inspect either
 * the fields or the map from toMap, which covers defaults, tolerated junk and refused types. The
 * resolving tests go one step further and pass the policy through resolve with an optional
 * warehouse id and a fallback minimum. Precedence there runs from the matching warehouse override,
 * through the policy's own value, to a derived default. The tests share only the two constant key
 * lists, so they can run in any order.
 */
#include "domain/models/catalog/replenishment_policy.h"
#include "support/map_fixtures.h"

#include <QTest>

using namespace velto;
using namespace velto::test;
using quarnel::makeList;

namespace {
using Number = std::optional<double>;
using Text = std::optional<QString>;

// Compared as a list with the keys of a written policy, so moving a key in toMap fails the tests
// just as dropping one does.
const QStringList policyKeys{"alertsEnabled",       "minStock",           "targetStock",
                             "safetyStock",         "reorderPoint",       "coverageDays",
                             "leadTimeDays",        "minPurchaseQty",     "purchaseMultiple",
                             "preferredSupplierId", "warehouseOverrides", "aliases"};
// An override has no purchase quantity, multiple or supplier keys; resolve takes those from the
// policy itself.
const QStringList overrideKeys{"warehouseId", "alertsEnabled", "minStock",     "targetStock",
                               "safetyStock", "reorderPoint",  "coverageDays", "leadTimeDays"};

} // namespace

// Qt Test runs each private slot as a test and pairs it with the slot of the same name ending in
// _data, which supplies its rows. Because the Q_OBJECT class sits in a .cpp, the moc output has to
// be included at the end.
class TestReplenishmentPolicy : public QObject {
    Q_OBJECT

private slots:
    // Unset values are still written: minStock appears as a null and warehouseOverrides as an
    // empty list, so a written policy has the full key set even when nothing was stated.
    void emptyMapIsTheDefaultPolicy() {
        const ReplenishmentPolicy policy = ReplenishmentPolicy::fromMap(Map{});
        QVERIFY(policy.alertsEnabled);
        QCOMPARE(policy.minStock, std::nullopt);
        QCOMPARE(policy.preferredSupplierId, std::nullopt);
        QVERIFY(policy.warehouseOverrides.empty());
        QVERIFY(policy.aliases.isEmpty());
        const Map written = policy.toMap();
        QCOMPARE(keysOf(written), policyKeys);
        QCOMPARE(written, ReplenishmentPolicy().toMap());
        QCOMPARE(written.value(u"minStock"), Value());
        QCOMPARE(written.value(u"warehouseOverrides"), Value(List()));
    }

    void readsAndWritesEveryKey() {
        // Mixes integers with fractions and puts non-map entries among the overrides, so one map
        // covers both number conversion and list filtering.
        const Map stored{
            {"alertsEnabled", false},
            {"minStock", 4},
            {"targetStock", 12.5},
            {"safetyStock", 1},
            {"reorderPoint", 6},
            {"coverageDays", 14},
            {"leadTimeDays", 3.5},
            {"minPurchaseQty", 2},
            {"purchaseMultiple", 6},
            {"preferredSupplierId", " sup-1 "},
            {"warehouseOverrides",
             makeList(Map{{"warehouseId", "w1"}, {"minStock", 3}}, "not a map", 5,
                      Map{{"warehouseId", "w2"}, {"alertsEnabled", false}, {"leadTimeDays", 2}})},
            {"aliases", makeList(" padded word ", "", nullptr, 7, "  ", 2.5)},
        };
        const ReplenishmentPolicy policy = ReplenishmentPolicy::fromMap(stored);
        QVERIFY(!policy.alertsEnabled);
        QCOMPARE(policy.minStock, Number(4));
        QCOMPARE(policy.targetStock, Number(12.5));
        QCOMPARE(policy.leadTimeDays, Number(3.5));
        QCOMPARE(policy.purchaseMultiple, Number(6));
        // The supplier id keeps its padding, whereas aliases are trimmed. Only an id that is
        // wholly blank is treated as unset.
        QCOMPARE(policy.preferredSupplierId, Text(" sup-1 "));
        // Six stored entries become three: text is trimmed, numbers turn into text, and the empty,
        // null and blank entries are dropped.
        QCOMPARE(policy.aliases, (QStringList{"padded word", "7", "2.5"}));
        // The text and the number between the two maps are skipped, so w2 moves to index 1. A
        // failed QCOMPARE leaves the slot, which keeps the indexing below within bounds.
        QCOMPARE(policy.warehouseOverrides.size(), size_t(2));
        QCOMPARE(policy.warehouseOverrides[0].minStock, Number(3));
        // Unset must stay distinct from false: unset lets the policy's alert setting through,
        // while false switches alerts off for that warehouse.
        QCOMPARE(policy.warehouseOverrides[0].alertsEnabled, std::nullopt);
        QCOMPARE(policy.warehouseOverrides[1].alertsEnabled, std::optional(false));

        const Map written = policy.toMap();
        QCOMPARE(keysOf(written), policyKeys);
        // The integer 4 went in, but quantities are held as doubles and come out as 4.0.
        QVERIFY(written.value(u"minStock").isDouble());
        QCOMPARE(written.value(u"minStock"), Value(4.0));
        const Map firstOverride = written.value(u"warehouseOverrides").toList().at(0).toMap();
        QCOMPARE(keysOf(firstOverride), overrideKeys);
        QCOMPARE(firstOverride.value(u"alertsEnabled"), Value());
        QCOMPARE(written.value(u"aliases"), Value(makeList("padded word", "7", "2.5")));
        // Reading may normalise its input, but a map that toMap produced must pass through
        // unchanged.
        QCOMPARE(ReplenishmentPolicy::fromMap(written).toMap(), written);
    }

    void lenientListsAndBlankSupplier_data() {
        QTest::addColumn<Map>("map");
        QTest::newRow("blank supplier") << Map{{"preferredSupplierId", "   "}};
        QTest::newRow("empty supplier") << Map{{"preferredSupplierId", ""}};
        QTest::newRow("lists of another kind") << Map{{"warehouseOverrides", "w1"}, {"aliases", 3}};
        QTest::newRow("null lists") << Map{{"warehouseOverrides", nullptr}, {"aliases", nullptr}};
    }
    // Comparing whole written maps proves that the odd value became the default and left no other
    // trace in the output.
    void lenientListsAndBlankSupplier() {
        QFETCH(Map, map);
        QCOMPARE(ReplenishmentPolicy::fromMap(map).toMap(), ReplenishmentPolicy().toMap());
    }

    // Scalars are strict where lists are lenient: a number in text form or a 1 for a bool is
    // refused, and so is a bad field inside an override, even though an override that is no map at
    // all is just skipped.
    void refusesWrongTypes_data() {
        QTest::addColumn<Map>("map");
        QTest::newRow("number for alerts") << Map{{"alertsEnabled", 1}};
        QTest::newRow("text for minimum") << Map{{"minStock", "3"}};
        QTest::newRow("bool for multiple") << Map{{"purchaseMultiple", true}};
        QTest::newRow("number for supplier") << Map{{"preferredSupplierId", 5}};
        QTest::newRow("override text alerts")
            << Map{{"warehouseOverrides", makeList(Map{{"warehouseId", "w"}, {"alertsEnabled", "yes"}})}};
        QTest::newRow("override numeric warehouse")
            << Map{{"warehouseOverrides", makeList(Map{{"warehouseId", 3}})}};
        QTest::newRow("override text lead time")
            << Map{{"warehouseOverrides", makeList(Map{{"warehouseId", "w"}, {"leadTimeDays", "2"}})}};
    }
    void refusesWrongTypes() {
        QFETCH(Map, map);
        QVERIFY_THROWS_EXCEPTION(TypeError, ReplenishmentPolicy::fromMap(map));
    }

    // Streamed values must match the columns in order and exact type, hence 8.0 for a double and
    // Text() or Number() for an unset optional.
    void resolves_data() {
        QTest::addColumn<Map>("policy");
        QTest::addColumn<Text>("warehouseId");
        QTest::addColumn<double>("fallbackMin");
        QTest::addColumn<bool>("alerts");
        QTest::addColumn<double>("minStock");
        QTest::addColumn<double>("targetStock");
        QTest::addColumn<double>("safetyStock");
        QTest::addColumn<double>("reorderPoint");
        QTest::addColumn<bool>("usingDefaultMin");
        QTest::addColumn<Number>("leadTimeDays");

        // Holds two entries for w2 and one without a warehouse id, so the rows below can show
        // which entry resolve picks. The policy level states only a reorder point and a lead time.
        const Map overrides{{"reorderPoint", 2},
                            {"leadTimeDays", 9},
                            {"warehouseOverrides",
                             makeList(Map{{"warehouseId", "w1"}, {"minStock", 3}},
                                      Map{{"warehouseId", "w2"},
                                          {"alertsEnabled", false},
                                          {"leadTimeDays", 1},
                                          {"safetyStock", 4}},
                                      Map{{"warehouseId", "w2"}, {"minStock", 50}}, Map{{"minStock", 70}})}};
        // With nothing stated, the fallback 8 becomes the minimum, the target is twice that, 16,
        // safety stock is 0 and the reorder point equals the minimum.
        QTest::newRow("pharmacy fallback")
            << Map{} << Text() << 8.0 << true << 8.0 << 16.0 << 0.0 << 8.0 << true << Number();
        QTest::newRow("stated minimum") << Map{{"minStock", 10}} << Text() << 8.0 << true << 10.0 << 20.0
                                        << 0.0 << 10.0 << false << Number();
        // Zero counts as a stated minimum, so the fallback flag is false and the reorder point is
        // 0. The target is still 10, twice the fallback 5, because doubling the zero would give no
        // target.
        QTest::newRow("stated zero minimum") << Map{{"minStock", 0}} << Text() << 5.0 << true << 0.0 << 10.0
                                             << 0.0 << 0.0 << false << Number();
        QTest::newRow("stated target and safety")
            << Map{{"minStock", 4}, {"targetStock", 7}, {"safetyStock", 1}, {"reorderPoint", 5}} << Text()
            << 5.0 << true << 4.0 << 7.0 << 1.0 << 5.0 << false << Number();
        // Derived values follow the override's minimum: 3 gives a target of 6 and a reorder point
        // of 3.
        QTest::newRow("override replaces only the minimum")
            << Map{{"warehouseOverrides", overrides.value(u"warehouseOverrides")}} << Text("w1") << 5.0
            << true << 3.0 << 6.0 << 0.0 << 3.0 << false << Number();
        // A reorder point stated on the policy beats the one derived from the override's minimum,
        // so it stays 2 rather than 3.
        QTest::newRow("policy reorder point kept under override")
            << overrides << Text("w1") << 5.0 << true << 3.0 << 6.0 << 0.0 << 2.0 << false << Number(9);
        // Entries for the same warehouse are not merged. The first w2 entry has no minimum, so the
        // fallback 5 applies and the 50 in the second is ignored.
        QTest::newRow("first override of a warehouse wins")
            << overrides << Text("w2") << 5.0 << false << 5.0 << 10.0 << 4.0 << 2.0 << true << Number(1);
        // Matching the entry that lacks an id would give a minimum of 70; the expected 5 shows it
        // is passed over.
        QTest::newRow("empty warehouse id never matches")
            << overrides << Text("") << 5.0 << true << 5.0 << 10.0 << 0.0 << 2.0 << true << Number(9);
        QTest::newRow("unknown warehouse")
            << overrides << Text("w9") << 5.0 << true << 5.0 << 10.0 << 0.0 << 2.0 << true << Number(9);
    }
    void resolves() {
        QFETCH(Map, policy);
        QFETCH(Text, warehouseId);
        QFETCH(double, fallbackMin);
        const EffectiveReplenishment effective =
            ReplenishmentPolicy::fromMap(policy).resolve(warehouseId, fallbackMin);
        // QTEST compares with the column named in its second argument, so renaming a column means
        // changing it here too.
        QTEST(effective.alertsEnabled, "alerts");
        QTEST(effective.minStock, "minStock");
        QTEST(effective.targetStock, "targetStock");
        QTEST(effective.safetyStock, "safetyStock");
        QTEST(effective.reorderPoint, "reorderPoint");
        QTEST(effective.usingDefaultMin, "usingDefaultMin");
        QTEST(effective.leadTimeDays, "leadTimeDays");
    }

    // Coverage days can be overridden per warehouse, 7 for w1 against 30 without a warehouse,
    // while the purchase quantities and the supplier pass through resolve unchanged.
    void purchaseSettingsComeFromThePolicy() {
        const ReplenishmentPolicy policy = ReplenishmentPolicy::fromMap(
            Map{{"coverageDays", 30},
                {"minPurchaseQty", 2},
                {"purchaseMultiple", 6},
                {"preferredSupplierId", "s1"},
                {"warehouseOverrides", makeList(Map{{"warehouseId", "w1"}, {"coverageDays", 7}})}});
        const EffectiveReplenishment effective = policy.resolve(QStringLiteral("w1"), 5);
        QCOMPARE(effective.coverageDays, Number(7));
        QCOMPARE(effective.minPurchaseQty, Number(2));
        QCOMPARE(effective.purchaseMultiple, Number(6));
        QCOMPARE(effective.preferredSupplierId, Text("s1"));
        QCOMPARE(policy.resolve(std::nullopt, 5).coverageDays, Number(30));
    }
};

VELTO_TEST(TestReplenishmentPolicy)
#include "tst_replenishment_policy.moc"
