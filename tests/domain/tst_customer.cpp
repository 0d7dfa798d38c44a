/*
 * Fixes how customers, their price rules and their follow-ups are turned into ordered maps and
 * read back. Reading follows two policies: unknown enum texts and unparsable date texts fall back
 * to a default, while a missing required key or a value of the wrong type in a strict key throws
 * quarnel::Error. The reading time is handed to fromMap and stands in for absent dates, so the
 * tests of defaults set the clock a day later to expose a reader that consults it. Most rows start
 * from a minimal valid map and change a single key, which ties the outcome to that key.
 */
#include "core/clock.h"
#include "domain/models/customers/customer.h"
#include "domain/models/customers/customer_follow_up.h"
#include "support/domain_metatypes.h"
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

// The smallest customer the reader accepts; taking the name away makes it throw.
Map customerMap() {
    return Map{{"id", "c-1"}, {"name", "Emilia"}};
}

// The smallest follow-up the reader accepts. Without the title it is rejected, and the other keys
// have defaults.
Map followUpMap() {
    return Map{{"id", "f-1"}, {"customerId", "c-1"}, {"title", "Llamar"}};
}

// The country, channel, counters and flags are deliberately set apart from the reader's defaults,
// for example USA against MEX and each consent flag inverted. A key lost in writing or reading
// would then return as its default and show up in the comparison. A new field should follow the
// same rule.
Customer fullCustomer() {
    Customer customer;
    customer.id = QStringLiteral("c-9");
    customer.name = QStringLiteral("Emilia Gómez");
    customer.phone = QStringLiteral("55 1234 5678");
    customer.email = QStringLiteral("emilia@example.mx");
    customer.addressLine1 = QStringLiteral("Av. Reforma 10");
    customer.addressLine2 = QStringLiteral("Int. 4");
    customer.neighborhood = QStringLiteral("Juárez");
    customer.city = QStringLiteral("CDMX");
    customer.state = QStringLiteral("CDMX");
    customer.country = QStringLiteral("USA");
    customer.isProspect = true;
    customer.notes = QStringLiteral("Prefiere las mañanas");
    customer.rfc = QStringLiteral("GODE561231GR8");
    customer.legalName = QStringLiteral("EMILIA GOMEZ DIAZ");
    customer.fiscalZip = QStringLiteral("06600");
    customer.taxRegime = QStringLiteral("612");
    customer.cfdiUse = QStringLiteral("G03");
    customer.loyaltyPoints = 120;
    customer.defaultPriceListId = QStringLiteral("pl-1");
    customer.birthday = DateTime::local(1990, 2, 14);
    // The last two arguments are 6 milliseconds and 7 microseconds, small values that reveal both
    // a lost zero and a lost microsecond part in the written text.
    customer.relationshipStartedAt = DateTime::local(2023, 1, 2, 3, 4, 5, 6, 7);
    customer.preferredChannel = ContactChannel::email;
    customer.allowAppointmentMessages = false;
    customer.allowOffers = true;
    customer.allowSpecialMoments = true;
    customer.allowServiceChat = false;
    customer.doNotContact = true;
    customer.serverVersion = 7;
    // The two rules use different kinds and fill different optional fields, so the round trip
    // covers set and unset values in the same list.
    CustomerProductPriceRule fixed;
    fixed.itemId = QStringLiteral("item-1");
    fixed.kind = CustomerPriceRuleKind::fixedPrice;
    fixed.fixedPrice = 9.5;
    fixed.fixedCurrency = MoneyCurrency::usd;
    CustomerProductPriceRule discount;
    discount.itemId = QStringLiteral("item-2");
    discount.kind = CustomerPriceRuleKind::discountPercent;
    discount.discountPercent = 12.5;
    customer.productPriceRules = {fixed, discount};
    return customer;
}

} // namespace

class TestCustomer : public QObject {
    Q_OBJECT

private slots:
    // Starts from a map with just two keys, so the result shows that absent values are still
    // written, as null, zero or an empty list, and not left out.
    void customerWritesEveryKeyInOrder() {
        const Map map = Customer::fromMap(customerMap(), readingTimeWithFraction).toMap();
        const std::vector<QString> expected{"id",
                                            "name",
                                            "phone",
                                            "email",
                                            "addressLine1",
                                            "addressLine2",
                                            "neighborhood",
                                            "city",
                                            "state",
                                            "country",
                                            "isProspect",
                                            "notes",
                                            "rfc",
                                            "legalName",
                                            "fiscalZip",
                                            "taxRegime",
                                            "cfdiUse",
                                            "loyaltyPoints",
                                            "defaultPriceListId",
                                            "birthday",
                                            "relationshipStartedAt",
                                            "preferredChannel",
                                            "allowAppointmentMessages",
                                            "allowOffers",
                                            "allowSpecialMoments",
                                            "allowServiceChat",
                                            "doNotContact",
                                            "serverVersion",
                                            "productPriceRules"};
        // Comparing the key vectors checks the order as well as the presence; adding a field to
        // the map means adding it here at the same position.
        QCOMPARE(map.keys(), expected);
        QVERIFY(map.value(u"phone").isNull());
        QVERIFY(map.value(u"birthday").isNull());
        QCOMPARE(map.value(u"loyaltyPoints"), Value(0));
        QCOMPARE(map.value(u"productPriceRules"), Value(List{}));
    }

