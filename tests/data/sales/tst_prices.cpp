/*
 * Checks three things a store does with prices: resolving what an article costs a given customer,
 * converting that price into a target currency, and refusing price list writes from anyone but an
 * administrator. The tests write price lists, entries and settings into the fixture's database
 * before start(), and then ask the running store. The ticket belongs to the started store, so its
 * currency and exchange book are set afterwards. Most tests share the seed from putPriceLists, and
 * the expected amounts come from its numbers. Refused calls are compared by message, where an
 * empty string stands for acceptance.
 */
#include "support/domain_metatypes.h"
#include "support/store_fixtures.h"

#include <QtTest>

using namespace velto;
using test::refusal;
using test::StoreFixture;
using test::TestStore;

namespace {

// Default article of the entry and rule helpers below, so a helper call that names no article is
// about the one soap() builds.
const QString itemId = QStringLiteral("art");

// No price currency is set here, and the tests expect the listed price to come out as 100 pesos,
// so the article's default currency counts as pesos.
CatalogItem soap() {
    return CatalogItem(itemId, QStringLiteral("JAB-1"), QStringLiteral("Jabón"), ItemKind::product, 100.0,
                       BusinessKind::retail);
}

CatalogItem dollarSoap() {
    CatalogItem item = soap();
    item.price = 2.50;
    item.priceCurrency = MoneyCurrency::usd;
    return item;
}

PriceList priceList(const QString& id, const QString& name, MoneyCurrency currency, bool active = true) {
    return PriceList{.id = id, .name = name, .currency = currency, .active = active};
}

// An entry without a currency takes its list's: e3 in the dollar list L2 counts as 4.25 dollars.
// If the list does not exist, as for e5, it counts as pesos.
PriceListEntry entry(const QString& id, const QString& listId, double price,
                     std::optional<MoneyCurrency> currency = std::nullopt, const QString& forItem = itemId) {
    return PriceListEntry{
        .id = id, .priceListId = listId, .itemId = forItem, .price = price, .currency = currency};
}

// "Mayoreo" (pesos) prices the article in both currencies, "Distribuidor" (dollars, inactive) only in
// its own, "Vacía" prices another article, and one entry lost its list.
void putPriceLists(const StoreFixture& fixture) {
    for (const PriceList& list : {priceList("L1", "Mayoreo", MoneyCurrency::mxn),
                                  priceList("L2", "Distribuidor", MoneyCurrency::usd, false),
                                  priceList("L3", "Vacía", MoneyCurrency::mxn)})
        fixture.put("price_lists", list.id, list.toMap());
    // No list is stored under "gone", so e5 can be found by its list id while the list itself
    // cannot. e4 is the sole entry of L3, and it belongs to another article.
    for (const PriceListEntry& stored :
         {entry("e1", "L1", 80.0), entry("e2", "L1", 4.5, MoneyCurrency::usd), entry("e3", "L2", 4.25),
          entry("e4", "L3", 10.0, std::nullopt, "other"), entry("e5", "gone", 70.0)})
        fixture.put("price_list_entries", stored.id, stored.toMap());
}

// An empty currency makes the rule unusable: the store then goes on to the default list instead of
// applying the amount.
CustomerProductPriceRule fixedRule(double price, std::optional<MoneyCurrency> currency) {
    CustomerProductPriceRule rule;
    rule.itemId = itemId;
    rule.kind = CustomerPriceRuleKind::fixedPrice;
    rule.fixedPrice = price;
    rule.fixedCurrency = currency;
    return rule;
}

CustomerProductPriceRule listRule(const QString& listId) {
    CustomerProductPriceRule rule;
    rule.itemId = itemId;
    rule.kind = CustomerPriceRuleKind::priceList;
    rule.priceListId = listId;
    return rule;
}

// The percentage is passed on as given, also outside 0 to 100. Keeping it in range is the store's
// part, which the rows with 150 and -5 rely on.
CustomerProductPriceRule percentRule(double percent, const QString& forItem = itemId) {
    CustomerProductPriceRule rule;
    rule.itemId = forItem;
    rule.kind = CustomerPriceRuleKind::discountPercent;
    rule.discountPercent = percent;
    return rule;
}

// Returns an optional that always holds a customer, so a row can stream it straight into the
// std::optional<Customer> column and a test may dereference it unchecked. The order of the rules
// is kept, and it matters: a later rule for the same article replaces an earlier one.
std::optional<Customer> martaWithRules(std::vector<CustomerProductPriceRule> rules,
                                       std::optional<QString> defaultList = std::nullopt) {
    Customer customer;
    customer.id = QStringLiteral("c-marta");
    customer.name = QStringLiteral("Marta");
    customer.productPriceRules = std::move(rules);
    customer.defaultPriceListId = std::move(defaultList);
    return customer;
}

// Counts what is queued in the database's outbox, read straight from the stored records and not
// through the running store.
int outboxSize(const StoreFixture& fixture) {
    return int(fixture.storeRef("outbox").find(*fixture.data.db).size());
}

} // namespace

