/*
 * Checks where a cart line gets its price and how that price is expressed in another currency. A
 * line takes price, currency and source label from its article unless they are passed in. unitIn
 * returns the price of one unit and totalIn the amount for the whole quantity, rounded to cents;
 * the rate counts only when the two currencies differ, and must then be above zero.
 */
#include "domain/models/sales/cart_line.h"

#include <QTest>

using namespace velto;

namespace {

CatalogItem pricedArticle(double price, MoneyCurrency currency) {
    CatalogItem item(QStringLiteral("item-1"), QStringLiteral("REFRESCO"), QStringLiteral("Refresco"),
                     ItemKind::product, price, BusinessKind::retail);
    // Set after construction because the constructor call takes a price without its currency.
    item.priceCurrency = currency;
    return item;
}

} // namespace

class TestCartLine : public QObject {
    Q_OBJECT

private slots:
    void defaultsComeFromTheArticle() {
        const CartLine line(pricedArticle(12.5, MoneyCurrency::usd), 2);
        QCOMPARE(line.price, 12.5);
        QCOMPARE(line.priceCurrency, MoneyCurrency::usd);
        QCOMPARE(line.priceSource, QStringLiteral("Precio base"));
        QVERIFY(!line.lotId.has_value());
        QVERIFY(line.serialIds.isEmpty());

        // Explicit values replace the article's and are not converted: the line costs 200 pesos
        // although the article is listed at 12.5 dollars.
        const CartLine priced(pricedArticle(12.5, MoneyCurrency::usd), 1, QStringLiteral("lot-1"),
                              {QStringLiteral("S1")}, 200.0, MoneyCurrency::mxn,
                              QStringLiteral("Lista mayoreo"));
        QCOMPARE(priced.price, 200.0);
        QCOMPARE(priced.priceCurrency, MoneyCurrency::mxn);
        QCOMPARE(priced.priceSource, QStringLiteral("Lista mayoreo"));
        QCOMPARE(priced.lotId, std::optional<QString>(QStringLiteral("lot-1")));
    }

    void convertsBetweenCurrencies_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<MoneyCurrency>("lineCurrency");
        QTest::addColumn<MoneyCurrency>("target");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("unit");
        QTest::addColumn<double>("total");
        // 12.50 × 17.25 = 215.625 rounds up; 1.5 × 215.63 = 323.445 rounds up as well.
        QTest::newRow("dollars to pesos")
            << 12.5 << MoneyCurrency::usd << MoneyCurrency::mxn << 17.25 << 1.5 << 215.63 << 323.45;
        // Rates are pesos per dollar, so this direction divides: 100 / 17.25 = 5.797, rounded to
        // 5.80. The total uses the rounded unit, 3 × 5.80 = 17.40; rounding only at the end would
        // give 17.39.
        QTest::newRow("pesos to dollars")
            << 100.0 << MoneyCurrency::mxn << MoneyCurrency::usd << 17.25 << 3.0 << 5.8 << 17.4;
        // Without a conversion the unit keeps its third decimal, but the total is still rounded:
        // 10.125 becomes 10.13.
        QTest::newRow("own currency unrounded")
            << 10.125 << MoneyCurrency::mxn << MoneyCurrency::mxn << 17.25 << 1.0 << 10.125 << 10.13;
        // A rate of zero is harmless here because no conversion takes place.
        QTest::newRow("own currency ignores a bad rate")
            << 3.0 << MoneyCurrency::usd << MoneyCurrency::usd << 0.0 << 2.0 << 3.0 << 6.0;
    }
    void convertsBetweenCurrencies() {
        QFETCH(double, price);
        QFETCH(MoneyCurrency, lineCurrency);
        QFETCH(MoneyCurrency, target);
        QFETCH(double, rate);
        QFETCH(double, qty);
        QFETCH(double, unit);
        QFETCH(double, total);
        const CartLine line(pricedArticle(price, lineCurrency), qty);
        QCOMPARE(line.unitIn(target, rate), unit);
        QCOMPARE(line.totalIn(target, rate), total);
    }

    void refusesARateOfZeroOrBelowForAConversion_data() {
        QTest::addColumn<double>("rate");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative") << -17.0;
        // Needs its own row because NaN compares false with everything, so a plain test for rate
        // <= 0 would let it pass.
        QTest::newRow("not a number") << std::nan("");
    }
    void refusesARateOfZeroOrBelowForAConversion() {
        QFETCH(double, rate);
        // The article is in pesos and the target is dollars, so the rate is really needed and has
        // to be checked.
        const CartLine line(pricedArticle(100, MoneyCurrency::mxn), 1);
        QVERIFY_THROWS_EXCEPTION(ArgumentError, line.unitIn(MoneyCurrency::usd, rate));
        QVERIFY_THROWS_EXCEPTION(ArgumentError, line.totalIn(MoneyCurrency::usd, rate));
    }

    // With no special price applied, the listed price and currency repeat the effective ones.
    void baseResolvedPriceIsTheCataloguePrice() {
        const ResolvedPrice resolved = ResolvedPrice::base(pricedArticle(9.99, MoneyCurrency::usd));
        QCOMPARE(resolved.price, 9.99);
        QCOMPARE(resolved.currency, MoneyCurrency::usd);
        QCOMPARE(resolved.source, QStringLiteral("Precio base"));
        QCOMPARE(resolved.listedPrice, 9.99);
        QCOMPARE(resolved.listedCurrency, MoneyCurrency::usd);
    }
};

VELTO_TEST(TestCartLine)
#include "tst_cart_line.moc"