    void customerRoundTrips() {
        const Customer original = fullCustomer();
        const Map map = original.toMap();
        const Customer read = Customer::fromMap(map, readingTimeWithFraction);
        // Comparing maps covers all written keys at once but can't see what toMap itself drops,
        // since both sides would lack it. The direct comparisons below close that gap for the
        // start time and the rules.
        QCOMPARE(read.toMap(), map);
        QCOMPARE(read.relationshipStartedAt, original.relationshipStartedAt);
        QCOMPARE(read.productPriceRules, original.productPriceRules);
        // The 6 ms and 7 µs are padded to three digits each, giving .006007, and no zone suffix
        // follows the local time.
        QCOMPARE(map.value(u"relationshipStartedAt"), Value("2023-01-02T03:04:05.006007"));
    }

    // Appointment messages and the service chat are allowed unless the map says otherwise; offers,
    // special moments and the do-not-contact flag start out as false.
    void customerOfOnlyIdAndNameTakesDefaults() {
        const ScopedNow clock(readingTimeWithFraction.addDays(1)); // a reader never looks at the clock
        const Customer customer = Customer::fromMap(customerMap(), readingTimeWithFraction);
        QCOMPARE(customer.country, QStringLiteral("MEX"));
        QVERIFY(!customer.isProspect);
        QCOMPARE(customer.loyaltyPoints, 0);
        QCOMPARE(customer.serverVersion, 0);
        QCOMPARE(customer.preferredChannel, ContactChannel::whatsapp);
        QVERIFY(customer.allowAppointmentMessages);
        QVERIFY(customer.allowServiceChat);
        QVERIFY(!customer.allowOffers && !customer.allowSpecialMoments && !customer.doNotContact);
        QVERIFY(customer.productPriceRules.empty());
        QVERIFY(!customer.birthday.has_value());
        // The two dates differ when absent: the start of the relationship takes the reading time,
        // whereas the birthday stays empty.
        QCOMPARE(customer.relationshipStartedAt, readingTimeWithFraction);
    }

    // Each row names the one key it changes; the remaining columns repeat the defaults, so a side
    // effect on another field would fail too.
    void customerLenientKeys_data() {
        QTest::addColumn<Map>("map");
        QTest::addColumn<ContactChannel>("channel");
        QTest::addColumn<bool>("hasBirthday");
        QTest::addColumn<bool>("startIsReadingTime");
        QTest::addColumn<qint64>("points");
        QTest::newRow("unknown channel") << with(customerMap(), "preferredChannel", "sms")
                                         << ContactChannel::whatsapp << false << true << qint64(0);
        // A number is tolerated here and gives the default channel, although a number under phone
        // or birthday is an error.
        QTest::newRow("numeric channel") << with(customerMap(), "preferredChannel", 2)
                                         << ContactChannel::whatsapp << false << true << qint64(0);
        QTest::newRow("phone channel") << with(customerMap(), "preferredChannel", "phone")
                                       << ContactChannel::phone << false << true << qint64(0);
        // Text that is no date leaves the birthday empty. The leniency covers text alone: a
        // numeric birthday is rejected.
        QTest::newRow("birthday not a date") << with(customerMap(), "birthday", "14 de febrero")
                                             << ContactChannel::whatsapp << false << true << qint64(0);
        QTest::newRow("birthday") << with(customerMap(), "birthday", "1990-02-14") << ContactChannel::whatsapp
                                  << true << true << qint64(0);
        // The same kind of bad text under the start gives the reading time, because this field
        // must hold some date.
        QTest::newRow("start not a date") << with(customerMap(), "relationshipStartedAt", "ayer")
                                          << ContactChannel::whatsapp << false << true << qint64(0);
        QTest::newRow("start") << with(customerMap(), "relationshipStartedAt", "2020-01-01T00:00:00.000")
                               << ContactChannel::whatsapp << false << false << qint64(0);
        // Fractions are cut off, not rounded: 12.9 becomes 12 and not 13.
        QTest::newRow("fractional points") << with(customerMap(), "loyaltyPoints", 12.9)
                                           << ContactChannel::whatsapp << false << true << qint64(12);
    }
    void customerLenientKeys() {
        QFETCH(Map, map);
        QFETCH(ContactChannel, channel);
        QFETCH(bool, hasBirthday);
        QFETCH(bool, startIsReadingTime);
        QFETCH(qint64, points);
        const ScopedNow clock(readingTimeWithFraction.addDays(1)); // a reader never looks at the clock
        const Customer customer = Customer::fromMap(map, readingTimeWithFraction);
        QCOMPARE(customer.preferredChannel, channel);
        QCOMPARE(customer.birthday.has_value(), hasBirthday);
        // Both sides are booleans: true means the fallback was used, false that the stored date
        // took its place.
        QCOMPARE(customer.relationshipStartedAt == readingTimeWithFraction, startIsReadingTime);
        QCOMPARE(customer.loyaltyPoints, points);
    }