class PricesTest : public QObject {
    Q_OBJECT

private slots:
    void aCustomersRulesAndListsDecideThePrice_data() {
        QTest::addColumn<std::optional<Customer>>("customer");
        QTest::addColumn<MoneyCurrency>("requested");
        QTest::addColumn<double>("price");
        QTest::addColumn<MoneyCurrency>("currency");
        QTest::addColumn<QString>("source");
        const auto mxn = MoneyCurrency::mxn;
        const auto usd = MoneyCurrency::usd;

        // Dollars are requested, but the base price comes back in the article's own currency,
        // unconverted.
        QTest::newRow("no customer") << std::optional<Customer>() << usd << 100.0 << mxn << "Precio base";
        QTest::newRow("customer without rules or list")
            << martaWithRules({}) << mxn << 100.0 << mxn << "Precio base";
        // 4.999 is rounded to 5.00. The rule decides the currency as well, so the result is in
        // dollars although pesos were requested and L1 has a peso price.
        QTest::newRow("fixed price keeps its own currency, to cents")
            << martaWithRules({fixedRule(4.999, usd)}, "L1") << mxn << 5.0 << usd
            << "Precio especial · Marta";
        QTest::newRow("fixed price without currency falls through to the default list")
            << martaWithRules({fixedRule(50.0, std::nullopt)}, "L1") << mxn << 80.0 << mxn << "Mayoreo · MXN";
        QTest::newRow("list rule with an entry in the requested currency")
            << martaWithRules({listRule("L1")}) << usd << 4.5 << usd << "Mayoreo · USD";
        // L3 has no entry for this article. The rule still ends the search, so the price is the
        // base of 100 and not the 80 that the default list L1 would give.
        QTest::newRow("list rule wins over the default list")
            << martaWithRules({listRule("L3")}, "L1") << mxn << 100.0 << mxn << "Precio base";
        // L2 holds 4.25 dollars for the article. Resolving does not convert an entry into the
        // requested currency, so the base price applies.
        QTest::newRow("list rule priced only in the other currency")
            << martaWithRules({listRule("L2")}) << mxn << 100.0 << mxn << "Precio base";
        QTest::newRow("default list") << martaWithRules({}, "L1") << mxn << 80.0 << mxn << "Mayoreo · MXN";
        // e3 has no currency of its own and matches the dollar request through its list. L2 is
        // stored as inactive, which does not stop it from pricing.
        QTest::newRow("entry without currency takes its list's, inactive list still prices")
            << martaWithRules({}, "L2") << usd << 4.25 << usd << "Distribuidor · USD";
        // Entry e5 would give 70 under this list id, but without the list's record a customer's
        // default list prices nothing.
        QTest::newRow("default list that is gone")
            << martaWithRules({}, "gone") << mxn << 100.0 << mxn << "Precio base";
        QTest::newRow("percentage on the base price")
            << martaWithRules({percentRule(10)}) << mxn << 90.0 << mxn << "10% especial · Marta";
        // The percentage applies after the default list has been consulted: 80 less 10% is 72, not
        // 100 less 10%.
        QTest::newRow("percentage on the default list's price")
            << martaWithRules({percentRule(10)}, "L1") << mxn << 72.0 << mxn << "10% especial · Marta";
        // The currency request picks entry e2, and 4.50 less 10% is 4.05 dollars.
        QTest::newRow("percentage on the list's dollar price, to cents")
            << martaWithRules({percentRule(10)}, "L1") << usd << 4.05 << usd << "10% especial · Marta";
        // The label rounds but the sum does not: 12.4% off 100 gives 87.60 while the text says
        // 12%.
        QTest::newRow("percentage written without decimals")
            << martaWithRules({percentRule(12.4)}) << mxn << 87.6 << mxn << "12% especial · Marta";
        QTest::newRow("150 percent is 100")
            << martaWithRules({percentRule(150)}) << mxn << 0.0 << mxn << "100% especial · Marta";
        // A negative percentage is raised to 0, so the list price of 80 stands. The rule still
        // counts as applied, which the source text shows.
        QTest::newRow("-5 percent is 0")
            << martaWithRules({percentRule(-5)}, "L1") << mxn << 80.0 << mxn << "0% especial · Marta";
        // The last rule for the article counts alone. 20% comes off the base of 100 and gives 80;
        // stacked on the fixed 50 it would be 40.
        QTest::newRow("a later rule replaces an earlier one")
            << martaWithRules({fixedRule(50.0, mxn), percentRule(20)}) << mxn << 80.0 << mxn
            << "20% especial · Marta";
        QTest::newRow("an earlier rule is replaced by a later one")
            << martaWithRules({percentRule(20), fixedRule(50.0, mxn)}) << mxn << 50.0 << mxn
            << "Precio especial · Marta";
        QTest::newRow("another article's rule does not apply")
            << martaWithRules({percentRule(20, "other")}) << mxn << 100.0 << mxn << "Precio base";
    }

