/*
 * Checks how a purchase or packaging unit is turned into an item's base unit, as a factor meaning
 * "base units in one unit". The main table feeds UnitConversion::resolve a pair of units, an
 * optional stored factor and a table of explicit factors, then checks which source won, the
 * factors, the mismatch flag and the Spanish label. Smaller tests cover the blocked message,
 * caller-supplied labels, the tolerance used to compare factors and number formatting. Each
 * data-driven test pairs a _data slot, which Qt Test runs first, with the slot of the same name.
 */
#include "domain/units/unit_conversion.h"

#include <QTest>

using namespace velto;

// The class is declared in a .cpp with Q_OBJECT, so the .moc include at the end has to stay;
// without it the generated meta-object code is not compiled in.
class TestUnitConversion : public QObject {
    Q_OBJECT

private slots:
    // Every row streams its values in the order of these columns, and Qt Test checks their types.
    // That is why an absent factor is written as F() and not as a bare nullopt. Together the rows
    // pin the precedence: same unit, stored argument, explicit table, then standard factor.
    void resolves_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<std::optional<double>>("stored");
        QTest::addColumn<UnitFactors>("explicitToBase");
        QTest::addColumn<UnitConversionSource>("source");
        QTest::addColumn<std::optional<double>>("storedFactor");
        QTest::addColumn<std::optional<double>>("standardFactor");
        QTest::addColumn<bool>("mismatch");
        QTest::addColumn<QString>("label");
        using F = std::optional<double>;
        // A stated factor equal to the standard one is reported as standard, not explicit, so the
        // label makes no claim about this particular item.
        QTest::newRow("stated matches standard")
            << "kg"
            << "g" << F(0.001) << UnitFactors{} << UnitConversionSource::standard << F(0.001) << F(0.001)
            << false << "Conversión estándar: 1 gramo = 0.001 kilogramos";
        // With nothing stated, the standard value also fills storedFactor: one KG, normalized to
        // kg, is 1000 g.
        QTest::newRow("standard only")
            << "g"
            << "KG" << F() << UnitFactors{} << UnitConversionSource::standard << F(1000) << F(1000) << false
            << "Conversión estándar: 1 kilogramo = 1,000 gramos";
        // The stated 950 wins over the standard 1000 and is the factor handed back. The standard
        // value is still kept beside it, so the conflict can be flagged and both numbers shown in
        // the label.
        QTest::newRow("stated conflicts with standard")
            << "g"
            << "kg" << F() << UnitFactors{{"kg", 950}} << UnitConversionSource::explicitFactor << F(950)
            << F(1000) << true
            << "Configuración conflictiva: guardado 1 kilogramo = 950 gramos, pero el sistema usa 1,000. "
               "Revisa con "
               "Admin.";
        // The stored argument beats the table: 12 is used although the table says 6. No standard
        // factor exists for a box, so there is nothing to mismatch.
        QTest::newRow("stated packaging")
            << "pza"
            << "caja" << F(12) << UnitFactors{{"caja", 6}} << UnitConversionSource::explicitFactor << F(12)
            << F() << false << "1 caja = 12 piezas (según este artículo/proveedor)";
        // Zero counts as not stated, so the lookup moves on to the table's 6 instead of returning
        // 0.
        QTest::newRow("zero stored falls to table")
            << "pza"
            << "caja" << F(0) << UnitFactors{{"caja", 6}} << UnitConversionSource::explicitFactor << F(6)
            << F() << false << "1 caja = 6 piezas (según este artículo/proveedor)";
        // A negative factor is skipped as well, and with an empty table the result is the standard
        // 1000.
        QTest::newRow("negative stored ignored")
            << "g"
            << "kg" << F(-1) << UnitFactors{} << UnitConversionSource::standard << F(1000) << F(1000) << false
            << "Conversión estándar: 1 kilogramo = 1,000 gramos";
        QTest::newRow("packaging without factor")
            << "pza"
            << "caja" << F() << UnitFactors{} << UnitConversionSource::missingManual << F() << F() << false
            << "1 caja = ¿cuántas pieza? Depende de este artículo/proveedor.";
        // A zero in the table is no factor either, so the pair ends as missing instead of
        // converting by zero.
        QTest::newRow("custom without factor")
            << "kg"
            << "bulto" << F() << UnitFactors{{"bulto", 0}} << UnitConversionSource::missingManual << F()
            << F() << false << "1 bulto = ¿cuántas kilogramo? Depende de este artículo/proveedor.";
        // Both units are known but measure different things, which makes the pair incompatible; a
        // packaging unit such as caja only lacks its factor.
        QTest::newRow("mass against volume")
            << "kg"
            << "ml" << F() << UnitFactors{} << UnitConversionSource::incompatible << F() << F() << false
            << "No se puede convertir Mililitro a Kilogramo: unidades incompatibles.";
        QTest::newRow("count against mass")
            << "pza"
            << "kg" << F() << UnitFactors{} << UnitConversionSource::incompatible << F() << F() << false
            << "No se puede convertir Kilogramo a Pieza: unidades incompatibles.";
        // A positive stated factor is tried before the incompatibility check: the same pza and kg
        // pair that is refused above converts at 40 pieces per kilogram.
        QTest::newRow("stated factor makes any pair convert")
            << "pza"
            << "kg" << F(40) << UnitFactors{} << UnitConversionSource::explicitFactor << F(40) << F() << false
            << "1 kilogramo = 40 piezas (según este artículo/proveedor)";
        // Units are compared after normalizing, so " PZA" equals pza. The stored 3 is ignored
        // because a unit is always 1 of itself.
        QTest::newRow("same unit") << "pza"
                                   << " PZA" << F(3) << UnitFactors{} << UnitConversionSource::sameUnit
                                   << F(1) << F(1) << false << "Misma unidad";
        // A blank unit is refused even with a stored factor of 3. Its name is empty, which leaves
        // the two spaces in the expected label.
        QTest::newRow("empty unit") << "kg"
                                    << " " << F(3) << UnitFactors{} << UnitConversionSource::incompatible
                                    << F() << F() << false
                                    << "No se puede convertir  a Kilogramo: unidades incompatibles.";
    }
    void resolves() {
        QFETCH(QString, base);
        QFETCH(QString, unit);
        QFETCH(std::optional<double>, stored);
        QFETCH(UnitFactors, explicitToBase);
        QFETCH(UnitConversionSource, source);
        QFETCH(std::optional<double>, storedFactor);
        QFETCH(std::optional<double>, standardFactor);
        QFETCH(bool, mismatch);
        QFETCH(QString, label);
        const ResolvedUnitFactor resolved = UnitConversion::resolve(base, unit, stored, explicitToBase);
        QCOMPARE(resolved.base, RecipeUnits::normalize(base));
        QCOMPARE(resolved.unit, RecipeUnits::normalize(unit));
        QCOMPARE(resolved.source, source);
        QCOMPARE(resolved.storedFactor, storedFactor);
        QCOMPARE(resolved.standardFactor, standardFactor);
        QCOMPARE(resolved.mismatch, mismatch);
        QCOMPARE(resolved.configLabel(), label);

        // The shortcut must agree with the full result in every row, including an empty optional
        // for both missing and incompatible pairs.
        const std::optional<double> factor = UnitConversion::factorOrNull(base, unit, stored, explicitToBase);
        QCOMPARE(factor, storedFactor);
        // Only incompatible pairs carry a blocking message; a missing factor does not, since the
        // user can still supply it.
        QCOMPARE(resolved.blockedMessage().has_value(), source == UnitConversionSource::incompatible);
    }

    void blockedMessageNamesBothUnits() {
        // The unit being converted is named first and the base second, the reverse of the argument
        // order.
        QCOMPARE(
            UnitConversion::resolve("kg", "ml").blockedMessage(),
            std::optional<QString>("No se puede convertir Mililitro a Kilogramo. Elige unidades de la misma "
                                   "dimensión o captura un empaque con su factor."));
    }

    void configLabelNamesUnitsByTheGivenLabels_data() {
        QTest::addColumn<std::optional<double>>("stored");
        QTest::addColumn<QString>("label");
        QTest::newRow("stated factor")
            << std::optional<double>(6) << "1 bulto grande = 6 tarros chicos (según este artículo/proveedor)";
        QTest::newRow("missing factor") << std::optional<double>()
                                        << "1 bulto grande = ¿cuántas tarro chico? Depende de este "
                                           "artículo/proveedor.";
    }
    void configLabelNamesUnitsByTheGivenLabels() {
        QFETCH(std::optional<double>, stored);
        QFETCH(QString, label);
        // Labels are keyed by normalized unit, so "Bulto" below still finds "bulto". Inside the
        // sentence they are lowercased, and the counted one is pluralized word by word: 6 gives
        // "tarros chicos", while 1 keeps "bulto grande".
        const UnitLabels labels({{"tarro", "Tarro chico"}, {"bulto", "Bulto grande"}});
        QCOMPARE(UnitConversion::resolve("tarro", "Bulto", stored).configLabel(labels), label);
    }

    void factorsMatch_data() {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<bool>("expected");
        // The gap of 9e-7 is large in absolute terms but only 9e-10 of 1000, so the relative
        // tolerance accepts it.
        QTest::newRow("relative within") << 1000.0 << 1000.0 + 9e-7 << true;
        // Against zero a relative test can never pass, so an absolute tolerance has to accept this
        // pair.
        QTest::newRow("absolute within") << 0.0 << 1e-10 << true;
        QTest::newRow("relative beyond") << 1.0 << 1.0 + 1e-5 << false;
        // The gap is just 2e-9, yet one value is three times the other; the absolute tolerance
        // must stay below that gap to tell tiny factors apart.
        QTest::newRow("tiny but relatively far") << 1e-9 << 3e-9 << false;
        QTest::newRow("equal") << 28.349523125 << 28.349523125 << true;
        QTest::newRow("opposite signs") << 2.0 << -2.0 << false;
    }
    void factorsMatch() {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(bool, expected);
        QCOMPARE(UnitConversion::factorsMatch(a, b), expected);
        // Swapping the arguments must not change the answer, so the relative tolerance cannot
        // depend on which value comes first.
        QCOMPARE(UnitConversion::factorsMatch(b, a), expected);
    }

    // Thousands are grouped with commas, decimals stop at twelve and trailing zeros are dropped,
    // so 1234.5 gives "1,234.5". A value too small for twelve decimals, such as 1e-13, prints as
    // plain "0".
    void formatsFactors_data() {
        QTest::addColumn<double>("factor");
        QTest::addColumn<QString>("expected");
        QTest::newRow("thousand") << 1000.0 << "1,000";
        QTest::newRow("negative whole") << -2500000.0 << "-2,500,000";
        QTest::newRow("small whole") << 100.0 << "100";
        QTest::newRow("half") << 0.5 << "0.5";
        QTest::newRow("ounce keeps nine decimals") << 28.349523125 << "28.349523125";
        QTest::newRow("grouped with decimals") << 1234.5 << "1,234.5";
        QTest::newRow("negative fraction") << -0.25 << "-0.25";
        QTest::newRow("twelve decimals at most") << 1.0 / 3.0 << "0.333333333333";
        QTest::newRow("large whole beyond integer path") << 1e12 << "1,000,000,000,000";
        QTest::newRow("below twelve decimals") << 1e-13 << "0";
    }
    void formatsFactors() {
        QFETCH(double, factor);
        QFETCH(QString, expected);
        QCOMPARE(UnitConversion::formatFactor(factor), expected);
    }
};

VELTO_TEST(TestUnitConversion)
#include "tst_unit_conversion.moc"