    // Entries that are not maps are skipped without an error, and the remaining ones keep their
    // order: from four entries the text and the number go, leaving a and c.
    void customerKeepsOnlyMapRules() {
        const List rules{Map{{"itemId", "a"}, {"kind", "fixedPrice"}, {"fixedPrice", 5}}, "b", 3,
                         Map{{"itemId", "c"}}};
        const Customer customer =
            Customer::fromMap(with(customerMap(), "productPriceRules", rules), readingTimeWithFraction);
        QCOMPARE(customer.productPriceRules.size(), size_t(2));
        QCOMPARE(customer.productPriceRules[0].itemId, QStringLiteral("a"));
        // The map holds the integer 5, and the reader widens it to the double 5.0.
        QCOMPARE(customer.productPriceRules[0].fixedPrice, std::optional(5.0));
        QCOMPARE(customer.productPriceRules[1].itemId, QStringLiteral("c"));
        // A rule with nothing but an itemId gets the kind priceList.
        QCOMPARE(customer.productPriceRules[1].kind, CustomerPriceRuleKind::priceList);
    }

    // These maps must throw, not fall back. Apart from the first row, each one has a value of the
    // wrong type or a price rule that can't be read.
    void customerRejects_data() {
        QTest::addColumn<Map>("map");
        QTest::newRow("no name") << Map{{"id", "c-1"}};
        QTest::newRow("numeric id") << Map{{"id", 1}, {"name", "x"}};
        QTest::newRow("numeric phone") << with(customerMap(), "phone", 5512345678LL);
        // Text is not converted to a number even when it looks like one; a fractional number, by
        // contrast, is accepted and truncated.
        QTest::newRow("text points") << with(customerMap(), "loyaltyPoints", "10");
        QTest::newRow("numeric birthday") << with(customerMap(), "birthday", 19900214);
        QTest::newRow("numeric start") << with(customerMap(), "relationshipStartedAt", 1);
        QTest::newRow("text prospect flag") << with(customerMap(), "isProspect", "true");
        // An empty map is not taken for an empty list: the container type is checked before its
        // contents.
        QTest::newRow("rules not a list") << with(customerMap(), "productPriceRules", Map{});
        // Once an entry is a map it is read strictly, so one rule without an itemId rejects the
        // whole customer, while an entry of another type would just be skipped.
        QTest::newRow("rule without item")
            << with(customerMap(), "productPriceRules", List{Map{{"kind", "priceList"}}});
        QTest::newRow("rule with text price")
            << with(customerMap(), "productPriceRules", List{Map{{"itemId", "a"}, {"fixedPrice", "5"}}});
    }
    void customerRejects() {
        QFETCH(Map, map);
        // The check passes for quarnel::Error or a type derived from it; a normal return or an
        // unrelated exception fails the row.
        QVERIFY_THROWS_EXCEPTION(quarnel::Error, Customer::fromMap(map, readingTimeWithFraction));
    }

    // An empty value means no currency, but anything present and unrecognised becomes mxn.
    // Matching is case-sensitive, so "USD" ends up as mxn and not as usd.
    void priceRuleFixedCurrency_data() {
        QTest::addColumn<Value>("stored");
        QTest::addColumn<std::optional<MoneyCurrency>>("expected");
        QTest::newRow("missing") << Value() << std::optional<MoneyCurrency>();
        QTest::newRow("usd") << Value("usd") << std::optional(MoneyCurrency::usd);
        QTest::newRow("upper case") << Value("USD") << std::optional(MoneyCurrency::mxn);
        QTest::newRow("number") << Value(1) << std::optional(MoneyCurrency::mxn);
    }
    void priceRuleFixedCurrency() {
        QFETCH(Value, stored);
        QFETCH(std::optional<MoneyCurrency>, expected);
        // The key is in the map in each row, so the first row tests a stored default Value, not an
        // absent key.
        const Map map{{"itemId", "a"}, {"fixedCurrency", stored}};
        const CustomerProductPriceRule rule = CustomerProductPriceRule::fromMap(map);
        QCOMPARE(rule.fixedCurrency, expected);
        QCOMPARE(rule.kind, CustomerPriceRuleKind::priceList);
        // The six keys are written even for a rule that sets few of them. The parentheses around
        // the vector keep the commas in its braces from splitting the macro's arguments.
        QCOMPARE(rule.toMap().keys(), (std::vector<QString>{"itemId", "kind", "priceListId", "fixedPrice",
                                                            "fixedCurrency", "discountPercent"}));
    }