    void aCustomersRulesAndListsDecideThePrice() {
        QFETCH(std::optional<Customer>, customer);
        QFETCH(MoneyCurrency, requested);
        QFETCH(double, price);
        QFETCH(MoneyCurrency, currency);
        QFETCH(QString, source);
        StoreFixture fixture;
        putPriceLists(fixture);
        TestStore& store = fixture.start();

        // The store takes the customer as a pointer, and null stands for a sale without one.
        const ResolvedPrice resolved = store.resolvePrice(soap(), customer ? &*customer : nullptr, requested);
        QCOMPARE(resolved.price, price);
        QCOMPARE(resolved.currency, currency);
        QCOMPARE(resolved.source, source);
        // Checked for every row: whatever price was resolved, the listed price stays the article's
        // own, so a caller can show both.
        QCOMPARE(resolved.listedPrice, 100.0);
        QCOMPARE(resolved.listedCurrency, MoneyCurrency::mxn);
    }

    void withoutACurrencyTheTicketsIsRequested() {
        StoreFixture fixture;
        putPriceLists(fixture);
        TestStore& store = fixture.start();
        const Customer customer = *martaWithRules({}, "L1");

        // Leaving out the currency makes the store read it from the ticket at the time of the
        // call. L1 has both 80 pesos and 4.50 dollars for the article, so 4.50 proves that dollars
        // were asked for.
        store.ticket().ticketCurrency = MoneyCurrency::usd;
        const ResolvedPrice resolved = store.resolvePrice(soap(), &customer);
        QCOMPARE(resolved.price, 4.5);
        QCOMPARE(resolved.currency, MoneyCurrency::usd);
    }

    void anEntryFindsItsEffectiveCurrency() {
        StoreFixture fixture;
        putPriceLists(fixture);
        TestStore& store = fixture.start();

        QCOMPARE(store.priceEntryCurrency(entry("x", "L2", 1.0)), MoneyCurrency::usd);
        // With no list to ask, an entry without currency counts as pesos.
        QCOMPARE(store.priceEntryCurrency(entry("x", "gone", 1.0)), MoneyCurrency::mxn);
        QCOMPARE(store.priceEntryCurrency(entry("x", "L2", 1.0, MoneyCurrency::mxn)), MoneyCurrency::mxn);
        // The entry lookup does not need the list's record: e5 is found under an id that no list
        // has, in the pesos it falls back to.
        QCOMPARE(store.priceEntry("gone", itemId, MoneyCurrency::mxn)->id, "e5");
        QVERIFY(!store.priceEntry("gone", itemId, MoneyCurrency::usd));
        QCOMPARE(store.priceEntry("L1", itemId, MoneyCurrency::usd)->id, "e2");
        // L3 has an entry, but for another article, so the article must match as well as the list
        // and the currency.
        QVERIFY(!store.priceEntry("L3", itemId, MoneyCurrency::mxn));
        QVERIFY(!store.priceListById(std::nullopt));
        QCOMPARE(store.priceListById(QStringLiteral("L2"))->name, "Distribuidor");

        QStringList ids;
        for (const PriceListEntry& found : store.entriesForPriceList("L1"))
            ids << found.id;
        // Compared in order, so this also fixes that the entries of a list come back as e1, then
        // e2.
        QCOMPARE(ids, QStringList({"e1", "e2"}));
    }

    // In the rows that expect an error the price column is a filler and is not compared.
    void catalogPriceConvertsAtTheInternalRate_data() {
        QTest::addColumn<bool>("dollarArticle");
        QTest::addColumn<std::optional<Customer>>("customer");
        QTest::addColumn<MoneyCurrency>("ticketCurrency");
        QTest::addColumn<MoneyCurrency>("target");
        QTest::addColumn<double>("usdRate");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("error");
        const auto mxn = MoneyCurrency::mxn;
        const auto usd = MoneyCurrency::usd;
        const std::optional<Customer> nobody;
        const QString noRate = QStringLiteral("Falta el tipo de cambio");

        QTest::newRow("same currency") << false << nobody << mxn << mxn << 17.0 << 100.0 << "";
        // 100 / 17 is 5.882..., rounded to 5.88.
        QTest::newRow("pesos to dollars, to cents") << false << nobody << mxn << usd << 17.0 << 5.88 << "";
        QTest::newRow("dollars to pesos") << true << nobody << mxn << mxn << 17.0 << 42.5 << "";
        // The ticket's currency picks the price and the target only converts it: in dollars L1
        // gives 4.50, and 4.50 * 17 is 76.50. Resolving in the target currency would give 80.
        QTest::newRow("resolved in the ticket's currency, then converted")
            << false << martaWithRules({}, "L1") << usd << mxn << 17.0 << 76.5 << "";
        // The rate is looked at only when the price's currency and the target differ, so a rate of
        // 0 does no harm here.
        QTest::newRow("no conversion needs no rate") << false << nobody << mxn << mxn << 0.0 << 100.0 << "";
        QTest::newRow("pesos to dollars at rate 0") << false << nobody << mxn << usd << 0.0 << 0.0 << noRate;
        QTest::newRow("pesos to dollars at a negative rate")
            << false << nobody << mxn << usd << -17.0 << 0.0 << noRate;
        QTest::newRow("dollars to pesos at rate 0") << true << nobody << mxn << mxn << 0.0 << 0.0 << noRate;
    }