    void followUpRoundTrips() {
        CustomerFollowUp followUp;
        followUp.id = QStringLiteral("f-9");
        followUp.customerId = QStringLiteral("c-9");
        followUp.title = QStringLiteral("Enviar propuesta");
        // Zero milliseconds and 999 microseconds: a writer that stopped at milliseconds would lose
        // the whole fraction.
        followUp.dueAt = DateTime::local(2025, 9, 8, 10, 0, 0, 0, 999);
        followUp.status = FollowUpStatus::done;
        followUp.channel = ContactChannel::email;
        followUp.opportunityId = QStringLiteral("o-1");
        followUp.notes = QStringLiteral("Con descuento");
        const Map map = followUp.toMap();
        QCOMPARE(map.keys(), (std::vector<QString>{"id", "customerId", "title", "dueAt", "status", "channel",
                                                   "opportunityId", "notes"}));
        const CustomerFollowUp read = CustomerFollowUp::fromMap(map, readingTimeWithFraction);
        QCOMPARE(read.toMap(), map);
        // Compared directly because two maps that had both lost the microseconds would still be
        // equal.
        QCOMPARE(read.dueAt, followUp.dueAt);
    }

    // The follow-up reader is lenient with status, channel and due date, falling back to pending,
    // whatsapp and the reading time.
    void followUpLenientKeys_data() {
        QTest::addColumn<Map>("map");
        QTest::addColumn<FollowUpStatus>("status");
        QTest::addColumn<ContactChannel>("channel");
        QTest::addColumn<bool>("dueAtReadingTime");
        QTest::newRow("defaults") << followUpMap() << FollowUpStatus::pending << ContactChannel::whatsapp
                                  << true;
        QTest::newRow("unknown status") << with(followUpMap(), "status", "late") << FollowUpStatus::pending
                                        << ContactChannel::whatsapp << true;
        // Two keys are changed at once to show that status and channel are read independently of
        // each other.
        QTest::newRow("cancelled by email")
            << with(with(followUpMap(), "status", "cancelled"), "channel", "email")
            << FollowUpStatus::cancelled << ContactChannel::email << true;
        QTest::newRow("due not a date") << with(followUpMap(), "dueAt", "pronto") << FollowUpStatus::pending
                                        << ContactChannel::whatsapp << true;
        // A time without seconds is still a valid date, so the reading time must not replace it.
        QTest::newRow("due") << with(followUpMap(), "dueAt", "2025-10-01T09:00") << FollowUpStatus::pending
                             << ContactChannel::whatsapp << false;
    }
    void followUpLenientKeys() {
        QFETCH(Map, map);
        QFETCH(FollowUpStatus, status);
        QFETCH(ContactChannel, channel);
        QFETCH(bool, dueAtReadingTime);
        const ScopedNow clock(readingTimeWithFraction.addDays(1)); // a reader never looks at the clock
        const CustomerFollowUp read = CustomerFollowUp::fromMap(map, readingTimeWithFraction);
        QCOMPARE(read.status, status);
        QCOMPARE(read.channel, channel);
        QCOMPARE(read.dueAt == readingTimeWithFraction, dueAtReadingTime);
    }

    void followUpRejects_data() {
        QTest::addColumn<Map>("map");
        QTest::newRow("no title") << Map{{"id", "f"}, {"customerId", "c"}};
        // A number under dueAt throws, while the text "pronto" falls back to the reading time: the
        // type is strict and the content is not.
        QTest::newRow("numeric due") << with(followUpMap(), "dueAt", 5);
        // Notes may be left out, but when they are present they have to be text.
        QTest::newRow("numeric notes") << with(followUpMap(), "notes", 5);
    }
    void followUpRejects() {
        QFETCH(Map, map);
        QVERIFY_THROWS_EXCEPTION(quarnel::Error, CustomerFollowUp::fromMap(map, readingTimeWithFraction));
    }
};

VELTO_TEST(TestCustomer)
#include "tst_customer.moc"