    void catalogPriceConvertsAtTheInternalRate() {
        QFETCH(bool, dollarArticle);
        QFETCH(std::optional<Customer>, customer);
        QFETCH(MoneyCurrency, ticketCurrency);
        QFETCH(MoneyCurrency, target);
        QFETCH(double, usdRate);
        QFETCH(double, price);
        QFETCH(QString, error);
        StoreFixture fixture;
        putPriceLists(fixture);
        // Both rates are stored before start(), ahead of the store that will quote with them.
        fixture.putSetting("usd_rate", usdRate);
        // The official rate never converts a quote.
        fixture.putSetting("dof_rate", 20.0);
        TestStore& store = fixture.start();
        // The ticket is put on the official book on purpose. If the quote followed it, 100 pesos
        // would be 5.00 dollars at 20 and not 5.88 at 17.
        store.ticket().ticketCurrency = ticketCurrency;
        store.ticket().ticketFxBook = FxBook::dof;

        // A start value that no row expects, so an accepted call that returned nothing useful
        // could not pass by chance.
        double converted = -1;
        QCOMPARE(refusal([&] {
                     converted = store.catalogPrice(dollarArticle ? dollarSoap() : soap(), target,
                                                    customer ? &*customer : nullptr);
                 }),
                 error);
        // A refused call throws before it assigns, which leaves the -1 in place, so the price is
        // compared only after an accepted one.
        if (error.isEmpty())
            QCOMPARE(converted, price);
    }

    void onlyAnAdministratorWritesPriceLists_data() {
        QTest::addColumn<std::optional<UserRole>>("role");
        QTest::addColumn<int>("writer");
        const char* const names[] = {"list", "entry", "entry deletion"};
        // Crosses three writes with three roles into nine rows. The number must match the position
        // of the call in `writes` and the case of the switch in the test below.
        for (int writer = 0; writer < 3; ++writer) {
            QTest::addRow("%s by nobody", names[writer]) << std::optional<UserRole>() << writer;
            QTest::addRow("%s by a cashier", names[writer]) << std::optional(UserRole::cashier) << writer;
            QTest::addRow("%s by an administrator", names[writer])
                << std::optional(UserRole::admin) << writer;
        }
    }

    void onlyAnAdministratorWritesPriceLists() {
        QFETCH(std::optional<UserRole>, role);
        QFETCH(int, writer);
        StoreFixture fixture;
        putPriceLists(fixture);
        TestStore& store = fixture.start();
        if (role)
            store.signIn(*role);
        // Clears the queue after signing in, so the count at the end speaks of the tested write
        // alone.
        fixture.clearOutbox();
        const PriceList list = priceList("L4", "Especial", MoneyCurrency::usd);
        const PriceListEntry stored = entry("e6", "L1", 75.0);
        // The calls are kept as functions so that one row can pick its own by index. They capture
        // by reference, which holds because they run within this method.
        const std::vector<std::function<void()>> writes = {[&] { store.savePriceList(list); },
                                                           [&] { store.savePriceListEntry(stored); },
                                                           [&] { store.deletePriceListEntry("e1"); }};
        // An empty role compares unequal to any value, so nobody signed in counts as not an
        // administrator.
        const bool admin = role == UserRole::admin;

        QCOMPARE(refusal(writes.at(writer)),
                 admin ? QString() : QStringLiteral("Solo el admin configura listas de precios"));
        // Each case looks at the database and at the store's memory, since a write has to reach
        // both and a refusal must leave both alone.
        switch (writer) {
        case 0:
            QCOMPARE(fixture.get("price_lists", "L4").has_value(), admin);
            QCOMPARE(store.priceListById(QStringLiteral("L4")).has_value(), admin);
            break;
        case 1:
            QCOMPARE(fixture.get("price_list_entries", "e6").has_value(), admin);
            // L1 starts with e1 and e2, so an accepted e6 makes three.
            QCOMPARE(int(store.entriesForPriceList("L1").size()), admin ? 3 : 2);
            break;
        default:
            // The test is inverted for the deletion: e1 must be gone after an administrator and
            // still there after anyone else.
            QCOMPARE(fixture.get("price_list_entries", "e1").has_value(), !admin);
            QCOMPARE(store.priceEntry("L1", itemId, MoneyCurrency::mxn).has_value(), !admin);
        }
        // Holds for accepted writes as well: saving or deleting price list records queues nothing
        // in the outbox.
        QCOMPARE(outboxSize(fixture), 0);
    }
};

VELTO_TEST(PricesTest)
#include "tst_prices.moc"
